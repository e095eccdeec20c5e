// Number formatting for the value table and the reports: printf formats
// chosen by magnitude, then squeezed to the field width.
#include "calculator/number_format.h"

#include <cmath>
#include <cstdio>
#include <cstring>

#include "ui/screen.h"

namespace quellor {

namespace {

std::string print_with_width(const char* format, int width, double value) {
    int length = std::snprintf(nullptr, 0, format, width, value);
    if (length <= 0) return {};
    std::string text(static_cast<std::size_t>(length) + 1, '\0');
    std::snprintf(text.data(), text.size(), format, width, value);
    text.resize(static_cast<std::size_t>(length));
    return text;
}

// Bounds are asymmetric so that a minus sign still fits.
const char* format_for(double value) {
    if (value == 0.0) return "%*.0f";
    if (value >= 1.0E7) return "%*.4E";
    if (std::fabs(value) < 0.001) return "%*.4E";
    if (value <= -1.0E6) return "%*.4E";
    if (value >= 10000.0) return "%*.0f";
    if (value < -1000.0) return "%*.0f";
    return "%*.5g";
}

}  // namespace

std::string format_number(double value, int width) {
    if (width <= 0) return {};
    if (value == 0.0) value = 0.0;  // a negative zero shows as 0 too
    std::string text = print_with_width(format_for(value), width, value);
    const std::size_t field = static_cast<std::size_t>(width);
    if (text.size() > field) {
        std::size_t e = text.find('E', 1);
        if (e != std::string::npos) {
            // An exponent "E+07" becomes "E7"; "E-04" keeps its sign and digits.
            std::size_t digits = e + 1;
            while (digits < text.size() && (text[digits] == '+' || text[digits] == '0')) ++digits;
            text.erase(e + 1, digits - (e + 1));
            // Then the last mantissa digits go, cut, not rounded, so that the
            // exponent stays whole.
            if (text.size() > field) {
                std::size_t excess = text.size() - field;
                if (excess > e) excess = e;
                text.erase(e - excess, excess);
            }
            if (text.size() < field) text.insert(0, field - text.size(), ' ');
        }
    }
    if (text.size() > field) text.resize(field);
    return text;
}

void format_number(double value, char* text, int width) {
    std::string s = format_number(value, width);
    std::memcpy(text, s.data(), s.size());
    text[s.size()] = '\0';
}

void show_number(double value, int column, int row, int width, show_mode mode) {
    const auto& c = ui::screen().colors;
    int fg = 0, bg = 0;
    switch (mode) {
        case show_mode::reversed: fg = c.background; bg = c.text; break;
        case show_mode::normal: fg = c.number; bg = c.background; break;
        case show_mode::highlighted: fg = c.background; bg = c.number; break;
        case show_mode::plain: fg = c.text; bg = c.background; break;
        default: return;
    }
    ui::put_text(format_number(value, width), fg, bg, column, row);
    if (mode == show_highlighted || mode == show_plain) ui::set_cursor(column + width / 2, row);
}

}  // namespace quellor
