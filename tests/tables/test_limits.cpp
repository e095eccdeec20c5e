/*
 * Checks how typed text becomes a number and how that number is held against a property's limits,
 * up to the text shown when it is refused.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "tables/limits.h"

namespace {

// An exponent without digits is dropped, so "1e-" reads as 1, and text with no leading number
// gives 0.
TEST(ReadTypedNumber, LongestPrefixAndNoNegativeZero) {
    struct read_case {
        const char* text;
        double expected;
    };
    const read_case cases[] = {{"", 0}, {"-", 0}, {".", 0}, {"1e", 1}, {"1.5e-3", 0.0015},
                               {"-2", -2}, {"e5", 0}, {"12-", 12}, {"1e-", 1}};
    for (const auto& c : cases) EXPECT_DOUBLE_EQ(tables::read_typed_number(c.text), c.expected) << c.text;
    // The sign bit is tested because -0.0 == 0.0 would hide a negative zero.
    for (const char* z : {"-0", "-0.0", "-0e3", "-.0"}) EXPECT_FALSE(std::signbit(tables::read_typed_number(z))) << z;
}

// 1600.0009 passes and 1600.002 does not, so the slack lies between those excesses. Zero passes
// even below the minimum.
TEST(LimitError, ToleranceAndPrecedence) {
    struct limit_case {
        double number, maximum, minimum;
        int error;
    };
    const limit_case cases[] = {
        {1600.0009, 1600, 32.018, 0}, {1600.002, 1600, 32.018, 102}, {32.0175, 1600, 32.018, 0},
        {32.016, 1600, 32.018, 103},  {0.0, 1600, 32.018, 0},        {-0.0, 10, 5, 0},
        {50, 10, 100, 103},  // both apply: below the minimum wins
    };
    for (const auto& c : cases) EXPECT_EQ(tables::limit_error(c.number, c.maximum, c.minimum), c.error) << c.number;
}

TEST(LimitError, Messages) {
    EXPECT_EQ(tables::limit_error_message(102, 1600.002, 1600, 32.018),
              "Input number ==>               1600 <== exceeds max of       1600");
    EXPECT_EQ(tables::limit_error_message(103, 32.016, 1600, 32.018),
              "Input number ==>             32.016 <== less than min of             32.018");
    EXPECT_EQ(tables::error_number_text(101), "The error message number is    101.");
}

}  // namespace
