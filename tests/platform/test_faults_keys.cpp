// Whatever bytes reach the keyboard (a paste of binary junk, a terminal
// sending sequences nobody listed, a line cut in the middle), decoding
// always makes progress and hands on only key codes the programs know.
#include <gtest/gtest.h>

#include <random>
#include <string>

#include "platform/keys.h"

TEST(key_faults, random_bytes_always_decode_with_progress_into_known_codes) {
    // Bytes weighted towards the pieces of escape sequences.
    const std::string pieces[] = {"\x1b", "\x1b", "[", "O", "1", "2", "5", ";", "~", "P", "A", "M", "\x7f",
                                  "\xc3", "\xa9", "\xe2\x94", "\xff", "\x80", "\r", "\n", "a", "0", "\x9b"};
    std::mt19937 random(11);
    std::uniform_int_distribution<std::size_t> piece(0, std::size(pieces) - 1), length(1, 24);
    std::uniform_int_distribution<int> any_byte(0, 255), coin(0, 3);
    for (int round = 0; round < 20000; ++round) {
        std::string bytes;
        for (std::size_t n = length(random); n > 0; --n)
            bytes += coin(random) == 0 ? std::string(1, static_cast<char>(any_byte(random))) : pieces[piece(random)];
        for (bool utf8 : {true, false}) {
            std::string_view rest = bytes;
            while (!rest.empty()) {
                // More bytes may follow: a decoder may wait, never run past.
                platform::decoded_key waiting = platform::decode_key(rest, true, utf8);
                ASSERT_LE(waiting.length, static_cast<int>(rest.size()));
                // Once the input is complete it must take at least a byte.
                platform::decoded_key d = platform::decode_key(rest, false, utf8);
                ASSERT_GE(d.length, 1) << "stuck on " << testing::PrintToString(std::string(rest));
                ASSERT_LE(d.length, static_cast<int>(rest.size()));
                ASSERT_GE(d.key, 0);
                ASSERT_LE(d.key, 511);
                if (waiting.length > 0) {
                    EXPECT_EQ(waiting.key, d.key) << testing::PrintToString(std::string(rest));
                }
                rest.remove_prefix(static_cast<std::size_t>(d.length));
            }
        }
    }
}
