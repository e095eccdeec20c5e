// The code page 437 glyph table and the attribute-to-colour mapping.
#include <gtest/gtest.h>

#include <set>
#include <string>

#include "platform/glyphs.h"

using namespace platform;

namespace {

// The code points of a UTF-8 string.
std::u32string code_points(const std::string& s) {
    // Checks the code page 437 table in both directions and the mapping of PC attributes to what a
    // terminal can show. The helper here decodes UTF-8 literals so that table entries can be
    // compared by code point. On the colour side an attribute byte becomes a cell_look for the
    // kind of display, and a look's two colours become a curses pair number, which must lead back
    // to the same colours.
    std::u32string out;
    for (size_t i = 0; i < s.size();) {
        unsigned char c = static_cast<unsigned char>(s[i]);
        // The lead byte gives the length and the bits it holds; each later byte adds six. For E2
        // 94 82, n is 3 and the value goes 0x02, 0x94, 0x2502. Nothing is validated, so the input
        // must be well-formed UTF-8.
        int n = c < 0x80 ? 1 : c < 0xE0 ? 2 : c < 0xF0 ? 3 : 4;
        char32_t cp = n == 1 ? c : n == 2 ? (c & 0x1F) : n == 3 ? (c & 0x0F) : (c & 0x07);
        for (int k = 1; k < n; ++k) cp = (cp << 6) | (static_cast<unsigned char>(s[i + k]) & 0x3F);
        out += cp;
        i += static_cast<size_t>(n);
    }
    return out;
}

}  // namespace

TEST(Glyphs, FramesBlockAndHeadingMarkShowTheirUnicodeCharacters) {
    std::u32string frames = code_points(
        "│┤╡╢╖╕╣║╗╝╜╛┐└┴┬├─┼╞╟╚╔╩╦╠═╬╧╨╤╥╙╘╒╓╫╪┘┌");
    // Bytes 179 to 218 make 40 characters. The loop indexes the string by b - 179, so a wrong
    // length must stop the test here.
    ASSERT_EQ(frames.size(), 218u - 179u + 1u);
    for (int b = 179; b <= 218; ++b)
        EXPECT_EQ(cp437_glyph(static_cast<unsigned char>(b)).unicode, frames[static_cast<size_t>(b - 179)]) << b;
    EXPECT_EQ(cp437_glyph(219).unicode, U'\u2588');  // full block
    EXPECT_EQ(cp437_glyph(241).unicode, U'\u00B1');  // the help file's heading mark
    EXPECT_EQ(cp437_glyph(0x82).unicode, U'\u00E9');
    EXPECT_EQ(cp437_glyph(0xF8).unicode, U'\u00B0');
    for (int b = 32; b < 127; ++b) EXPECT_EQ(cp437_glyph(static_cast<unsigned char>(b)).unicode, char32_t(b));
}

TEST(Glyphs, FallbacksArePrintableAsciiAndFramesHaveLineDrawing) {
    for (int b = 0; b < 256; ++b) {
        const glyph& g = cp437_glyph(static_cast<unsigned char>(b));
        EXPECT_GE(g.plain, ' ') << b;
        EXPECT_LE(g.plain, '~') << b;
        // Zero means the byte has no line-drawing form. Other values must be letters or signs that
        // terminfo uses to name alternate character set glyphs.
        if (g.line_drawing != 0) {
            EXPECT_NE(std::string("`afgjklmnqtuvwxyz{|}~,+.-0").find(g.line_drawing), std::string::npos) << b;
        }
    }
    for (int b = 179; b <= 218; ++b) EXPECT_NE(cp437_glyph(static_cast<unsigned char>(b)).line_drawing, 0) << b;
    EXPECT_EQ(cp437_glyph(0xC4).line_drawing, 'q');
    // Double frames share the letters of single ones, as the set has only one kind of line: 0xC4
    // and 0xCD both give 'q'.
    EXPECT_EQ(cp437_glyph(0xCD).line_drawing, 'q');
    EXPECT_EQ(cp437_glyph(0xBA).line_drawing, 'x');
    EXPECT_EQ(cp437_glyph(0xC9).line_drawing, 'l');
    EXPECT_EQ(cp437_glyph(0xBC).line_drawing, 'j');
}

TEST(Glyphs, EveryByteHasItsOwnCharacterAndReadsBack) {
    std::set<char32_t> seen;
    // Byte 0 is left out of the round trip. For the others a shared character would make the way
    // back ambiguous, and insert reports that by returning false in second.
    for (int b = 1; b < 256; ++b) {
        char32_t u = cp437_glyph(static_cast<unsigned char>(b)).unicode;
        EXPECT_TRUE(seen.insert(u).second) << "byte " << b << " shares its character";
        EXPECT_EQ(cp437_from_unicode(u), b) << b;
    }
    // The euro sign is not in the code page, and -1 cannot be mistaken for a byte.
    EXPECT_EQ(cp437_from_unicode(U'\u20AC'), -1);
}

TEST(Glyphs, Utf8TextInTheCodePage) {
    struct row { const char* utf8; const char* shown; };
    const row rows[] = {
        {"/tmp/plain", "/tmp/plain"},
        {"d\xc3\xa4t\xc3\xa4", "d\x84t\x84"},     // a-umlaut is 0x84
        {"\xe2\x94\x80", "\xc4"},                    // box horizontal
        {"x\xff\xc3", "x??"},                         // not UTF-8
        {"\xe4\xb8\xad", "?"},                        // no such glyph
    };
    // Broken input costs one "?" for each bad byte, so FF and the cut-off C3 give two, while a
    // well-formed character without a glyph gives a single one for its three bytes.
    for (const row& r : rows) EXPECT_EQ(platform::cp437_from_utf8(r.utf8), r.shown) << r.utf8;
}

TEST(Colours, PcColoursInCursesOrder) {
    // PC: black blue green cyan red magenta brown light-gray, then the bright ones.
    const int expected[16] = {0, 4, 2, 6, 1, 5, 3, 7, 8, 12, 10, 14, 9, 13, 11, 15};
    // The two orders differ by swapping bit 0 and bit 2, blue and red; green and the bright bit
    // stay. Cyan 3 becomes 6, and 11 becomes 14.
    for (int c = 0; c < 16; ++c) EXPECT_EQ(curses_colour(c), expected[c]) << c;
}

TEST(Colours, AttributesOnEachKindOfTerminal) {
    struct row {
        unsigned char attr;
        display_kind kind;
        cell_look look;
    };
    // Colours are given in curses order, not PC order, and flags not named are false.
    auto look = [](int fg, int bg, bool bold = false, bool blink = false, bool reverse = false,
                   bool underline = false, bool hidden = false) {
        cell_look l;
        l.fg = fg, l.bg = bg, l.bold = bold, l.blink = blink, l.reverse = reverse, l.underline = underline,
        l.hidden = hidden;
        return l;
    };
    const row table[] = {
        {0x07, display_kind::colour16, look(7, 0)},
        {0x1F, display_kind::colour16, look(15, 4)},               // white on blue
        {0x1F, display_kind::colour8, look(7, 4, true)},           // bright by bold
        {0x4E, display_kind::colour8, look(3, 1, true)},           // yellow on red
        {0x8F, display_kind::colour16, look(15, 0, false, true)},  // blink bit
        {0xF0, display_kind::colour8, look(0, 7, false, true)},
        {0x07, display_kind::monochrome, look(7, 0)},
        {0x0F, display_kind::monochrome, look(7, 0, true)},
        {0x70, display_kind::monochrome, look(7, 0, false, false, true)},
        {0xF0, display_kind::monochrome, look(7, 0, false, true, true)},
        {0x00, display_kind::monochrome, look(7, 0, false, false, false, false, true)},
        {0x01, display_kind::monochrome, look(7, 0, false, false, false, true)},
        {0x1E, display_kind::monochrome, look(7, 0, true)},  // other colours: plain text
    };
    // The low four bits are the foreground, the next three the background, the top one blink. On
    // eight colours 0x4E splits into 14 and 4: 14 maps to 11, shown as 3 with bold, and 4 maps to
    // 1.
    for (const row& r : table) EXPECT_EQ(look_of(r.attr, r.kind), r.look) << std::hex << int(r.attr);
}

TEST(Colours, EveryCombinationHasItsOwnPair) {
    for (display_kind kind : {display_kind::colour8, display_kind::colour16}) {
        int colours = kind == display_kind::colour16 ? 16 : 8;
        std::set<int> pairs;
        // Backgrounds stop at 8 because the attribute's top bit means blink, which makes 64 pairs
        // with 8 foregrounds and 128 with 16.
        for (int bg = 0; bg < 8; ++bg)
            for (int fg = 0; fg < colours; ++fg) {
                cell_look l;
                l.fg = fg;
                l.bg = bg;
                int p = colour_pair(l, kind);
                EXPECT_GE(p, 0);
                EXPECT_LT(p, colour_pair_count(kind));
                pairs.insert(p);
                // Starting from -1 makes an output that was never set fail the comparison.
                int f = -1, b = -1;
                colour_pair_colours(p, kind, f, b);
                EXPECT_EQ(f, fg);
                EXPECT_EQ(b, bg);
            }
        // Together with the range checks this shows that the numbers have no gaps and no doubles.
        EXPECT_EQ(static_cast<int>(pairs.size()), colour_pair_count(kind));
        cell_look gray_on_black;
        // Curses keeps pair 0 for the terminal's default colours, so the default look has to land
        // there.
        EXPECT_EQ(colour_pair(gray_on_black, kind), 0);
    }
}
