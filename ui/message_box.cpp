// Error boxes, information panels and the program-halt report.
#include "ui/message_box.h"

#include <algorithm>
#include <cstdio>
#include <string>

#include "ui/screen.h"

namespace ui {

void draw_error_box(int x1, int y1, int x2, int y2) {
    const color_set& c = screen().colors;
    fill_window(x1, y1, x2, y2, c.error);
    draw_box(x1, y1, x2, y2, box_style::error, c.background, c.error);
}

void error_text(std::string_view text, int x, int y) {
    const color_set& c = screen().colors;
    put_text(text, c.background, c.error, x, y);
}

void draw_information_panel(int x1, int y1, int x2, int y2, box_style style) {
    const color_set& c = screen().colors;
    fill_window(x1, y1, x2, y2, c.text);
    draw_box(x1, y1, x2, y2, style, c.background, c.text);
}

void panel_text(std::string_view text, int x, int y) {
    const color_set& c = screen().colors;
    put_text(text, c.background, c.text, x, y);
}

void dismiss_box(int clock_mode) {
    get_key(clock_mode);
    screen().redraw_screen();
}

namespace {

// The halt report's box and the columns inside its frame.
constexpr int halt_left = 2, halt_top = 5, halt_right = 79, halt_bottom = 17;
constexpr int first_inside = halt_left + 1, last_inside = halt_right - 1;
constexpr int message_column = 4;
constexpr int message_width = last_inside - message_column + 1;  // 75

// Writes text from column x, cut at the last column inside the frame.
void halt_text(std::string_view text, int x, int y) {
    const int room = std::max(last_inside - x + 1, 0);
    error_text(text.substr(0, std::min(text.size(), static_cast<size_t>(room))), x, y);
}

}  // namespace

void report_program_halt(std::string_view heading, std::string_view routine, std::string_view line1,
                         std::string_view line2, std::string_view line3, int message_number) {
    status_error();
    draw_error_box(halt_left, halt_top, halt_right, halt_bottom);
    halt_text(heading, 8, 7);

    if (!routine.empty()) {
        std::string line = "++++ Error occured calling from routine ";
        line.append(routine);
        line.append(" ++++");
        // Column 13 unless the line would pass the frame; then as far left as
        // it needs, but not into the frame. What still does not fit is cut.
        const int length = static_cast<int>(line.size());
        int x = 13;
        if (x + length - 1 > last_inside) x = std::max(first_inside, last_inside - length + 1);
        halt_text(line, x, 9);
    }

    const std::string_view lines[3] = {line1, line2, line3};
    for (int i = 0; i < 3; ++i) {
        // A line too long for column 4 gains one column on the left.
        const int x = static_cast<int>(lines[i].size()) > message_width ? first_inside : message_column;
        halt_text(lines[i], x, 11 + i);
    }

    char number[64];
    std::snprintf(number, sizeof number, "The error message number is %5d.", message_number);
    halt_text(number, 23, 15);

    get_key(1);
    screen().redraw_screen();
}

}  // namespace ui
