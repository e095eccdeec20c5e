// The engine tests' fixture: every test starts as the driver starts a
// calculation (a clean error record, no cached volumes), and the checks they
// share: did Steam solve, and does a completed state hold what a table of
// expected values says.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <limits>
#include <string>
#include <type_traits>
#include <vector>

#include "engine/error.h"
#include "engine/subregion3.h"
#include "tests/support/steam_values.h"

namespace test_support {

inline constexpr double not_a_number = std::numeric_limits<double>::quiet_NaN();
inline constexpr double infinity = std::numeric_limits<double>::infinity();

struct fresh_engine : ::testing::Test {
    void SetUp() override {
        clear_record();
        engine::reset_vptx3_state();
    }
    void TearDown() override {
        engine::reset_calc_error();
        engine::reset_vptx3_state();
    }
    static std::string message(int index = 0) { return engine::calc_error.message_buffers[index]; }
};

// The last calculation left no error; else the record's first two lines.
inline ::testing::AssertionResult calculation_succeeded() {
    if (engine::calc_error.flag == 0) return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure()
           << "message " << engine::calc_error.message_number << ": " << engine::calc_error.line1
           << " / " << engine::calc_error.line2;
}

// Steam on the given values from a clean record (it drops the cached volumes
// itself): the completed values; calculation_succeeded() tells how it went.
inline steam_values solved(steam_values given, std::int16_t detail_level = 1) {
    clear_record();
    run_steam(given, detail_level);
    return given;
}

// One expected value of a completed state, compared as the gtest macro of
// the same name compares.
enum class compare { equal, double_equal, near, at_least };

// What a check compares with: a number, or a value of the completed state
// itself (Psat with P, the subcooling with Tsat - T, ...).
struct expected_value {
    using of_state = double (*)(const steam_values&);
    expected_value(double value) : value(value) {}
    template <typename F>
        requires std::is_convertible_v<F, of_state>
    expected_value(F of) : of(of) {}
    double at(const steam_values& s) const { return of ? of(s) : value; }

    double value = 0;
    of_state of = nullptr;
};

struct state_check {
    double steam_values::*field;
    compare how;
    expected_value expected;
    double tolerance = 0;  // for near
};

inline const char* field_name(double steam_values::*field) {
    struct named {
        double steam_values::*field;
        const char* name;
    };
    static const named names[] = {
        {&steam_values::T, "T"},
        {&steam_values::P, "P"},
        {&steam_values::X, "X"},
        {&steam_values::v, "v"},
        {&steam_values::h, "h"},
        {&steam_values::s, "s"},
        {&steam_values::Tsat, "Tsat"},
        {&steam_values::Psat, "Psat"},
        {&steam_values::superheat, "superheat"},
        {&steam_values::subcooling, "subcooling"},
        {&steam_values::viscosity, "viscosity"},
        {&steam_values::critical_velocity, "critical_velocity"},
    };
    for (const named& n : names)
        if (n.field == field) return n.name;
    return "?";
}

inline void expect_state(const steam_values& s, const std::vector<state_check>& checks) {
    for (const state_check& c : checks) {
        SCOPED_TRACE(field_name(c.field));
        const double actual = s.*c.field, expected = c.expected.at(s);
        switch (c.how) {
        case compare::equal: EXPECT_EQ(actual, expected); break;
        case compare::double_equal: EXPECT_DOUBLE_EQ(actual, expected); break;
        case compare::near: EXPECT_NEAR(actual, expected, c.tolerance); break;
        case compare::at_least: EXPECT_GE(actual, expected); break;
        }
    }
}

}  // namespace test_support
