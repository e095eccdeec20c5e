// From the F2 key press to the redrawn table: the real quellor (beside this
// program) runs on a pseudo-terminal of 80x25 under xterm-256color; each
// iteration zeroes the table, types 212, then times F2 from the write of its
// key sequence to the last byte of the redraw it causes. The counter
// bytes_per_redraw is what the terminal received for that redraw. A second
// benchmark times the start-up to the first drawn screen the same way.
#include <benchmark/benchmark.h>
#include <poll.h>
#include <pty.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

namespace {

using clock_type = std::chrono::steady_clock;

struct pty_program {
    int fd = -1;
    pid_t pid = -1;
    std::filesystem::path dir;

    bool start(const std::string& program) {
        char tmpl[] = "/tmp/quellor_bench_XXXXXX";
        if (!mkdtemp(tmpl)) return false;
        dir = tmpl;
        std::ofstream(dir / "ZANTHERM.HLP") << "\xF1 Keys\nF2 calculates.\n\xF1\xF1\n";
        winsize size{};
        size.ws_row = 25;
        size.ws_col = 80;
        pid = forkpty(&fd, nullptr, nullptr, &size);
        if (pid < 0) return false;
        if (pid == 0) {
            if (chdir(dir.c_str()) != 0) _exit(127);
            setenv("TERM", "xterm-256color", 1);
            setenv("LC_ALL", "C.UTF-8", 1);
            execl(program.c_str(), program.c_str(), static_cast<char*>(nullptr));
            _exit(127);
        }
        return true;
    }

    // Reads until the program has been quiet for quiet_ms; returns the bytes
    // read and the time the last of them arrived.
    long drain(int quiet_ms, clock_type::time_point& last_byte) {
        long total = 0;
        char buf[8192];
        for (;;) {
            pollfd p{fd, POLLIN, 0};
            if (poll(&p, 1, quiet_ms) <= 0) return total;
            ssize_t n = read(fd, buf, sizeof buf);
            if (n <= 0) return total;
            total += n;
            last_byte = clock_type::now();
        }
    }
    long drain(int quiet_ms) {
        clock_type::time_point ignored;
        return drain(quiet_ms, ignored);
    }
    void send(const std::string& bytes) {
        if (write(fd, bytes.data(), bytes.size()) < 0) return;
    }

    ~pty_program() {
        if (pid > 0) {
            kill(pid, SIGTERM);
            waitpid(pid, nullptr, 0);
        }
        if (fd >= 0) close(fd);
        std::error_code ignored;
        if (!dir.empty()) std::filesystem::remove_all(dir, ignored);
    }
};

std::string quellor_path() {
    return (std::filesystem::read_symlink("/proc/self/exe").parent_path() / "quellor").string();
}

void f2_key_to_redrawn_table(benchmark::State& state) {
    pty_program q;
    if (!q.start(quellor_path())) {
        state.SkipWithError("cannot start quellor on a pseudo-terminal");
        return;
    }
    if (q.drain(500) == 0) {
        state.SkipWithError("quellor drew nothing");
        return;
    }
    long redraw_bytes = 0;
    for (auto _ : state) {
        q.send("\x1bOR");  // F3: an empty table
        q.send("212");
        q.drain(60);
        const auto sent = clock_type::now();
        q.send("\x1bOQ");  // F2
        auto last_byte = sent;
        redraw_bytes += q.drain(60, last_byte);
        state.SetIterationTime(std::chrono::duration<double>(last_byte - sent).count());
    }
    state.counters["bytes_per_redraw"] =
        benchmark::Counter(static_cast<double>(redraw_bytes), benchmark::Counter::kAvgIterations);
}

// From starting the program to the last byte of its first drawn screen.
void start_up_to_first_screen(benchmark::State& state) {
    long screen_bytes = 0;
    for (auto _ : state) {
        pty_program q;
        const auto started = clock_type::now();
        if (!q.start(quellor_path())) {
            state.SkipWithError("cannot start quellor on a pseudo-terminal");
            return;
        }
        auto last_byte = started;
        screen_bytes += q.drain(150, last_byte);
        state.SetIterationTime(std::chrono::duration<double>(last_byte - started).count());
    }
    state.counters["bytes_of_first_screen"] =
        benchmark::Counter(static_cast<double>(screen_bytes), benchmark::Counter::kAvgIterations);
}

}  // namespace

BENCHMARK(start_up_to_first_screen)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond)
    ->Iterations(10)
    ->Repetitions(3)
    ->ReportAggregatesOnly(true);

BENCHMARK(f2_key_to_redrawn_table)
    ->UseManualTime()
    ->Unit(benchmark::kMicrosecond)
    ->Iterations(30)
    ->Repetitions(5)
    ->ReportAggregatesOnly(true);

BENCHMARK_MAIN();
