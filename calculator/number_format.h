// Fitting a double into a field of fixed width, and showing it on screen in
// one of the four colour modes of the value table.
#pragma once

#include <string>

namespace quellor {

// The value fitted to exactly width characters, right-aligned: "%*.0f" for
// 0 and large values, "%*.4E" for very large, very small and very negative
// ones, "%*.5g" otherwise; an overlong E form loses the exponent's "+" and
// leading zeros, then the last mantissa digits; anything still too long is
// cut after width characters.
std::string format_number(double value, int width);

// The same, written into text (room for at least width + 1 and 30 characters).
void format_number(double value, char* text, int width);

// Colour modes of show_number, with the numbers the old program gave them.
enum class show_mode : int {
    reversed = 3,     // background on text
    normal = 4,       // number on background
    highlighted = 5,  // background on number, cursor to the middle
    plain = 6,        // text on background, cursor to the middle
};
inline constexpr show_mode show_reversed = show_mode::reversed;
inline constexpr show_mode show_normal = show_mode::normal;
inline constexpr show_mode show_highlighted = show_mode::highlighted;
inline constexpr show_mode show_plain = show_mode::plain;

// format_number, then put_text at (column, row) in the colours of mode; modes
// 5 and 6 also move the cursor to column + width / 2. Other modes write nothing.
void show_number(double value, int column, int row, int width, show_mode mode);

}  // namespace quellor
