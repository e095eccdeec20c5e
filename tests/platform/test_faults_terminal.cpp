// The real programs in a tmux pane, met by what a terminal user meets:
// Ctrl-C, kill, a hang-up, a crash and every other signal that ends a
// program (the shell's terminal must be back in its normal modes, cursor
// shown), a file size limit (ulimit -f 0) with SIGXFSZ at its default, a
// storm of Ctrl-C and Ctrl-backslash through the hand-over between the two
// programs, and a window made smaller than 80x25 (a notice asks for more
// room), larger, and 80x25 again while a menu is open (the screen comes back
// whole). And in a child process: an ending signal during a save.
#include <gtest/gtest.h>
#include <signal.h>
#include <unistd.h>

#include <atomic>

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <thread>

#include "platform/files.h"
#include "platform/terminal.h"
#include "tests/support/file_bytes.h"
#include "tests/support/scratch_directory.h"
#include "tests/support/tmux_pane.h"
#include "tests/ui/fault_injection.h"

namespace {

using test_support::file_bytes;

namespace fs = std::filesystem;

bool has_tmux() { return test_support::tmux_installed(); }

// A shell (sh, which leaves the terminal modes alone) in an 80x25 pane of a
// tmux server of our own, in a scratch directory.
struct shell_pane {
    // Declared in this order so that the server ends before its directory goes.
    test_support::scratch_directory scratch{"faults_tty"};
    const fs::path& dir = scratch.path();
    test_support::tmux_pane tmux{"faults"};
    shell_pane() { tmux.start("cd '" + dir.string() + "' && env PS1='$ ' sh"); }
    void keys(const std::string& k) { tmux.keys(k); }
    // A line typed at the prompt (no single quotes in it).
    void line(const std::string& text) { keys("-l '" + text + "'"), keys("Enter"); }
    std::string screen() { return tmux.capture(); }
    std::string pane(const char* format) { return tmux.display(format); }
    template <class P>
    bool wait_for(P done) {
        for (int i = 0; i < 300; ++i) {  // 15 s: CI machines may be loaded
            if (done()) return true;
            std::this_thread::sleep_for(std::chrono::milliseconds(50));
        }
        return false;
    }
    void resize(const std::string& size) {
        tmux.run("resize-window -t pane " + size);
        std::this_thread::sleep_for(std::chrono::milliseconds(250));
    }
    // The screen once the program has stopped drawing: three captures in a
    // row agree (a fixed pause is too short on a loaded machine).
    std::string settled_screen() {
        std::string last = screen();
        int same = 0;
        wait_for([&] {
            std::string now = screen();
            same = now == last ? same + 1 : 0;
            last = now;
            return same == 2;
        });
        return last;
    }
    bool shows(const std::string& text) {
        return wait_for([&] { return screen().find(text) != std::string::npos; });
    }
    bool file_ready(const std::string& name) {
        return wait_for([&] { return fs::exists(dir / name) && !file_bytes(dir / name).empty(); });
    }
    // Starts a program in the foreground, after the shell commands of
    // prelude; returns its process id.
    pid_t start(const std::string& program, const std::string& prelude = "") {
        fs::remove(dir / "pid");
        std::ofstream(dir / "start") << "echo $$ > pid\n" << prelude << "\nexec '" << program << "'\n";
        line("sh start");
        if (!file_ready("pid")) return 0;
        return static_cast<pid_t>(std::stol(file_bytes(dir / "pid")));
    }
};

// True once the process has ended (gone, or a zombie its shell has not
// reaped yet), so that nothing typed afterwards can reach it.
bool ended(pid_t pid) {
    std::string stat = file_bytes("/proc/" + std::to_string(pid) + "/stat");
    std::size_t close = stat.rfind(')');
    return close == std::string::npos || stat.substr(close + 2, 1) == "Z";
}

// True when the stty -a output shows the mode on (not "-mode").
bool mode_on(const std::string& stty, const std::string& mode) {
    std::istringstream words(stty);
    for (std::string w; words >> w;) {
        if (!w.empty() && w.back() == ';') w.pop_back();
        if (w == mode) return true;
    }
    return false;
}

void expect_shell_modes(const std::string& stty) {
    for (const char* mode : {"echo", "icanon", "icrnl", "opost", "isig"}) EXPECT_TRUE(mode_on(stty, mode)) << mode << ": " << stty;
}

struct program_case {
    const char* name;
    const char* title;  // text its first screen shows
};
const program_case programs[] = {{"quellor", "PROPERTY"}, {"zantherm", "ZANTHERM ACCESS SYSTEM"}};

}  // namespace

TEST(terminal_faults, signals_give_the_shell_its_terminal_back) {
    if (!has_tmux()) GTEST_SKIP() << "tmux is not installed";
    for (const program_case& p : programs) {
        shell_pane t;
        ASSERT_TRUE(t.shows("$")) << t.screen();
        for (int sig : {SIGINT, SIGTERM, SIGHUP, SIGSEGV, SIGUSR1, SIGUSR2, SIGALRM, SIGXCPU, SIGVTALRM, SIGPROF,
                        SIGPIPE, SIGRTMIN + 2}) {
            SCOPED_TRACE(std::string(p.name) + " signal " + std::to_string(sig));
            t.line("clear");
            pid_t pid = t.start(std::string(SUITE_BIN_DIR) + "/" + p.name);
            ASSERT_GT(pid, 0);
            ASSERT_TRUE(t.shows(p.title)) << t.screen();
            ::kill(pid, sig);
            ASSERT_TRUE(t.wait_for([&] { return ended(pid); }));
            t.line("echo $? > status; stty -a > modes");
            ASSERT_TRUE(t.file_ready("modes")) << t.screen();
            ASSERT_TRUE(t.file_ready("status"));

            EXPECT_EQ(std::stoi(file_bytes(t.dir / "status")),
                      128 + sig);  // it still died by the signal
            expect_shell_modes(file_bytes(t.dir / "modes"));
            EXPECT_EQ(t.pane("#{cursor_flag}"), "1");
            EXPECT_EQ(t.pane("#{alternate_on}"), "0");
            EXPECT_EQ(t.screen().find(p.title), std::string::npos) << "the program's screen is gone";
            fs::remove(t.dir / "modes");
            fs::remove(t.dir / "status");
            t.line("stty sane");
        }
    }
}

TEST(terminal_faults, a_window_shrunk_below_80x25_and_back_shows_the_menu_whole) {
    if (!has_tmux()) GTEST_SKIP() << "tmux is not installed";
    struct resize_case {
        const program_case& program;
        const char* open_menu;  // tmux keys
        const char* menu_text;
        const char* next_key;   // then a key the menu acts on
        const char* next_text;  // and what it shows after it
    };
    const resize_case cases[] = {{programs[0], "M-s", "Save Menu", "Right", "Input a comment for printing"},
                                 {programs[1], "", "QUELLOR  Setup  Exit", "S", "Equipment Units"}};
    for (const resize_case& c : cases) {
        SCOPED_TRACE(c.program.name);
        shell_pane t;
        ASSERT_TRUE(t.shows("$"));
        pid_t pid = t.start(std::string(SUITE_BIN_DIR) + "/" + c.program.name);
        ASSERT_GT(pid, 0);
        ASSERT_TRUE(t.shows(c.program.title));
        if (*c.open_menu) t.keys(c.open_menu);
        ASSERT_TRUE(t.shows(c.menu_text)) << t.screen();
        const std::string before = t.settled_screen();

        for (const char* size : {"-x 60 -y 20", "-x 79 -y 24", "-x 20 -y 5", "-x 1 -y 1", "-x 132 -y 43"}) {
            t.resize(size);
            if (size[3] == '6') {
                EXPECT_TRUE(t.shows("Please enlarge the terminal to 80 x 25")) << t.screen();
            }
        }
        t.resize("-x 80 -y 25");
        // Below the first row (the clock may have turned meanwhile) the
        // screen is as it was.
        auto below_first_row = [](const std::string& s) { return s.substr(s.find('\n') + 1); };
        EXPECT_TRUE(t.wait_for([&] { return below_first_row(t.screen()) == below_first_row(before); }))
            << "before:\n" << before << "after:\n" << t.screen();
        EXPECT_EQ(::kill(pid, 0), 0) << "the program is still running";

        // And the menu still takes keys.
        t.keys(c.next_key);
        EXPECT_TRUE(t.shows(c.next_text)) << t.screen();
        ::kill(pid, SIGTERM);
    }
}

TEST(terminal_faults, a_file_size_limit_fails_into_the_error_boxes) {
    if (!has_tmux()) GTEST_SKIP() << "tmux is not installed";
    struct limit_case {
        const program_case& program;
        std::vector<const char*> keys;  // tmux keys, each waited on
        std::vector<const char*> shown;  // what each key leads to
    };
    const limit_case cases[] = {
        // Save, then Print to a file: the 9000 box, then "out of paper".
        {programs[0],
         {"212", "Enter", "M-s", "Enter", "Escape", "Escape", "F4", "Enter"},
         {"", "", "Save Menu", "Error number 9000.", "Save Menu", "", "Print Menu", "The error message number is   113."}},
        // Setup, Save: its error box with the system's reason.
        {programs[1], {"S", "S"}, {"Equipment Units", "File too large"}},
    };
    for (const limit_case& c : cases) {
        SCOPED_TRACE(c.program.name);
        shell_pane t;
        ASSERT_TRUE(t.shows("$"));
        // SIGXFSZ at its default, as a shell leaves it.
        pid_t pid = t.start(std::string(SUITE_BIN_DIR) + "/" + c.program.name,
                            "trap - XFSZ; ulimit -f 0; export ZANTHERM_PRINTER=printed.txt");
        ASSERT_GT(pid, 0);
        ASSERT_TRUE(t.shows(c.program.title)) << t.screen();
        for (std::size_t i = 0; i < c.keys.size(); ++i) {
            t.keys(c.keys[i]);
            if (*c.shown[i]) ASSERT_TRUE(t.shows(c.shown[i])) << c.keys[i] << "\n" << t.screen();
            else std::this_thread::sleep_for(std::chrono::milliseconds(200));
            ASSERT_FALSE(ended(pid)) << "ended after " << c.keys[i];
        }
        // Nothing half written is left, hidden or not.
        for (const std::string& name : faults::entries(t.dir))
            EXPECT_TRUE(name == "pid" || name == "start" || name == "printed.txt") << name;
        ::kill(pid, SIGTERM);
        ASSERT_TRUE(t.wait_for([&] { return ended(pid); }));
        t.line("stty -a > modes");
        ASSERT_TRUE(t.file_ready("modes"));
        expect_shell_modes(file_bytes(t.dir / "modes"));
    }
}

TEST(terminal_faults, ctrl_c_and_ctrl_backslash_through_the_hand_over_end_nothing) {
    if (!has_tmux()) GTEST_SKIP() << "tmux is not installed";
    shell_pane t;
    ASSERT_TRUE(t.shows("$"));
    // QUELLOR replaces itself by ZANTHERM on F10 and ZANTHERM by QUELLOR on
    // "q": one process id throughout, found beside the programs.
    pid_t pid = t.start(std::string(SUITE_BIN_DIR) + "/quellor");
    ASSERT_GT(pid, 0);
    ASSERT_TRUE(t.shows("PROPERTY"));
    std::atomic<bool> storming{true};
    std::thread storm([&] {
        while (storming) t.keys("C-c C-\\\\ C-c C-c C-\\\\");
    });
    bool alive = true;
    for (int round = 0; round < 12 && alive; ++round) {
        t.keys("F10");
        alive = t.wait_for([&] { return ended(pid) || t.screen().find("ZANTHERM ACCESS SYSTEM") != std::string::npos; }) &&
                !ended(pid);
        if (!alive) break;
        t.keys("q");
        alive = t.wait_for([&] { return ended(pid) || t.screen().find("PROPERTY") != std::string::npos; }) && !ended(pid);
    }
    storming = false;
    storm.join();
    EXPECT_TRUE(alive) << t.screen();
    ::kill(pid, SIGTERM);
    t.wait_for([&] { return ended(pid); });
}

// The signal mask or action of a process as /proc shows it ("SigBlk:",
// "SigIgn:"), from a report of those lines.
unsigned long long signal_bits(const std::string& report, const std::string& field) {
    std::size_t at = report.find(field);
    return at == std::string::npos ? ~0ull : std::stoull(report.substr(at + field.size()), nullptr, 16);
}

TEST(terminal_faults, a_sibling_program_gets_the_signals_as_the_shell_gave_them) {
    // QUELLOR hands over to ZANTHERM with Ctrl-C and Ctrl-backslash held,
    // ZANTHERM starts a sibling: the sibling must be interruptible again,
    // and a signal the shell ignored (here SIGUSR1) stays ignored.
    if (!has_tmux()) GTEST_SKIP() << "tmux is not installed";
    if (::access("/usr/bin/python3", X_OK) != 0) GTEST_SKIP() << "no /usr/bin/python3 for the sibling";
    shell_pane t;
    ASSERT_TRUE(t.shows("$"));
    // A shell would set its own mask; python leaves it (and SIGUSR1) alone.
    std::ofstream(t.dir / "pellaric")
        << "#!/usr/bin/python3\n"
           "import os\n"
           "lines = [l for l in open('/proc/self/status') if l.startswith(('SigBlk', 'SigIgn'))]\n"
           "lines.append('held: %s\\n' % os.environ.get('ZANTHERM_SHELL_HELD_SIGNALS', 'none'))\n"
           "open('signals', 'w').write(''.join(lines))\n";
    fs::permissions(t.dir / "pellaric", fs::perms::owner_all);
    pid_t pid = t.start(std::string(SUITE_BIN_DIR) + "/quellor", "trap '' USR1");
    ASSERT_GT(pid, 0);
    ASSERT_TRUE(t.shows("PROPERTY"));
    t.keys("F10");
    ASSERT_TRUE(t.shows("ZANTHERM ACCESS SYSTEM"));
    t.keys("p");
    ASSERT_TRUE(t.file_ready("signals")) << t.screen();
    const std::string report = file_bytes(t.dir / "signals");
    const unsigned long long keyboard = (1ull << (SIGINT - 1)) | (1ull << (SIGQUIT - 1));
    EXPECT_EQ(signal_bits(report, "SigBlk:") & keyboard, 0u) << report;
    EXPECT_NE(signal_bits(report, "SigIgn:") & (1ull << (SIGUSR1 - 1)), 0u) << report;
    EXPECT_NE(report.find("held: none"), std::string::npos) << report;
    t.wait_for([&] { return ended(pid); });
}

TEST(terminal_faults, a_hang_up_keeps_the_unsaved_dataset_and_the_next_start_names_it) {
    if (!has_tmux()) GTEST_SKIP() << "tmux is not installed";
    shell_pane t;
    ASSERT_TRUE(t.shows("$"));
    const std::string quellor = std::string(SUITE_BIN_DIR) + "/quellor";
    // Unchanged since the start: a hang-up leaves nothing behind.
    pid_t pid = t.start(quellor);
    ASSERT_GT(pid, 0);
    ASSERT_TRUE(t.shows("PROPERTY"));
    ::kill(pid, SIGHUP);
    ASSERT_TRUE(t.wait_for([&] { return ended(pid); }));
    EXPECT_FALSE(fs::exists(t.dir / "QUELLOR.RCV"));

    pid = t.start(quellor);
    ASSERT_GT(pid, 0);
    ASSERT_TRUE(t.shows("PROPERTY"));
    t.keys("-l 500");
    t.keys("Enter");
    ASSERT_TRUE(t.shows("500 F"));
    ::kill(pid, SIGHUP);
    ASSERT_TRUE(t.wait_for([&] { return ended(pid); }));
    ASSERT_TRUE(t.file_ready("QUELLOR.RCV"));
    std::string saved;
    for (const auto& e : fs::directory_iterator(t.dir))
        if (e.path().extension() == ".QUE") saved = e.path().filename().string();
    ASSERT_EQ(saved.size(), 12u);
    EXPECT_NE(file_bytes(t.dir / saved).find("Temperature            =          500 F"),
              std::string::npos);

    pid = t.start(quellor);
    ASSERT_GT(pid, 0);
    EXPECT_TRUE(t.shows("It was saved as " + saved + "; Alt-R retrieves it.")) << t.screen();
    EXPECT_FALSE(fs::exists(t.dir / "QUELLOR.RCV"));
    ::kill(pid, SIGTERM);
    t.wait_for([&] { return ended(pid); });
}

TEST(signal_faults, an_ending_signal_during_a_save_removes_only_its_own_temporary) {
    faults::scratch_dir d;
    // A hidden file like the writer's, left by someone else: not ours.
    faults::write_bytes(".890721AA.QUE.OTHER1", "x");
    for (int sig : {SIGTERM, SIGHUP, SIGUSR1}) {
        const int status = faults::in_child([sig] {
            platform::guard_signals();
            platform::text_writer file;
            if (!file.create("890721AA.QUE")) return 1;
            file.write("half a report\n");
            ::raise(sig);
            return 0;
        });
        // A hang-up is held until the key wait, which there is none of here:
        // the save runs to its end (this one is discarded).
        EXPECT_EQ(status, sig == SIGHUP ? 0 : 128 + sig);
        EXPECT_EQ(faults::entries(), std::vector<std::string>{".890721AA.QUE.OTHER1"}) << "signal " << sig;
    }
}
