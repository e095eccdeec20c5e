// Key decoding: the bytes a terminal sends for one key press, turned into
// the PC key code the programs expect (character code 1..255, or 256 + the
// PC scan code for an extended key). A pure function, so that each terminal
// family's sequences can be checked from a table.
#pragma once

#include <string_view>

namespace platform {

namespace key {
inline constexpr int tab = 9, backspace = 8, enter = 13, escape = 27, space = 32;
inline constexpr int ctrl_c = 3, ctrl_l = 12, ctrl_backslash = 28;
inline constexpr int f1 = 315, f2 = 316, f3 = 317, f4 = 318, f5 = 319;
inline constexpr int f6 = 320, f7 = 321, f8 = 322, f9 = 323, f10 = 324;
inline constexpr int f11 = 389, f12 = 390;
inline constexpr int home = 327, up = 328, page_up = 329, left = 331, right = 333;
inline constexpr int end = 335, down = 336, page_down = 337, insert = 338, del = 339;
inline constexpr int shift_tab = 271;
inline constexpr int alt_r = 275, alt_t = 276, alt_s = 287, alt_p = 281;
inline constexpr int extended = 256;  // codes from here on are 256 + the PC scan code
}  // namespace key

// 256 + the PC scan code of Alt plus the letter (either case), or 0 when c
// is not a letter.
int alt_letter_code(char c);

struct decoded_key {
    int key = 0;     // the key code; 0 when the bytes make no key (skipped)
    int length = 0;  // bytes used; 0 when the sequence is not complete yet
};

// Decodes the first key at the front of bytes (which must not be empty).
// more_may_follow: further bytes may still be on their way, so an incomplete
// sequence (a lone Esc, "\x1b[1") answers length 0 and the caller waits a
// little; once false, a lone Esc is the Esc key. utf8: the terminal sends
// UTF-8, so bytes of 128 and above are read as UTF-8 characters (mapped to
// code page 437), and only bytes that are not valid UTF-8 count as 8-bit meta.
// esc_ended_a_read: the Esc at the front was the last byte of a read from
// the terminal, so the byte after it came later. Esc and a digit stand for
// Alt-digit (F1..F10) only when they came in one read, as a terminal sends
// Alt-5; a person typing Esc and then a digit gets those two keys.
decoded_key decode_key(std::string_view bytes, bool more_may_follow, bool utf8, bool esc_ended_a_read = false);

}  // namespace platform
