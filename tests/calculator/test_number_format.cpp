/*
 * Checks format_number, which turns a value into a text of exactly the given width, against a
 * table of values and widths, and show_number, which writes such a text to the screen in the
 * colours of a mode. The screen test runs on a memory backend and resets the shared screen object
 * before and after, since it changes the colours.
 */
#include <gtest/gtest.h>

#include "calculator/number_format.h"
#include "platform/memory_backend.h"
#include "ui/screen.h"

using namespace quellor;

namespace {

struct format_case {
    double value;
    int width;
    const char* expected;
};

// In the squeezed E form 12345678 starts as 1.2346E+07. Without "+0" it is 1.2346E7, still one too
// long for 7, so the last mantissa digit is cut, not rounded, which gives 1.234E7. A negative
// exponent keeps its sign and zero, so -0.0001 shrinks to -1.E-04.
const format_case format_cases[] = {
    // zero: a lone 0 at the right end
    {0.0, 12, "           0"},
    {-0.0, 7, "      0"},
    // %.5g in the middle range
    {123.456, 12, "      123.46"},
    {-2.0, 12, "          -2"},
    {9999.5, 12, "      9999.5"},
    {-1000.0, 12, "       -1000"},
    {0.001, 12, "       0.001"},
    {0.08865, 7, "0.08865"},
    // plain integers for 1e4..1e7 and -1e6..-1000
    {10000.0, 12, "       10000"},
    {5000000.0, 7, "5000000"},
    {-1234.56, 12, "       -1235"},
    {-999999.0, 7, "-999999"},
    // E form, fitting
    {12345678.0, 12, "  1.2346E+07"},
    {0.0005, 12, "  5.0000E-04"},
    {-1.0E6, 12, " -1.0000E+06"},
    // E form squeezed: "+0" dropped, then mantissa digits cut, then padded
    {12345678.0, 7, "1.234E7"},
    {1.0E7, 9, " 1.0000E7"},
    {1.5E10, 9, "1.5000E10"},
    {1.0E100, 7, "1.0E100"},
    {-1.0E6, 7, "-1.00E6"},
    {0.0005, 7, "5.0E-04"},
    {-0.0001, 7, "-1.E-04"},
    // no exponent: the rightmost characters are cut
    {0.0062327118, 7, "0.00623"},
    {123.456, 5, "123.4"},
};

TEST(FormatNumber, TableOfCases) {
    for (const auto& c : format_cases) {
        EXPECT_EQ(format_number(c.value, c.width), c.expected) << c.value << " in " << c.width;
    }
}

TEST(FormatNumber, AlwaysExactlyWidthCharacters) {
    const double values[] = {0, 1, -1, 1e-300, -1e-300, 1e300, -1e300, 123456789, -123456789, 0.5, 3.14159};
    for (double v : values)
        for (int w : {1, 3, 7, 12, 20}) EXPECT_EQ(format_number(v, w).size(), static_cast<std::size_t>(w)) << v;
}

TEST(FormatNumber, CharBufferForm) {
    char text[32];
    format_number(123.456, text, 12);
    EXPECT_STREQ(text, "      123.46");
}

TEST(ShowNumber, ColourModesAndCursor) {
    platform::scoped_memory_backend m;
    ui::screen().reset();
    // Text 7 and number 14 differ here, so the four modes give four different attributes.
    ui::screen().colors = ui::color_set{1, 7, 14, 7, 4};
    struct mode_case {
        int mode;  // the mode's number, which the enum keeps
        unsigned char attr;
        bool cursor_moves;
    };
    const mode_case modes[] = {
        {3, ui::make_attribute(1, 7), false},
        {4, ui::make_attribute(14, 1), false},
        {5, ui::make_attribute(1, 14), true},
        {6, ui::make_attribute(7, 1), true},
    };
    for (const auto& c : modes) {
        m.screen.set_cursor(1, 1);
        show_number(42.0, 31, 6, 12, static_cast<show_mode>(c.mode));
        EXPECT_EQ(m.screen.text(31, 6, 12), "          42") << c.mode;
        EXPECT_EQ(m.screen.attr(31, 6), c.attr) << c.mode;
        EXPECT_EQ(m.screen.attr(42, 6), c.attr) << c.mode;
        // Modes 5 and 6 put the cursor in the middle of the field, 31 + 12 / 2 = 37; modes 3 and 4
        // leave it at (1, 1).
        EXPECT_EQ(m.screen.cursor_x(), c.cursor_moves ? 37 : 1) << c.mode;
        EXPECT_EQ(m.screen.cursor_y(), c.cursor_moves ? 6 : 1) << c.mode;
    }
    show_number(7.0, 31, 8, 12, static_cast<show_mode>(7));  // any other mode writes nothing
    EXPECT_EQ(m.screen.text(31, 8, 12), std::string(12, ' '));
    ui::screen().reset();
}

}  // namespace
