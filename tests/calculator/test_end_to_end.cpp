// The real quellor in a real terminal: tmux at 80x25 under xterm-256color,
// keys sent with send-keys, the screen read back with capture-pane.
#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <string>
#include <thread>
#include <vector>

#include "tests/support/scratch_directory.h"
#include "tests/support/tmux_pane.h"

namespace {


// One screen line as code points, so that columns count characters, not bytes.
std::u32string decode_utf8(const std::string& s) {
    std::u32string out;
    for (size_t i = 0; i < s.size();) {
        unsigned char c = static_cast<unsigned char>(s[i]);
        int len = c < 0x80 ? 1 : (c >> 5) == 6 ? 2 : (c >> 4) == 14 ? 3 : 4;
        char32_t cp = len == 1 ? c : len == 2 ? (c & 0x1F) : len == 3 ? (c & 0x0F) : (c & 0x07);
        for (int k = 1; k < len && i + k < s.size(); ++k) cp = (cp << 6) | (static_cast<unsigned char>(s[i + k]) & 0x3F);
        out.push_back(cp);
        i += static_cast<size_t>(len);
    }
    return out;
}

struct tmux_session {
    // Declared in this order so that the server ends before its directory goes.
    test_support::scratch_directory scratch{"quellor_e2e"};
    const std::filesystem::path& dir = scratch.path();
    test_support::tmux_pane pane{"quellor_e2e"};

    tmux_session() { std::ofstream(dir / "ZANTHERM.HLP") << "\xF1 Keys\nF2 calculates.\n\xF1\xF1\n"; }
    void start(const std::string& program) {
        pane.start("cd '" + dir.string() + "' && exec env TERM=xterm-256color LANG=C.UTF-8 LC_ALL=C.UTF-8 '" +
                   program + "'");
    }
    void keys(const std::string& k) { pane.keys(k); }
    std::vector<std::u32string> screen() {
        std::vector<std::u32string> rows;
        std::string all = pane.capture();
        size_t start = 0;
        while (start < all.size()) {
            size_t end = all.find('\n', start);
            if (end == std::string::npos) end = all.size();
            rows.push_back(decode_utf8(all.substr(start, end - start)));
            start = end + 1;
        }
        rows.resize(25);
        return rows;
    }
    // Text at 1-based (x, y), length characters (blanks past the line end).
    std::string text(int x, int y, int length) {
        std::u32string row = screen()[static_cast<size_t>(y - 1)];
        row.resize(std::max<size_t>(row.size(), static_cast<size_t>(x - 1 + length)), U' ');
        std::string out;
        for (char32_t c : row.substr(static_cast<size_t>(x - 1), static_cast<size_t>(length)))
            out.push_back(c < 0x80 ? static_cast<char>(c) : '#');
        return out;
    }
    // Polls until the condition holds (the program draws at its own pace).
    bool wait_for(const std::function<bool()>& condition, int timeout_ms = 15000) {
        for (int waited = 0; waited < timeout_ms; waited += 50) {
            if (condition()) return true;
            std::this_thread::sleep_for(std::chrono::milliseconds(50));
        }
        return condition();
    }
};

TEST(quellor_end_to_end, start_type_212_calculate_zero_and_restore) {
    if (!test_support::tmux_installed()) GTEST_SKIP() << "tmux is not installed";
    const std::string program = std::string(SUITE_BIN_DIR) + "/quellor";
    if (access(program.c_str(), X_OK) != 0) GTEST_SKIP() << "quellor is not built";

    tmux_session t;
    t.start(program);
    ASSERT_TRUE(t.wait_for([&] { return t.text(1, 1, 20) == "QUELLOR 3.0 (081289)"; }))
        << "banner: " << t.text(1, 1, 80);
    EXPECT_TRUE(t.wait_for([&] { return t.text(67, 1, 1) == ":"; })) << "clock: " << t.text(51, 1, 30);
    EXPECT_EQ(t.text(76, 1, 5), "Ready");
    EXPECT_EQ(t.text(5, 6, 22), "Temperature           ");
    EXPECT_EQ(t.text(58, 6, 18), " 32.018       1600");

    t.keys("2 1 2 F2");
    ASSERT_TRUE(t.wait_for([&] { return t.text(31, 7, 12) == "      14.696"; })) << "pressure: " << t.text(1, 7, 80);
    EXPECT_EQ(t.text(31, 6, 12), "         212");
    EXPECT_EQ(t.text(31, 13, 12), "         212");  // saturation temperature
    EXPECT_EQ(t.text(31, 14, 12), "      14.696");  // saturation pressure
    EXPECT_EQ(t.text(76, 1, 5), "Ready");

    t.keys("F3");
    ASSERT_TRUE(t.wait_for([&] { return t.text(31, 7, 12) == "           0"; }));
    EXPECT_EQ(t.text(31, 6, 12), "           0");

    t.keys("F6");  // the empty start-up table
    t.keys("F6");  // the typed 212
    ASSERT_TRUE(t.wait_for([&] { return t.text(31, 6, 12) == "         212"; }));
    t.keys("F6");  // the calculated table, kept by F3
    EXPECT_TRUE(t.wait_for([&] { return t.text(31, 7, 12) == "      14.696"; })) << t.text(1, 7, 80);
}

// The files a user makes: Save, Print to a file, Retrieve through a
// subdirectory, and F10 asking only while something is unsaved.
TEST(quellor_end_to_end, save_print_retrieve_and_quit) {
    if (!test_support::tmux_installed()) GTEST_SKIP() << "tmux is not installed";
    const std::string program = std::string(SUITE_BIN_DIR) + "/quellor";
    if (access(program.c_str(), X_OK) != 0) GTEST_SKIP() << "quellor is not built";
    namespace fs = std::filesystem;
    auto read_file = [](const fs::path& p) {
        std::ifstream in(p, std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(in), {});
    };
    auto saved = [](const fs::path& dir) {
        std::vector<std::string> names;
        for (auto& e : fs::directory_iterator(dir))
            if (e.path().extension() == ".QUE") names.push_back(e.path().filename().string());
        std::sort(names.begin(), names.end());
        return names;
    };

    tmux_session t;
    fs::create_directory(t.dir / "sub");
    std::ofstream(t.dir / "sub" / "OLD.QUE", std::ios::binary)
        << "\r\n   QUELLOR\r\n\r\n          old\r\n\r\n   Steam Table Calculator\r\n\r\n"
        << "               Temperature            =          400 F         \r\n";
    const fs::path printer = t.dir / "printer.out";
    t.pane.start("cd '" + t.dir.string() + "' && exec env TERM=xterm-256color LANG=C.UTF-8 LC_ALL=C.UTF-8 ZANTHERM_PRINTER='" +
                 printer.string() + "' '" + program + "'");
    ASSERT_TRUE(t.wait_for([&] { return t.text(76, 1, 5) == "Ready"; })) << t.text(1, 1, 80);

    t.keys("2 5 0 Enter M-s");
    ASSERT_TRUE(t.wait_for([&] { return t.text(16, 14, 11) == " Save Menu "; }));
    t.keys("G");
    ASSERT_TRUE(t.wait_for([&] { return saved(t.dir).size() == 1; }));
    const std::string first = saved(t.dir)[0];
    EXPECT_EQ(first.substr(6), "AA.QUE");
    EXPECT_EQ(t.text(11, 22, 45), "Now writing the dataset to file: " + first);
    const std::string file = read_file(t.dir / first);
    EXPECT_NE(file.find("\r\n               Temperature            =          250 F         \r\n"), std::string::npos);

    // Printed to the file named by ZANTHERM_PRINTER: the same report.
    t.keys("Escape F4");
    ASSERT_TRUE(t.wait_for([&] { return t.text(35, 15, 12) == " Print Menu "; }));
    t.keys("G");
    ASSERT_TRUE(t.wait_for([&] { return read_file(printer).size() == file.size(); }));
    t.keys("Escape");
    auto after_line_2 = [](const std::string& s) { return s.substr(s.find('\n', 2)); };
    EXPECT_EQ(after_line_2(read_file(printer)), after_line_2(file));

    // Into the subdirectory, read its file; then the saved one from the start.
    t.keys("F3 M-r");
    ASSERT_TRUE(t.wait_for([&] { return t.text(3, 5, 17) == "001  " + first; })) << t.text(1, 5, 80);
    EXPECT_EQ(t.text(3, 7, 30), "..           : Above-Directory");
    EXPECT_EQ(t.text(3, 9, 28), "sub          : Sub-Directory");
    t.keys("End Enter");
    ASSERT_TRUE(t.wait_for([&] { return t.text(3, 5, 17) == "001       OLD.QUE"; })) << t.text(1, 5, 80);
    EXPECT_NE(t.text(1, 22, 80).find("/sub "), std::string::npos) << t.text(1, 22, 80);
    t.keys("Enter");
    ASSERT_TRUE(t.wait_for([&] { return t.text(31, 6, 12) == "         400"; })) << t.text(1, 6, 80);
    t.keys("M-r");
    ASSERT_TRUE(t.wait_for([&] { return t.text(3, 5, 17) == "001  " + first; })) << t.text(1, 5, 80);
    t.keys("Enter");
    ASSERT_TRUE(t.wait_for([&] { return t.text(31, 6, 12) == "         250"; })) << t.text(1, 6, 80);

    // Changed: F10 asks; Cancel stays. Saved again (in the starting
    // directory): F10 leaves without a question.
    t.keys("3 0 0 Enter F10");
    ASSERT_TRUE(t.wait_for([&] { return t.text(21, 5, 39) == "Do you want to save the current dataset"; }));
    t.keys("C");
    ASSERT_TRUE(t.wait_for([&] { return t.text(5, 6, 22) == "Temperature           "; }));
    t.keys("M-s");
    ASSERT_TRUE(t.wait_for([&] { return t.text(16, 14, 11) == " Save Menu "; }));
    t.keys("G");
    ASSERT_TRUE(t.wait_for([&] { return saved(t.dir).size() == 2; }));
    EXPECT_EQ(saved(t.dir)[1].substr(6), "AB.QUE");
    t.keys("Escape F10");
    EXPECT_TRUE(t.wait_for([&] { return t.text(1, 1, 8) == "ZANTHERM"; })) << t.text(1, 1, 80);
    EXPECT_EQ(saved(t.dir / "sub"), std::vector<std::string>{"OLD.QUE"});
}

// Keys typed while the terminal is too small are not acted on blindly, and
// Ctrl-L repaints a screen that something else wrote over, in the main
// screen and in a dialog alike.
TEST(quellor_end_to_end, keys_while_too_small_are_dropped_and_ctrl_l_repaints) {
    if (!test_support::tmux_installed()) GTEST_SKIP() << "tmux is not installed";
    const std::string program = std::string(SUITE_BIN_DIR) + "/quellor";
    if (access(program.c_str(), X_OK) != 0) GTEST_SKIP() << "quellor is not built";
    tmux_session t;
    t.pane.start("cd '" + t.dir.string() + "' && exec env TERM=xterm-256color LANG=C.UTF-8 LC_ALL=C.UTF-8 '" + program + "'",
                 60, 20);
    ASSERT_TRUE(t.wait_for([&] { return t.text(1, 1, 24) == "Please enlarge the termi"; })) << t.text(1, 1, 60);
    t.keys("5 F2");
    std::this_thread::sleep_for(std::chrono::milliseconds(500));
    t.pane.resize(80, 25);
    ASSERT_TRUE(t.wait_for([&] { return t.text(76, 1, 5) == "Ready"; })) << t.text(1, 1, 80);
    EXPECT_EQ(t.text(31, 6, 12), "           0");  // no 5 typed
    EXPECT_EQ(t.text(31, 7, 12), "           0");  // and nothing calculated

    // Something writes over the screen behind the program's back.
    const std::string tty = t.pane.tty();
    auto scribble = [&] {
        std::ofstream(tty.substr(0, tty.find('\n'))) << "\x1b[5;5HSCRIBBLED OVER THE SCREEN" << std::flush;
    };
    auto scribbled = [&] { return t.text(5, 5, 9) == "SCRIBBLED"; };
    scribble();
    ASSERT_TRUE(t.wait_for(scribbled)) << t.text(1, 5, 80);
    t.keys("C-l");
    EXPECT_TRUE(t.wait_for([&] { return t.text(5, 5, 9) == "         "; })) << t.text(1, 5, 80);
    EXPECT_EQ(t.text(5, 6, 22), "Temperature           ");

    t.keys("M-s");
    ASSERT_TRUE(t.wait_for([&] { return t.text(16, 14, 11) == " Save Menu "; }));
    scribble();
    ASSERT_TRUE(t.wait_for(scribbled)) << t.text(1, 5, 80);
    t.keys("C-l");
    EXPECT_TRUE(t.wait_for([&] { return t.text(5, 5, 9) == "         "; })) << t.text(1, 5, 80);
    EXPECT_EQ(t.text(16, 14, 11), " Save Menu ");  // still in the menu, which takes its keys
    t.keys("Q");
    EXPECT_TRUE(t.wait_for([&] { return t.text(16, 14, 11) != " Save Menu "; }));
}

// F2 computes from what was typed: an enthalpy typed over a result stays,
// and of three typed rows the last pair wins (SI units chosen with F5).
TEST(quellor_end_to_end, typed_values_are_kept_by_the_next_calculation) {
    if (!test_support::tmux_installed()) GTEST_SKIP() << "tmux is not installed";
    const std::string program = std::string(SUITE_BIN_DIR) + "/quellor";
    if (access(program.c_str(), X_OK) != 0) GTEST_SKIP() << "quellor is not built";
    tmux_session t;
    t.start(program);
    ASSERT_TRUE(t.wait_for([&] { return t.text(76, 1, 5) == "Ready"; })) << t.text(1, 1, 80);
    auto value = [&](int table_row) {
        const std::string field = t.text(31, 6 + table_row, 12);
        return field.find_first_not_of(' ') == std::string::npos ? 0.0 : std::stod(field);
    };

    t.keys("Down 1 0 0 Down Down Down 1 0 0 0 F2");  // P = 100 psia, h = 1000 btu/lbm
    ASSERT_TRUE(t.wait_for([&] { return value(2) > 78.8 && value(2) < 79.0; })) << t.text(1, 8, 80);
    t.keys("1 1 0 0 F2");  // a new enthalpy over the one the first F2 kept
    ASSERT_TRUE(t.wait_for([&] { return value(2) > 85; })) << t.text(1, 8, 80);
    EXPECT_EQ(t.text(31, 10, 12), "        1100");
    EXPECT_EQ(t.text(31, 7, 12), "         100");

    // T = 200 C, P = 10 bar, h = 500 J/g: pressure and enthalpy, typed
    // last, fix the state; the temperature is recomputed.
    t.keys("F3 Home F5 C Down F5 Down Down Enter Down Down Down F5 J");
    ASSERT_TRUE(t.wait_for([&] { return t.text(44, 10, 10) == "Joule/g   "; })) << t.text(1, 10, 80);
    t.keys("Home 2 0 0 Down 1 0 Down Down Down 5 0 0 F2");
    ASSERT_TRUE(t.wait_for([&] { return value(0) > 118.7 && value(0) < 119.3; })) << t.text(1, 6, 80);
    EXPECT_EQ(t.text(31, 10, 12), "         500");
    EXPECT_EQ(t.text(31, 7, 12), "          10");
}

// The exit prompt never loses the typed table: Escape, Yes with the Save
// Menu left by Quit or Escape, and Yes with a Go that fails all come back to
// the table; No ends. Run on its own, without a ZANTHERM to go back to,
// the calculator then ends normally with status 0.
TEST(quellor_end_to_end, the_exit_prompt_keeps_the_work_and_quellor_alone_ends_with_0) {
    if (!test_support::tmux_installed()) GTEST_SKIP() << "tmux is not installed";
    const std::string program = std::string(SUITE_BIN_DIR) + "/quellor";
    if (access(program.c_str(), X_OK) != 0) GTEST_SKIP() << "quellor is not built";
    namespace fs = std::filesystem;

    tmux_session t;
    const fs::path alone = t.dir / "quellor";  // no zantherm beside it
    fs::copy_file(program, alone);
    // Every name of the day taken: Go fails with the 9000 box.
    std::time_t now = std::time(nullptr);
    std::tm today{};
    localtime_r(&now, &today);
    char stem[40];
    std::snprintf(stem, sizeof stem, "%02d%02d%02d", today.tm_year % 100, today.tm_mon + 1, today.tm_mday);
    for (char a = 'A'; a <= 'Z'; ++a)
        for (char b = 'A'; b <= 'Z'; ++b) std::ofstream(t.dir / (std::string(stem) + a + b + ".QUE"));
    t.pane.start("cd '" + t.dir.string() +
                 "' && env TERM=xterm-256color LANG=C.UTF-8 LC_ALL=C.UTF-8 ./quellor; echo STATUS=\\$?; sleep 60");
    ASSERT_TRUE(t.wait_for([&] { return t.text(76, 1, 5) == "Ready"; })) << t.text(1, 1, 80);

    auto prompt_shown = [&] { return t.text(21, 5, 39) == "Do you want to save the current dataset"; };
    auto table_back = [&] { return !prompt_shown() && t.text(5, 4, 20) == "       PROPERTY     " &&
                                   t.text(31, 6, 12) == "         250"; };
    t.keys("2 5 0 Enter F10");
    ASSERT_TRUE(t.wait_for(prompt_shown));
    t.keys("Escape");
    EXPECT_TRUE(t.wait_for(table_back)) << "Escape: " << t.text(1, 5, 80);

    t.keys("F10");
    ASSERT_TRUE(t.wait_for(prompt_shown));
    t.keys("Y");
    ASSERT_TRUE(t.wait_for([&] { return t.text(16, 14, 11) == " Save Menu "; }));
    t.keys("Q");
    EXPECT_TRUE(t.wait_for(table_back)) << "Yes, Quit: " << t.text(1, 5, 80);

    t.keys("F10");
    ASSERT_TRUE(t.wait_for(prompt_shown));
    t.keys("Y");
    ASSERT_TRUE(t.wait_for([&] { return t.text(16, 14, 11) == " Save Menu "; }));
    t.keys("G");
    ASSERT_TRUE(t.wait_for([&] { return t.text(11, 21, 47) == "write the file to the disk.  Error number 9000."; }))
        << t.text(1, 21, 80);
    t.keys("Space");
    ASSERT_TRUE(t.wait_for([&] { return t.text(16, 14, 11) == " Save Menu "; }));
    t.keys("Escape");
    EXPECT_TRUE(t.wait_for(table_back)) << "Yes, failed Go: " << t.text(1, 5, 80);

    t.keys("F10");
    ASSERT_TRUE(t.wait_for(prompt_shown));
    t.keys("N");
    EXPECT_TRUE(t.wait_for([&] {
        for (const std::u32string& row : t.screen())
            if (row.find(U"STATUS=") != std::u32string::npos) return true;
        return false;
    })) << t.text(1, 1, 80);
    bool status_0 = false;
    for (const std::u32string& row : t.screen())
        if (row.rfind(U"STATUS=0", 0) == 0) status_0 = true;
    EXPECT_TRUE(status_0);
    for (const std::u32string& row : t.screen()) EXPECT_EQ(row.find(U"cannot start"), std::u32string::npos);
}

// A calculated saturated liquid calculated again is the same state: the
// pressure, the saturation values and the subcooling stay as they were
// however often F2 is pressed.
TEST(quellor_end_to_end, f2_again_on_a_saturated_liquid_changes_nothing) {
    if (!test_support::tmux_installed()) GTEST_SKIP() << "tmux is not installed";
    const std::string program = std::string(SUITE_BIN_DIR) + "/quellor";
    if (access(program.c_str(), X_OK) != 0) GTEST_SKIP() << "quellor is not built";

    tmux_session t;
    t.start(program);
    ASSERT_TRUE(t.wait_for([&] { return t.text(76, 1, 5) == "Ready"; })) << t.text(1, 1, 80);
    struct {
        const char* keys;
        const char* temperature;
        const char* pressure;
    } cases[] = {{"1 0 0", "         100", "     0.94924"}, {"2 1 2", "         212", "      14.696"}};
    for (auto& c : cases) {
        SCOPED_TRACE(c.temperature);
        t.keys(std::string("F3 ") + c.keys + " F2");
        ASSERT_TRUE(t.wait_for([&] { return t.text(31, 7, 12) == c.pressure; })) << t.text(1, 7, 80);
        const std::vector<std::u32string> first = t.screen();
        // Two more calculations; the help box after them shows that both
        // have run before the table is read again.
        t.keys("F2 F2 F1");
        ASSERT_TRUE(t.wait_for([&] { return t.text(1, 6, 80).find("FUNCTION KEY HELP") != std::string::npos; }))
            << t.text(1, 6, 80);
        t.keys("Escape");
        ASSERT_TRUE(t.wait_for([&] { return t.text(5, 7, 22) == "Pressure              "; })) << t.text(1, 7, 80);
        EXPECT_EQ(t.text(31, 6, 12), c.temperature);
        EXPECT_EQ(t.text(31, 7, 12), c.pressure);
        EXPECT_EQ(t.text(31, 8, 12), "           0");   // quality
        EXPECT_EQ(t.text(31, 13, 12), c.temperature);  // saturation temperature
        EXPECT_EQ(t.text(31, 14, 12), c.pressure);     // saturation pressure
        EXPECT_EQ(t.text(31, 16, 12), "           0");  // subcooling
        const std::vector<std::u32string> again = t.screen();
        for (int row = 5; row <= 18; ++row) EXPECT_EQ(again[row], first[row]) << "row " << row + 1;
    }
}

}  // namespace
