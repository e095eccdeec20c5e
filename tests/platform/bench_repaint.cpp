// Bytes the terminal backend sends for a full-screen repaint, drawn as a
// terminal of a given type into a file: a repaint that changes nothing
// (curses sends only the difference, so next to nothing) and one that
// changes every cell. The figure is the counter bytes_per_repaint.
#include <benchmark/benchmark.h>
#include <sys/stat.h>

#include <cstdio>
#include <cstdlib>
#include <string>

#include "platform/terminal_parts.h"

using namespace platform;

namespace {

// A screen like the calculator's: double frame, labels, numbers, a status
// word; variant 1 differs from variant 0 in every cell (character and
// attribute).
void draw_picture(backend& b, int variant) {
    for (int y = 1; y <= screen_rows; ++y) {
        cell row[screen_columns];
        for (int x = 1; x <= screen_columns; ++x) {
            unsigned char ch;
            if (y == 1 || y == 4 || y == 5 || y == 25) ch = (x == 1 || x == 80) ? 0xBA : 0xCD;
            else if (x == 1 || x == 80) ch = 0xB3;
            else ch = static_cast<unsigned char>('A' + (x * 7 + y * 3) % 26);
            unsigned char attr = static_cast<unsigned char>(y < 5 ? 0x07 : (x < 40 ? 0x0F : 0x1E));
            if (variant == 1) {
                ch = static_cast<unsigned char>(ch == 'z' ? 'a' : ch + 1);
                attr = static_cast<unsigned char>(attr ^ 0x21);
            }
            row[x - 1] = cell{ch, attr};
        }
        b.write_cells(1, y, row, screen_columns);
    }
}

long file_size(std::FILE* f) {
    std::fflush(f);
    struct stat st {};
    fstat(fileno(f), &st);
    return static_cast<long>(st.st_size);
}

void repaint(benchmark::State& state, const char* term, const char* locale, bool change_every_cell) {
    setenv("LC_ALL", locale, 1);
    std::FILE* out = std::tmpfile();
    std::string why;
    backend* b = open_measuring_terminal(out, term, why);
    if (b == nullptr) {
        state.SkipWithError(why.c_str());
        return;
    }
    draw_picture(*b, 0);
    b->present();
    long before = file_size(out);
    int variant = 0;
    for (auto _ : state) {
        if (change_every_cell) variant ^= 1;
        draw_picture(*b, variant);
        b->present();
    }
    long sent = file_size(out) - before;
    state.counters["bytes_per_repaint"] =
        benchmark::Counter(static_cast<double>(sent), benchmark::Counter::kAvgIterations);
    close_measuring_terminal(b);
    std::fclose(out);
}

}  // namespace

BENCHMARK_CAPTURE(repaint, unchanged_xterm256_utf8, "xterm-256color", "C.UTF-8", false);
BENCHMARK_CAPTURE(repaint, every_cell_xterm256_utf8, "xterm-256color", "C.UTF-8", true);
BENCHMARK_CAPTURE(repaint, unchanged_xterm_ascii, "xterm", "C", false);
BENCHMARK_CAPTURE(repaint, every_cell_xterm_ascii, "xterm", "C", true);
BENCHMARK_CAPTURE(repaint, unchanged_linux_utf8, "linux", "C.UTF-8", false);
BENCHMARK_CAPTURE(repaint, every_cell_linux_utf8, "linux", "C.UTF-8", true);

BENCHMARK_MAIN();
