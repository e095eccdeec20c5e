// Terminal byte sequences to PC key codes. The families covered: xterm and
// its kin (CSI and SS3 forms, modifiers ignored), screen/tmux, the Linux
// console (ESC [ [ A..E for F1..F5), rxvt (ESC [ 7~ / 8~ for Home/End) and
// PuTTY's keyboard modes (ESC [ n~, Linux, VT100+ ESC O P..Y, SCO ESC [ M..V).
#include "platform/keys.h"

#include "platform/glyphs.h"

namespace platform {

namespace {

constexpr char esc = '\x1b';

// PC scan codes of the letters A..Z.
constexpr int letter_scan[26] = {30, 48, 46, 32, 18, 33, 34, 35, 23, 36, 37, 38, 50,
                                 49, 24, 25, 16, 19, 31, 20, 22, 47, 17, 45, 21, 44};

// The number of ESC [ n ~.
int tilde_key(int n) {
    switch (n) {
    case 1: case 7: return key::home;  // 7: rxvt
    case 2: return key::insert;
    case 3: return key::del;
    case 4: case 8: return key::end;   // 8: rxvt
    case 5: return key::page_up;
    case 6: return key::page_down;
    case 11: case 12: case 13: case 14: case 15: return key::f1 + (n - 11);
    case 17: case 18: case 19: case 20: case 21: return key::f6 + (n - 17);
    case 23: return key::f11;
    case 24: return key::f12;
    default: return 0;
    }
}

// The final letter of ESC [ x or ESC O x: cursor and editing keys, xterm's
// F1..F4 (ESC O P, or ESC [ 1 ; m P with modifiers), PuTTY's VT100+ F5..F12
// (ESC O T .. ESC O [) and SCO F1..F12 (ESC [ M .. ESC [ X, no parameters).
int letter_key(char final, bool ss3, bool has_parameters) {
    switch (final) {
    case 'A': return key::up;
    case 'B': return key::down;
    case 'C': return key::right;
    case 'D': return key::left;
    case 'H': return key::home;
    case 'F': return key::end;
    default: break;
    }
    if (ss3) {
        if (final >= 'P' && final <= 'S') return key::f1 + (final - 'P');
        if (final >= 'T' && final <= 'Y') return key::f5 + (final - 'T');
        if (final == 'Z') return key::f11;
        if (final == '[') return key::f12;
        if (final == 'M') return key::enter;                                       // keypad Enter
        if (final >= 'j' && final <= 'y') return "*+,-./0123456789"[final - 'j'];  // keypad
        return 0;
    }
    if (final == 'Z') return key::shift_tab;
    if (has_parameters) return final >= 'P' && final <= 'S' ? key::f1 + (final - 'P') : 0;
    if (final >= 'M' && final <= 'V') return key::f1 + (final - 'M');
    if (final == 'W' || final == 'X') return key::f11 + (final - 'W');
    return 0;
}

bool is_digit(unsigned char c) { return c >= '0' && c <= '9'; }

// ESC [ ... : parameter bytes, then one final byte. Only the first
// parameter counts (ESC [ 15 ; 5 ~ is F5 with Ctrl): modifiers are dropped.
decoded_key decode_csi(std::string_view b, bool more) {
    size_t i = 2;
    if (i < b.size() && b[i] == '[') {  // Linux console F1..F5
        if (i + 1 >= b.size()) return {0, more ? 0 : 3};
        char c = b[i + 1];
        return {c >= 'A' && c <= 'E' ? key::f1 + (c - 'A') : 0, 4};
    }
    int first = 0;
    bool in_first = true;
    for (; i < b.size(); ++i) {
        unsigned char c = static_cast<unsigned char>(b[i]);
        if (c >= 0x40 && c <= 0x7E) {
            int len = static_cast<int>(i + 1);
            if (c == '~') return {tilde_key(first), len};
            return {letter_key(static_cast<char>(c), false, i > 2), len};
        }
        if (c < 0x20 || c > 0x3F) return {0, static_cast<int>(i)};  // broken sequence: dropped
        if (i > 32) return {0, static_cast<int>(i)};                // runaway: dropped
        if (!is_digit(c)) in_first = false;
        else if (in_first && first < 1000) first = first * 10 + (c - '0');
    }
    return {0, more ? 0 : static_cast<int>(b.size())};
}

// ESC O [digits ;]* final.
decoded_key decode_ss3(std::string_view b, bool more) {
    size_t i = 2;
    while (i < b.size() && (is_digit(static_cast<unsigned char>(b[i])) || b[i] == ';')) ++i;
    if (i >= b.size()) return {0, more ? 0 : static_cast<int>(b.size())};
    return {letter_key(b[i], true, i > 2), static_cast<int>(i + 1)};
}

// Alt with a letter or digit, or 0. Alt-1..Alt-9 and Alt-0 stand for
// F1..F10, which desktop terminals often keep for themselves.
int alt_code(unsigned char c) {
    if (c >= '1' && c <= '9') return key::f1 + (c - '1');
    if (c == '0') return key::f10;
    return alt_letter_code(static_cast<char>(c));
}

int plain_code(unsigned char c) {
    switch (c) {
    case 0x7F: return key::backspace;  // most terminals send DEL for Backspace
    case '\n': return key::enter;      // some terminals send LF for Enter
    case 0: return 0;                  // Ctrl-Space: no key the programs know
    default: return c;
    }
}

// Length of the UTF-8 sequence a lead byte opens, 0 when it opens none.
int utf8_length(unsigned char c) {
    if (c >= 0xC2 && c <= 0xDF) return 2;
    if (c >= 0xE0 && c <= 0xEF) return 3;
    if (c >= 0xF0 && c <= 0xF4) return 4;
    return 0;
}

}  // namespace

int alt_letter_code(char c) {
    if (c >= 'a' && c <= 'z') return 256 + letter_scan[c - 'a'];
    if (c >= 'A' && c <= 'Z') return 256 + letter_scan[c - 'A'];
    return 0;
}

decoded_key decode_key(std::string_view b, bool more, bool utf8, bool esc_ended_a_read) {
    if (b.empty()) return {0, 0};
    unsigned char c0 = static_cast<unsigned char>(b[0]);
    if (c0 == esc) {
        if (b.size() == 1) return {more ? 0 : key::escape, more ? 0 : 1};
        unsigned char c1 = static_cast<unsigned char>(b[1]);
        if (c1 == '[') return decode_csi(b, more);
        if (c1 == 'O') {
            // ESC O alone is Alt-O; with more it is an SS3 sequence.
            if (b.size() == 2 && !more) return {alt_letter_code('O'), 2};
            return decode_ss3(b, more);
        }
        const bool digit = c1 >= '0' && c1 <= '9';
        if (int alt = alt_code(c1); alt != 0 && !(digit && esc_ended_a_read)) return {alt, 2};
        return {key::escape, 1};  // Esc, then the next byte on its own
    }
    if (c0 < 0x80) return {plain_code(c0), 1};
    if (utf8) {
        int n = utf8_length(c0);
        bool valid = n > 0;
        char32_t cp = n == 2 ? (c0 & 0x1F) : n == 3 ? (c0 & 0x0F) : (c0 & 0x07);
        for (int i = 1; valid && i < n; ++i) {
            if (static_cast<size_t>(i) >= b.size()) {
                if (more) return {0, 0};
                valid = false;
                break;
            }
            unsigned char ci = static_cast<unsigned char>(b[i]);
            if ((ci & 0xC0) != 0x80) valid = false;
            else cp = (cp << 6) | (ci & 0x3F);
        }
        if (valid) {
            int byte = cp437_from_unicode(cp);
            return {byte > 0 ? byte : 0, n};
        }
    }
    // 8-bit meta: Alt sets the high bit of the key's character.
    return {alt_code(c0 & 0x7F), 1};
}

}  // namespace platform
