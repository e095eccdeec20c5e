// Error boxes, information panels and the program-halt report.
#include "ui/message_box.h"

#include "ui/screen.h"

namespace ui {

void draw_error_box(int x1, int y1, int x2, int y2) {
    fill_window(x1, y1, x2, y2, screen_colors.error);
    draw_box(x1, y1, x2, y2, box_style::error, screen_colors.background, screen_colors.error);
}

void error_text(std::string_view text, int x, int y) {
    put_text(text, screen_colors.background, screen_colors.error, x, y);
}

void draw_information_panel(int x1, int y1, int x2, int y2, int style) {
    fill_window(x1, y1, x2, y2, screen_colors.text);
    draw_box(x1, y1, x2, y2, style, screen_colors.background, screen_colors.text);
}

void panel_text(std::string_view text, int x, int y) {
    put_text(text, screen_colors.background, screen_colors.text, x, y);
}

void dismiss_box(int clock_mode) {
    get_key(clock_mode);
    redraw_screen();
}

void report_program_halt(std::string_view, std::string_view, std::string_view, std::string_view, int) {}

}  // namespace ui
