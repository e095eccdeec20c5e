// Quality from a partly known state: which side of the saturation line, and
// how wet.
#include <gtest/gtest.h>

#include <limits>

#include "engine/error.h"
#include "engine/quality.h"
#include "engine/saturation.h"
#include "engine/state.h"
#include "engine/subregion3.h"
#include "tests/support/engine_fixture.h"

using namespace engine;

namespace {

using QualityTest = test_support::fresh_engine;

TEST_F(QualityTest, XptSidesOfTheLine) {
    struct {
        double p_psia, t_F, quality;
    } cases[] = {
        {100, 706, 100},     {6000, 1000, 100},  // above the critical temperature: vapour
        {3300, 705.47, 0},   {3300, 400, 0},      // above the critical pressure: liquid
        {14.696, 211, 0},    {14.696, 213, 100},  // either side of Tsl(14.696)
        {1000, 500, 0},      {1000, 600, 100},
    };
    for (auto& c : cases) {
        SCOPED_TRACE(::testing::Message() << c.p_psia << " psia " << c.t_F << " F");
        EXPECT_EQ(xpt(c.p_psia, c.t_F), c.quality);
    }
    EXPECT_EQ(calc_error.flag, 0);
}

// Saturated liquid and vapour values at 100 psia, from the state routine.
struct saturated_pair {
    double p_psia = 100, t_F = Tsl(100);
    double liquid(property_code code) const { return property_from_ptx(p_psia, t_F, 0, code); }
    double vapour(property_code code) const { return property_from_ptx(p_psia, t_F, 100, code); }
};

TEST_F(QualityTest, XpshvAndXtshvBetweenLiquidAndVapour) {
    saturated_pair sat;
    for (property_code code : {code_entropy, code_enthalpy, code_volume}) {
        SCOPED_TRACE(static_cast<int>(code));
        const double yf = sat.liquid(code), yg = sat.vapour(code);
        struct {
            double value, quality;
        } cases[] = {
            {yg, 100},                      // exactly saturated vapour
            {yg * 1.5, 100},                // superheated
            {yf, 0},                        // exactly saturated liquid
            {yf * 0.9, 0},                  // compressed
            {(yf + yg) / 2, 50},
            {yf + 0.25 * (yg - yf), 25},
        };
        for (auto& c : cases) {
            EXPECT_NEAR(xpshv(sat.p_psia, c.value, code), c.quality, 1e-9);
            EXPECT_NEAR(xtshv(sat.t_F, c.value, code), c.quality, 1e-6);
        }
    }
    EXPECT_EQ(calc_error.flag, 0);
}

// From 3050 psia to the critical point the sides are told by the saturated
// values fitted at a known temperature (at Tsl(p)), where the line is
// steepest: a value a hair inside the dome must stay wet, one a hair
// outside must be single-phase, as the exact saturated states say.
TEST_F(QualityTest, XpshvNextToTheCriticalPointAgreesWithTheExactSaturatedValues) {
    const double offsets[] = {-1e-3, -1e-6, -1e-9, 0, 1e-9, 1e-6, 1e-3};
    for (int k = 0; k <= 40; ++k) {
        const double p_psia = 3040 + k * (critical_pressure_psia - 3040.01) / 40;
        saturated_pair sat{p_psia, Tsl(p_psia)};
        for (property_code code : {code_entropy, code_enthalpy, code_volume}) {
            const double yf = sat.liquid(code), yg = sat.vapour(code);
            for (double y : {yf, yg}) {
                for (double offset : offsets) {
                    const double value = y * (1 + offset);
                    const double exact = value >= yg   ? 100
                                         : value > yf ? 100 * (value - yf) / (yg - yf)
                                                      : 0;
                    EXPECT_EQ(xpshv(p_psia, value, code), exact)
                        << p_psia << " psia code " << static_cast<int>(code) << " value " << value;
                }
            }
        }
    }
    EXPECT_EQ(calc_error.flag, 0);
}

// Below 0.25 psia (saturation below 59 F) the liquid's volume has no fitted
// value to tell a side by; a little wet steam there is still wet.
TEST_F(QualityTest, WetVolumesBelowTheLiquidVolumeFit) {
    for (double p_psia : {0.09, 0.1, 0.2, 0.24}) {
        saturated_pair sat{p_psia, Tsl(p_psia)};
        SCOPED_TRACE(::testing::Message() << p_psia << " psia");
        const double vf = sat.liquid(code_volume), vg = sat.vapour(code_volume);
        for (double quality : {0.0001, 0.05, 1.0, 50.0}) {
            const double v = vf + quality / 100 * (vg - vf);
            EXPECT_NEAR(xpshv(sat.p_psia, v, code_volume), quality, 1e-9 + 1e-9 * quality);
            EXPECT_NEAR(xtshv(sat.t_F, v, code_volume), quality, 1e-6);
        }
        EXPECT_EQ(xpshv(sat.p_psia, vf * 0.9999, code_volume), 0);
        EXPECT_EQ(xtshv(sat.t_F, vf * 0.9999, code_volume), 0);
    }
    EXPECT_EQ(calc_error.flag, 0);
}

TEST_F(QualityTest, XpshvAboveTheCriticalPressureIsLiquidOrVapour) {
    const double vc = property_from_ptx(4000, 705.47, 0, code_volume);
    EXPECT_EQ(xpshv(4000, vc * 0.999, code_volume), 0);
    EXPECT_EQ(xpshv(4000, vc, code_volume), 100);
    EXPECT_EQ(xpshv(4000, vc * 1.5, code_volume), 100);
    EXPECT_EQ(calc_error.flag, 0);
}

TEST_F(QualityTest, XtshvAboveTheCriticalTemperatureIsVapour) {
    EXPECT_EQ(xtshv(705.5, 0.001, code_volume), 100);
    EXPECT_EQ(calc_error.flag, 0);
}

TEST_F(QualityTest, OnlyXpshvNamesItself) {
    calc_error.routine = "Steam";
    xpt(100, 300);
    xtshv(300, 1.0, code_entropy);
    EXPECT_STREQ(calc_error.routine, "Steam");
    xpshv(100, 1.0, code_entropy);
    EXPECT_STREQ(calc_error.routine, "xpshv");
}

TEST_F(QualityTest, SetFlagShortCircuits) {
    calc_error.flag = 1;
    calc_error.message_number = 4;
    calc_error.routine = "Steam";
    EXPECT_EQ(xpt(100, 800), 0);
    EXPECT_EQ(xpshv(100, 1000, code_enthalpy), 0);
    EXPECT_EQ(xtshv(800, 1000, code_enthalpy), 0);
    EXPECT_STREQ(calc_error.routine, "Steam");
    EXPECT_EQ(calc_error.message_number, 4);
}

TEST_F(QualityTest, InnerFailureLeavesItsMessage) {
    // Tsl rejects the pressure; xpshv finishes on zeros and the message stands.
    xpshv(0.01, 1000, code_enthalpy);
    EXPECT_EQ(calc_error.flag, 1);
    EXPECT_EQ(calc_error.message_number, 4);
}

}  // namespace

TEST_F(QualityTest, PressuresOutsideTheTablesAreJudgedByTheEngine) {
    // The fitted saturated values that spare xpshv its evaluations cover
    // 0.08865 psia up to the critical point and, above the critical pressure,
    // up to 6000 psia;
    // outside them the engine's own messages stand, as without the fits.
    struct row { double p_psia; std::int16_t message; };
    const row rows[] = {{-5, 4}, {0.05, 4}, {7000, 12}, {std::numeric_limits<double>::quiet_NaN(), 12}};
    for (const row& r : rows) {
        for (property_code code : {code_entropy, code_enthalpy, code_volume}) {
            reset_calc_error();
            reset_vptx3_state();
            xpshv(r.p_psia, 1.0, code);
            EXPECT_EQ(calc_error.flag, 1) << r.p_psia << " code " << static_cast<int>(code);
            EXPECT_EQ(calc_error.message_number, r.message) << r.p_psia << " code " << static_cast<int>(code);
        }
    }
}
