// Screen memory access: the direct row-run path, the BIOS path (cursor move
// plus one cell per character) and deferred repaints.
#include "ui/screen.h"

#include <algorithm>
#include <cctype>
#include <memory>
#include <vector>

namespace ui {

void no_redraw() {}

screen_state& screen() {
    static screen_state state;
    return state;
}

void screen_state::reset() { *this = screen_state{}; }

bool is_bios_argument(std::string_view argument) {
    constexpr std::string_view bios = "BIOS";
    if (argument.size() != bios.size()) return false;
    for (size_t i = 0; i < bios.size(); ++i)
        if (std::toupper(static_cast<unsigned char>(argument[i])) != bios[i]) return false;
    return true;
}

void select_video_writing(int argc, const char* const argv[]) {
    screen().direct_video = !(argc > 1 && argv[1] != nullptr && is_bios_argument(argv[1]));
    screen().deferred_drawing = false;
}

unsigned char make_attribute(int fg, int bg) {
    return static_cast<unsigned char>((((bg & 7) << 4) + fg) & 0xFF);
}

namespace {

platform::screen_buffer& repaint_being_prepared() {
    std::unique_ptr<platform::screen_buffer>& repaint = screen().prepared_repaint;
    if (!repaint) repaint = std::make_unique<platform::screen_buffer>(platform::current().screen_memory());
    return *repaint;
}

// One run of cells on row y from column x, already clipped to the screen.
void write_run(int x, int y, const platform::cell* cells, int count) {
    screen_state& state = screen();
    if (state.deferred_drawing) {
        repaint_being_prepared().write(x, y, cells, count);
        return;
    }
    // A repaint whose deferring was switched off without a flush still
    // holds what was drawn since; its flush shows these cells as they are now.
    if (state.prepared_repaint) state.prepared_repaint->write(x, y, cells, count);
    auto& out = platform::current();
    if (screen().direct_video) {
        out.write_cells(x, y, cells, count);
        return;
    }
    for (int i = 0; i < count; ++i) {
        out.set_cursor(x + i, y);
        out.write_at_cursor(cells[i].ch, cells[i].attr, 1);
    }
}

// Clips columns first..first+length-1 of row y to the screen; false when
// nothing is left. skip = cells dropped at the left.
bool clip(int& x, int y, int& length, int& skip) {
    skip = 0;
    if (y < 1 || y > screen_rows || length <= 0) return false;
    if (x < 1) {
        skip = 1 - x;
        length -= skip;
        x = 1;
    }
    length = std::min(length, screen_columns - x + 1);
    return length > 0;
}

}  // namespace

void put_text(std::string_view text, int fg, int bg, int x, int y) {
    int length = static_cast<int>(text.size()), skip = 0;
    if (!clip(x, y, length, skip)) return;
    unsigned char attr = make_attribute(fg, bg);
    platform::cell run[screen_columns];
    for (int i = 0; i < length; ++i)
        run[i] = {static_cast<unsigned char>(text[static_cast<size_t>(skip + i)]), attr};
    write_run(x, y, run, length);
}

void fill_window(int x1, int y1, int x2, int y2, int bg) {
    int x = x1, length = x2 - x1 + 1, skip = 0;
    if (!clip(x, 1, length, skip)) return;
    platform::cell run[screen_columns];
    std::fill(run, run + length, platform::cell{' ', make_attribute(0, bg)});
    for (int y = std::max(y1, 1); y <= std::min(y2, screen_rows); ++y) {
        if (screen().deferred_drawing || screen().direct_video) {
            write_run(x, y, run, length);
        } else {
            // The BIOS path fills a row with one call.
            if (screen().prepared_repaint) screen().prepared_repaint->write(x, y, run, length);
            platform::current().set_cursor(x, y);
            platform::current().write_at_cursor(' ', run[0].attr, length);
        }
    }
}

platform::cell drawn_cell(int x, int y) {
    const std::unique_ptr<platform::screen_buffer>& repaint = screen().prepared_repaint;
    return repaint ? repaint->at(x, y) : platform::current().read_cell(x, y);
}

// Every cell goes out, row by row (on the BIOS path cell by cell, so the
// cursor ends on the last cell), also when nothing was deferred.
void flush_screen() {
    screen().deferred_drawing = false;
    auto& out = platform::current();
    for (int y = 1; y <= screen_rows; ++y) {
        if (screen().direct_video) {
            platform::cell row[screen_columns];
            for (int x = 1; x <= screen_columns; ++x) row[x - 1] = drawn_cell(x, y);
            out.write_cells(1, y, row, screen_columns);
            continue;
        }
        for (int x = 1; x <= screen_columns; ++x) {
            const platform::cell c = drawn_cell(x, y);
            out.set_cursor(x, y);
            out.write_at_cursor(c.ch, c.attr, 1);
        }
    }
    screen().prepared_repaint.reset();
}

void set_cursor(int x, int y) {
    platform::current().set_cursor(std::clamp(x, 1, screen_columns), std::clamp(y, 1, screen_rows));
}

int get_video_mode() { return platform::current().video_mode(); }

int ega_present() { return platform::current().ega_present() ? 1 : 0; }

void init_video() {
    if (get_video_mode() != 7) platform::current().set_video_mode(3);
}

}  // namespace ui
