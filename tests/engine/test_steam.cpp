// The driver: which given values fix the state, what it completes, and how
// it reports what it cannot solve.
#include <gtest/gtest.h>

#include <cmath>

#include "engine/error.h"
#include "engine/saturation.h"
#include "engine/state.h"
#include "engine/steam.h"
#include "engine/subregion1.h"
#include "engine/subregion2.h"
#include "steam_case.h"

using namespace engine;
using engine_test::clear_record;
using engine_test::run_steam;
using engine_test::steam_values;

namespace {

double psl(double t_F) {
    double slope = 0;
    return Psl(t_F, slope);
}

class SteamTest : public ::testing::Test {
protected:
    void SetUp() override { clear_record(); }
    void expect_solved() {
        ASSERT_EQ(calc_error.flag, 0) << calc_error.line1 << " / " << calc_error.line2;
    }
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

TEST_F(SteamTest, TemperatureAloneIsSaturatedLiquid) {
    steam_values s;
    s.T = 212;
    s.superheat = 9;  // from an earlier calculation: overwritten
    s.subcooling = 9;
    run_steam(s);
    expect_solved();
    EXPECT_DOUBLE_EQ(s.P, psl(212));
    EXPECT_NEAR(s.P, 14.696, 0.001);
    EXPECT_EQ(s.X, 0);
    EXPECT_NEAR(s.Tsat, 212, 1e-4);
    EXPECT_DOUBLE_EQ(s.Psat, s.P);
    EXPECT_EQ(s.superheat, 0);
    EXPECT_EQ(s.subcooling, 0);
    EXPECT_NEAR(s.v, 0.016719, 5e-6);
    EXPECT_NEAR(s.h, 180.17, 0.01);
    EXPECT_NEAR(s.s, 0.3121, 1e-4);
    EXPECT_NEAR(s.viscosity, 5.8925e-6, 0.001e-6);
}

TEST_F(SteamTest, TemperatureWithQuality100IsSaturatedVapour) {
    steam_values s;
    s.T = 212;
    s.X = 100;
    run_steam(s);
    expect_solved();
    EXPECT_EQ(s.X, 100);
    EXPECT_NEAR(s.v, 26.799, 0.001);
    EXPECT_NEAR(s.h, 1150.48, 0.01);
    EXPECT_NEAR(s.s, 1.7568, 1e-4);
    EXPECT_EQ(s.superheat, 0);  // T - Tsat is below 0.0001 F
    EXPECT_EQ(s.subcooling, 0);
    EXPECT_NEAR(s.viscosity, 2.5638e-7, 0.001e-7);
}

TEST_F(SteamTest, PressureAloneIsSaturatedAtItsTemperature) {
    steam_values s;
    s.P = 14.696;
    s.X = 50;
    run_steam(s);
    expect_solved();
    EXPECT_DOUBLE_EQ(s.T, Tsl(14.696));
    EXPECT_DOUBLE_EQ(s.Tsat, s.T);
    EXPECT_EQ(s.X, 50);
    EXPECT_NEAR(s.h, (180.17 + 1150.48) / 2, 0.02);
    EXPECT_EQ(s.superheat, 0);
    EXPECT_EQ(s.subcooling, 0);
}

TEST_F(SteamTest, CompressedLiquidOverwritesGivenVolumeEnthalpyAndEntropy) {
    steam_values s;
    s.T = 100;
    s.P = 1000;
    s.v = s.h = s.s = 5;
    run_steam(s);
    expect_solved();
    EXPECT_EQ(s.X, 0);
    EXPECT_DOUBLE_EQ(s.v, SHVpt1(1000, 100, code_volume));
    EXPECT_DOUBLE_EQ(s.h, SHVpt1(1000, 100, code_enthalpy));
    EXPECT_DOUBLE_EQ(s.s, SHVpt1(1000, 100, code_entropy));
    EXPECT_DOUBLE_EQ(s.Tsat, Tsl(1000));
    EXPECT_DOUBLE_EQ(s.subcooling, s.Tsat - 100);
    EXPECT_EQ(s.superheat, 0);
}

TEST_F(SteamTest, PressureOnTheSaturationLineIsDropped) {
    const double p_sat = psl(300);
    steam_values s;
    s.T = 300;
    s.P = p_sat * (1 + 0.00009);
    s.X = 30;
    run_steam(s);
    expect_solved();
    EXPECT_DOUBLE_EQ(s.P, p_sat);
    EXPECT_EQ(s.X, 30);  // the input quality stands
    EXPECT_EQ(s.superheat, 0);
    EXPECT_EQ(s.subcooling, 0);

    // With an enthalpy as well, the quality comes from it.
    const double hf = SHVpt1(p_sat, 300, code_enthalpy), hg = SHVpt2(p_sat, 300, code_enthalpy);
    steam_values w;
    w.T = 300;
    w.P = p_sat * (1 - 0.00009);
    w.X = 30;
    w.h = hf + 0.8 * (hg - hf);
    run_steam(w);
    expect_solved();
    EXPECT_DOUBLE_EQ(w.P, p_sat);
    EXPECT_NEAR(w.X, 80, 1e-9);

    // Just outside 0.01 % the pair is a single-phase state.
    steam_values c;
    c.T = 300;
    c.P = p_sat * (1 + 0.00011);
    c.X = 30;
    run_steam(c);
    expect_solved();
    EXPECT_DOUBLE_EQ(c.P, p_sat * (1 + 0.00011));
    EXPECT_EQ(c.X, 0);
}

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
    for (auto& c : cases) {
        SCOPED_TRACE(c.what);
        clear_record();
        run_steam(c.values);
        expect_not_enough_input();
        EXPECT_STREQ(calc_error.routine, c.routine);
    }
}

TEST_F(SteamTest, TemperatureEnthalpyAndEntropyRecomputeTheEntropy) {
    steam_values s;
    s.T = 400;
    s.h = SHVpt2(100, 400, code_enthalpy);
    s.s = 1.0;  // not this state's entropy
    run_steam(s);
    expect_solved();
    EXPECT_NEAR(s.P, 100, 100 * 1e-3);
    EXPECT_EQ(s.X, 100);
    EXPECT_DOUBLE_EQ(s.h, SHVpt2(100, 400, code_enthalpy));  // kept
    EXPECT_NEAR(s.s, SHVpt2(100, 400, code_entropy), 1e-4);
}

TEST_F(SteamTest, EnthalpyAndEntropyAlone) {
    steam_values s;
    s.h = SHVpt2(1000, 1000, code_enthalpy);
    s.s = SHVpt2(1000, 1000, code_entropy);
    run_steam(s);
    expect_solved();
    EXPECT_NEAR(s.P, 1000, 1);
    EXPECT_NEAR(s.T, 1000, 0.1);
    EXPECT_EQ(s.X, 100);
    EXPECT_DOUBLE_EQ(s.Tsat, Tsl(s.P));
    EXPECT_NEAR(s.superheat, s.T - s.Tsat, 1e-9);
}

TEST_F(SteamTest, LowestTemperatureAndPressureAreRaisedAndWrittenBack) {
    // 0.08865 psia lies within 0.01 % of Psl(32.018), so the raised pressure
    // is dropped and the set ends on the saturation pressure.
    steam_values s;
    s.T = 20;
    s.P = 0.05;
    run_steam(s);
    expect_solved();
    EXPECT_EQ(s.T, 32.018);
    EXPECT_DOUBLE_EQ(s.P, psl(32.018));
    EXPECT_NEAR(s.P, 0.0886535, 1e-7);
    EXPECT_EQ(s.X, 0);
    EXPECT_GE(s.Tsat, 32.018);
    EXPECT_EQ(s.subcooling, 0);

    // Raised alone, each one is the value the set holds afterwards.
    steam_values t;
    t.T = 20;
    t.P = 100;
    run_steam(t);
    expect_solved();
    EXPECT_EQ(t.T, 32.018);
    steam_values p;
    p.P = 0.01;
    run_steam(p);
    expect_solved();
    EXPECT_EQ(p.P, 0.08865);
    EXPECT_GE(p.T, 32.018);
}

TEST_F(SteamTest, WetSteamHasNeitherSuperheatNorSubcooling) {
    steam_values s;
    s.T = 300;
    s.X = 50;
    s.superheat = s.subcooling = 7;
    run_steam(s);
    expect_solved();
    EXPECT_EQ(s.superheat, 0);
    EXPECT_EQ(s.subcooling, 0);
}

TEST_F(SteamTest, AboveTheCriticalTemperature) {
    steam_values high;
    high.T = 800;
    high.P = 4000;
    run_steam(high);
    expect_solved();
    EXPECT_EQ(high.X, 100);
    EXPECT_EQ(high.Tsat, 705.47);
    EXPECT_EQ(high.Psat, 0);
    EXPECT_NEAR(high.superheat, 800 - 705.47, 1e-9);
    EXPECT_EQ(high.subcooling, 0);

    steam_values low;
    low.T = 800;
    low.P = 1000;
    run_steam(low);
    expect_solved();
    EXPECT_EQ(low.X, 100);
    EXPECT_DOUBLE_EQ(low.Tsat, Tsl(1000));
    EXPECT_EQ(low.Psat, 0);
    EXPECT_NEAR(low.superheat, 800 - low.Tsat, 1e-9);
}

TEST_F(SteamTest, CriticalVelocityAndViscosityDetail) {
    steam_values s;
    s.T = 212;
    s.critical_velocity = 123.5;
    s.viscosity = 42;
    run_steam(s, 0);
    expect_solved();
    EXPECT_EQ(s.critical_velocity, 123.5);
    EXPECT_EQ(s.viscosity, 42);  // detail level 0: not computed
    run_steam(s, 1);
    EXPECT_EQ(s.critical_velocity, 123.5);
    EXPECT_NEAR(s.viscosity, 5.8925e-6, 0.001e-6);
}

TEST_F(SteamTest, RoutineNameIsRestoredOnlyAfterSuccess) {
    calc_error.routine = "calculate_quellor_properties";
    steam_values ok;
    ok.P = 100;
    ok.h = 1200;  // runs xpshv, which sets its own name
    run_steam(ok);
    expect_solved();
    EXPECT_STREQ(calc_error.routine, "calculate_quellor_properties");

    calc_error.routine = "calculate_quellor_properties";
    steam_values bad;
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
    s.h = 1200;
    s.superheat = 7;
    s.viscosity = 3e-7;
    run_steam(s);
    EXPECT_EQ(calc_error.flag, 1);
    EXPECT_EQ(calc_error.message_number, 14);
    EXPECT_STREQ(calc_error.line1, "TPSHVX - 100 iteration maximum limit exceeded");
    EXPECT_STREQ(calc_error.routine, "xpshv");
    EXPECT_EQ(s.X, 100);
    EXPECT_EQ(s.T, 0);
    EXPECT_EQ(s.v, 1e6);
    EXPECT_EQ(s.h, 0);
    EXPECT_EQ(s.s, 0);
    EXPECT_EQ(s.superheat, 7);
    EXPECT_EQ(s.viscosity, 3e-7);
}

TEST_F(SteamTest, ResetsAnEarlierErrorAtEntry) {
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
        EXPECT_TRUE(std::isfinite(t.v) && std::isfinite(t.h) && std::isfinite(t.s));
        steam_values p;
        p.P = 14.696;
        p.X = c.given;
        run_steam(p);
        expect_solved();
        EXPECT_EQ(p.X, c.kept);
    }
}

}  // namespace
