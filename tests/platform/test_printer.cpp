// The terminal backend's printer port: a file named by ZANTHERM_PRINTER, or
// a pipe into lp, answering a status byte per character.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include "platform/terminal_parts.h"
#include "tests/support/file_bytes.h"

namespace fs = std::filesystem;
using platform::printer_port;

namespace {

using test_support::file_bytes;

constexpr unsigned char ready = 0x90;
constexpr unsigned char not_on_line = 0x08;
constexpr unsigned char out_of_paper = 0x30;

// Sets an environment variable for one test and puts the old value back.
struct scoped_env {
    std::string name;
    bool had;
    std::string old;
    // Passing a null value unsets the variable for the test. The flag had keeps "was unset" apart
    // from "was set but empty", so the destructor can restore either state.
    scoped_env(const char* n, const char* value) : name(n) {
        const char* v = std::getenv(n);
        had = v != nullptr;
        // The old value is copied before the change below, because setenv or unsetenv may
        // invalidate the pointer getenv returned.
        if (had) old = v;
        if (value) setenv(n, value, 1);
        else unsetenv(n);
    }
    ~scoped_env() {
        if (had) setenv(name.c_str(), old.c_str(), 1);
        else unsetenv(name.c_str());
    }
};

struct temp_dir {
    fs::path path;
    // mkdtemp fills in the X characters in place, so the template has to be a writable array and
    // not a string literal.
    temp_dir() {
        char tmpl[] = "/tmp/printer_test_XXXXXX";
        path = mkdtemp(tmpl);
    }
    ~temp_dir() { fs::remove_all(path); }
};

// The stream is a temporary that closes at the end of its statement, so the script is complete and
// no longer open for writing by the time it is made executable and run.
void write_script(const fs::path& p, const std::string& body) {
    std::ofstream(p) << "#!/bin/sh\n" << body << "\n";
    fs::permissions(p, fs::perms::owner_all);
}

// Runs one whole job and returns one status byte per character sent. An empty text leaves
// last_status untouched, and nothing that happens in close() shows in the result.
std::string print_job(printer_port& port, const std::string& text, unsigned char& last_status) {
    port.open();
    std::string statuses;
    for (unsigned char c : text) {
        last_status = port.send(c);
        statuses += static_cast<char>(last_status);
    }
    port.close();
    return statuses;
}

}  // namespace

TEST(PrinterPort, FileNamedByTheVariableIsAppendedTo) {
    temp_dir dir;
    fs::path file = dir.path / "printer.out";
    std::ofstream(file) << "earlier\n";
    scoped_env port_name("ZANTHERM_PRINTER", file.c_str());
    printer_port port;
    unsigned char status = 0;
    // Five characters, CR and LF included, must give five ready bytes.
    EXPECT_EQ(print_job(port, "ABC\r\n", status), std::string(5, static_cast<char>(ready)));
    // Reopening the same port must add to the file: the earlier line and the first job both have
    // to survive.
    print_job(port, "\f", status);
    EXPECT_EQ(file_bytes(file), "earlier\nABC\r\n\f");
}

TEST(PrinterPort, FailuresAnswerThePrinterStatusBits) {
    struct row {
        const char* port;
        unsigned char status;
    };
    const row table[] = {
        {"/nonexistent-dir/printer", not_on_line},
        {"/dev/full", out_of_paper},  // every write: no space left
    };
    for (const row& r : table) {
        scoped_env port_name("ZANTHERM_PRINTER", r.port);
        printer_port port;
        port.open();
        // The very first character must already report the failure, so an error held back until a
        // later send or close() would fail here.
        EXPECT_EQ(port.send('A'), r.status) << r.port;
        EXPECT_EQ(port.send('B'), r.status) << r.port << ": each character answers";
        port.close();
    }
}

TEST(PrinterPort, SpoolerGetsTheJobWhenThePortCloses) {
    temp_dir dir;
    fs::path job = dir.path / "job.txt";
    // cat is named by its full path because PATH will hold nothing but the temporary directory.
    // The redirection truncates job.txt, so the file shows only the latest run.
    write_script(dir.path / "lp", "exec /bin/cat > '" + job.string() + "'");
    scoped_env no_port("ZANTHERM_PRINTER", nullptr);
    scoped_env path("PATH", dir.path.c_str());
    printer_port port;
    unsigned char status = 0;
    EXPECT_EQ(print_job(port, "Line 1\r\nLine 2\r\n", status), std::string(16, static_cast<char>(ready)));
    // The file is read straight after close(), so close() must not return before the spooler has
    // written its output.
    EXPECT_EQ(file_bytes(job), "Line 1\r\nLine 2\r\n");
    // A second job is a second spooler run.
    print_job(port, "\f", status);
    EXPECT_EQ(file_bytes(job), "\f");
}

TEST(PrinterPort, MissingOrRefusingSpoolerIsNotOnLine) {
    temp_dir dir;
    scoped_env no_port("ZANTHERM_PRINTER", nullptr);
    scoped_env path("PATH", dir.path.c_str());
    printer_port port;
    unsigned char status = 0;
    // With a single character, the status checked is that of the first send, so the missing
    // spooler must be noticed before close().
    print_job(port, "A", status);
    EXPECT_EQ(status, not_on_line) << "no lp at all";

    write_script(dir.path / "lp", "echo 'lp: Error - no default destination available.' >&2; exit 1");
    print_job(port, "A", status);
    EXPECT_EQ(status, not_on_line) << "lp that refuses the job";

    // A spooler that dies in the middle: the next characters are not on line,
    // and the program is not ended by SIGPIPE.
    write_script(dir.path / "lp", "/bin/sleep 0.4; exit 1");
    port.open();
    // The script is still in its 0.4 second sleep, so the first character is accepted; the one
    // second pause that follows outlasts it.
    EXPECT_EQ(port.send('A'), ready);
    ::sleep(1);
    unsigned char later = ready;
    // Stops at the first status other than ready; the limit keeps the test finite if the port goes
    // on answering ready.
    for (int i = 0; i < 100000 && later == ready; ++i) later = port.send('x');
    EXPECT_EQ(later, not_on_line);
    port.close();
}

TEST(PrinterPort, ASpoolerThatNeverEndsIsEndedAndReaped) {
    temp_dir dir;
    const fs::path pid_file = dir.path / "pid";
    // Takes the job, then stays for ever and shrugs off SIGTERM.
    write_script(dir.path / "lp", "echo $$ > '" + pid_file.string() +
                                      "'; trap '' TERM; /bin/cat > /dev/null; while :; do /bin/sleep 1; done");
    scoped_env no_port("ZANTHERM_PRINTER", nullptr);
    scoped_env path("PATH", dir.path.c_str());
    printer_port port;
    unsigned char status = 0;
    EXPECT_EQ(print_job(port, "A\r\n", status), std::string(3, static_cast<char>(ready)));
    // The script writes $$, its shell's own process id, before it starts reading the job, so the
    // file is filled by the time close() returns.
    const pid_t spooler = static_cast<pid_t>(std::stol(file_bytes(pid_file)));
    // Neither running nor a zombie: ended and reaped by close().
    const bool gone = ::kill(spooler, 0) != 0 && errno == ESRCH;
    EXPECT_TRUE(gone) << "spooler " << spooler << " is still there";
    // Clean-up for a failed check only: the negative id signals the whole process group, so the
    // script's running sleep goes too, and waitpid then collects the shell.
    if (!gone) ::kill(-spooler, SIGKILL), ::waitpid(spooler, nullptr, 0);
}
