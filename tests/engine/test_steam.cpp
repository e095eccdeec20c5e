// The driver: which given values fix the state, what it completes, and how
// it reports what it cannot solve.
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "engine/error.h"
#include "engine/saturation.h"
#include "engine/state.h"
#include "engine/steam.h"
#include "engine/subregion1.h"
#include "engine/subregion2.h"
#include "tests/support/engine_fixture.h"

using namespace engine;
using namespace test_support;

namespace {

// Adds two checks of the outcome to fresh_engine. Both read calc_error, the record the engine
// shares between calls, so they speak of the latest run only and must come before anything else
// touches the record.
class SteamTest : public fresh_engine {
protected:
    void expect_solved() { EXPECT_TRUE(calculation_succeeded()); }
    // Matches the flag, the number and the full text of message 1, but not the routine name: the
    // same message can come from Steam itself or from the h-s search, and NotEnoughInput tells
    // these apart case by case.
    void expect_not_enough_input() {
        EXPECT_EQ(calc_error.flag, 1);
        EXPECT_EQ(calc_error.message_number, 1);
        EXPECT_STREQ(calc_error.line1,
                     "There is not enough input data specified to calculate the property(s).");
        EXPECT_STREQ(calc_error.line2,
                     "Or, the input data is not in range with itself.  At minimum, a temperature");
        EXPECT_STREQ(calc_error.line3,
                     "or pressure in the saturated steam or liquid region is required.");
    }
};

// Given values that fix a state, and what Steam completes from them. Values
// given beside the pair (v, h, s, superheat, subcooling from an earlier
// calculation) show what is overwritten and what is kept.
TEST_F(SteamTest, CompletesTheStateItsGivenValuesFix) {
    // A check with near carries its tolerance as a fourth value; the other comparisons take none.
    constexpr auto equal = compare::equal, double_equal = compare::double_equal,
                   near = compare::near, at_least = compare::at_least;
    using S = steam_values;
    // Pointers to members, so that a row can name the field to check as plain data. In the rows,
    // .T sets a given value while a bare T selects the completed field.
    constexpr auto T = &S::T, P = &S::P, X = &S::X, v = &S::v, h = &S::h, s = &S::s,
                   Tsat = &S::Tsat, Psat = &S::Psat, superheat = &S::superheat,
                   subcooling = &S::subcooling, viscosity = &S::viscosity;
    // The rows build pressures on both sides of the 0.01 % limit from this one: a factor of
    // 1.00009 or 0.99991 still counts as the saturation line, 1.00011 does not.
    const double p300 = saturation_pressure_psia(300);
    // Taken straight from sub-regions 1 and 2, so hf300 + 0.8 * (hg300 - hf300) has a quality of
    // 80 by construction. The row using it also gives X = 30, which has to lose against the
    // enthalpy.
    const double hf300 = SHVpt1(p300, 300, code_enthalpy), hg300 = SHVpt2(p300, 300, code_enthalpy);
    struct row {
        const char* what;
        // Fields left out keep their defaults, which Steam takes as not given. Designated
        // initializers must follow the declaration order of steam_values, or the row does not
        // compile.
        steam_values given;
        // The expected value is a number, or a function of the completed set where two completed
        // fields must agree with each other, such as Psat with P.
        std::vector<state_check> checks;
    };
    const row rows[] = {
        {"temperature alone is saturated liquid",
         {.T = 212, .superheat = 9, .subcooling = 9},
         {{P, double_equal, saturation_pressure_psia(212)},
          {P, near, 14.696, 0.001},
          {X, equal, 0},
          {Tsat, near, 212, 1e-4},
          {Psat, double_equal, [](const S& r) { return r.P; }},
          {superheat, equal, 0},
          {subcooling, equal, 0},
          {v, near, 0.016719, 5e-6},
          {h, near, 180.17, 0.01},
          {s, near, 0.3121, 1e-4},
          {viscosity, near, 5.8925e-6, 0.001e-6}}},
        {"temperature with quality 100 is saturated vapour",
         {.T = 212, .X = 100},
         {{X, equal, 100},
          {v, near, 26.799, 0.001},
          {h, near, 1150.48, 0.01},
          {s, near, 1.7568, 1e-4},
          {superheat, equal, 0},  // T - Tsat is below 0.0001 F
          {subcooling, equal, 0},
          {viscosity, near, 2.5638e-7, 0.001e-7}}},
        {"pressure alone is saturated at its temperature",
         {.P = 14.696, .X = 50},
         {{T, double_equal, Tsl(14.696)},
          {Tsat, double_equal, [](const S& r) { return r.T; }},
          {X, equal, 50},
          {h, near, (180.17 + 1150.48) / 2, 0.02},
          {superheat, equal, 0},
          {subcooling, equal, 0}}},
        {"compressed liquid overwrites the given volume, enthalpy and entropy",
         {.T = 100, .P = 1000, .v = 5, .h = 5, .s = 5},
         {{X, equal, 0},
          {v, double_equal, SHVpt1(1000, 100, code_volume)},
          {h, double_equal, SHVpt1(1000, 100, code_enthalpy)},
          {s, double_equal, SHVpt1(1000, 100, code_entropy)},
          {Tsat, double_equal, Tsl(1000)},
          {subcooling, double_equal, [](const S& r) { return r.Tsat - 100; }},
          {superheat, equal, 0}}},
        {"a pressure within 0.01 % of the saturation line is dropped; the given quality stands",
         {.T = 300, .P = p300 * (1 + 0.00009), .X = 30},
         {{P, double_equal, p300}, {X, equal, 30}, {superheat, equal, 0}, {subcooling, equal, 0}}},
        {"a pressure within 0.01 % of the line with an enthalpy: the quality comes from it",
         {.T = 300, .P = p300 * (1 - 0.00009), .X = 30, .h = hf300 + 0.8 * (hg300 - hf300)},
         {{P, double_equal, p300}, {X, near, 80, 1e-9}}},
        {"just outside 0.01 % of the line the pair is a single-phase state",
         {.T = 300, .P = p300 * (1 + 0.00011), .X = 30},
         {{P, double_equal, p300 * (1 + 0.00011)}, {X, equal, 0}}},
        {"temperature, enthalpy and entropy recompute the entropy",
         {.T = 400, .h = SHVpt2(100, 400, code_enthalpy), .s = 1.0},  // s: not this state's
         {{P, near, 100, 100 * 1e-3},
          {X, equal, 100},
          {h, double_equal, SHVpt2(100, 400, code_enthalpy)},  // kept
          {s, near, SHVpt2(100, 400, code_entropy), 1e-4}}},
        {"enthalpy and entropy alone",
         {.h = SHVpt2(1000, 1000, code_enthalpy), .s = SHVpt2(1000, 1000, code_entropy)},
         {{P, near, 1000, 1},
          {T, near, 1000, 0.1},
          {X, equal, 100},
          {Tsat, double_equal, [](const S& r) { return Tsl(r.P); }},
          {superheat, near, [](const S& r) { return r.T - r.Tsat; }, 1e-9}}},
        // 0.08865 psia lies within 0.01 % of Psl(32.018), so the raised
        // pressure is dropped and the set ends on the saturation pressure.
        {"lowest temperature and pressure are raised and written back",
         {.T = 20, .P = 0.05},
         {{T, equal, 32.018},
          {P, double_equal, saturation_pressure_psia(32.018)},
          {P, near, 0.0886535, 1e-7},
          {X, equal, 0},
          {Tsat, at_least, 32.018},
          {subcooling, equal, 0}}},
        // Raised alone, each one is the value the set holds afterwards.
        {"lowest temperature raised alone", {.T = 20, .P = 100}, {{T, equal, 32.018}}},
        {"lowest pressure raised alone", {.P = 0.01}, {{P, equal, 0.08865}, {T, at_least, 32.018}}},
        // Below 0.25 psia the liquid's volume has no fitted value; a small
        // volume there is still wet steam at the temperature or pressure given.
        {"temperature and a wet volume at 49.62 F",
         {.T = 49.6203, .v = 0.662026},
         {{P, double_equal, saturation_pressure_psia(49.6203)}, {X, near, 0.0373881, 1e-6}}},
        {"pressure and a wet volume at 0.1 psia",
         {.P = 0.1, .v = 0.5},
         {{T, double_equal, Tsl(0.1)}, {X, near, 0.016431, 1e-5}}},
        {"wet steam has neither superheat nor subcooling",
         {.T = 300, .X = 50, .superheat = 7, .subcooling = 7},
         {{superheat, equal, 0}, {subcooling, equal, 0}}},
        {"above the critical temperature and pressure",
         {.T = 800, .P = 4000},
         {{X, equal, 100},
          {Tsat, equal, 705.47},
          {Psat, equal, 0},
          {superheat, near, 800 - 705.47, 1e-9},
          {subcooling, equal, 0}}},
        {"above the critical temperature, below the critical pressure",
         {.T = 800, .P = 1000},
         {{X, equal, 100},
          {Tsat, double_equal, Tsl(1000)},
          {Psat, equal, 0},
          {superheat, near, [](const S& r) { return 800 - r.Tsat; }, 1e-9}}},
    };
    for (const row& r : rows) {
        SCOPED_TRACE(r.what);
        // The row is const and stays as given; the completed set is a separate value.
        const steam_values completed = solved(r.given);
        expect_solved();
        expect_state(completed, r.checks);
    }
}

// No case holds a pair that leads to a state. At 4000 psia or 800 F there is no saturation line to
// fall back on, the computed values never serve as input, and v with h is not a pair Steam solves.
// The h-s pair does start a search and ends in the same message, so only the routine name shows
// how far it got.
TEST_F(SteamTest, NotEnoughInput) {
    struct {
        const char* what;
        steam_values values;
        const char* routine;  // "xpshv" once PHSW has run
    } cases[] = {
        {"nothing", {}, "Steam"},
        {"pressure above critical", {.P = 4000}, "Steam"},
        {"temperature above critical", {.T = 800}, "Steam"},
        {"only the computed ones",
         {.Tsat = 212, .Psat = 14.696, .superheat = 5, .subcooling = 5, .viscosity = 1e-6},
         "Steam"},
        {"volume alone", {.v = 1.0}, "Steam"},
        {"enthalpy and volume", {.v = 1.0, .h = 1000}, "Steam"},
        {"h-s pair that no state has", {.h = 1, .s = 5}, "xpshv"},
        {"negative values are absent", {.T = -212, .P = -14.696, .v = -1, .h = -180, .s = -0.3},
         "Steam"},
    };
    // Not const, because run_steam writes its results into the set it is given.
    for (auto& c : cases) {
        SCOPED_TRACE(c.what);
        // The h-s case leaves xpshv as the routine name and the case after it expects Steam, so no
        // case may start from the record of the one before.
        clear_record();
        run_steam(c.values);
        expect_not_enough_input();
        EXPECT_STREQ(calc_error.routine, c.routine);
    }
}

TEST_F(SteamTest, CriticalVelocityAndViscosityDetail) {
    steam_values s;
    s.T = 212;
    s.critical_velocity = 123.5;
    // Far from any real viscosity in these units, so a value computed at detail level 0 would show
    // at once.
    s.viscosity = 42;
    run_steam(s, 0);
    expect_solved();
    EXPECT_EQ(s.critical_velocity, 123.5);
    EXPECT_EQ(s.viscosity, 42);  // detail level 0: not computed
    // Runs on the set the first call completed, so T now comes with its own P, v, h and s. It must
    // still be saturated liquid at 212 F, whose viscosity is the one expected below.
    run_steam(s, 1);
    EXPECT_EQ(s.critical_velocity, 123.5);
    EXPECT_NEAR(s.viscosity, 5.8925e-6, 0.001e-6);
}

TEST_F(SteamTest, RoutineNameIsRestoredOnlyAfterSuccess) {
    // Stands for the name a caller has put in the record before calling Steam.
    calc_error.routine = "calculate_quellor_properties";
    steam_values ok;
    ok.P = 100;
    ok.h = 1200;  // runs xpshv, which sets its own name
    run_steam(ok);
    expect_solved();
    EXPECT_STREQ(calc_error.routine, "calculate_quellor_properties");

    calc_error.routine = "calculate_quellor_properties";
    steam_values bad;
    // Above 705.47 F a temperature alone has no saturation pressure, so this fails with message 1
    // and the name of the failing routine stays in place of the caller's.
    bad.T = 900;
    run_steam(bad);
    EXPECT_EQ(calc_error.message_number, 1);
    EXPECT_STREQ(calc_error.routine, "Steam");
}

TEST_F(SteamTest, FailureInThePressureStageLeavesZerosAndEarlierValues) {
    // Steam at 100 psia cannot have 1e6 cuft/lbm below 1600 F.
    steam_values s;
    s.P = 100;
    s.v = 1e6;
    // With 100 psia this enthalpy would solve by itself, as in
    // RoutineNameIsRestoredOnlyAfterSuccess. The failure therefore shows that the volume is taken
    // first and that the enthalpy is no second try.
    s.h = 1200;
    s.superheat = 7;
    s.viscosity = 3e-7;
    run_steam(s);
    EXPECT_EQ(calc_error.flag, 1);
    EXPECT_EQ(calc_error.message_number, 14);
    // The text names the routine whose iteration gave up, while the routine field holds xpshv, so
    // the two differ on purpose.
    EXPECT_STREQ(calc_error.line1, "TPSHVX - 100 iteration maximum limit exceeded");
    EXPECT_STREQ(calc_error.routine, "xpshv");
    EXPECT_EQ(s.X, 100);
    EXPECT_EQ(s.T, 0);
    // The volume that fixed the search is kept, whereas the given enthalpy is replaced by 0 along
    // with T and s.
    EXPECT_EQ(s.v, 1e6);
    EXPECT_EQ(s.h, 0);
    EXPECT_EQ(s.s, 0);
    // A successful run would overwrite superheat and viscosity; here they keep the values given,
    // because the run ends before the stage that computes them.
    EXPECT_EQ(s.superheat, 7);
    EXPECT_EQ(s.viscosity, 3e-7);
}

TEST_F(SteamTest, ResetsAnEarlierErrorAtEntry) {
    // A failure left by an earlier calculation. It has to go before any evaluation, since a flag
    // that is already set makes a sub-region return 0 at once.
    calc_error.flag = 1;
    calc_error.message_number = 9;
    steam_values s;
    s.T = 212;
    run_steam(s);
    expect_solved();
    EXPECT_EQ(calc_error.message_number, 0);
    EXPECT_STREQ(calc_error.line1, "");
}

TEST_F(SteamTest, SaturatedQualityIsKeptWithin0To100) {
    // The state routine mixes only qualities of 0..100; an absent quality is
    // saturated liquid, and more than 100 % is taken as vapour.
    struct {
        // NAN needs its own case because every ordered comparison with it is false: a clamp
        // testing only x < 0 and x > 100 would let it through.
        double given, kept;
    } cases[] = {{-5, 0}, {NAN, 0}, {150, 100}, {1e300, 100}, {37.5, 37.5}};
    for (auto& c : cases) {
        SCOPED_TRACE(c.given);
        steam_values t;
        t.T = 212;
        t.X = c.given;
        run_steam(t);
        expect_solved();
        EXPECT_EQ(t.X, c.kept);
        // A NAN quality would spread through the mixing f + x / 100 * (g - f) into all three
        // values. 1e300 could still give finite ones, which is why the kept quality is compared as
        // well.
        EXPECT_TRUE(std::isfinite(t.v) && std::isfinite(t.h) && std::isfinite(t.s));
        // The same qualities again with the saturation line entered by pressure, so the limits are
        // tested for both ways of giving a saturated state.
        steam_values p;
        p.P = 14.696;
        p.X = c.given;
        run_steam(p);
        expect_solved();
        EXPECT_EQ(p.X, c.kept);
    }
}

}  // namespace
