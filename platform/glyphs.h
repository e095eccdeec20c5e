// What a screen cell looks like on a terminal: the code page 437 glyph
// table (one row per byte: its Unicode character, a plain ASCII fallback and
// the VT100 line-drawing code where one fits) and the mapping of a PC text
// attribute to terminal colours and video attributes. Pure functions; the
// terminal backend applies them.
#pragma once

#include <string>

namespace platform {

struct glyph {
    char32_t unicode;    // what the byte shows under a UTF-8 locale
    char plain;          // printable ASCII stand-in for other locales
    char line_drawing;   // VT100 alternate character set code ('q' = horizontal line), 0 = none
};

// The row of the table for one byte.
const glyph& cp437_glyph(unsigned char byte);

// The code page 437 byte that shows c, or -1 when the code page has none
// (used to read typed UTF-8 characters as the program's own bytes).
int cp437_from_unicode(char32_t c);

// A UTF-8 text (a file or directory name from the system) as the screen's
// code page 437 bytes, one byte per character: a character the code page
// lacks, or a byte that is not UTF-8, shows as '?'.
std::string cp437_from_utf8(const std::string& utf8);

// How the terminal can show colour: 16 colours, 8 colours (bright
// foregrounds by bold), or none (shown as the monochrome adapter would).
enum class display_kind { colour16, colour8, monochrome };

struct cell_look {
    int fg = 7, bg = 0;  // curses colour numbers (0..15 and 0..7); 7 on 0 in monochrome
    bool bold = false, blink = false, reverse = false, underline = false;
    bool hidden = false;  // nothing visible (the monochrome adapter's black on black)
    bool operator==(const cell_look&) const = default;
};

// attr is ((background AND 7) << 4) + foreground, bit 7 blink.
cell_look look_of(unsigned char attr, display_kind kind);

// The curses colour number of a PC colour 0..15 (the PC counts blue as 1,
// curses counts red as 1).
int curses_colour(int pc_colour);

// The colour pair that shows look's fg on bg, 0..63 (colour8) or 0..127
// (colour16). Pair 0, which curses reserves, is light gray on black, the
// commonest attribute; every other combination has a pair of its own.
int colour_pair(const cell_look& look, display_kind kind);
int colour_pair_count(display_kind kind);
// The foreground and background of a pair: the inverse of colour_pair.
void colour_pair_colours(int pair, display_kind kind, int& fg, int& bg);

}  // namespace platform
