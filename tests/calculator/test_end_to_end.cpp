// The real quellor in a real terminal: tmux at 80x25 under xterm-256color,
// keys sent with send-keys, the screen read back with capture-pane.
#include <gtest/gtest.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <thread>
#include <vector>

namespace {

std::string run_command(const std::string& command) {
    std::string out;
    FILE* p = popen(command.c_str(), "r");
    if (!p) return out;
    char buf[4096];
    size_t n;
    while ((n = fread(buf, 1, sizeof buf, p)) > 0) out.append(buf, n);
    pclose(p);
    return out;
}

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
    std::string socket = "quellor_e2e_" + std::to_string(getpid());
    std::string tmux = "env -u TMUX tmux -L " + socket;  // also when the tests run inside tmux
    std::filesystem::path dir;

    tmux_session() {
        char tmpl[] = "/tmp/quellor_e2e_XXXXXX";
        dir = mkdtemp(tmpl);
        std::ofstream(dir / "ZANTHERM.HLP") << "\xF1 Keys\nF2 calculates.\n\xF1\xF1\n";
    }
    ~tmux_session() {
        run_command(tmux + " kill-server 2>/dev/null");
        std::error_code ignored;
        std::filesystem::remove_all(dir, ignored);
    }
    void start(const std::string& program) {
        run_command(tmux + " -f /dev/null new-session -d -s q -x 80 -y 25 \"cd '" + dir.string() +
                    "' && exec env TERM=xterm-256color LANG=C.UTF-8 LC_ALL=C.UTF-8 '" + program + "'\"");
    }
    void keys(const std::string& k) { run_command(tmux + " send-keys -t q " + k); }
    std::vector<std::u32string> screen() {
        std::vector<std::u32string> rows;
        std::string all = run_command(tmux + " capture-pane -p -t q");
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
    bool wait_for(const std::function<bool()>& condition, int timeout_ms = 5000) {
        for (int waited = 0; waited < timeout_ms; waited += 50) {
            if (condition()) return true;
            std::this_thread::sleep_for(std::chrono::milliseconds(50));
        }
        return condition();
    }
};

TEST(quellor_end_to_end, start_type_212_calculate_zero_and_restore) {
    if (std::system("command -v tmux >/dev/null 2>&1") != 0) GTEST_SKIP() << "tmux is not installed";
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

}  // namespace
