// The terminal backend on a pseudo-terminal: what it draws, the keys it
// reads, and the terminal modes it leaves behind on every way out.
#include <gtest/gtest.h>
#include <poll.h>
#include <pty.h>
#include <signal.h>
#include <sys/ioctl.h>
#include <sys/wait.h>
#include <termios.h>
#include <unistd.h>

#include <cerrno>
#include <cstdint>
#include <chrono>
#include <cstdlib>
#include <functional>
#include <string>
#include <thread>
#include <vector>

#include "platform/keys.h"
#include "platform/terminal.h"

using namespace platform;

namespace {

struct pty_child {
    pid_t pid = -1;
    int master = -1;
    std::string output;
    int status = 0;

    // Reads what the child draws until text appears (true) or time runs out.
    bool wait_for(const std::string& text, int ms = 15000) {
        auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(ms);
        while (output.find(text) == std::string::npos) {
            if (std::chrono::steady_clock::now() > end) return false;
            if (!read_some(50)) return output.find(text) != std::string::npos;
        }
        return true;
    }
    // False once the child's side is closed.
    bool read_some(int ms) {
        pollfd p{master, POLLIN, 0};
        if (poll(&p, 1, ms) <= 0) return true;
        char buf[4096];
        ssize_t n = read(master, buf, sizeof buf);
        if (n <= 0) return false;
        output.append(buf, static_cast<size_t>(n));
        return true;
    }
    void send(const std::string& bytes) { ASSERT_EQ(write(master, bytes.data(), bytes.size()), ssize_t(bytes.size())); }
    // Drains the output until the child has ended; its wait status.
    int finish() {
        auto end = std::chrono::steady_clock::now() + std::chrono::seconds(10);
        for (;;) {
            read_some(20);
            pid_t r = waitpid(pid, &status, WNOHANG);
            if (r == pid) break;
            if (std::chrono::steady_clock::now() > end) {
                kill(pid, SIGKILL);
                waitpid(pid, &status, 0);
                ADD_FAILURE() << "child did not end";
                break;
            }
        }
        while (read_some(20)) {
            pollfd p{master, POLLIN, 0};
            if (poll(&p, 1, 0) <= 0) break;
        }
        return status;
    }
    termios modes() const {
        termios t{};
        tcgetattr(master, &t);
        return t;
    }
    ~pty_child() {
        if (master >= 0) close(master);
    }
};

void put(backend& b, int x, int y, const std::string& s, unsigned char attr = 0x07) {
    std::vector<cell> run;
    for (unsigned char c : s) run.push_back(cell{c, attr});
    b.write_cells(x, y, run.data(), static_cast<int>(run.size()));
}

// Starts body in a child process whose terminal is a new pseudo-terminal
// of the given size, type and locale. The body runs with the terminal open
// and "READY" drawn on row 2; the child ends with the body's result.
void start(pty_child& c, const std::function<int(backend&)>& body, const char* term = "xterm-256color",
           const char* locale = "C.UTF-8", int columns = 80, int rows = 25) {
    winsize ws{};
    ws.ws_col = static_cast<unsigned short>(columns);
    ws.ws_row = static_cast<unsigned short>(rows);
    c.pid = forkpty(&c.master, nullptr, nullptr, &ws);
    ASSERT_GE(c.pid, 0);
    if (c.pid == 0) {
        setenv("TERM", term, 1);
        setenv("LC_ALL", locale, 1);
        std::string why;
        backend* b = open_terminal(why);
        if (b == nullptr) {
            std::fprintf(stderr, "open_terminal: %s\n", why.c_str());
            _exit(100);
        }
        put(*b, 1, 2, "READY");
        b->present();
        _exit(body(*b));
    }
}

bool restored(const termios& t) {
    return (t.c_lflag & ICANON) && (t.c_lflag & ECHO) && (t.c_lflag & ISIG) && t.c_cc[VINTR] == 3 &&
           t.c_cc[VQUIT] == 28 && (t.c_iflag & ICRNL);
}

int wait_for_keys_forever(backend& b) {
    for (;;) b.read_key();
}

}  // namespace

TEST(TerminalModes, SignalsFromOutsideRestoreAndEndTheProgramBySignal) {
    for (int sig : {SIGTERM, SIGINT, SIGHUP, SIGQUIT}) {
        pty_child c;
        start(c, wait_for_keys_forever);
        ASSERT_TRUE(c.wait_for("READY")) << sig;
        EXPECT_FALSE(c.modes().c_lflag & ICANON) << "raw while running";
        kill(c.pid, sig);
        int status = c.finish();
        EXPECT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == sig) << "signal " << sig << " status " << status;
        EXPECT_TRUE(restored(c.modes())) << "signal " << sig;
        EXPECT_NE(c.output.find("\x1b[?1049l", c.output.find("READY")), std::string::npos) << "main screen back, signal " << sig;
    }
}

volatile int* volatile unmapped_address = reinterpret_cast<volatile int*>(std::uintptr_t{16});

TEST(TerminalModes, CrashRestoresAndStillDiesAsACrash) {
    for (int sig : {SIGSEGV, SIGABRT, SIGFPE, SIGBUS, SIGILL}) {
        pty_child c;
        start(c, [sig](backend&) {
            // A real fault, at an address no page is mapped to (not null, which
            // the undefined-behaviour sanitizer would catch first).
            if (sig == SIGSEGV) *unmapped_address = 1;
            raise(sig);
            return 0;
        });
        int status = c.finish();
        EXPECT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == sig) << "signal " << sig << " status " << status;
        EXPECT_TRUE(restored(c.modes())) << "signal " << sig;
    }
}

// Recursion that ends only at a depth no stack holds.
int recurse_deeply(long depth) {
    volatile char ballast[1024];
    ballast[0] = static_cast<char>(depth);
    if (depth > (1L << 40)) return 0;
    return recurse_deeply(depth + 1) + ballast[0];
}

TEST(TerminalModes, StackOverflowStillRestores) {
    pty_child c;
    start(c, [](backend&) { return recurse_deeply(0); });
    int status = c.finish();
    EXPECT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGSEGV) << status;
    EXPECT_TRUE(restored(c.modes()));
}

TEST(TerminalModes, NormalEndAndExitWithoutCloseBothRestore) {
    for (bool explicit_close : {true, false}) {
        pty_child c;
        start(c, [explicit_close](backend&) {
            if (!explicit_close) std::exit(7);  // the at-exit restore
            close_terminal();
            termios t{};
            tcgetattr(STDIN_FILENO, &t);
            return (t.c_lflag & ICANON) ? 7 : 1;
        });
        int status = c.finish();
        EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 7) << status;
        EXPECT_TRUE(restored(c.modes())) << explicit_close;
    }
}

TEST(TerminalModes, ExecHandsTheStartedProgramACookedTerminal) {
    pty_child c;
    start(c, [](backend& b) { return b.exec("/bin/stty", {"stty", "-a"}, started_program::other) == -1 ? 90 : 91; });
    int status = c.finish();
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << status;
    std::string after = c.output.substr(c.output.find("READY"));
    EXPECT_NE(after.find("intr = ^C"), std::string::npos) << after;
    EXPECT_NE(after.find(" icanon"), std::string::npos);
    EXPECT_NE(after.find(" echo "), std::string::npos);
    EXPECT_EQ(after.find("-icanon"), std::string::npos);
    EXPECT_EQ(after.find("-echo "), std::string::npos);
}

TEST(TerminalModes, FailedExecReturnsToTheScreenInRawMode) {
    pty_child c;
    start(c, [](backend& b) {
        int r = b.exec("/nonexistent/zantherm", {"ZANTHERM.EXE"}, started_program::suite);
        if (r != -1 || errno != ENOENT) return 1;
        put(b, 1, 3, "BACK");
        b.present();
        termios t{};
        tcgetattr(STDIN_FILENO, &t);
        if (t.c_lflag & ICANON) return 2;
        return b.read_key() == 'q' ? 0 : 3;
    });
    ASSERT_TRUE(c.wait_for("BACK"));
    c.send("q");
    int status = c.finish();
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << status;
}

TEST(TerminalModes, SuspendGivesTheTerminalBackAndResumeRepaints) {
    // The child is alone in its session, so the stop itself is discarded by
    // the kernel; the way out and back in is what is checked.
    pty_child c;
    start(c, [](backend& b) {
        if (b.read_key() != 'q') return 1;
        termios t{};
        tcgetattr(STDIN_FILENO, &t);
        return (t.c_lflag & ICANON) ? 2 : 0;
    });
    ASSERT_TRUE(c.wait_for("READY"));
    size_t first = c.output.find("READY");
    c.send("\x1a");  // Ctrl-Z
    ASSERT_TRUE(c.wait_for("\x1b[?1049l")) << "main screen given back";
    size_t left = c.output.find("\x1b[?1049l", first);
    EXPECT_TRUE(c.wait_for("\x1b[?1049h", 10000));
    // Drawn again whole on the way back (generous time: CI machines are loaded).
    auto end = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (c.output.find("READY", left) == std::string::npos && std::chrono::steady_clock::now() < end) c.read_some(50);
    EXPECT_NE(c.output.find("READY", left), std::string::npos);
    c.send("q");
    int status = c.finish();
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << status;
}

TEST(TerminalKeys, CtrlCAndCtrlBackslashAreKeysAndSplitSequencesAreWaitedFor) {
    pty_child c;
    start(c, [](backend& b) {
        const int expected[] = {key::ctrl_c, key::ctrl_backslash, key::f1, key::escape, 'x', key::alt_s, key::f10, 'q'};
        int n = 0;
        for (int want : expected) {
            int got = b.read_key();
            if (got != want) return 10 + n;
            ++n;
        }
        return 0;
    });
    ASSERT_TRUE(c.wait_for("READY"));
    c.send("\x03\x1c");
    c.send("\x1bO");  // F1 arriving in two parts
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
    c.send("P");
    c.send("\x1b");  // Esc alone, then x after a pause
    std::this_thread::sleep_for(std::chrono::milliseconds(200));
    c.send("x");
    c.send("\x1bs\x1b[21~q");
    int status = c.finish();
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "exit status " << WEXITSTATUS(status);
}

// The Esc wait counts from the last read, but the program may spend longer
// than that on the keys before a sequence (here 'x') while the rest of the
// sequence is already waiting to be read: F10 arriving in two parts 10 ms
// apart is still F10, however slow the work in between.
TEST(TerminalKeys, ASequenceWhoseRestWaitsWhileTheProgramWorksIsNotCutShort) {
    pty_child c;
    start(c, [](backend& b) {
        if (b.read_key() != 'x') return 10;
        std::this_thread::sleep_for(std::chrono::milliseconds(150));  // slow work, longer than the Esc wait
        if (b.read_key() != key::f10) return 11;
        return b.read_key() == 'q' ? 0 : 12;
    });
    ASSERT_TRUE(c.wait_for("READY"));
    c.send("x\x1b[2");
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
    c.send("1~q");
    int status = c.finish();
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "exit status " << WEXITSTATUS(status);
}

// Alt-5 arrives as one write: F5. Esc and 5 typed one after the other,
// even within the Esc wait, arrive in two reads: Esc, then 5.
TEST(TerminalKeys, EscapeThenADigitInTwoReadsIsNotAnFKey) {
    pty_child c;
    start(c, [](backend& b) {
        const int expected[] = {key::f5, key::escape, '5', key::f10, 'q'};
        int n = 0;
        for (int want : expected) {
            if (b.read_key() != want) return 10 + n;
            ++n;
        }
        return 0;
    });
    ASSERT_TRUE(c.wait_for("READY"));
    c.send("\x1b" "5");
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
    c.send("\x1b");
    std::this_thread::sleep_for(std::chrono::milliseconds(30));  // inside the 50 ms Esc wait
    c.send("5");
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
    c.send("\x1b" "0q");
    int status = c.finish();
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "exit status " << WEXITSTATUS(status);
}

// Ctrl-L is no key for the program: it repaints the whole display.
TEST(TerminalKeys, CtrlLRepaintsTheWholeScreen) {
    pty_child c;
    start(c, [](backend& b) { return b.read_key() == 'q' ? 0 : 1; });
    ASSERT_TRUE(c.wait_for("READY"));
    const std::size_t before = c.output.size();
    c.send("\x0c");
    // Cleared and everything drawn again, the unchanged cells included.
    for (int waited = 0; c.output.find("READY", before) == std::string::npos && waited < 5000; waited += 50)
        c.read_some(50);
    EXPECT_NE(c.output.find("READY", before), std::string::npos);
    EXPECT_NE(c.output.find("\x1b[2J", before), std::string::npos) << testing::PrintToString(c.output.substr(before));
    c.send("q");
    int status = c.finish();
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "the Ctrl-L reached the program: " << status;
}

// Each present sends the cells changed since the one before, not those
// already shown, nor a cell changed and changed back; a new video mode
// draws every cell again.
TEST(TerminalScreen, PresentSendsOnlyWhatChangedSinceTheLastOne) {
    pty_child c;
    start(c, [](backend& b) {
        b.read_key();
        put(b, 1, 3, "SECOND");
        b.present();
        b.read_key();
        put(b, 1, 4, "GHOST");
        put(b, 1, 4, "     ");
        put(b, 1, 5, "THIRD");
        b.present();
        b.read_key();
        b.set_video_mode(7);
        b.present();
        return b.read_key() == 'q' ? 0 : 1;
    });
    ASSERT_TRUE(c.wait_for("READY"));
    auto sent_after = [&c](const std::string& key, const std::string& text) {
        const std::size_t before = c.output.size();
        c.send(key);
        for (int waited = 0; c.output.find(text, before) == std::string::npos && waited < 5000;
             waited += 50)
            c.read_some(50);
        c.read_some(100);
        return c.output.substr(before);
    };
    const std::string second = sent_after("a", "SECOND");
    EXPECT_NE(second.find("SECOND"), std::string::npos);
    EXPECT_EQ(second.find("READY"), std::string::npos) << testing::PrintToString(second);
    const std::string third = sent_after("b", "THIRD");
    EXPECT_NE(third.find("THIRD"), std::string::npos);
    EXPECT_EQ(third.find("SECOND"), std::string::npos) << testing::PrintToString(third);
    EXPECT_EQ(third.find("GHOST"), std::string::npos) << testing::PrintToString(third);
    const std::string mode = sent_after("c", "THIRD");
    for (const char* text : {"READY", "SECOND", "THIRD"})
        EXPECT_NE(mode.find(text), std::string::npos)
            << text << " " << testing::PrintToString(mode);
    c.send("q");
    int status = c.finish();
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << status;
}

TEST(TerminalScreen, FramesInUtf8AndOnlyAsciiOtherwise) {
    auto draw_frame = [](backend& b) {
        put(b, 1, 5, "\xC9\xCD\xCD\xBB\xB3\xDB\xF1", 0x07);
        put(b, 1, 6, "DRAWN");
        b.present();
        return b.read_key() == 'q' ? 0 : 1;
    };
    // en_US.UTF-8 may not be installed: a UTF-8 locale by name still means UTF-8.
    for (const char* utf8_locale : {"C.UTF-8", "en_US.UTF-8"}) {
        pty_child c;
        start(c, draw_frame, "xterm-256color", utf8_locale);
        ASSERT_TRUE(c.wait_for("DRAWN"));
        c.send("q");
        c.finish();
        EXPECT_NE(c.output.find("╔══╗│█±"), std::string::npos) << utf8_locale;
    }
    {
        pty_child c;
        start(c, draw_frame, "xterm-256color", "C");
        ASSERT_TRUE(c.wait_for("DRAWN"));
        c.send("q");
        c.finish();
        for (unsigned char ch : c.output) ASSERT_LT(ch, 0x80) << "a byte of no character in a C locale";
        EXPECT_NE(c.output.find("lqqk"), std::string::npos);  // drawn in the line-drawing set
    }
}

TEST(TerminalScreen, ColoursAndVideoModeFollowTheTerminal) {
    struct row {
        const char* term;
        int mode;
        bool ega;
        std::vector<std::string> white_on_blue;  // what attribute 0x1F sends
    };
    const row table[] = {
        {"xterm-256color", 3, true, {"\x1b[97m", "\x1b[44m"}},
        {"xterm", 3, false, {"\x1b[0;1m", "\x1b[37m", "\x1b[44m"}},  // 8 colours: bright by bold
        {"vt100", 7, false, {"\x1b[0;1m"}},                       // no colour: monochrome, bright
    };
    for (const row& r : table) {
        pty_child c;
        start(c, [r](backend& b) {
            if (b.video_mode() != r.mode || b.ega_present() != r.ega) return 1;
            put(b, 1, 7, "WB", 0x1F);
            put(b, 1, 8, "SHOWN");
            b.present();
            return b.read_key() == 'q' ? 0 : 2;
        }, r.term);
        ASSERT_TRUE(c.wait_for("SHOWN")) << r.term;
        c.send("q");
        int status = c.finish();
        EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << r.term << " status " << status;
        size_t wb = c.output.find("WB");
        ASSERT_NE(wb, std::string::npos) << r.term;
        std::string before = c.output.substr(wb > 40 ? wb - 40 : 0, wb > 40 ? 40 : wb);
        for (const std::string& part : r.white_on_blue)
            EXPECT_NE(before.find(part), std::string::npos) << r.term << " " << testing::PrintToString(before);
    }
}

TEST(TerminalScreen, TooSmallTerminalSaysSoUntilResized) {
    pty_child c;
    start(c, wait_for_keys_forever, "xterm-256color", "C.UTF-8", 70, 20);
    ASSERT_TRUE(c.wait_for("80 x 25"));
    EXPECT_EQ(c.output.find("READY"), std::string::npos);
    winsize ws{};
    ws.ws_col = 80;
    ws.ws_row = 25;
    ioctl(c.master, TIOCSWINSZ, &ws);  // the child gets SIGWINCH
    EXPECT_TRUE(c.wait_for("READY"));
    kill(c.pid, SIGTERM);
    c.finish();
}

// What is typed while the screen cannot be shown is not acted on: the
// first key after the resize is the first one typed after it.
TEST(TerminalScreen, KeysTypedWhileTooSmallAreDropped) {
    pty_child c;
    start(c, [](backend& b) { return b.read_key() == 'q' ? 0 : 1; }, "xterm-256color", "C.UTF-8", 60, 20);
    ASSERT_TRUE(c.wait_for("80 x 25"));
    c.send("5\x1bOQ");  // 5 and F2
    std::this_thread::sleep_for(std::chrono::milliseconds(300));
    winsize ws{};
    ws.ws_col = 80;
    ws.ws_row = 25;
    ioctl(c.master, TIOCSWINSZ, &ws);
    ASSERT_TRUE(c.wait_for("READY"));
    c.send("q");
    int status = c.finish();
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "a key typed while too small was read: " << status;
}

// NO_COLOR set and not empty: drawn as on a terminal without colours.
TEST(TerminalScreen, NoColorGivesTheMonochromeMode) {
    for (const char* value : {"1", ""}) {
        setenv("NO_COLOR", value, 1);
        pty_child c;
        start(c, [](backend& b) {
            put(b, 1, 7, "WB", 0x1F);
            put(b, 1, 8, "SHOWN");
            b.present();
            b.read_key();
            return b.video_mode();
        });
        unsetenv("NO_COLOR");
        ASSERT_TRUE(c.wait_for("SHOWN")) << value;
        c.send("q");
        int status = c.finish();
        const bool monochrome = *value != '\0';
        EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == (monochrome ? 7 : 3)) << value << " " << status;
        const std::size_t wb = c.output.find("WB");
        ASSERT_NE(wb, std::string::npos);
        const std::string before = c.output.substr(wb > 40 ? wb - 40 : 0, wb > 40 ? 40 : wb);
        EXPECT_EQ(before.find("\x1b[44m") == std::string::npos, monochrome) << value << testing::PrintToString(before);
    }
}

TEST(TerminalOpen, RefusesWhatIsNoTerminalWithAReason) {
    struct row {
        const char* term;
        bool stdin_from_null;
        const char* reason;
    };
    const row table[] = {
        {"xterm-256color", true, "standard input is not a terminal"},
        {"", false, "TERM is not set"},
        {"no-such-terminal-type", false, "not known"},
        {"dumb", false, "cannot place the cursor"},
    };
    for (const row& r : table) {
        pty_child c;
        winsize ws{};
        ws.ws_col = 80;
        ws.ws_row = 25;
        c.pid = forkpty(&c.master, nullptr, nullptr, &ws);
        ASSERT_GE(c.pid, 0);
        if (c.pid == 0) {
            setenv("TERM", r.term, 1);
            if (r.stdin_from_null) freopen("/dev/null", "r", stdin);
            std::string why;
            backend* b = open_terminal(why);
            std::printf("[%s]\n", why.c_str());
            std::fflush(stdout);
            _exit(b == nullptr ? 0 : 1);
        }
        int status = c.finish();
        EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << r.reason;
        EXPECT_NE(c.output.find(r.reason), std::string::npos) << c.output;
    }
}
