// Framed boxes in code page 437 line characters, and the main frame.
#include <algorithm>
#include <string>

#include "ui/screen.h"

namespace ui {

namespace {

// Draws boxes as edge strings and side cells sent through put_text, which clips them to the
// screen. frame_of picks the characters, edge builds a horizontal line, and draw_box lays captions
// over the finished edges. The inside is left untouched, so callers fill it first.
struct frame_characters {
    unsigned char top_left, top_right, bottom_left, bottom_right, horizontal, vertical;
};

constexpr frame_characters double_frame{201, 187, 200, 188, 205, 186};
constexpr frame_characters single_frame{218, 191, 192, 217, 196, 179};
constexpr frame_characters blank_frame{' ', ' ', ' ', ' ', ' ', ' '};

frame_characters frame_of(box_style style) {
    switch (style) {
        case box_style::double_line:
        case box_style::double_separated:
            return double_frame;
        case box_style::blank:
            return blank_frame;
        default:
            return single_frame;
    }
}

// Gives w + 1 characters, as w is x2 - x1: columns 1 to 80 make w 79, so 78 middles between two
// corners.
std::string edge(unsigned char left, unsigned char middle, unsigned char right, int w) {
    std::string s(1, static_cast<char>(left));
    s.append(static_cast<size_t>(std::max(w - 1, 0)), static_cast<char>(middle));
    s.push_back(static_cast<char>(right));
    return s;
}

}  // namespace

void draw_box(int x1, int y1, int x2, int y2, box_style style, int fg, int bg) {
    const frame_characters f = frame_of(style);
    const int w = x2 - x1;
    put_text(edge(f.top_left, f.horizontal, f.top_right, w), fg, bg, x1, y1);
    const std::string side(1, static_cast<char>(f.vertical));
    for (int row = y1 + 1; row <= y2 - 1; ++row) {
        put_text(side, fg, bg, x1, row);
        put_text(side, fg, bg, x2, row);
    }
    put_text(edge(f.bottom_left, f.horizontal, f.bottom_right, w), fg, bg, x1, y2);
    // Must follow the sides, whose characters on this row it replaces with joints.
    if (style == box_style::double_separated) put_text(edge(199, 196, 182, w), fg, bg, x1, y1 + 2);
    if (style == box_style::press_any_key || style == box_style::error)
        put_text(press_any_key_text, fg, bg, x1 + w / 2 - 13, y2);
    if (style == box_style::error) put_text(error_legend_text, fg, bg, x1 + 8, y1);
}

// Wipes row 1 too, so show_banner has to follow: it clears shown_time, without which show_clock
// would skip an unchanged minute.
void draw_main_frame() {
    const color_set& c = screen().colors;
    fill_window(1, 1, 80, 25, c.background);
    draw_box(1, 1, 80, 4, box_style::double_line, c.border, c.background);
    draw_box(1, 5, 80, 25, box_style::single_line, c.border, c.background);
}

}  // namespace ui
