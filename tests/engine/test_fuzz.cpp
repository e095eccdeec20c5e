// Random values in every argument of Steam: each call ends with a completed
// state or an error in the record, and never leaves a value without a number.
#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <cstring>
#include <random>

#include "engine/error.h"
#include "tests/support/engine_fixture.h"

using engine::calc_error;
using test_support::steam_values;

namespace {

struct fuzz_source {
    std::mt19937_64 random{20260222};

    double uniform(double low, double high) {
        return std::uniform_real_distribution<double>(low, high)(random);
    }
    double decade(double low_exponent, double high_exponent) {
        return std::pow(10.0, uniform(low_exponent, high_exponent));
    }

    // One argument: absent, negative, tiny, in the property's range, huge, or
    // just beyond the range; low and high are the property's range.
    double value(double low, double high) {
        switch (std::uniform_int_distribution<int>(0, 6)(random)) {
            case 0: return 0;
            case 1: return -decade(-3, 6);
            case 2: return decade(-300, -6);
            case 3:
            case 4: return low > 0 ? std::exp(uniform(std::log(low), std::log(high)))
                                   : uniform(low, high);
            case 5: return decade(4, 300);
            default: return uniform(0, 1) < 0.5 ? high * uniform(1, 1.1) : low * uniform(0.5, 1);
        }
    }
};

// The twelve values with the range each one is drawn from.
constexpr std::array<std::array<double, 2>, 12> ranges = {{
    {32.018, 1600},      // T
    {0.08865, 6000},     // P
    {0, 100},            // X
    {0.0155, 3500},      // v
    {1e-3, 1900},        // h
    {1e-3, 2.6},         // s
    {32.018, 705.47},    // Tsat
    {0.08865, 3208.23},  // Psat
    {0, 1000},           // superheat
    {0, 700},            // subcooling
    {1e-8, 1e-4},        // viscosity
    {0, 3000},           // critical velocity
}};

double* slot(steam_values& s, std::size_t i) {
    double* all[] = {&s.T,    &s.P,         &s.X,          &s.v,        &s.h,
                     &s.s,    &s.Tsat,      &s.Psat,       &s.superheat, &s.subcooling,
                     &s.viscosity, &s.critical_velocity};
    return all[i];
}

// A value the call wrote must be a number; one it did not touch may be
// whatever was given (NaN or infinity among them).
void expect_finite_or_untouched(const steam_values& before, steam_values& after, int call) {
    steam_values copy = before;
    for (std::size_t i = 0; i < ranges.size(); ++i) {
        double b = *slot(copy, i), a = *slot(after, i);
        bool untouched = std::memcmp(&a, &b, sizeof a) == 0;
        EXPECT_TRUE(std::isfinite(a) || untouched) << "call " << call << " value " << i << " = " << a;
    }
}

void expect_ended_cleanly(const steam_values& s, int call) {
    if (calc_error.flag == 0) {
        EXPECT_EQ(calc_error.message_number, 0) << "call " << call;
        EXPECT_GT(s.T, 0) << "call " << call;
        EXPECT_GT(s.P, 0) << "call " << call;
        EXPECT_TRUE(s.X >= 0 && s.X <= 100) << "call " << call << " X " << s.X;
        for (double value : {s.T, s.P, s.X, s.v, s.h, s.s, s.Tsat, s.Psat, s.superheat, s.subcooling})
            EXPECT_TRUE(std::isfinite(value)) << "call " << call;
    } else {
        EXPECT_EQ(calc_error.flag, 1) << "call " << call;
        const int n = calc_error.message_number;
        EXPECT_TRUE(n == 1 || (n >= 3 && n <= 14)) << "call " << call << " message " << n;
        EXPECT_GT(std::strlen(calc_error.line1), 0u) << "call " << call;
        EXPECT_LE(std::strlen(calc_error.line1), 80u) << "call " << call;
    }
}

TEST(SteamFuzz, RandomValuesEndCompletedOrWithAnError) {
    fuzz_source source;
    int completed = 0;
    for (int call = 0; call < 20000; ++call) {
        steam_values s;
        for (std::size_t i = 0; i < ranges.size(); ++i)
            *slot(s, i) = source.value(ranges[i][0], ranges[i][1]);
        // Mostly the inputs of one of the driver's rows, as a user gives them:
        // the other state values absent (0 or negative), now and then given.
        static constexpr int rows[][2] = {{0, 1}, {0, 3}, {0, 4}, {0, 5}, {0, -1},
                                          {1, 3}, {1, 4}, {1, 5}, {1, -1}, {4, 5}};
        const auto& row = rows[call % std::size(rows)];
        if (call % 5 != 4)
            for (int i : {0, 1, 3, 4, 5})
                if (i != row[0] && i != row[1] && source.uniform(0, 1) < 0.8)
                    *slot(s, i) = source.uniform(0, 1) < 0.5 ? 0.0 : -source.decade(-3, 3);
        const steam_values before = s;
        const auto detail = static_cast<std::int16_t>(call % 3 - 1);
        test_support::clear_record();
        test_support::run_steam(s, detail);
        expect_finite_or_untouched(before, s, call);
        expect_ended_cleanly(s, call);
        if (calc_error.flag == 0) ++completed;
        if (::testing::Test::HasFailure()) break;
    }
    // The mix must reach the solvers, not only the input checks.
    EXPECT_GT(completed, 1000);
}

TEST(SteamFuzz, NonFiniteValuesAreNeverWrittenBack) {
    fuzz_source source;
    const double specials[] = {NAN, INFINITY, -INFINITY};
    for (int call = 0; call < 3000; ++call) {
        steam_values s;
        for (std::size_t i = 0; i < ranges.size(); ++i)
            *slot(s, i) = source.uniform(0, 1) < 0.3 ? specials[call % 3]
                                                     : source.value(ranges[i][0], ranges[i][1]);
        const steam_values before = s;
        test_support::clear_record();
        test_support::run_steam(s, 1);
        expect_finite_or_untouched(before, s, call);
        expect_ended_cleanly(s, call);
        if (::testing::Test::HasFailure()) break;
    }
}

}  // namespace
