// TPSHVX: the missing temperature or pressure from one further property.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <initializer_list>
#include <vector>

#include "engine/error.h"
#include "engine/fitted_starts.h"
#include "engine/saturation.h"
#include "engine/state.h"
#include "engine/subregion1.h"
#include "engine/subregion2.h"
#include "engine/tpshvx.h"
#include "tests/support/engine_fixture.h"

using namespace engine;
using test_support::saturation_pressure_psia;

namespace {

using TpshvxTest = test_support::fresh_engine;

// The fitted starts' pieces are found from cells of a table rather than by a
// search: every value must land in the piece whose bounds hold it, also on a
// bound, an ulp either side of one and on the cells' own edges.
TEST(FittedPieces, EachValueLandsInThePieceThatHoldsIt) {
    using namespace fitted_starts;
    struct table {
        const char* name;
        const double* bounds;
        int count;
        int (*piece_of)(double);
        double first_cell, cell, top;  // the cells from first_cell; sweep up to top
    };
    const table tables[] = {
        {"side", side_bounds, side_piece_count, side_piece_of, 1024, side_cell_psia, 6200},
        {"start", start_bounds, start_piece_count, start_piece_of, 1024, start_cell_psia, 6200},
        {"volume", volume_bounds, volume_piece_count, volume_piece_of, volume_bounds[0], volume_cell_F, 870},
    };
    for (const table& t : tables) {
        const bool volume = t.piece_of == volume_piece_of;
        auto expected = [&](double x) {
            if (!(x >= t.bounds[0])) return volume ? -1 : 0;
            if (!(x < t.bounds[t.count])) return volume ? -1 : t.count - 1;
            int piece = 0;
            while (!(x < t.bounds[piece + 1])) ++piece;
            return piece;
        };
        std::vector<double> values;
        for (int i = 0; i <= t.count; ++i)
            for (double x : {t.bounds[i], std::nextafter(t.bounds[i], 0.0), std::nextafter(t.bounds[i], 1e9)})
                values.push_back(x);
        for (double edge = t.first_cell; edge < t.top; edge += t.cell)
            for (double x : {edge, std::nextafter(edge, 0.0), edge + t.cell / 3}) values.push_back(x);
        values.push_back(std::nan(""));
        for (double x : values) EXPECT_EQ(t.piece_of(x), expected(x)) << t.name << " at " << x;
    }
}

TEST_F(TpshvxTest, WetSteamGivesTheSaturationValue) {
    struct {
        double known;
        known_variable_code known_variable;
        double expected;
    } cases[] = {
        {100, known_pressure, Tsl(100)},
        {3208.23474, known_pressure, 705.47},
        {4000, known_pressure, 705.47},
        {300, known_temperature, saturation_pressure_psia(300)},
        {705.47, known_temperature, 3208.23474},
        {800, known_temperature, 3208.23474},
    };
    for (auto& c : cases) {
        SCOPED_TRACE(c.known);
        // The property value plays no part: no state is evaluated.
        EXPECT_DOUBLE_EQ(TPSHVX(c.known, 1e9, 50, code_volume, c.known_variable), c.expected);
    }
    EXPECT_EQ(calc_error.flag, 0);
}

// Single-phase states searched in their brackets; each result must reproduce
// the given property to the convergence tolerance.
TEST_F(TpshvxTest, FindsTemperatureOrPressureOfSinglePhaseStates) {
    struct {
        const char* what;
        double p_psia, t_F, quality;
        property_code code;
    } cases[] = {
        {"liquid by P and v", 1000, 300, 0, code_volume},
        {"liquid by P and h", 1000, 300, 0, code_enthalpy},
        {"liquid by P and s", 2500, 650, 0, code_entropy},
        {"vapour by P and v", 100, 500, 100, code_volume},
        {"vapour by P and h", 1000, 1000, 100, code_enthalpy},
        {"vapour by P and s", 14.696, 1500, 100, code_entropy},
        {"liquid by T and v", 3000, 500, 0, code_volume},
        {"liquid by T and s", 3000, 600, 0, code_entropy},
        {"vapour by T and v", 50, 400, 100, code_volume},
        {"vapour by T and h", 200, 600, 100, code_enthalpy},
        {"vapour by T and s", 1, 200, 100, code_entropy},
        {"near-critical vapour by T and v", 3000, 700, 100, code_volume},
    };
    for (auto& c : cases) {
        SCOPED_TRACE(c.what);
        test_support::clear_record();
        const double y = property_from_ptx(c.p_psia, c.t_F, c.quality, c.code);
        double t = TPSHVX(c.p_psia, y, c.quality, c.code, known_pressure);
        ASSERT_EQ(calc_error.flag, 0) << calc_error.line1;
        EXPECT_NEAR(property_from_ptx(c.p_psia, t, c.quality, c.code), y, 1e-5 * y);
        double p = TPSHVX(c.t_F, y, c.quality, c.code, known_temperature);
        if (std::strstr(c.what, "by T") == nullptr) continue;
        ASSERT_EQ(calc_error.flag, 0) << calc_error.line1;
        EXPECT_NEAR(property_from_ptx(p, c.t_F, c.quality, c.code), y, 1e-5 * y);
    }
}

TEST_F(TpshvxTest, SaturatedLiquidByTemperatureAndEnthalpy) {
    // The liquid enthalpy rises with pressure at 212 F: its own hf gives the
    // saturation pressure exactly, a little more the compressed liquid that
    // has it, and a little less (no liquid has that) the closest state, the
    // saturated one.
    const double hf = SHVpt1(saturation_pressure_psia(212), 212, code_enthalpy);
    EXPECT_DOUBLE_EQ(TPSHVX(212, hf, 0, code_enthalpy, known_temperature),
                     saturation_pressure_psia(212));
    const double p = TPSHVX(212, 180.1654, 0, code_enthalpy, known_temperature);
    EXPECT_GT(p, saturation_pressure_psia(212));
    EXPECT_NEAR(SHVpt1(p, 212, code_enthalpy), 180.1654, 180.1654 * 1e-12);
    EXPECT_DOUBLE_EQ(TPSHVX(212, hf * (1 - 5e-6), 0, code_enthalpy, known_temperature),
                     saturation_pressure_psia(212));
    const double hf100 = SHVpt1(saturation_pressure_psia(100), 100, code_enthalpy);
    EXPECT_DOUBLE_EQ(TPSHVX(100, hf100, 0, code_enthalpy, known_temperature),
                     saturation_pressure_psia(100));
    EXPECT_EQ(calc_error.flag, 0) << calc_error.line1;
}

TEST_F(TpshvxTest, UnreachableVolumeFailsWithItsMessage) {
    // Steam at 400 F cannot have 1e4 cuft/lbm above 0.08865 psia.
    EXPECT_EQ(TPSHVX(400, 1e4, 100, code_volume, known_temperature), 0);
    EXPECT_EQ(calc_error.flag, 1);
    EXPECT_EQ(calc_error.message_number, 14);
    EXPECT_STREQ(calc_error.message_buffers[0], "TPSHVX - 100 iteration maximum limit exceeded");
    EXPECT_EQ(std::strncmp(calc_error.message_buffers[1], "Calculated pressure = ", 22), 0);
    EXPECT_NE(std::strstr(calc_error.message_buffers[1], " psia....Input temperature =    400.00 F"),
              nullptr)
        << calc_error.message_buffers[1];
    EXPECT_STREQ(calc_error.message_buffers[2],
                 "Steam Quality =    100.00 %....Property = 10000.000000");
}

TEST_F(TpshvxTest, IterationLimitMessageByPressure) {
    // No liquid at 100 psia is denser than 0.001 cuft/lbm.
    EXPECT_EQ(TPSHVX(100, 0.001, 0, code_volume, known_pressure), 0);
    EXPECT_EQ(calc_error.message_number, 14);
    EXPECT_EQ(std::strncmp(calc_error.message_buffers[1], "Calculated temperature = ", 25), 0);
    EXPECT_NE(std::strstr(calc_error.message_buffers[1], "F....Input pressure =    100.00 psia"),
              nullptr)
        << calc_error.message_buffers[1];
    EXPECT_STREQ(calc_error.message_buffers[2],
                 "Steam Quality =      0.00 %....Property =     0.001000");
}

TEST_F(TpshvxTest, HugePropertyValueIsCutTo80Characters) {
    EXPECT_EQ(TPSHVX(400, 1e60, 100, code_volume, known_temperature), 0);
    EXPECT_EQ(calc_error.message_number, 14);
    EXPECT_EQ(std::strlen(calc_error.message_buffers[2]), 80u);
}

TEST_F(TpshvxTest, MidpointOfTheBracketReturnsAtOnce) {
    // The search without a fitted start begins at the middle of its bracket:
    // the liquid's enthalpy at a known temperature below 550 F where two
    // pressures may give it (it falls and rises again with pressure there).
    // At 500 F every such enthalpy; at 510 and 520 F the middle's, below
    // h(6000 psia). Bracket Psl(t) .. 6000 psia.
    for (const double t_F : {500.0, 510.0, 520.0}) {
        SCOPED_TRACE(t_F);
        double slope = 0;
        const double mid = (Psl(t_F, slope) + 6000) / 2;
        const double h = SHVpt1(mid, t_F, code_enthalpy);
        ASSERT_LT(h, SHVpt1(6000, t_F, code_enthalpy));
        EXPECT_DOUBLE_EQ(TPSHVX(t_F, h, 0, code_enthalpy, known_temperature), mid);
    }
}

TEST_F(TpshvxTest, LiquidEnthalpyOnTheBranchFallingFromTheLine) {
    // From about 507 F to 550 F an enthalpy between h(6000 psia) and hf is met
    // once only, on the branch that falls from the line; there the fitted
    // start finds that pressure, also next to the line and next to where the
    // branch meets h(6000 psia).
    const struct {
        double t_F, p_psia;
    } cases[] = {{510, 1000}, {520, 2000}, {530, 1000}, {530, 4000}, {535, 5000}, {545, 1100}, {545, 5500}, {549.9, 5990}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.t_F);
        SCOPED_TRACE(c.p_psia);
        test_support::clear_record();
        const double h = SHVpt1(c.p_psia, c.t_F, code_enthalpy);
        ASSERT_GT(h, SHVpt1(6000, c.t_F, code_enthalpy));
        const double p = TPSHVX(c.t_F, h, 0, code_enthalpy, known_temperature);
        ASSERT_EQ(calc_error.flag, 0);
        EXPECT_NEAR(p, c.p_psia, 1e-6 * c.p_psia);
        EXPECT_NEAR(SHVpt1(p, c.t_F, code_enthalpy), h, 1e-12 * h);
    }
}

TEST_F(TpshvxTest, LiquidEnthalpyNextToItsLeastValueIsMetLikeAnyOther) {
    // From about 477 to 540 F the liquid's enthalpy along an isotherm falls
    // to a least value and rises again, and an enthalpy a little above that
    // value is met at two pressures close on either side of it. The search
    // from the middle of the bracket creeps towards the root it nears: it
    // keeps that root and meets the enthalpy as closely as elsewhere.
    const struct {
        double t_F, p_psia;  // the state that gives the enthalpy
        double root_psia;    // the root the search finds
    } cases[] = {{492.9, 1885.8, 1885.8},   {506, 3047.4, 3047.667}, {516.3, 3958.7, 3944.582},
                 {520.6, 4334.7, 4319.482}, {522.9, 4524.9, 4524.9}, {527, 4902.8, 4864.636}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.t_F);
        SCOPED_TRACE(c.p_psia);
        test_support::clear_record();
        const double h = SHVpt1(c.p_psia, c.t_F, code_enthalpy);
        const double p = TPSHVX(c.t_F, h, 0, code_enthalpy, known_temperature);
        ASSERT_EQ(calc_error.flag, 0);
        EXPECT_NEAR(p, c.root_psia, 1e-3);
        EXPECT_NEAR(SHVpt1(p, c.t_F, code_enthalpy), h, 1e-12 * h);
    }
}

TEST_F(TpshvxTest, LiquidEnthalpyAtAKnownTemperatureFindsItsOnlyPressure) {
    // From 550 F the liquid's enthalpy falls with pressure all the way to
    // 6000 psia: one pressure per enthalpy, found from the fitted start, also
    // next to the line, at 6000 psia, where it hardly changes, and in
    // sub-region 3.
    const struct {
        double t_F, p_psia;
    } cases[] = {{550, 1100}, {550, 5900}, {575, 3000}, {620, 1800}, {661.9, 2400},
                 {661.9, 6000}, {680, 4000}, {700, 3300}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.t_F);
        SCOPED_TRACE(c.p_psia);
        test_support::clear_record();
        const double h = property_from_ptx(c.p_psia, c.t_F, 0, code_enthalpy);
        const double p = TPSHVX(c.t_F, h, 0, code_enthalpy, known_temperature);
        ASSERT_EQ(calc_error.flag, 0);
        EXPECT_NEAR(p, c.p_psia, 1e-6 * c.p_psia);
        EXPECT_NEAR(property_from_ptx(p, c.t_F, 0, code_enthalpy), h, 1e-12 * h);
    }
}

TEST_F(TpshvxTest, SetFlagShortCircuits) {
    calc_error.flag = 1;
    calc_error.message_number = 7;
    EXPECT_EQ(TPSHVX(100, 1000, 100, code_enthalpy, known_pressure), 0);
    EXPECT_EQ(TPSHVX(100, 1000, 50, code_enthalpy, known_pressure), 0);
    EXPECT_EQ(calc_error.message_number, 7);
}

TEST_F(TpshvxTest, FailedSaturationValueEndsTheSearch) {
    // Tsl rejects 0.01 psia: its message stands and the result is 0.
    EXPECT_EQ(TPSHVX(0.01, 1000, 100, code_enthalpy, known_pressure), 0);
    EXPECT_EQ(calc_error.message_number, 4);
    test_support::clear_record();
    EXPECT_EQ(TPSHVX(0.01, 1000, 50, code_enthalpy, known_pressure), 0);
    EXPECT_EQ(calc_error.message_number, 4);
}

TEST_F(TpshvxTest, NonFiniteValuesEndWithinTheLimit) {
    for (double y : {INFINITY, NAN}) {
        test_support::clear_record();
        double g = TPSHVX(400, y, 100, code_volume, known_temperature);
        EXPECT_EQ(g, 0);
        EXPECT_EQ(calc_error.message_number, 14);
    }
}

}  // namespace
