// The printer port: a file or device named by ZANTHERM_PRINTER, else a pipe
// into the print spooler `lp`. Write failures become the printer status
// bits of the BIOS printer service.
#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <ctime>

#include "platform/terminal_parts.h"

extern char** environ;

namespace platform {

namespace {

constexpr unsigned char ready = printer_status::not_busy | printer_status::selected;
constexpr unsigned char out_of_paper = printer_status::out_of_paper | printer_status::selected;
constexpr unsigned char not_on_line = printer_status::io_error;
constexpr unsigned char timed_out = printer_status::time_out;

// How long a closed job may take to reach the spooler, and how long the
// spooler then has to end when asked.
constexpr int spooler_wait_ms = 5000;
constexpr int spooler_term_wait_ms = 1000;

unsigned char status_of_failure(int error) {
    // A full disk, a quota or the file size limit is the file's way of
    // running out of paper.
    return error == ENOSPC || error == EDQUOT || error == EFBIG ? out_of_paper : not_on_line;
}

void sleep_ms(int ms) {
    timespec t{ms / 1000, (ms % 1000) * 1000000L};
    while (nanosleep(&t, &t) != 0 && errno == EINTR) {
    }
}

// True when pid has ended within ms milliseconds (and is then reaped).
bool ended_within(pid_t pid, int ms) {
    for (int waited = 0;; waited += 10) {
        int status = 0;
        pid_t r = waitpid(pid, &status, WNOHANG);
        if (r == pid || (r < 0 && errno != EINTR)) return true;
        if (waited >= ms) return false;
        sleep_ms(10);
    }
}

}  // namespace

printer_port::~printer_port() { close(); }

// A job begins; nothing is opened before its first character.
void printer_port::open() { close(); }

unsigned char printer_port::send(unsigned char ch) {
    if (fd_ < 0) {
        unsigned char failure = not_on_line;
        if (!connect(failure)) return failure;
    }
    return write_byte(ch);
}

void printer_port::close() { disconnect(); }

bool printer_port::connect(unsigned char& failure) {
    // A spooler that goes away must answer "not on line", not end the
    // program: SIGPIPE is ignored while the port is open.
    struct sigaction ignore {};
    ignore.sa_handler = SIG_IGN;
    sigemptyset(&ignore.sa_mask);
    if (sigaction(SIGPIPE, &ignore, &saved_sigpipe_) == 0) sigpipe_ignored_ = true;

    const char* port = std::getenv("ZANTHERM_PRINTER");
    if (port != nullptr && *port != '\0') {
        fd_ = ::open(port, O_WRONLY | O_APPEND | O_CREAT | O_NONBLOCK | O_NOCTTY | O_CLOEXEC, 0666);
        if (fd_ < 0) {
            failure = status_of_failure(errno);
            disconnect();
            return false;
        }
        return true;
    }
    if (!start_spooler(failure)) {
        disconnect();
        return false;
    }
    return true;
}

bool printer_port::start_spooler(unsigned char& failure) {
    failure = not_on_line;
    int p[2];
    if (pipe2(p, O_CLOEXEC) != 0) return false;

    // lp reads the job from the pipe; its messages ("request id is ...")
    // would land on our screen, so they go to /dev/null. It starts with
    // default signals and its own process group, not our raw terminal's
    // keyboard signals.
    posix_spawn_file_actions_t files;
    posix_spawn_file_actions_init(&files);
    posix_spawn_file_actions_adddup2(&files, p[0], 0);
    posix_spawn_file_actions_addopen(&files, 1, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_adddup2(&files, 1, 2);
    posix_spawnattr_t attr;
    posix_spawnattr_init(&attr);
    sigset_t all, none;
    sigfillset(&all);
    sigemptyset(&none);
    posix_spawnattr_setsigdefault(&attr, &all);
    posix_spawnattr_setsigmask(&attr, &none);
    posix_spawnattr_setpgroup(&attr, 0);
    posix_spawnattr_setflags(&attr, POSIX_SPAWN_SETSIGDEF | POSIX_SPAWN_SETSIGMASK | POSIX_SPAWN_SETPGROUP);
    char lp[] = "lp";
    char* argv[] = {lp, nullptr};
    pid_t pid = -1;
    int rc = posix_spawnp(&pid, "lp", &files, &attr, argv, environ);
    posix_spawn_file_actions_destroy(&files);
    posix_spawnattr_destroy(&attr);
    ::close(p[0]);
    if (rc != 0) {
        ::close(p[1]);
        return false;
    }
    // A spooler that refuses the job (no printer set up) ends at once;
    // one that stays is reading the job.
    if (ended_within(pid, 200)) {
        ::close(p[1]);
        return false;
    }
    fcntl(p[1], F_SETFL, fcntl(p[1], F_GETFL) | O_NONBLOCK);
    fd_ = p[1];
    spooler_ = pid;
    return true;
}

unsigned char printer_port::write_byte(unsigned char ch) {
    for (;;) {
        ssize_t n = ::write(fd_, &ch, 1);
        if (n == 1) return ready;
        if (n < 0 && errno == EINTR) continue;
        if (n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK)) {
            // A printer that takes nothing for a while is busy; the port
            // stays open, so the next job can try again.
            pollfd w{fd_, POLLOUT, 0};
            int r = poll(&w, 1, printer_time_out_ms);
            if (r == 0) return timed_out;
            if (r < 0 && errno == EINTR) continue;
            if (r > 0 && (w.revents & POLLOUT) != 0) continue;
        }
        unsigned char status = n < 0 ? status_of_failure(errno) : not_on_line;
        disconnect();
        return status;
    }
}

void printer_port::disconnect() {
    if (fd_ >= 0) ::close(fd_);  // closing the pipe submits the job
    fd_ = -1;
    // lp hands the job over quickly; one that is still there after the wait
    // never will. It is asked to end, then made to, with whatever it
    // started (its own process group), and reaped: no zombie is left.
    if (spooler_ > 0 && !ended_within(spooler_, spooler_wait_ms)) {
        ::kill(-spooler_, SIGTERM);
        if (!ended_within(spooler_, spooler_term_wait_ms)) {
            ::kill(-spooler_, SIGKILL);
            while (::waitpid(spooler_, nullptr, 0) < 0 && errno == EINTR) {
            }
        }
    }
    spooler_ = -1;
    if (sigpipe_ignored_) sigaction(SIGPIPE, &saved_sigpipe_, nullptr);
    sigpipe_ignored_ = false;
}

}  // namespace platform
