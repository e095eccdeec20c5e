// Pressure from enthalpy and entropy: PHSD for superheated steam, PHSW for
// wet steam and liquid, phs choosing between them.
#include <gtest/gtest.h>

#include <cmath>

#include "engine/error.h"
#include "engine/phs.h"
#include "engine/saturation.h"
#include "engine/state.h"
#include "tests/support/engine_fixture.h"

using namespace engine;

namespace {

struct hs_state {
    const char* what;
    double p_psia, t_F, quality;
};

class PhsTest : public test_support::fresh_engine {
protected:
    // The pressure a solver found must give back h and s of the state
    // within the tolerances the solvers converge to.
    static void expect_reproduces(double (*solver)(double, double), const hs_state& c,
                                  double relative_p) {
        test_support::clear_record();
        const double h = property_from_ptx(c.p_psia, c.t_F, c.quality, code_enthalpy);
        const double s = property_from_ptx(c.p_psia, c.t_F, c.quality, code_entropy);
        ASSERT_EQ(calc_error.flag, 0);
        double p = solver(h, s);
        ASSERT_EQ(calc_error.flag, 0) << c.what << ": " << calc_error.line1 << " / "
                                      << calc_error.message_buffers[1];
        EXPECT_NEAR(p, c.p_psia, relative_p * c.p_psia) << c.what;
    }
};

TEST_F(PhsTest, SuperheatedSteam) {
    const hs_state cases[] = {
        {"1000 psia 1000 F", 1000, 1000, 100},
        {"14.696 psia 500 F", 14.696, 500, 100},
        {"3000 psia 1200 F", 3000, 1200, 100},
        {"0.5 psia 300 F", 0.5, 300, 100},
        // Its first PHSD trial lies above 6000 psia unless kept in range.
        {"4000 psia 800 F", 4000, 800, 100},
    };
    for (auto& c : cases) {
        expect_reproduces(PHSD, c, 2e-3);
        expect_reproduces(phs, c, 2e-3);
    }
}

TEST_F(PhsTest, WetSteamAndLiquid) {
    const hs_state cases[] = {
        {"100 psia quality 50", 100, Tsl(100), 50},
        {"14.696 psia quality 90", 14.696, Tsl(14.696), 90},
        {"1000 psia quality 10", 1000, Tsl(1000), 10},
        {"liquid 2000 psia 500 F", 2000, 500, 0},
        // The start fit runs away for this low entropy: PHSW starts from the
        // critical pressure instead.
        {"liquid 1000 psia 40 F", 1000, 40, 0},
        {"liquid 5000 psia 100 F", 5000, 100, 0},
    };
    for (auto& c : cases) {
        expect_reproduces(PHSW, c, 2e-3);
        expect_reproduces(phs, c, 2e-3);
    }
}

TEST_F(PhsTest, WetSteamNearTheCriticalPoint) {
    // A first trial exactly at the critical pressure would send TPSHVX after
    // a temperature just beyond its bracket.
    for (double t_F : {680.0, 690.0, 700.0}) {
        double slope = 0;
        hs_state c{"wet near critical", Psl(t_F, slope), t_F, 50};
        SCOPED_TRACE(t_F);
        expect_reproduces(phs, c, 2e-3);
    }
}

// Above 662 F the sub-region 3 equation goes on through the wet region, where
// its (v, T) can meet the h and s of wet steam: the driver must still find
// the wet state, not one near it (these came out up to 5 F and 1 % off).
TEST_F(PhsTest, WetSteamAbove662FIsFoundAtItsOwnTemperatureAndQuality) {
    for (double t_F : {664.0, 670.134, 680.0, 689.636, 700.036, 703.0}) {
        for (double quality : {14.0, 25.0, 31.0, 40.0, 60.0}) {
            double slope = 0;
            const double p = Psl(t_F, slope);
            const double h = property_from_ptx(p, t_F, quality, code_enthalpy);
            const double s = property_from_ptx(p, t_F, quality, code_entropy);
            SCOPED_TRACE(::testing::Message() << t_F << " F quality " << quality);
            const test_support::steam_values got = test_support::solved({.h = h, .s = s});
            ASSERT_TRUE(test_support::calculation_succeeded());
            EXPECT_NEAR(got.T, t_F, 1e-3);
            EXPECT_NEAR(got.X, quality, 1e-3);
        }
    }
}

// Wet steam of low quality lies just below the saturated liquid of the h-s
// plane, where the one-quality crossing also has a second root (quality
// below 0); wet steam between 2000 and 2650 psia lies where the line's top
// is bounded by a chord. Both must come out at their own state.
TEST_F(PhsTest, WetSteamNearTheLiquidLineAndBelowTheTopIsFoundAtItsOwnState) {
    const struct {
        double t_F, quality;
    } cases[] = {{40, 0.5}, {150, 1}, {300, 2}, {450, 1.5}, {600, 3}, {640, 30}, {650, 60}, {660, 85}};
    for (const auto& c : cases) {
        double slope = 0;
        const double p = Psl(c.t_F, slope);
        const double h = property_from_ptx(p, c.t_F, c.quality, code_enthalpy);
        const double s = property_from_ptx(p, c.t_F, c.quality, code_entropy);
        SCOPED_TRACE(::testing::Message() << c.t_F << " F quality " << c.quality);
        const test_support::steam_values got = test_support::solved({.h = h, .s = s});
        ASSERT_TRUE(test_support::calculation_succeeded());
        EXPECT_NEAR(got.T, c.t_F, 1e-6);
        EXPECT_NEAR(got.X, c.quality, 1e-6);
    }
}

// Liquid and steam a little off the saturation line (or the critical
// isotherm above the critical pressure) come back as the phase they are, at
// their own temperature, whether the side is told from the temperature's
// distance to the line, from the fitted saturated values or by the exact
// comparison: on both sides of 0.05 F, below and above 3050 psia (where the
// fitted saturated values end) and next to the critical point. (Liquid just
// below 662 F at 2398 psia is left out: its h and s are also those of a
// sub-region 3 state at 662.2 F, the other side of the formulation's seam.)
TEST_F(PhsTest, SinglePhaseNextToTheLineComesBackOnItsSide) {
    const double pressures_psia[] = {1, 100, 1000, 2300, 2900, 3100, 3200, 3300, 4500};
    const double offsets_F[] = {0.02, 0.04, 0.06, 0.5};
    for (const double p : pressures_psia) {
        const double t_line = p < 3208.23474 ? Tsl(p) : 705.47;
        for (const double offset : offsets_F) {
            for (const bool liquid : {true, false}) {
                const double t = liquid ? t_line - offset : t_line + offset;
                test_support::clear_record();
                const double quality = liquid ? 0 : 100;
                const double h = property_from_ptx(p, t, quality, code_enthalpy);
                const double s = property_from_ptx(p, t, quality, code_entropy);
                SCOPED_TRACE(::testing::Message() << p << " psia " << t << " F");
                const test_support::steam_values got = test_support::solved({.h = h, .s = s});
                ASSERT_TRUE(test_support::calculation_succeeded());
                EXPECT_EQ(got.X, quality);
                EXPECT_NEAR(got.T, t, 1e-6);
                EXPECT_NEAR(got.P, p, 1e-6 * p);
                // The saturation temperature of the pressure found, and the
                // state's distance from it.
                EXPECT_EQ(got.Tsat, got.P < 3208.23474 ? Tsl(got.P) : 705.47);
                EXPECT_EQ(liquid ? got.subcooling : got.superheat, liquid ? got.Tsat - got.T : got.T - got.Tsat);
            }
        }
    }
}

TEST_F(PhsTest, SlightlySuperheatedSteamFallsBackOnPhsw) {
    // PHSD's first trial for 217 F at 14.696 psia lies in the wet region,
    // where no steam has that enthalpy.
    const hs_state c{"14.696 psia 217 F", 14.696, 217, 100};
    const double h = property_from_ptx(c.p_psia, c.t_F, 100, code_enthalpy);
    const double s = property_from_ptx(c.p_psia, c.t_F, 100, code_entropy);
    PHSD(h, s);
    EXPECT_EQ(calc_error.flag, 1);  // what phs recovers from
    expect_reproduces(phs, c, 2e-3);
    EXPECT_EQ(calc_error.message_number, 0);
    EXPECT_STREQ(calc_error.message_buffers[0], "");
}

TEST_F(PhsTest, PairWithoutStateFails) {
    EXPECT_EQ(phs(1, 5), 0);
    EXPECT_EQ(calc_error.flag, 1);
    test_support::clear_record();
    EXPECT_EQ(PHSD(3000, 0.5), 0);
    EXPECT_EQ(calc_error.flag, 1);
}

TEST_F(PhsTest, NonFiniteInputsEnd) {
    for (double bad : {INFINITY, NAN}) {
        test_support::clear_record();
        EXPECT_EQ(phs(bad, 1.5), 0);
        test_support::clear_record();
        EXPECT_EQ(phs(1000, bad), 0);
    }
}

TEST_F(PhsTest, SetFlagShortCircuits) {
    calc_error.flag = 1;
    calc_error.message_number = 8;
    EXPECT_EQ(phs(1505, 1.653), 0);
    EXPECT_EQ(PHSD(1505, 1.653), 0);
    EXPECT_EQ(PHSW(500, 0.7), 0);
    EXPECT_EQ(calc_error.message_number, 8);
}

}  // namespace
