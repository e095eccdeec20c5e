// The real programs in a tmux pane, met by what a terminal user meets:
// Ctrl-C, kill, a hang-up and a crash signal (the shell's terminal must be
// back in its normal modes, cursor shown), and a window made smaller than
// 80x25 (a notice asks for more room), larger, and 80x25 again while a menu
// is open (the screen comes back whole).
#include <gtest/gtest.h>
#include <signal.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <thread>

namespace {

namespace fs = std::filesystem;

std::string run(const std::string& command) {
    std::string out;
    if (FILE* p = ::popen(command.c_str(), "r")) {
        char buf[4096];
        std::size_t n;
        while ((n = std::fread(buf, 1, sizeof buf, p)) > 0) out.append(buf, n);
        ::pclose(p);
    }
    return out;
}

std::string file_text(const fs::path& p) {
    std::ifstream in(p, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

bool has_tmux() { return run("command -v tmux").find("tmux") != std::string::npos; }

// A shell (sh, which leaves the terminal modes alone) in an 80x25 pane of a
// tmux server of our own, in a scratch directory.
struct shell_pane {
    // A server of our own per pane: a new one on a name whose server is
    // still shutting down would fail to start.
    static inline int panes = 0;
    std::string tmux = "tmux -L faults_" + std::to_string(::getpid()) + "_" + std::to_string(++panes) + " ";
    fs::path dir;
    shell_pane() {
        char tmpl[] = "/tmp/faults_tty_XXXXXX";
        dir = ::mkdtemp(tmpl);
        run(tmux + "new-session -d -s f -x 80 -y 25 \"cd '" + dir.string() + "' && env PS1='$ ' sh\"");
    }
    ~shell_pane() {
        run(tmux + "kill-server 2>/dev/null");
        std::error_code ignored;
        fs::remove_all(dir, ignored);
    }
    void keys(const std::string& k) { run(tmux + "send-keys -t f " + k); }
    // A line typed at the prompt (no single quotes in it).
    void line(const std::string& text) { keys("-l '" + text + "'"), keys("Enter"); }
    std::string screen() { return run(tmux + "capture-pane -p -t f"); }
    std::string pane(const char* format) {
        std::string v = run(tmux + "display -p -t f '" + std::string(format) + "'");
        while (!v.empty() && (v.back() == '\n' || v.back() == '\r')) v.pop_back();
        return v;
    }
    template <class P>
    bool wait_for(P done) {
        for (int i = 0; i < 300; ++i) {  // 15 s: CI machines may be loaded
            if (done()) return true;
            std::this_thread::sleep_for(std::chrono::milliseconds(50));
        }
        return false;
    }
    void resize(const std::string& size) {
        run(tmux + "resize-window -t f " + size);
        std::this_thread::sleep_for(std::chrono::milliseconds(250));
    }
    bool shows(const std::string& text) {
        return wait_for([&] { return screen().find(text) != std::string::npos; });
    }
    bool file_ready(const std::string& name) {
        return wait_for([&] { return fs::exists(dir / name) && !file_text(dir / name).empty(); });
    }
    // Starts a program in the foreground; returns its process id.
    pid_t start(const std::string& program) {
        fs::remove(dir / "pid");
        std::ofstream(dir / "start") << "echo $$ > pid\nexec '" << program << "'\n";
        line("sh start");
        if (!file_ready("pid")) return 0;
        return static_cast<pid_t>(std::stol(file_text(dir / "pid")));
    }
};

// True once the process has ended (gone, or a zombie its shell has not
// reaped yet), so that nothing typed afterwards can reach it.
bool ended(pid_t pid) {
    std::string stat = file_text("/proc/" + std::to_string(pid) + "/stat");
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
        for (int sig : {SIGINT, SIGTERM, SIGHUP, SIGSEGV}) {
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

            EXPECT_EQ(std::stoi(file_text(t.dir / "status")), 128 + sig);  // it still died by the signal
            const std::string modes = file_text(t.dir / "modes");
            EXPECT_TRUE(mode_on(modes, "echo")) << modes;
            EXPECT_TRUE(mode_on(modes, "icanon")) << modes;
            EXPECT_TRUE(mode_on(modes, "icrnl")) << modes;
            EXPECT_TRUE(mode_on(modes, "opost")) << modes;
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
        std::this_thread::sleep_for(std::chrono::milliseconds(300));
        const std::string before = t.screen();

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
