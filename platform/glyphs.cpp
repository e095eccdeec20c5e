// Code page 437 as Unicode, with ASCII and line-drawing stand-ins, and PC
// text attributes as terminal colours.
#include "platform/glyphs.h"

#include <array>

namespace platform {

namespace {

// Bytes 0x20..0x7E are ASCII and show as themselves; the table holds the
// rest. The double and mixed frames fall back to the single line-drawing
// set, which is all a VT100 has.
constexpr glyph control_and_high[] = {
    // 0x00..0x1F: the PC shows symbols for the control codes.
    {0x0020, ' ', 0},   {0x263A, 'o', 0},   {0x263B, 'o', 0},   {0x2665, 'v', 0},
    {0x2666, '*', '`'}, {0x2663, '*', 0},   {0x2660, '*', 0},   {0x2022, '*', '~'},
    {0x25D8, '#', 0},   {0x25CB, 'o', 0},   {0x25D9, '#', 0},   {0x2642, 'M', 0},
    {0x2640, 'F', 0},   {0x266A, '*', 0},   {0x266B, '*', 0},   {0x263C, '*', 0},
    {0x25BA, '>', '+'}, {0x25C4, '<', ','}, {0x2195, '|', 0},   {0x203C, '!', 0},
    {0x00B6, 'P', 0},   {0x00A7, 'S', 0},   {0x25AC, '_', 0},   {0x21A8, '|', 0},
    {0x2191, '^', '-'}, {0x2193, 'v', '.'}, {0x2192, '>', '+'}, {0x2190, '<', ','},
    {0x221F, '+', 0},   {0x2194, '-', 0},   {0x25B2, '^', '-'}, {0x25BC, 'v', '.'},
    // 0x7F
    {0x2302, '^', 0},
    // 0x80..0x8F
    {0x00C7, 'C', 0}, {0x00FC, 'u', 0}, {0x00E9, 'e', 0}, {0x00E2, 'a', 0},
    {0x00E4, 'a', 0}, {0x00E0, 'a', 0}, {0x00E5, 'a', 0}, {0x00E7, 'c', 0},
    {0x00EA, 'e', 0}, {0x00EB, 'e', 0}, {0x00E8, 'e', 0}, {0x00EF, 'i', 0},
    {0x00EE, 'i', 0}, {0x00EC, 'i', 0}, {0x00C4, 'A', 0}, {0x00C5, 'A', 0},
    // 0x90..0x9F
    {0x00C9, 'E', 0}, {0x00E6, 'a', 0}, {0x00C6, 'A', 0}, {0x00F4, 'o', 0},
    {0x00F6, 'o', 0}, {0x00F2, 'o', 0}, {0x00FB, 'u', 0}, {0x00F9, 'u', 0},
    {0x00FF, 'y', 0}, {0x00D6, 'O', 0}, {0x00DC, 'U', 0}, {0x00A2, 'c', 0},
    {0x00A3, 'L', '}'}, {0x00A5, 'Y', 0}, {0x20A7, 'P', 0}, {0x0192, 'f', 0},
    // 0xA0..0xAF
    {0x00E1, 'a', 0}, {0x00ED, 'i', 0}, {0x00F3, 'o', 0}, {0x00FA, 'u', 0},
    {0x00F1, 'n', 0}, {0x00D1, 'N', 0}, {0x00AA, 'a', 0}, {0x00BA, 'o', 0},
    {0x00BF, '?', 0}, {0x2310, '-', 0}, {0x00AC, '-', 0}, {0x00BD, '2', 0},
    {0x00BC, '4', 0}, {0x00A1, '!', 0}, {0x00AB, '<', 0}, {0x00BB, '>', 0},
    // 0xB0..0xBF: shades and the first frame pieces
    {0x2591, ':', 'a'}, {0x2592, '#', 'a'}, {0x2593, '#', 'a'}, {0x2502, '|', 'x'},
    {0x2524, '+', 'u'}, {0x2561, '+', 'u'}, {0x2562, '+', 'u'}, {0x2556, '+', 'k'},
    {0x2555, '+', 'k'}, {0x2563, '+', 'u'}, {0x2551, '|', 'x'}, {0x2557, '+', 'k'},
    {0x255D, '+', 'j'}, {0x255C, '+', 'j'}, {0x255B, '+', 'j'}, {0x2510, '+', 'k'},
    // 0xC0..0xCF
    {0x2514, '+', 'm'}, {0x2534, '+', 'v'}, {0x252C, '+', 'w'}, {0x251C, '+', 't'},
    {0x2500, '-', 'q'}, {0x253C, '+', 'n'}, {0x255E, '+', 't'}, {0x255F, '+', 't'},
    {0x255A, '+', 'm'}, {0x2554, '+', 'l'}, {0x2569, '+', 'v'}, {0x2566, '+', 'w'},
    {0x2560, '+', 't'}, {0x2550, '=', 'q'}, {0x256C, '+', 'n'}, {0x2567, '+', 'v'},
    // 0xD0..0xDF
    {0x2568, '+', 'v'}, {0x2564, '+', 'w'}, {0x2565, '+', 'w'}, {0x2559, '+', 'm'},
    {0x2558, '+', 'm'}, {0x2552, '+', 'l'}, {0x2553, '+', 'l'}, {0x256B, '+', 'n'},
    {0x256A, '+', 'n'}, {0x2518, '+', 'j'}, {0x250C, '+', 'l'}, {0x2588, '#', '0'},
    {0x2584, '#', 0},   {0x258C, '#', 0},   {0x2590, '#', 0},   {0x2580, '#', 0},
    // 0xE0..0xEF
    {0x03B1, 'a', 0}, {0x00DF, 'B', 0}, {0x0393, 'G', 0}, {0x03C0, 'p', '{'},
    {0x03A3, 'S', 0}, {0x03C3, 's', 0}, {0x00B5, 'u', 0}, {0x03C4, 't', 0},
    {0x03A6, 'F', 0}, {0x0398, 'O', 0}, {0x03A9, 'O', 0}, {0x03B4, 'd', 0},
    {0x221E, '8', 0}, {0x03C6, 'f', 0}, {0x03B5, 'e', 0}, {0x2229, 'n', 0},
    // 0xF0..0xFF
    {0x2261, '=', 0},   {0x00B1, '+', 'g'}, {0x2265, '>', 'z'}, {0x2264, '<', 'y'},
    {0x2320, '(', 0},   {0x2321, ')', 0},   {0x00F7, '/', 0},   {0x2248, '~', 0},
    {0x00B0, 'o', 'f'}, {0x2219, '.', '~'}, {0x00B7, '.', '~'}, {0x221A, 'v', 0},
    {0x207F, 'n', 0},   {0x00B2, '2', 0},   {0x25A0, '#', 0},   {0x00A0, ' ', 0},
};
// The rows are found by position alone: 32 for 0x00..0x1F, one for 0x7F and 128 for 0x80..0xFF. A
// row left out or added would shift every row after it, so a wrong count stops the build; two rows
// swapped would still pass.
static_assert(std::size(control_and_high) == 32 + 1 + 128);

// Spreads the compact rows over a table indexed directly by byte. Byte 0x80 takes row 33, just
// after the row of 0x7F, and byte 0xFF takes row 33 + 255 - 128 = 160, the last one.
constexpr std::array<glyph, 256> make_table() {
    std::array<glyph, 256> t{};
    for (int b = 0; b < 32; ++b) t[b] = control_and_high[b];
    for (int b = 32; b < 127; ++b) t[b] = glyph{static_cast<char32_t>(b), static_cast<char>(b), 0};
    t[127] = control_and_high[32];
    for (int b = 128; b < 256; ++b) t[b] = control_and_high[33 + b - 128];
    return t;
}
constexpr std::array<glyph, 256> table = make_table();

// Swaps bit 0 and bit 2, the blue and red bits: 1 becomes 4 and 3 becomes 6, while 0, 2, 5 and 7
// stay as they are. The mapping is its own inverse.
constexpr int pc_to_curses[8] = {0, 4, 2, 6, 1, 5, 3, 7};

}  // namespace

const glyph& cp437_glyph(unsigned char byte) { return table[byte]; }

int cp437_from_unicode(char32_t c) {
    // ASCII needs no search. 0x7F is left out because that byte shows U+2302, so the character
    // U+007F ends at -1 like the control characters.
    if (c >= 0x20 && c < 0x7F) return static_cast<int>(c);
    // Starting at 1 keeps 0 from ever being an answer, so callers can take any result above 0 as a
    // byte.
    for (int b = 1; b < 256; ++b)
        if (b != 0x20 && table[b].unicode == c) return b;
    return -1;
}

int curses_colour(int pc_colour) {
    pc_colour &= 15;
    // The intensity bit has the same value in both numberings and is carried over: bright blue 9
    // becomes 4 + 8 = 12.
    return pc_to_curses[pc_colour & 7] + (pc_colour & 8);
}

// Splits the attribute into its fields and lets kind decide how they show. For 0x1E, yellow on
// blue, colour16 gives fg 14 on bg 4, and colour8 gives fg 6 on bg 4 with bold.
cell_look look_of(unsigned char attr, display_kind kind) {
    cell_look look;
    int fg = attr & 0x0F;
    // Three bits only, since bit 7 is blink; the background therefore has no bright colours.
    int bg = (attr >> 4) & 0x07;
    look.blink = (attr & 0x80) != 0;
    if (kind == display_kind::monochrome) {
        // The monochrome adapter knows only these: black on light gray is
        // reverse video, black on black is nothing, foreground 1 on black
        // is underlined, the intensity bit is bright; any other colour is
        // plain text.
        bool dark_fg = (fg & 7) == 0;
        look.bold = (fg & 8) != 0;
        if (bg == 7 && dark_fg) {
            look.reverse = true;
        } else if (bg == 0 && dark_fg) {
            look.hidden = true;
            // Attribute 0x08 has the intensity bit set but is just as invisible as 0x00, so both
            // end with the same look.
            look.bold = false;
        } else if (bg == 0 && (fg & 7) == 1) {
            look.underline = true;
        }
        // fg and bg keep their defaults of 7 on 0 here; the attribute shows only through the
        // flags.
        return look;
    }
    look.bg = curses_colour(bg);
    if (kind == display_kind::colour16) {
        look.fg = curses_colour(fg);
    } else {
        // The intensity bit moves from the colour number to bold, which keeps fg in 0..7 as the
        // pair numbering for 8 colours requires.
        look.fg = curses_colour(fg & 7);
        look.bold = (fg & 8) != 0;
    }
    return look;
}

int colour_pair_count(display_kind kind) {
    switch (kind) {
    case display_kind::colour16: return 16 * 8;
    case display_kind::colour8: return 8 * 8;
    case display_kind::monochrome: return 1;
    }
    return 1;
}

// Combinations are numbered bg * colours + fg; light gray on black (number
// 7) takes pair 0 and the seven numbers below it move up by one.
int colour_pair(const cell_look& look, display_kind kind) {
    if (kind == display_kind::monochrome) return 0;
    int colours = kind == display_kind::colour16 ? 16 : 8;
    // The look must have been made for the same kind. With 8 colours, an fg of 12 on bg 0 would
    // give 12, the number that belongs to fg 4 on bg 1.
    int n = look.bg * colours + look.fg;
    if (n == 7) return 0;
    // Black on black, 0, takes pair 1 and number 6 takes pair 7, filling the place light gray on
    // black left; from 8 on, number and pair are equal.
    return n < 7 ? n + 1 : n;
}

void colour_pair_colours(int pair, display_kind kind, int& fg, int& bg) {
    int colours = kind == display_kind::colour16 ? 16 : 8;
    // Undoes the shift: pair 0 gives 7, pairs 1..7 give 0..6. The pair is not range-checked, so it
    // must lie below colour_pair_count(kind).
    int n = pair == 0 ? 7 : (pair <= 7 ? pair - 1 : pair);
    // Whatever the pair, this comes out as fg 7 on bg 0, the defaults of cell_look.
    if (kind == display_kind::monochrome) n = 7;
    fg = n % colours;
    bg = n / colours;
}

std::string cp437_from_utf8(const std::string& utf8) {
    std::string out;
    for (std::size_t i = 0; i < utf8.size();) {
        const auto c = static_cast<unsigned char>(utf8[i]);
        if (c < 0x80) {
            out.push_back(static_cast<char>(c));
            ++i;
            continue;
        }
        // Length of the sequence by its lead byte. Continuation bytes, 0xC0, 0xC1 and those above
        // 0xF4 open none and give 0, which makes the sequence invalid below.
        const std::size_t n = c >= 0xC2 && c <= 0xDF ? 2 : c >= 0xE0 && c <= 0xEF ? 3 : c >= 0xF0 && c <= 0xF4 ? 4 : 0;
        char32_t code = n == 2 ? (c & 0x1F) : n == 3 ? (c & 0x0F) : (c & 0x07);
        // Checked before the loop reads on, so a sequence cut off by the end of the text is never
        // read past it.
        bool valid = n > 0 && i + n <= utf8.size();
        for (std::size_t k = 1; valid && k < n; ++k) {
            const auto follow = static_cast<unsigned char>(utf8[i + k]);
            valid = (follow & 0xC0) == 0x80;
            // Each following byte adds six bits: C3 A9 gives 3 * 64 + 0x29 = 0xE9, which is byte
            // 0x82 in the code page.
            code = (code << 6) | (follow & 0x3F);
        }
        if (!valid) {
            out.push_back('?');
            // Only one byte is passed over, so a good character right after a bad byte is still
            // found. A cut-off E2 82 at the end shows as two '?'.
            ++i;
            continue;
        }
        const int byte = cp437_from_unicode(code);
        // A valid character without a byte gives a single '?' however many bytes it took, unlike
        // broken input.
        out.push_back(byte > 0 ? static_cast<char>(byte) : '?');
        i += n;
    }
    return out;
}

}  // namespace platform
