// Key decoding: raw byte sequences of each terminal family to PC key codes.
#include <gtest/gtest.h>

#include <string>

#include "platform/keys.h"

using platform::decode_key;
namespace key = platform::key;

namespace {

struct sequence {
    const char* family;
    std::string bytes;
    int code;
};

// Decodes bytes as one complete key press.
int whole(const std::string& bytes, bool utf8 = true) {
    auto d = decode_key(bytes, false, utf8);
    EXPECT_EQ(d.length, static_cast<int>(bytes.size())) << "for bytes of " << bytes.substr(1);
    return d.key;
}

}  // namespace

TEST(Keys, SequencesOfEachTerminalFamily) {
    const sequence table[] = {
        // xterm and xterm-256color (normal and application cursor mode)
        {"xterm", "\x1bOP", key::f1}, {"xterm", "\x1bOQ", key::f2}, {"xterm", "\x1bOR", key::f3},
        {"xterm", "\x1bOS", key::f4}, {"xterm", "\x1b[15~", key::f5}, {"xterm", "\x1b[17~", key::f6},
        {"xterm", "\x1b[18~", key::f7}, {"xterm", "\x1b[19~", key::f8}, {"xterm", "\x1b[20~", key::f9},
        {"xterm", "\x1b[21~", key::f10}, {"xterm", "\x1b[H", key::home}, {"xterm", "\x1b[F", key::end},
        {"xterm", "\x1bOH", key::home}, {"xterm", "\x1bOF", key::end}, {"xterm", "\x1b[5~", key::page_up},
        {"xterm", "\x1b[6~", key::page_down}, {"xterm", "\x1b[A", key::up}, {"xterm", "\x1b[B", key::down},
        {"xterm", "\x1b[C", key::right}, {"xterm", "\x1b[D", key::left}, {"xterm", "\x1bOA", key::up},
        {"xterm", "\x1bOD", key::left}, {"xterm", "\x1b[1;5C", key::right}, {"xterm", "\x1b[1;2P", key::f1},
        {"xterm", "\x1b[15;2~", key::f5}, {"xterm", "\x1b[21;5~", key::f10}, {"xterm", "\x1b[3~", key::del},
        {"xterm", "\x1b[2~", key::insert}, {"xterm", "\x1b[Z", key::shift_tab},
        // screen and tmux
        {"screen", "\x1b[1~", key::home}, {"screen", "\x1b[4~", key::end}, {"screen", "\x1bOP", key::f1},
        {"screen", "\x1b[21~", key::f10}, {"screen", "\x1b[5~", key::page_up},
        // the Linux console
        {"linux", "\x1b[[A", key::f1}, {"linux", "\x1b[[B", key::f2}, {"linux", "\x1b[[E", key::f5},
        {"linux", "\x1b[17~", key::f6}, {"linux", "\x1b[21~", key::f10}, {"linux", "\x1b[1~", key::home},
        {"linux", "\x1b[4~", key::end}, {"linux", "\x1b[6~", key::page_down},
        // rxvt
        {"rxvt", "\x1b[7~", key::home}, {"rxvt", "\x1b[8~", key::end}, {"rxvt", "\x1b[11~", key::f1},
        // PuTTY: default (ESC [ n~), VT100+ and SCO function keys
        {"putty", "\x1b[11~", key::f1}, {"putty", "\x1b[14~", key::f4}, {"putty", "\x1b[1~", key::home},
        {"putty", "\x1bOT", key::f5}, {"putty", "\x1bOY", key::f10}, {"putty", "\x1b[M", key::f1},
        {"putty", "\x1b[Q", key::f5}, {"putty", "\x1b[V", key::f10},
        // Alt with letters, Esc-prefixed; Alt-1..Alt-0 stand for F1..F10
        {"alt", "\x1br", key::alt_r}, {"alt", "\x1bt", key::alt_t}, {"alt", "\x1bs", key::alt_s},
        {"alt", "\x1bR", key::alt_r}, {"alt", "\x1bq", 256 + 16}, {"alt", "\x1b" "a", 256 + 30},
        {"alt", "\x1bz", 256 + 44}, {"alt", "\x1bm", 256 + 50}, {"alt", "\x1b" "1", key::f1},
        {"alt", "\x1b" "9", key::f9}, {"alt", "\x1b" "0", key::f10},
        // plain keys
        {"plain", "\r", key::enter}, {"plain", "\n", key::enter}, {"plain", "\t", key::tab},
        {"plain", "\x7f", key::backspace}, {"plain", "\b", key::backspace}, {"plain", "\x03", key::ctrl_c},
        {"plain", "\x1c", key::ctrl_backslash}, {"plain", "a", 'a'}, {"plain", " ", ' '}, {"plain", "7", '7'},
    };
    for (const sequence& s : table) EXPECT_EQ(whole(s.bytes), s.code) << s.family << " " << s.bytes.substr(1);
}

TEST(Keys, AltLettersByScanCode) {
    const char* rows[] = {"qwertyuiop", "asdfghjkl", "zxcvbnm"};
    const int first_scan[] = {16, 30, 44};
    for (int r = 0; r < 3; ++r)
        for (int i = 0; rows[r][i]; ++i) {
            EXPECT_EQ(platform::alt_letter_code(rows[r][i]), 256 + first_scan[r] + i) << rows[r][i];
            // 8-bit meta: the high bit set on the letter
            std::string meta(1, static_cast<char>(rows[r][i] | 0x80));
            EXPECT_EQ(whole(meta, false), 256 + first_scan[r] + i) << "meta " << rows[r][i];
            EXPECT_EQ(whole(meta, true), 256 + first_scan[r] + i) << "meta (UTF-8 terminal) " << rows[r][i];
        }
}

TEST(Keys, LoneEscapeWaitsThenIsEscape) {
    auto waiting = decode_key("\x1b", true, true);
    EXPECT_EQ(waiting.length, 0);
    auto alone = decode_key("\x1b", false, true);
    EXPECT_EQ(alone.key, key::escape);
    EXPECT_EQ(alone.length, 1);
    // Esc Esc: the first is the Esc key, the second is looked at afresh.
    auto twice = decode_key("\x1b\x1b", true, true);
    EXPECT_EQ(twice.key, key::escape);
    EXPECT_EQ(twice.length, 1);
}

// Esc and a digit are Alt-digit (an F-key) only when they came in one read;
// Esc then a digit typed by a person stay two keys. Letters after Esc and
// the terminals' own sequences are read as before either way.
TEST(Keys, EscapeAndADigitFromTwoReadsAreTwoKeys) {
    struct row {
        std::string bytes;
        bool esc_ended_a_read;
        int key;
        int length;
    };
    const row rows[] = {
        {"\x1b" "5", false, key::f5, 2},      {"\x1b" "5", true, key::escape, 1},
        {"\x1b" "0", false, key::f10, 2},     {"\x1b" "0", true, key::escape, 1},
        {"\x1bs", true, key::alt_s, 2},       {"\x1bs", false, key::alt_s, 2},
        {"\x1b[21~", true, key::f10, 5},      {"\x1bOP", true, key::f1, 3},
    };
    for (const row& r : rows) {
        auto d = decode_key(r.bytes, false, true, r.esc_ended_a_read);
        EXPECT_EQ(d.key, r.key) << r.bytes.substr(1) << " " << r.esc_ended_a_read;
        EXPECT_EQ(d.length, r.length) << r.bytes.substr(1) << " " << r.esc_ended_a_read;
    }
}

TEST(Keys, IncompleteSequencesWaitAndKeysAfterThemAreKept) {
    for (std::string partial : {"\x1b[", "\x1b[1", "\x1b[15", "\x1b[1;5", "\x1bO", "\x1b[["})
        EXPECT_EQ(decode_key(partial, true, true).length, 0) << partial.substr(1);
    // Two keys in one read: the first is decoded, its length tells where the next starts.
    std::string two = "\x1b[21~x";
    auto first = decode_key(two, true, true);
    EXPECT_EQ(first.key, key::f10);
    EXPECT_EQ(first.length, 5);
    EXPECT_EQ(decode_key(std::string_view(two).substr(5), true, true).key, 'x');
}

TEST(Keys, UnknownSequencesAreSkippedWhole) {
    for (std::string unknown : {"\x1b[99~", "\x1b[200~", "\x1b[I", "\x1b[?1;2c"}) {
        auto d = decode_key(unknown, true, true);
        EXPECT_EQ(d.key, 0) << unknown.substr(1);
        EXPECT_EQ(d.length, static_cast<int>(unknown.size())) << unknown.substr(1);
    }
}

TEST(Keys, Utf8CharactersBecomeCodePage437Bytes) {
    EXPECT_EQ(whole("\xc3\xa9"), 0x82);      // é
    EXPECT_EQ(whole("\xc2\xb0"), 0xF8);      // °
    EXPECT_EQ(whole("\xe2\x94\x80"), 0xC4);  // ─
    EXPECT_EQ(whole("\xe2\x82\xac"), 0);     // € is not in the code page: skipped
    // A lead byte whose sequence has not arrived yet waits.
    EXPECT_EQ(decode_key("\xc3", true, true).length, 0);
}
