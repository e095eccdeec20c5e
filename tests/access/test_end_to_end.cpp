// The suite through the real programs in a tmux pane of 80x25: ZANTHERM,
// Setup changes the text colour and saves, QUELLOR starts in the new
// colours, F1 shows a help topic, F10 returns to ZANTHERM.
#include <gtest/gtest.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <thread>

#include "tests/support/file_bytes.h"
#include "tests/support/scratch_directory.h"
#include "tests/support/tmux_pane.h"

namespace fs = std::filesystem;

namespace {

using test_support::file_bytes;

struct tmux_session {
    test_support::tmux_pane pane{"access_e2e"};

    void start(const fs::path& dir, const std::string& program) {
        pane.start("cd '" + dir.string() + "' && '" + program + "'; sleep 5");
    }
    void keys(const std::string& k) { pane.keys(k); }
    std::string screen(bool colours = false) { return pane.capture(colours); }
    // Waits (a bounded while) until the pane shows text.
    bool shows(const std::string& text) {
        for (int i = 0; i < 100; ++i) {
            if (screen().find(text) != std::string::npos) return true;
            std::this_thread::sleep_for(std::chrono::milliseconds(100));
        }
        return false;
    }
};

// True when the foreground in force where text starts in a captured row is
// light blue: 94, or 34 with bold on an 8-colour terminal.
bool drawn_light_blue(const std::string& row, const std::string& text) {
    std::size_t at = row.find(text);
    if (at == std::string::npos) return false;
    int fg = 39;
    bool bold = false;
    for (std::size_t esc = row.find("\x1b["); esc < at; esc = row.find("\x1b[", esc + 1)) {
        std::size_t end = row.find('m', esc);
        if (end == std::string::npos || end > at) break;
        std::istringstream params(row.substr(esc + 2, end - esc - 2));
        std::string p;
        while (std::getline(params, p, ';')) {
            int code = p.empty() ? 0 : std::atoi(p.c_str());
            if (code == 0) fg = 39, bold = false;
            else if (code == 1) bold = true;
            else if (code == 22) bold = false;
            else if ((code >= 30 && code <= 39) || (code >= 90 && code <= 97)) fg = code;
        }
    }
    return fg == 94 || (fg == 34 && bold);
}

}  // namespace

TEST(end_to_end, setup_colours_reach_quellor_and_f10_comes_back) {
    const std::string zantherm = SUITE_BIN_DIR "/zantherm";
    if (!fs::exists(zantherm) || !fs::exists(SUITE_BIN_DIR "/quellor")) GTEST_SKIP() << "programs not built";
    if (!test_support::tmux_installed()) GTEST_SKIP() << "no tmux";

    const test_support::scratch_directory scratch("access_e2e");
    const fs::path& dir = scratch.path();
    tmux_session t;
    t.start(dir, zantherm);
    ASSERT_TRUE(t.shows("ZANTHERM ACCESS SYSTEM")) << t.screen();
    ASSERT_TRUE(t.shows("QUELLOR  Setup  Exit")) << t.screen();

    // Setup, Colors, Text, Right (LtGray to LtBlue on black), Enter, Esc, Save, Esc.
    t.keys("S");
    ASSERT_TRUE(t.shows("Equipment Units")) << t.screen();
    t.keys("C");
    ASSERT_TRUE(t.shows("SAMPLE WINDOW")) << t.screen();
    t.keys("T");
    t.keys("Right");
    t.keys("Enter");
    t.keys("Escape");
    ASSERT_TRUE(t.shows("Normalize")) << t.screen();
    t.keys("S");
    t.keys("Escape");
    ASSERT_TRUE(t.shows("ZANTHERM ACCESS SYSTEM")) << t.screen();
    EXPECT_EQ(file_bytes(dir / "ZANTHERM.CNF").substr(0, 35),
              "ZANTHERM2.1(07/21/89)\r\n0 9 15 7 7\r\n");

    t.keys("q");
    ASSERT_TRUE(t.shows("PROPERTY")) << t.screen();
    // The header is drawn in the saved text colour, light blue (94, or bold 34 on 8 colours).
    std::string header;
    std::istringstream rows(t.screen(true));
    while (std::getline(rows, header))
        if (header.find("PROPERTY") != std::string::npos) break;
    EXPECT_TRUE(drawn_light_blue(header, "PROPERTY")) << header;

    t.keys("F1");
    ASSERT_TRUE(t.shows("FUNCTION KEY HELP")) << t.screen();
    t.keys("Enter");
    ASSERT_TRUE(t.shows("HELP INDEX")) << t.screen();
    t.keys("Enter");
    ASSERT_TRUE(t.shows("QUELLOR, the steam table calculator")) << t.screen();
    t.keys("Space");
    t.keys("F10");
    ASSERT_TRUE(t.shows("ZANTHERM ACCESS SYSTEM")) << t.screen();
    t.keys("E");
}

// Ctrl-L repaints ZANTHERM's screens too, here Setup's, after something
// wrote over the pane behind the program's back.
TEST(end_to_end, ctrl_l_repaints_zantherm_in_setup) {
    const std::string zantherm = SUITE_BIN_DIR "/zantherm";
    if (!fs::exists(zantherm)) GTEST_SKIP() << "programs not built";
    if (!test_support::tmux_installed()) GTEST_SKIP() << "no tmux";
    const test_support::scratch_directory scratch("access_e2e_l");
    const fs::path& dir = scratch.path();
    tmux_session t;
    t.start(dir, zantherm);
    ASSERT_TRUE(t.shows("ZANTHERM ACCESS SYSTEM")) << t.screen();
    t.keys("S");
    ASSERT_TRUE(t.shows("Equipment Units")) << t.screen();
    const std::string tty = t.pane.tty();
    std::ofstream(tty.substr(0, tty.find('\n'))) << "\x1b[2;3HSCRIBBLED OVER THE MENU" << std::flush;
    ASSERT_TRUE(t.shows("SCRIBBLED")) << t.screen();
    t.keys("C-l");
    for (int i = 0; i < 100 && t.screen().find("SCRIBBLED") != std::string::npos; ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
    EXPECT_EQ(t.screen().find("SCRIBBLED"), std::string::npos) << t.screen();
    EXPECT_TRUE(t.shows("Colors  Property Units  Equipment Units")) << t.screen();
    t.keys("Escape");
    ASSERT_TRUE(t.shows("ZANTHERM ACCESS SYSTEM")) << t.screen();  // Setup still took its keys
    t.keys("E");
}
