/*
 * Feeds scripted keys to enter_number and checks the value returned, the key left in last_key, the
 * cells on the screen and the number of redraws. The first key goes into calculator().last_key and
 * the rest into the memory backend's queue before the call. A script that runs out inside the
 * entry throws keys_exhausted, which lets a test look at an unfinished entry. The calculator and
 * the screen object outlive each test, so the fixture prepares them first and puts the redraw hook
 * back afterwards.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "calculator/calculator_state.h"
#include "calculator/dataset.h"
#include "calculator/number_entry.h"
#include "calculator/quellor.h"
#include "platform/memory_backend.h"
#include "ui/screen.h"

using namespace quellor;

namespace {

// down is 256 + 80: an arrow key arrives as 0 followed by its scan code and is left in last_key as
// this one number.
constexpr int bs = 8, tab = 9, enter = 13, esc = 27, down = 336;
constexpr int column = 31, width = 12;

// The redraw hook is a plain function pointer and cannot carry state, so the count lives here.
// Tests that count over several entries set it back to 0 themselves.
int redraws = 0;
void count_redraw() { ++redraws; }

struct NumberEntry : testing::Test {
    platform::scoped_memory_backend m;
    void (*previous_redraw)() = nullptr;

    void SetUp() override {
        ui::screen().reset();
        previous_redraw = ui::screen().redraw_screen;
        ui::screen().redraw_screen = &count_redraw;
        redraws = 0;
        calculator().dataset.dataset_changed = false;
    }
    void TearDown() override { ui::screen().redraw_screen = previous_redraw; }

    // Runs one entry: the first key goes into last_key as the main loop
    // leaves it, the rest are scripted; Enter is added unless keys end it.
    double enter_keys(std::vector<int> keys, double maximum, double minimum, int row = 6) {
        // keys must not be empty, since front() of an empty vector is undefined.
        calculator().last_key = keys.front();
        for (std::size_t i = 1; i < keys.size(); ++i) m.screen.keys.push_back(keys[i]);
        return enter_number(maximum, minimum, width, column, row, show_highlighted);
    }
    double enter_text(const std::string& typed, double maximum = 1e99, double minimum = -1e99, int row = 6) {
        std::vector<int> keys(typed.begin(), typed.end());
        keys.push_back(enter);
        return enter_keys(keys, maximum, minimum, row);
    }
    std::string field(int row = 6) const { return m.screen.text(column, row, width); }
};

TEST_F(NumberEntry, CharacterRules) {
    struct entry_case {
        const char* typed;
        double expected;
    };
    // A character not allowed where it stands is dropped and the rest goes on: 1.5.2 loses its
    // second point and gives 1.52, and 1e5e2 loses its second e and gives 1e52. A minus counts
    // only at the start or right after the e, so 1-2 is 12 but 1e--2 is 0.01. The exponent takes
    // no point (1e.5 is 1e5), and without digits it adds nothing (1e is 1).
    const entry_case cases[] = {
        {"3", 3},           {"1.5e-3", 1.5e-3}, {"-2", -2},    {"1e5", 1e5},     {"1E2", 100},
        {"1..5", 1.5},      {"1.5.2", 1.52},    {"1-2", 12},   {"--3", -3},      {"1e5e2", 1e52},
        {"1e.5", 1e5},      {"-1e-5", -1e-5},   {"1e--2", 0.01}, {"e5", 0},      {"-", 0},
        {"12a3+4", 1234},   {"1e", 1},
    };
    for (const auto& c : cases) {
        EXPECT_DOUBLE_EQ(enter_text(c.typed), c.expected) << c.typed;
        EXPECT_EQ(calculator().last_key, enter) << c.typed;
    }
}

TEST_F(NumberEntry, BackspaceDoesNotGiveRightsBack) {
    // "1." Backspace: the point is gone for good, so "." is ignored.
    EXPECT_DOUBLE_EQ(enter_keys({'1', '.', bs, '.', '5', enter}, 1e9, -1e9), 15);
    // "1e" Backspace: no second exponent letter either.
    EXPECT_DOUBLE_EQ(enter_keys({'1', 'e', bs, 'e', '2', enter}, 1e9, -1e9), 12);
    // Backspace on an empty text does nothing.
    EXPECT_DOUBLE_EQ(enter_keys({bs, bs, '4', enter}, 1e9, -1e9), 4);
}

TEST_F(NumberEntry, EscapeClearsAndRestoresRights) {
    calculator().last_key = '1';
    m.screen.keys = {'2', esc};
    // No ending key is queued, so the exception leaves the field as it stood after Escape.
    EXPECT_THROW(enter_number(1600, 32.018, width, column, 6, show_highlighted), platform::keys_exhausted);
    EXPECT_EQ(field(), "           0");  // an empty entry shows as 0
    m.screen.keys.clear();
    // Zero is taken although the minimum is 32.018, because it means an empty field.
    EXPECT_EQ(enter_keys({'1', '2', esc, enter}, 1600, 32.018), 0.0);
    EXPECT_DOUBLE_EQ(enter_keys({'1', '.', 'e', esc, '-', '2', '.', '5', 'e', '1', enter}, 1e9, -1e9), -25);
}

TEST_F(NumberEntry, NegativeZeroIsStoredAsZero) {
    for (const char* typed : {"-0", "-0.0", "-0e5", "0"}) {
        double v = enter_text(typed, 1600, 32.018);
        EXPECT_EQ(v, 0.0) << typed;
        // -0.0 compares equal to 0.0, so only the sign bit shows whether the minus was removed.
        EXPECT_FALSE(std::signbit(v)) << typed;
    }
}

TEST_F(NumberEntry, EndingKeysAreLeftInLastKey) {
    EXPECT_DOUBLE_EQ(enter_keys({'7', tab}, 1e9, -1e9), 7);
    EXPECT_EQ(calculator().last_key, tab);
    EXPECT_DOUBLE_EQ(enter_keys({'8', 0, 80}, 1e9, -1e9), 8);  // Down arrow, zero then scan code
    EXPECT_EQ(calculator().last_key, down);
}

TEST_F(NumberEntry, FirstKeyShowsAtOnceAndFieldIsMarkedChanged) {
    calculator().last_key = '3';
    EXPECT_THROW(enter_number(1600, 32.018, width, column, 6, show_highlighted), platform::keys_exhausted);
    EXPECT_EQ(field(), "           3");
    EXPECT_EQ(m.screen.attr(column, 6), ui::make_attribute(0, 15));  // mode 5 colours
    // During typing the cursor is on the last cell, 31 + 12 - 1 = 42, and not in the middle of the
    // field.
    EXPECT_EQ(m.screen.cursor_x(), column + width - 1);
    EXPECT_TRUE(calculator().dataset.dataset_changed);
    EXPECT_EQ(m.screen.text(76, 1, 5), "Edit ");
}

TEST_F(NumberEntry, AcceptedEntryEndsReady) {
    EXPECT_DOUBLE_EQ(enter_text("212", 1600, 32.018), 212);
    EXPECT_EQ(m.screen.text(76, 1, 5), "Ready");
    EXPECT_EQ(redraws, 0);
}

// Limits of Temperature in F; the tolerance is 0.001 either side.
TEST_F(NumberEntry, LimitsWithTolerance) {
    struct limit_case {
        const char* typed;
        int error;  // 0 accepted
    };
    // 1600.0009 is below 1600.001 and passes, 1600.002 does not; 32.0175 is above 32.017 and
    // passes, 32.016 does not. Zero passes although it is below the minimum, and 1e999 overflows
    // to infinity, which is above the maximum.
    const limit_case cases[] = {
        {"1600.0009", 0}, {"1600.002", 102}, {"32.0175", 0}, {"32.016", 103},
        {"0", 0},         {"-40", 103},      {"1e999", 102},
    };
    for (const auto& c : cases) {
        m.screen.keys.clear();
        std::vector<int> keys(c.typed, c.typed + std::string(c.typed).size());
        keys.push_back(enter);
        if (c.error != 0) {
            // box closed by a key, which is not input; then a good value
            keys.insert(keys.end(), {'x', '9', '5', enter});
        }
        redraws = 0;
        SCOPED_TRACE(c.typed);
        double v = enter_keys(keys, 1600, 32.018);
        if (c.error == 0) {
            EXPECT_DOUBLE_EQ(v, std::strtod(c.typed, nullptr)) << c.typed;
            EXPECT_EQ(redraws, 0) << c.typed;
        } else {
            EXPECT_DOUBLE_EQ(v, 95) << c.typed;
            EXPECT_EQ(redraws, 1) << c.typed;
            EXPECT_EQ(m.screen.text(21, 19, 35), "The error message number is    " + std::to_string(c.error) + ".")
                << c.typed;
        }
    }
}

TEST_F(NumberEntry, LimitMessages) {
    // The space closes the box and Enter ends the next entry empty. The message shows five digits,
    // so the refused 1600.002 reads 1600, the same as the limit.
    enter_keys({'1', '6', '0', '0', '.', '0', '0', '2', enter, ' ', enter}, 1600, 32.018);
    EXPECT_EQ(m.screen.text(3, 17, 65), "Input number ==>               1600 <== exceeds max of       1600");
    enter_keys({'3', '2', '.', '0', '1', '6', enter, ' ', enter}, 1600, 32.018);
    EXPECT_EQ(m.screen.text(3, 17, 75),
              "Input number ==>             32.016 <== less than min of             32.018");
}

TEST_F(NumberEntry, ThirteenthCharacterGivesError101AndBoxAwayFromField) {
    struct placement {
        int field_row, box_top, box_bottom;
    };
    // Rows 12 and 13 are the turning point: up to 12 the box takes rows 15 to 21, from 13 on rows
    // 3 to 9, so it does not cover the field.
    for (auto p : {placement{6, 15, 21}, placement{12, 15, 21}, placement{13, 3, 9}, placement{18, 3, 9}}) {
        // A new backend gives a blank screen, so the checks of the rows around the box cannot meet
        // an earlier one.
        platform::scoped_memory_backend fresh;
        ui::screen().redraw_screen = &count_redraw;
        redraws = 0;
        std::string typed = "1234567890123";
        calculator().last_key = typed[0];
        for (std::size_t i = 1; i < typed.size(); ++i) fresh.screen.keys.push_back(typed[i]);
        // The 13th character has opened the box by now. x closes it, and the 4 starts from an
        // empty text, so the result is 4 alone.
        fresh.screen.keys.insert(fresh.screen.keys.end(), {'x', '4', enter});
        EXPECT_DOUBLE_EQ(enter_number(1e30, -1e30, width, column, p.field_row, show_highlighted), 4) << p.field_row;
        const auto& s = fresh.screen;
        EXPECT_EQ(redraws, 1);
        // Frame on the top and bottom rows of the box, the rows outside untouched.
        EXPECT_EQ(s.text(1, p.box_top, 1), "\xDA") << p.field_row;
        EXPECT_EQ(s.text(80, p.box_bottom, 1), "\xD9") << p.field_row;
        EXPECT_EQ(s.text(9, p.box_top, 7), " Error ") << p.field_row;
        EXPECT_EQ(s.row_text(p.box_top - 1), std::string(80, ' ')) << p.field_row;
        EXPECT_EQ(s.row_text(p.box_bottom + 1), std::string(80, ' ')) << p.field_row;
        EXPECT_EQ(s.text(3, p.box_top + 2, 74),
                  "Input number exceeds number of maximum allowable digits.  Please re-enter.");
        EXPECT_EQ(s.text(21, p.box_top + 4, 35), "The error message number is    101.");
        EXPECT_EQ(s.attr(40, p.box_top + 3), ui::make_attribute(0, 7));  // error colour
        // Twelve characters were fine: the field showed them before the error.
        EXPECT_EQ(s.text(column, p.field_row, width), "           4");
    }
}

TEST_F(NumberEntry, TwelveCharactersFit) {
    EXPECT_DOUBLE_EQ(enter_text("123456789012"), 123456789012.0);
    EXPECT_EQ(field(), "123456789012");
    EXPECT_EQ(redraws, 0);
}

}  // namespace
