// The ncursesw backend. present() turns the cells of screen memory (the
// backend's one screen buffer) that changed since it last ran into curses
// cells and lets curses send the difference. Keys are read as raw bytes
// from standard input and decoded by decode_key. The terminal is given back on every way
// out: normal exit, exec, the terminating signals, crashes and Ctrl-Z.
#define NCURSES_WIDECHAR 1
#include <curses.h>
#include <fcntl.h>
#include <langinfo.h>
#include <poll.h>
#include <signal.h>
#include <sys/ioctl.h>
#include <termios.h>
#include <unistd.h>

#include <cctype>
#include <cerrno>
#include <chrono>
#include <clocale>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <deque>
#include <string>
#include <vector>

#include "platform/files.h"
#include "platform/glyphs.h"
#include "platform/keys.h"
#include "platform/terminal.h"
#include "platform/terminal_parts.h"

// term.h last: it defines macros with everyday names (lines, columns, tab).
#include <term.h>

namespace platform {

namespace {

using steady = std::chrono::steady_clock;

// A lone Esc is the Esc key once this long has passed without the rest of
// a sequence.
constexpr int escape_wait_ms = 50;

// ---- State the signal handlers use: plain data, async-signal-safe only.
volatile sig_atomic_t resized = 0;
volatile sig_atomic_t resumed = 0;
volatile sig_atomic_t terminal_raw = 0;  // our modes are in effect on the terminal
termios original_modes{};                // as the shell left them
termios program_modes{};                 // ours
char restore_bytes[512];                 // attributes off, cursor on, main screen back
size_t restore_length = 0;

// Every signal whose default action ends the process, but SIGKILL and
// SIGSTOP (no handler can catch them) and SIGXFSZ (ignored, see
// guard_signals); the real-time signals are added to these.
constexpr int fatal_signals[] = {
    SIGHUP,  SIGINT,  SIGQUIT,   SIGILL,  SIGTRAP, SIGABRT,   SIGBUS,  SIGFPE,  SIGUSR1, SIGSEGV, SIGUSR2,
    SIGPIPE, SIGALRM, SIGTERM,   SIGSTKFLT, SIGXCPU, SIGVTALRM, SIGPROF, SIGIO, SIGPWR,  SIGSYS,
};
struct sigaction previous_actions[NSIG];
bool handlers_installed = false;

// What the program was started with, for a program it starts in its place:
// the signal mask and the action of SIGXFSZ (the other actions are in
// previous_actions while the handlers are installed).
bool start_recorded = false;
sigset_t started_mask;
struct sigaction started_file_size_action;

// Set by exec for one of the suite's own programs, which gets SIGINT and
// SIGQUIT held for the hand-over: which of them the shell had held itself
// ("", "INT", "QUIT" or "INT QUIT"), so that the mask passed on to a
// sibling later is the shell's again. Read and removed at start-up.
constexpr const char* held_signals_variable = "ZANTHERM_SHELL_HELD_SIGNALS";

template <class Each>
void for_each_fatal_signal(Each each) {
    for (int sig : fatal_signals) each(sig);
    for (int sig = SIGRTMIN; sig <= SIGRTMAX; ++sig) each(sig);
}

void restore_from_handler() {
    if (!terminal_raw) return;
    size_t done = 0;
    while (done < restore_length) {
        ssize_t n = write(STDOUT_FILENO, restore_bytes + done, restore_length - done);
        if (n <= 0) break;
        done += static_cast<size_t>(n);
    }
    tcsetattr(STDIN_FILENO, TCSANOW, &original_modes);
}

// Terminating and crash signals: give the terminal back, then die by the
// same signal with its default action, as the program would have.
void on_fatal_signal(int sig) {
    // A save cut short leaves no hidden temporary file behind.
    remove_unfinished_files();
    restore_from_handler();
    terminal_raw = 0;
    signal(sig, SIG_DFL);
    raise(sig);  // delivered as the handler returns
}

// Ctrl-Z: give the terminal back, stop; on resume take it again and let
// the key loop repaint the screen.
void on_stop_signal(int) {
    int saved_errno = errno;
    restore_from_handler();
    signal(SIGTSTP, SIG_DFL);
    sigset_t tstp;
    sigemptyset(&tstp);
    sigaddset(&tstp, SIGTSTP);
    sigprocmask(SIG_UNBLOCK, &tstp, nullptr);
    raise(SIGTSTP);
    // Continued.
    struct sigaction again {};
    again.sa_handler = on_stop_signal;
    sigemptyset(&again.sa_mask);
    again.sa_flags = SA_RESTART;
    sigaction(SIGTSTP, &again, nullptr);
    if (terminal_raw) tcsetattr(STDIN_FILENO, TCSANOW, &program_modes);
    resumed = 1;
    errno = saved_errno;
}

void on_continue(int) { resumed = 1; }
void on_resize(int) { resized = 1; }

void catch_signal(int sig, void (*handler)(int), bool keep_previous = true) {
    struct sigaction a {};
    a.sa_handler = handler;
    sigemptyset(&a.sa_mask);
    // On a stack of its own, so that a stack overflow still gets the
    // terminal back before the program dies.
    a.sa_flags = SA_RESTART | SA_ONSTACK;
    sigaction(sig, &a, keep_previous ? &previous_actions[sig] : nullptr);
}

// Ctrl-C and Ctrl-backslash, while the terminal has the shell's modes.
sigset_t keyboard_signals() {
    sigset_t set;
    sigemptyset(&set);
    sigaddset(&set, SIGINT);
    sigaddset(&set, SIGQUIT);
    return set;
}

void hold_keyboard_signals() {
    sigset_t set = keyboard_signals();
    sigprocmask(SIG_BLOCK, &set, nullptr);
}

// Once, before the program changes any of it.
void record_start_state() {
    if (start_recorded) return;
    start_recorded = true;
    sigprocmask(SIG_BLOCK, nullptr, &started_mask);
    sigaction(SIGXFSZ, nullptr, &started_file_size_action);
    if (const char* held = std::getenv(held_signals_variable)) {
        // Held by the program that started this one, not by the shell.
        const std::string shell_held = held;
        sigdelset(&started_mask, SIGINT);
        sigdelset(&started_mask, SIGQUIT);
        if (shell_held == "INT" || shell_held == "INT QUIT") sigaddset(&started_mask, SIGINT);
        if (shell_held == "QUIT" || shell_held == "INT QUIT") sigaddset(&started_mask, SIGQUIT);
        unsetenv(held_signals_variable);
    }
}

// The started_mask's keyboard signals in the form of held_signals_variable.
const char* shell_held_signals() {
    const bool interrupt = sigismember(&started_mask, SIGINT) == 1, quit = sigismember(&started_mask, SIGQUIT) == 1;
    return interrupt && quit ? "INT QUIT" : interrupt ? "INT" : quit ? "QUIT" : "";
}

// SIGHUP is held back like them and taken by the key wait, so that the
// program's hang-up step runs as ordinary code, not in a handler.
void (*hang_up_step)() = nullptr;

sigset_t signals_taken_by_the_key_wait() {
    sigset_t set = keyboard_signals();
    sigaddset(&set, SIGHUP);
    return set;
}

// The terminal has hung up (SIGHUP, or its input has ended): the program's
// hang-up step once, then the end by SIGHUP, with the terminal given back
// as far as it still can be.
[[noreturn]] void end_by_hang_up() {
    if (void (*step)() = hang_up_step) {
        hang_up_step = nullptr;
        step();
    }
    remove_unfinished_files();
    close_terminal();
    signal(SIGHUP, SIG_DFL);
    sigset_t one;
    sigemptyset(&one);
    sigaddset(&one, SIGHUP);
    sigprocmask(SIG_UNBLOCK, &one, nullptr);
    raise(SIGHUP);
    std::_Exit(128 + SIGHUP);
}

// SIGINT and SIGQUIT stay held back while the program runs, and the key
// wait takes them here. One that the terminal raised (from the kernel:
// Ctrl-C or Ctrl-backslash typed while the terminal still had the shell's
// modes; the line discipline may send it a moment after our modes are set)
// is dropped, as the same keys are no signal now. One sent by kill ends the
// program as every ending signal does.
void take_keyboard_signals() {
    sigset_t set = signals_taken_by_the_key_wait();
    const timespec no_wait{0, 0};
    siginfo_t info{};
    for (int sig; (sig = sigtimedwait(&set, &info, &no_wait)) > 0;) {
        if (sig == SIGHUP) end_by_hang_up();
        if (info.si_code == SI_KERNEL) continue;
        on_fatal_signal(sig);  // the signal is now pending with its default action
        sigset_t one;
        sigemptyset(&one);
        sigaddset(&one, sig);
        sigprocmask(SIG_UNBLOCK, &one, nullptr);
    }
}

alignas(16) char signal_stack[64 * 1024];

void install_signal_handlers() {
    if (handlers_installed) return;
    handlers_installed = true;
    stack_t st{};
    st.ss_sp = signal_stack;
    st.ss_size = sizeof signal_stack;
    sigaltstack(&st, nullptr);
    for_each_fatal_signal([](int sig) { catch_signal(sig, on_fatal_signal); });
    catch_signal(SIGTSTP, on_stop_signal);
    catch_signal(SIGCONT, on_continue);
    catch_signal(SIGWINCH, on_resize);
}

void remove_signal_handlers() {
    if (!handlers_installed) return;
    handlers_installed = false;
    for_each_fatal_signal([](int sig) { sigaction(sig, &previous_actions[sig], nullptr); });
    for (int sig : {SIGTSTP, SIGCONT, SIGWINCH}) sigaction(sig, &previous_actions[sig], nullptr);
}

// A terminfo string with its padding marks ("$<5>") taken out, or "".
std::string capability(const char* name) {
    char* s = tigetstr(name);
    if (s == nullptr || s == reinterpret_cast<char*>(-1)) return "";
    std::string out;
    for (const char* p = s; *p; ++p) {
        if (p[0] == '$' && p[1] == '<') {
            const char* close = std::strchr(p, '>');
            if (close) {
                p = close;
                continue;
            }
        }
        out += *p;
    }
    return out;
}

// What a signal handler writes to give the screen back: no attributes,
// default colours, the cursor shown, and the shell's screen (or, where the
// terminal has no second screen, a fresh line at the bottom).
void prepare_restore_bytes() {
    std::string s = capability("sgr0") + capability("op") + capability("cnorm");
    std::string rmcup = capability("rmcup");
    if (!rmcup.empty()) {
        s += rmcup;
    } else {
        char* cup = tigetstr("cup");
        if (cup != nullptr && cup != reinterpret_cast<char*>(-1)) s += tiparm(cup, LINES - 1, 0);
        s += "\r\n";
    }
    restore_length = std::min(s.size(), sizeof restore_bytes);
    std::memcpy(restore_bytes, s.data(), restore_length);
}

bool locale_is_utf8() { return std::strcmp(nl_langinfo(CODESET), "UTF-8") == 0; }

// Takes the user's character set (only LC_CTYPE: numbers keep their "."
// everywhere). A UTF-8 locale that is named but not installed on this
// machine, common in containers, still means a UTF-8 terminal: C.UTF-8
// stands in for it, rather than falling back to ASCII.
void take_character_set() {
    if (std::setlocale(LC_CTYPE, "") != nullptr) return;
    const char* name = nullptr;
    for (const char* var : {"LC_ALL", "LC_CTYPE", "LANG"}) {
        const char* v = std::getenv(var);
        if (v != nullptr && *v != '\0') {
            name = v;
            break;
        }
    }
    std::string n = name ? name : "";
    for (char& ch : n) ch = static_cast<char>(std::tolower(static_cast<unsigned char>(ch)));
    if (n.find("utf-8") != std::string::npos || n.find("utf8") != std::string::npos)
        std::setlocale(LC_CTYPE, "C.UTF-8");
}

class terminal_backend : public backend {
public:
    terminal_backend(SCREEN* screen, bool owns_terminal) : screen_(screen), owns_terminal_(owns_terminal) {
        utf8_ = locale_is_utf8();
        // NO_COLOR set and not empty: the user wants no colour, so the
        // screen is drawn as on a terminal without colours (mode 7).
        const char* no_color = std::getenv("NO_COLOR");
        const bool colour_wanted = no_color == nullptr || *no_color == '\0';
        if (colour_wanted && has_colors() && start_color() == OK) {
            if (COLORS >= 16 && COLOR_PAIRS >= colour_pair_count(display_kind::colour16))
                kind_ = display_kind::colour16;
            else if (COLORS >= 8 && COLOR_PAIRS >= colour_pair_count(display_kind::colour8))
                kind_ = display_kind::colour8;
        }
        if (kind_ != display_kind::monochrome) {
            // Pair 0 is light gray on black, whatever the terminal's own
            // default colours are.
            assume_default_colors(COLOR_WHITE, COLOR_BLACK);
            for (int p = 1; p < colour_pair_count(kind_); ++p) {
                int fg = 0, bg = 0;
                colour_pair_colours(p, kind_, fg, bg);
                init_pair(static_cast<short>(p), static_cast<short>(fg), static_cast<short>(bg));
            }
        }
        mode_ = kind_ == display_kind::monochrome ? 7 : 3;
    }

    ~terminal_backend() override {
        printer_.close();
        if (screen_ != nullptr) {
            endwin();
            delscreen(screen_);
        }
        if (input_file_ != nullptr) std::fclose(input_file_);
    }

    std::FILE* input_file_ = nullptr;  // what curses reads from when measuring

    int video_mode() const override { return mode_; }
    void set_video_mode(int mode) override {
        if (mode != mode_) repaint_all_ = true;
        mode_ = mode;
    }
    bool ega_present() const override { return kind_ == display_kind::colour16; }

    void present() override;
    bool key_waiting(int timeout_ms) override;
    int read_key() override {
        while (!key_waiting(-1)) {
        }
        int k = keys_.front();
        keys_.pop_front();
        return k;
    }

    local_time now() const override {
        std::time_t t = std::time(nullptr);
        std::tm tm{};
        localtime_r(&t, &tm);
        return local_time{tm.tm_year + 1900, tm.tm_mon + 1, tm.tm_mday, tm.tm_hour, tm.tm_min, tm.tm_sec};
    }

    int exec(const std::string& path, const std::vector<std::string>& argv, started_program kind) override;

    void printer_open() override { printer_.open(); }
    unsigned char printer_send(unsigned char ch) override { return printer_.send(ch); }
    void printer_close() override { printer_.close(); }

    system_figures figures() const override { return read_system_figures(); }

    // Gives the terminal back (before exec, at the end) and takes it again.
    void leave_terminal();
    void enter_terminal();

private:
    void take_signals_into_account();
    bool too_small() const;
    void draw_cell(int x, int y, const cell& c);
    void read_input(int wait_ms);
    void decode_input(bool complete);

    SCREEN* screen_;
    bool owns_terminal_;
    bool utf8_ = false;
    display_kind kind_ = display_kind::monochrome;
    int mode_ = 3;
    // No copy of what was last sent: the change marks of screen memory say
    // which cells to hand to curses, and curses itself compares them with
    // what the terminal shows.
    bool repaint_all_ = true;
    bool size_message_shown_ = false;
    std::string input_;                 // bytes read, not yet decoded
    std::size_t latest_read_from_ = 0;  // where in input_ the bytes of the latest read begin
    steady::time_point last_byte_time_;
    std::deque<int> keys_;
    printer_port printer_;
};

terminal_backend* the_terminal = nullptr;

void terminal_backend::take_signals_into_account() {
    if (!owns_terminal_) return;
    take_keyboard_signals();
    if (resumed) {
        resumed = 0;
        // Someone else used the screen meanwhile: take it again whole.
        endwin();
        terminal_raw = 1;
        repaint_all_ = true;
    }
    if (resized) {
        resized = 0;
        winsize ws{};
        if (ioctl(STDOUT_FILENO, TIOCGWINSZ, &ws) == 0 && ws.ws_row > 0 && ws.ws_col > 0)
            resize_term(ws.ws_row, ws.ws_col);
        prepare_restore_bytes();
        repaint_all_ = true;
    }
}

void terminal_backend::draw_cell(int x, int y, const cell& c) {
    display_kind kind = mode_ == 7 ? display_kind::monochrome : kind_;
    cell_look look = look_of(c.attr, kind);
    attr_t attrs = A_NORMAL;
    if (look.bold) attrs |= A_BOLD;
    if (look.blink) attrs |= A_BLINK;
    if (look.reverse) attrs |= A_REVERSE;
    if (look.underline) attrs |= A_UNDERLINE;
    // On a colour terminal the monochrome look is drawn light gray on black.
    short pair = static_cast<short>(kind == display_kind::monochrome ? 0 : colour_pair(look, kind));
    const glyph& g = cp437_glyph(look.hidden ? ' ' : c.ch);
    if (utf8_) {
        wchar_t text[2] = {static_cast<wchar_t>(g.unicode), 0};
        cchar_t cc;
        setcchar(&cc, text, attrs, pair, nullptr);
        mvadd_wch(y, x, &cc);
    } else {
        chtype ch = g.line_drawing != 0 ? NCURSES_ACS(g.line_drawing) : static_cast<unsigned char>(g.plain);
        mvaddch(y, x, ch | attrs | COLOR_PAIR(pair));
    }
}

void terminal_backend::present() {
    take_signals_into_account();
    if (too_small()) {
        if (!size_message_shown_ || repaint_all_) {
            std::string msg = "Please enlarge the terminal to 80 x 25 (now " +
                              std::to_string(COLS) + " x " + std::to_string(LINES) + ").";
            bkgdset(' ' | COLOR_PAIR(0));
            erase();
            mvaddnstr(0, 0, msg.c_str(), COLS);
            curs_set(0);
            if (repaint_all_) clearok(curscr, TRUE);
            refresh();
            size_message_shown_ = true;
            repaint_all_ = false;
        }
        // Screen memory is shown whole once the terminal is large enough.
        return;
    }
    if (size_message_shown_) {
        size_message_shown_ = false;
        repaint_all_ = true;
    }
    if (repaint_all_) {
        bkgdset(' ' | COLOR_PAIR(0));
        erase();
        clearok(curscr, TRUE);
    }
    if (repaint_all_ || screen_memory_.any_changed()) {
        for (int y = 1; y <= screen_rows; ++y)
            for (int x = 1; x <= screen_columns; ++x)
                if (repaint_all_ || screen_memory_.changed(x, y))
                    draw_cell(x - 1, y - 1, screen_memory_.at(x, y));
        screen_memory_.clear_changes();
    }
    repaint_all_ = false;
    if (cursor_visible_ && screen_buffer::on_screen(cursor_x_, cursor_y_)) {
        curs_set(1);
        move(cursor_y_ - 1, cursor_x_ - 1);
        leaveok(stdscr, FALSE);
    } else {
        curs_set(0);
        leaveok(stdscr, TRUE);
    }
    refresh();
}

bool terminal_backend::too_small() const { return LINES < screen_rows || COLS < screen_columns; }

void terminal_backend::decode_input(bool complete) {
    while (!input_.empty()) {
        decoded_key d = decode_key(input_, !complete, utf8_, latest_read_from_ == 1);
        if (d.length == 0) {
            if (!complete) return;
            d.length = 1;
        }
        input_.erase(0, static_cast<size_t>(d.length));
        latest_read_from_ -= std::min(latest_read_from_, static_cast<std::size_t>(d.length));
        if (d.key == key::ctrl_l) {
            // Ctrl-L repaints the whole display from screen memory, whatever
            // box or panel is open, as full-screen programs do.
            repaint_all_ = true;
        } else if (d.key > 0) {
            keys_.push_back(d.key);
        }
    }
    // Keys typed while the terminal is too small to show the screen are
    // dropped: the user cannot see what they would act on.
    if (owns_terminal_ && too_small()) keys_.clear();
}

// Waits up to wait_ms (negative: for ever) for bytes and takes them in.
void terminal_backend::read_input(int wait_ms) {
    // A resume or resize signal that lands between the flag test and poll
    // does not wake poll; waking at least every 100 ms bounds how long such a
    // signal waits for its repaint.
    constexpr int signal_check_ms = 100;
    if (wait_ms < 0 || wait_ms > signal_check_ms) wait_ms = signal_check_ms;
    pollfd p{STDIN_FILENO, POLLIN, 0};
    int r = poll(&p, 1, wait_ms);
    if (r <= 0) return;  // time-out, or a signal to look at
    char buf[256];
    ssize_t n = read(STDIN_FILENO, buf, sizeof buf);
    if (n > 0) {
        latest_read_from_ = input_.size();
        input_.append(buf, static_cast<size_t>(n));
        last_byte_time_ = steady::now();
        return;
    }
    if (n < 0 && (errno == EINTR || errno == EAGAIN)) return;
    // The terminal has gone (hang-up): nothing more can be typed or shown.
    end_by_hang_up();
}

bool terminal_backend::key_waiting(int timeout_ms) {
    present();
    auto deadline = steady::now() + std::chrono::milliseconds(timeout_ms < 0 ? 0 : timeout_ms);
    for (;;) {
        take_signals_into_account();
        if (repaint_all_) present();
        decode_input(false);
        if (!input_.empty() && steady::now() - last_byte_time_ >= std::chrono::milliseconds(escape_wait_ms)) {
            // The wait may have gone on the program's own work (a flood of
            // keys before the sequence, a loaded machine), not on the
            // terminal: the rest of the sequence may be waiting unread. Only
            // when nothing is waiting is it a lone Esc or a sequence cut short.
            read_input(0);
            decode_input(false);
            if (!input_.empty() && steady::now() - last_byte_time_ >= std::chrono::milliseconds(escape_wait_ms))
                decode_input(true);
        }
        if (repaint_all_) present();  // Ctrl-L
        if (!keys_.empty()) return true;

        auto now = steady::now();
        int wait;
        if (timeout_ms < 0) {
            wait = -1;
        } else {
            if (now >= deadline) return false;
            wait = static_cast<int>(std::chrono::ceil<std::chrono::milliseconds>(deadline - now).count());
        }
        if (!input_.empty()) {
            auto left = last_byte_time_ + std::chrono::milliseconds(escape_wait_ms) - now;
            int esc_left = static_cast<int>(std::chrono::ceil<std::chrono::milliseconds>(left).count());
            if (esc_left < 0) esc_left = 0;
            if (wait < 0 || esc_left < wait) wait = esc_left;
        }
        read_input(wait);
    }
}

void terminal_backend::leave_terminal() {
    if (!owns_terminal_ || !terminal_raw) return;
    endwin();
    tcsetattr(STDIN_FILENO, TCSANOW, &original_modes);
    terminal_raw = 0;
}

void terminal_backend::enter_terminal() {
    if (!owns_terminal_ || terminal_raw) return;
    terminal_raw = 1;
    repaint_all_ = true;
    present();  // curses takes its modes and screen back at this refresh
}

int terminal_backend::exec(const std::string& path, const std::vector<std::string>& argv, started_program kind) {
    std::vector<char*> args;
    for (const std::string& a : argv) args.push_back(const_cast<char*>(a.c_str()));
    args.push_back(nullptr);
    printer_.close();
    record_start_state();
    // From here the terminal has the shell's modes again, in which Ctrl-C
    // and Ctrl-backslash raise signals: held back until the exec.
    hold_keyboard_signals();
    // The program started must find the terminal as the shell left it, and
    // the signals as this program found them: the actions (a signal ignored
    // by the shell or nohup stays ignored; SIGXFSZ is ours to ignore) and
    // the mask. One of the suite's own programs gets SIGINT and SIGQUIT
    // held through the hand-over, until its key wait takes them, and is
    // told which of them the shell held.
    leave_terminal();
    std::fflush(nullptr);
    remove_signal_handlers();
    struct sigaction file_size {};
    sigaction(SIGXFSZ, &started_file_size_action, &file_size);
    sigset_t mask = started_mask;
    if (kind == started_program::suite) {
        setenv(held_signals_variable, shell_held_signals(), 1);
        sigaddset(&mask, SIGINT);
        sigaddset(&mask, SIGQUIT);
    }
    sigset_t own_mask;
    sigprocmask(SIG_SETMASK, &mask, &own_mask);
    execv(path.c_str(), args.data());
    int error = errno;
    sigprocmask(SIG_SETMASK, &own_mask, nullptr);
    unsetenv(held_signals_variable);
    sigaction(SIGXFSZ, &file_size, nullptr);
    install_signal_handlers();
    enter_terminal();
    errno = error;
    return -1;
}

// Puts the modes we need on top of the cbreak mode of curses: Ctrl-C and Ctrl-backslash
// arrive as keys instead of signals, Ctrl-S/Ctrl-Q and Ctrl-V reach the
// program, CR stays CR. Ctrl-Z keeps suspending.
void set_program_modes() {
    termios t{};
    tcgetattr(STDIN_FILENO, &t);
    t.c_cc[VINTR] = _POSIX_VDISABLE;
    t.c_cc[VQUIT] = _POSIX_VDISABLE;
    t.c_iflag &= ~static_cast<tcflag_t>(IXON | IXOFF | ICRNL | INLCR | IGNCR | ISTRIP);
    t.c_lflag &= ~static_cast<tcflag_t>(IEXTEN | ECHO | ICANON);
    t.c_lflag |= ISIG;
    t.c_cc[VMIN] = 1;
    t.c_cc[VTIME] = 0;
    tcsetattr(STDIN_FILENO, TCSANOW, &t);
    program_modes = t;
    def_prog_mode();
}

bool at_exit_registered = false;

}  // namespace

void guard_signals() {
    record_start_state();
    sigset_t held = signals_taken_by_the_key_wait();
    sigprocmask(SIG_BLOCK, &held, nullptr);
    // A write past the file size limit (ulimit -f) then fails like a full
    // disk, into the error box of what was being written, instead of ending
    // the program with the terminal raw and the dataset lost.
    signal(SIGXFSZ, SIG_IGN);
    install_signal_handlers();
}

void on_hang_up(void (*keep_unsaved_work)()) { hang_up_step = keep_unsaved_work; }

backend* open_terminal(std::string& why_not) {
    if (the_terminal != nullptr) return the_terminal;
    if (!isatty(STDIN_FILENO)) {
        why_not = "standard input is not a terminal";
        return nullptr;
    }
    if (!isatty(STDOUT_FILENO)) {
        why_not = "standard output is not a terminal";
        return nullptr;
    }
    const char* term = std::getenv("TERM");
    if (term == nullptr || *term == '\0') {
        why_not = "TERM is not set; set it to the terminal's type (for example TERM=xterm-256color)";
        return nullptr;
    }
    take_character_set();

    int error = 0;
    if (setupterm(term, STDOUT_FILENO, &error) != OK) {
        why_not = error == 0 ? std::string("the terminal type \"") + term + "\" is not known here (no terminfo entry)"
                             : "no terminal description can be found (terminfo database missing)";
        return nullptr;
    }
    bool can_address = !capability("cup").empty() && tigetflag("hc") <= 0 && tigetflag("gn") <= 0;
    del_curterm(cur_term);
    if (!can_address) {
        why_not = std::string("the terminal type \"") + term + "\" cannot place the cursor, so no screen can be shown";
        return nullptr;
    }

    tcgetattr(STDIN_FILENO, &original_modes);
    // Ours are installed before curses starts, so that curses keeps its own
    // hands off these signals.
    install_signal_handlers();
    SCREEN* screen = newterm(term, stdout, stdin);
    if (screen == nullptr) {
        remove_signal_handlers();
        why_not = std::string("the terminal type \"") + term + "\" cannot be used";
        return nullptr;
    }
    set_term(screen);
    terminal_raw = 1;  // from here on a signal must give the modes back
    cbreak();
    noecho();
    nonl();
    intrflush(stdscr, FALSE);
    typeahead(-1);  // draw every change, even with keys waiting
    set_program_modes();
    prepare_restore_bytes();

    the_terminal = new terminal_backend(screen, true);
    install(the_terminal);
    if (!at_exit_registered) {
        std::atexit(close_terminal);
        at_exit_registered = true;
    }
    return the_terminal;
}

void close_terminal() {
    if (the_terminal == nullptr) return;
    if (&current() == the_terminal) install(nullptr);
    the_terminal->leave_terminal();
    delete the_terminal;  // curses was ended by leave_terminal; the screen is freed
    the_terminal = nullptr;
    tcsetattr(STDIN_FILENO, TCSANOW, &original_modes);
    remove_signal_handlers();
}

backend* open_measuring_terminal(std::FILE* out, const char* term_name, std::string& why_not) {
    take_character_set();
    std::FILE* in = std::fopen("/dev/null", "r");
    SCREEN* screen = in ? newterm(term_name, out, in) : nullptr;
    if (screen == nullptr) {
        why_not = std::string("cannot draw as terminal type ") + term_name;
        return nullptr;
    }
    set_term(screen);
    resize_term(screen_rows, screen_columns);
    typeahead(-1);
    auto* b = new terminal_backend(screen, false);
    b->input_file_ = in;
    return b;
}

void close_measuring_terminal(backend* b) { delete b; }

}  // namespace platform
