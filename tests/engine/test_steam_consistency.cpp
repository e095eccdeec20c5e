// A completed state agrees with itself: fed back whole it is the same state,
// a saturated one given by T and its own v, h or s sits at Psat, the
// saturation values belong to the final pressure, and every inverse pair
// meets its given values as closely as the formulation allows.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "engine/error.h"
#include "engine/saturation.h"
#include "engine/state.h"
#include "engine/subregion3.h"
#include "random_states.h"
#include "tests/support/engine_fixture.h"

using namespace engine;
using test_support::clear_record;
using test_support::run_steam;
using test_support::saturation_pressure_psia;
using test_support::steam_values;

namespace {

double tsat_of(double p_psia) { return p_psia > critical_pressure_psia ? critical_temperature_F : Tsl(p_psia); }

// v, h or s of (p, t, x), as the driver's completion computes it.
double property_at(double p_psia, double t_F, double x_pct, property_code code) {
    clear_record();
    reset_vptx3_state();
    return property_from_ptx(p_psia, t_F, x_pct, code);
}

double& value_of(steam_values& s, property_code code) {
    return code == code_volume ? s.v : code == code_enthalpy ? s.h : s.s;
}

const char* name_of(property_code code) {
    return code == code_volume ? "v" : code == code_enthalpy ? "h" : "s";
}

steam_values completed(steam_values given) {
    given = test_support::solved(given);
    EXPECT_TRUE(test_support::calculation_succeeded()) << given.T << " F " << given.P << " psia";
    return given;
}

std::string where(const steam_values& s) {
    return std::to_string(s.T) + " F " + std::to_string(s.P) + " psia X " + std::to_string(s.X);
}

// Ten significant digits, as ifc67 writes a completed state.
double as_written(double value) {
    char text[32];
    std::snprintf(text, sizeof text, "%.10g", value);
    return std::strtod(text, nullptr);
}

// States across the whole range: compressed liquid (sub-regions 1 and 3),
// steam (through the boundary line), supercritical next to the critical
// point and far from it, and the saturation line by T and by P.
std::vector<steam_values> states_across_the_range() {
    std::vector<steam_values> states;
    for (double t : {40., 100., 300., 500., 600., 662., 680., 700.})
        for (double p : {1000., 2500., 4000., 6000.})
            if (p > 1.02 * saturation_pressure_psia(t) && (t <= 662 || p > 2100))
                states.push_back(completed({.T = t, .P = p}));
    for (double t : {250., 600., 690., 1000., 1600.})
        for (double p : {0.1, 14.696, 1000., 2900.})
            if (t > critical_temperature_F || p < saturation_pressure_psia(t) / 1.02)
                states.push_back(completed({.T = t, .P = p}));
    for (double t : {706., 710., 800., 1200.})
        for (double p : {3210., 3300., 4000., 6000.}) states.push_back(completed({.T = t, .P = p}));
    for (double t : {32.018, 40., 100., 212., 300., 500., 662., 690., 700., 705.})
        for (double x : {0., 50., 100.}) states.push_back(completed({.T = t, .X = x}));
    for (double p : {0.1, 14.696, 1000., 3000., 3200.})
        for (double x : {0., 50., 100.}) states.push_back(completed({.P = p, .X = x}));
    return states;
}

TEST(SteamConsistency, CompletedStateFedBackWholeIsItself) {
    // Also as ifc67 writes it: ten significant digits of every value.
    for (bool written : {false, true})
        for (const steam_values& r : states_across_the_range()) {
            steam_values s{.T = r.T, .P = r.P, .X = r.X, .v = r.v, .h = r.h, .s = r.s};
            if (written)
                for (double* value : {&s.T, &s.P, &s.X, &s.v, &s.h, &s.s}) *value = as_written(*value);
            SCOPED_TRACE(where(r) + (written ? " as written" : ""));
            s = test_support::solved(s);
            ASSERT_TRUE(test_support::calculation_succeeded());
            EXPECT_NEAR(s.T, r.T, 1e-4);
            EXPECT_NEAR(s.P, r.P, 1e-6 * r.P);
            // The quality of wet steam comes again from v at Psl(T), which
            // for a state saturated by P lies within Tsl's 1e-6 of P; next to
            // the critical point the ten written digits of T alone move the
            // saturated volume by more than the ten digits of v.
            EXPECT_NEAR(s.X, r.X, written ? 1e-5 : 1e-6);
            EXPECT_NEAR(s.Tsat, r.Tsat, 1e-4);
            EXPECT_EQ(s.subcooling == 0, r.subcooling == 0);
            EXPECT_EQ(s.superheat == 0, r.superheat == 0);
        }
}

TEST(SteamConsistency, SaturatedByTemperatureAndItsOwnValueIsAtPsat) {
    for (double t : {32.018, 40., 100., 212., 400., 480., 550., 650., 662., 680., 700., 705.})
        for (double x : {0., 100.})
            for (property_code code : {code_volume, code_enthalpy, code_entropy}) {
                const steam_values r = completed({.T = t, .X = x});
                steam_values s{.T = t};
                value_of(s, code) = value_of(const_cast<steam_values&>(r), code);
                SCOPED_TRACE(std::to_string(t) + " F X " + std::to_string(x) + " by T-" + name_of(code));
                s = test_support::solved(s);
                ASSERT_TRUE(test_support::calculation_succeeded());
                EXPECT_EQ(s.P, saturation_pressure_psia(t));
                EXPECT_EQ(s.X, x);
                EXPECT_EQ(s.subcooling, 0);
                EXPECT_EQ(s.superheat, 0);
            }
}

// Whichever pair fixed the state: Tsat is Tsl of the final pressure (705.47
// above the critical pressure), Psat Psl of the final temperature, and the
// superheat or subcooling their difference, 0 below 0.0001 F.
TEST(SteamConsistency, SaturationValuesBelongToTheFinalState) {
    const double p100 = saturation_pressure_psia(100);
    std::vector<steam_values> cases = {
        // On the saturation line by its pressure, with the volume of the
        // liquid at 50 psia: the volume fixes the state, 50 psia.
        {.T = 100, .P = p100, .v = property_at(50, 100, 0, code_volume)},
        {.T = 100, .P = p100 * (1 + 5e-5), .h = property_at(2000, 100, 0, code_enthalpy)},
        {.T = 800, .s = property_at(4000, 800, 100, code_entropy)},
        {.T = 600, .h = property_at(3000, 600, 0, code_enthalpy)},
        {.P = 100, .h = 1300},
        {.P = 5000, .v = property_at(5000, 650, 0, code_volume)},
        {.h = property_at(1000, 1000, 100, code_enthalpy), .s = property_at(1000, 1000, 100, code_entropy)},
        {.T = 300, .X = 40},
        {.P = 14.696, .X = 100},
    };
    for (const steam_values& r : states_across_the_range()) {
        cases.push_back({.T = r.T, .v = r.v});
        cases.push_back({.T = r.T, .s = r.s});
        cases.push_back({.P = r.P, .h = r.h});
        cases.push_back({.T = r.T, .P = r.P, .X = r.X, .v = r.v, .h = r.h, .s = r.s});
    }
    for (steam_values s : cases) {
        s = test_support::solved(s);
        ASSERT_TRUE(test_support::calculation_succeeded());
        SCOPED_TRACE(where(s));
        clear_record();
        const double tsat = tsat_of(s.P);
        EXPECT_NEAR(s.Tsat, tsat, 1e-9);
        if (s.T <= critical_temperature_F) {
            EXPECT_DOUBLE_EQ(s.Psat, saturation_pressure_psia(s.T));
        } else {
            EXPECT_EQ(s.Psat, 0);
        }
        const double superheat = s.X == 100 ? s.T - tsat : 0, subcooling = s.X == 0 ? tsat - s.T : 0;
        EXPECT_NEAR(s.superheat, superheat < 1e-4 ? 0 : superheat, 1e-9);
        EXPECT_NEAR(s.subcooling, subcooling < 1e-4 ? 0 : subcooling, 1e-9);
    }
}

// Above the critical temperature T with v, h or s fixes the pressure
// anywhere up to 6000 psia.
TEST(SteamConsistency, SupercriticalStatesByTemperatureAndOneProperty) {
    for (double t : {705.6, 706., 720., 800., 1000., 1200., 1600.})
        for (double p : {3208.3, 3300., 4000., 5000., 6000.})
            for (property_code code : {code_volume, code_enthalpy, code_entropy}) {
                steam_values s{.T = t};
                value_of(s, code) = property_at(p, t, 100, code);
                SCOPED_TRACE(std::to_string(t) + " F " + std::to_string(p) + " psia by T-" + name_of(code));
                s = test_support::solved(s);
                ASSERT_TRUE(test_support::calculation_succeeded());
                EXPECT_NEAR(s.P, p, 1e-8 * p);
                EXPECT_EQ(s.X, 100);
                EXPECT_EQ(s.Tsat, 705.47);
            }
}

// Hot compressed liquid has less enthalpy than saturated liquid of its
// temperature, so no wet state competes for it.
TEST(SteamConsistency, CompressedLiquidByTemperatureAndEnthalpyBelowHf) {
    int solved = 0;
    for (double t : {560., 600., 640., 662., 680., 700.})
        for (double p : {2000., 2500., 3500., 5000., 6000.}) {
            if (p < 1.01 * saturation_pressure_psia(t) || (t > 662 && p < 2300)) continue;
            const double h = property_at(p, t, 0, code_enthalpy);
            if (!(h < property_at(saturation_pressure_psia(t), t, 0, code_enthalpy))) continue;
            ++solved;
            steam_values s{.T = t, .h = h};
            SCOPED_TRACE(std::to_string(t) + " F " + std::to_string(p) + " psia");
            s = test_support::solved(s);
            ASSERT_TRUE(test_support::calculation_succeeded());
            EXPECT_EQ(s.X, 0);
            EXPECT_NEAR(s.P, p, 1e-6 * p);
            EXPECT_NEAR(s.subcooling, tsat_of(s.P) - t, 1e-9);
        }
    EXPECT_GT(solved, 20);
    // Near 500 F the liquid enthalpy has a minimum in pressure: two liquid
    // states share it, and the one nearer the saturation line is taken.
    const double h = property_at(2000, 500, 0, code_enthalpy);
    steam_values s{.T = 500, .h = h};
    s = test_support::solved(s);
    ASSERT_TRUE(test_support::calculation_succeeded());
    EXPECT_EQ(s.X, 0);
    EXPECT_NEAR(property_at(s.P, 500, 0, code_enthalpy), h, 1e-10 * h);
}

// The search stops at 1e-5 of the given value; the root is then polished
// until the value is met to about 1e-10, which pins a liquid's pressure from
// its volume to a fraction of a psi instead of several psi.
TEST(SteamConsistency, InversePairsMeetTheirGivenValuesClosely) {
    struct pair_case {
        const char* what;
        double t_F, p_psia, x_pct;
        bool by_temperature;
        property_code code;
        double p_figure;  // relative, on the solved pressure (T-pairs)
        double t_figure = 1e-6;  // F, on the solved temperature (P-pairs)
    };
    const pair_case cases[] = {
        {"liquid volume at 100 F", 100, 1000, 0, true, code_volume, 1e-6},
        {"liquid volume at 400 F", 400, 3000, 0, true, code_volume, 1e-6},
        {"liquid entropy at 300 F", 300, 2000, 0, true, code_entropy, 1e-6},
        {"liquid enthalpy at 640 F", 640, 4000, 0, true, code_enthalpy, 1e-6},
        {"sub-region 3 liquid volume", 690, 3000, 0, true, code_volume, 1e-6},
        {"sub-region 3 vapour enthalpy", 700, 2900, 100, true, code_enthalpy, 1e-6},
        {"steam volume", 1000, 1000, 100, true, code_volume, 1e-8},
        {"steam entropy at 1 psia", 250, 1, 100, true, code_entropy, 1e-8},
        {"liquid by P and v", 300, 1000, 0, false, code_volume, 0},
        {"liquid by P and h", 100, 5000, 0, false, code_enthalpy, 0},
        {"liquid by P and s", 650, 2500, 0, false, code_entropy, 0},
        {"sub-region 3 liquid by P and h", 690, 3000, 0, false, code_enthalpy, 0},
        {"steam by P and v", 500, 100, 100, false, code_volume, 0},
        {"steam by P and h", 1000, 1000, 100, false, code_enthalpy, 0},
        {"supercritical by P and s", 800, 4000, 100, false, code_entropy, 0},
        // At 662 F the liquid leaves sub-region 1 with a step in every
        // property: the state on the seam is found on the seam.
        {"liquid at 662 F by P and h", 662, 3000, 0, false, code_enthalpy, 0},
        {"liquid at 662 F by P and s", 662, 4000, 0, false, code_entropy, 0},
        // Sub-region 3 has this volume too, 0.025 F above the seam.
        {"liquid at 662 F by P and v", 662, 5000, 0, false, code_volume, 0, 0.03},
        // Next to the critical point, where Vptx3's steps from its fitted
        // start do not settle and its iteration leaves the pressure off by
        // 1e-6: the root in (v, t) is not the answer before it has been
        // through Vptx3.
        {"supercritical steam by P and v next to the critical point", 706.876, 3326.770356, 100, false,
         code_volume, 0},
        // Steam between the boundary line and the line, 662 to 672 F, where
        // Vptx3 has no fitted volume.
        {"sub-region 3 steam enthalpy at 670 F", 669.84, 2475.245, 100, true, code_enthalpy, 1e-6},
        {"sub-region 3 steam entropy at 670 F", 669.84, 2475.245, 100, true, code_entropy, 1e-6},
    };
    for (const pair_case& c : cases) {
        SCOPED_TRACE(c.what);
        const double y = property_at(c.p_psia, c.t_F, c.x_pct, c.code);
        steam_values s;
        if (c.by_temperature) s.T = c.t_F;
        else s.P = c.p_psia;
        value_of(s, c.code) = y;
        s = test_support::solved(s);
        ASSERT_TRUE(test_support::calculation_succeeded());
        EXPECT_NEAR(property_at(s.P, s.T, s.X, c.code), y, 1e-10 * y);
        if (c.by_temperature) EXPECT_NEAR(s.P, c.p_psia, c.p_figure * c.p_psia);
        else EXPECT_NEAR(s.T, c.t_F, c.t_figure);
    }
}

// A sub-region 3 state found at a known temperature, or by P and v, is
// completed with the v, h and s that an evaluation of its own (T, P) gives:
// the volume Vptx3 keeps for the root and the terms handed to the
// completion are the root's.
TEST(SteamConsistency, SubregionThreeRootIsCompletedAsItsOwnState) {
    const steam_values states[] = {
        {.T = 680, .P = 4000},        {.T = 700, .P = 3100}, {.T = 700, .P = 2900},
        {.T = 669.84, .P = 2475.245}, {.T = 720, .P = 3500}, {.T = 900, .P = 5500},
    };
    struct given_pair {
        bool by_temperature;
        property_code code;
    };
    const given_pair pairs[] = {
        {true, code_volume}, {true, code_enthalpy}, {true, code_entropy}, {false, code_volume}};
    for (const steam_values& state : states) {
        steam_values r = completed(state);
        for (const given_pair& pair : pairs) {
            steam_values s;
            if (pair.by_temperature) s.T = r.T;
            else s.P = r.P;
            value_of(s, pair.code) = value_of(r, pair.code);
            SCOPED_TRACE(where(r) + (pair.by_temperature ? " by T and " : " by P and ") + name_of(pair.code));
            s = test_support::solved(s);
            ASSERT_TRUE(test_support::calculation_succeeded());
            for (property_code property : {code_volume, code_enthalpy, code_entropy})
                EXPECT_NEAR(value_of(s, property), property_at(s.P, s.T, s.X, property),
                            1e-12 * std::fabs(value_of(s, property)))
                    << name_of(property);
        }
    }
}

// Compressed water by its temperature and v, h or s: the pressure found
// gives the given value back to the polish's 5e-13, and the other two
// values are those of the state at that pressure (the search may complete
// them by first order from its last trial, without evaluating them there),
// from cold water to next to the line at 662 F. (Below about 510 F an
// enthalpy of compressed water above hf is taken as wet steam.)
TEST(SteamConsistency, CompressedWaterByTemperatureIsTheStateAtThePressureFound) {
    const double states[][2] = {{45, 500},    {65, 14.696}, {100, 1000},  {212, 6000}, {300, 68},
                                {400, 3000},  {500, 700},   {520, 1500},  {560, 2000}, {600, 5000},
                                {642.57, 2305.39}, {655, 2300}, {661.9, 2400}, {661.9, 6000}};
    for (const auto& state : states)
        for (const property_code code : {code_volume, code_enthalpy, code_entropy}) {
            if (code == code_enthalpy && state[0] < 510) continue;
            SCOPED_TRACE(where({.T = state[0], .P = state[1]}));
            SCOPED_TRACE(name_of(code));
            steam_values given = completed({.T = state[0], .P = state[1]});
            ASSERT_EQ(given.X, 0);
            steam_values s{.T = state[0]};
            value_of(s, code) = value_of(given, code);
            s = test_support::solved(s);
            ASSERT_TRUE(test_support::calculation_succeeded());
            ASSERT_EQ(s.X, 0);
            for (const property_code each : {code_volume, code_enthalpy, code_entropy}) {
                const double at_p = property_at(s.P, s.T, 0, each);
                EXPECT_NEAR(value_of(s, each), at_p, (each == code ? 5e-13 : 1e-13) * std::fabs(at_p)) << name_of(each);
            }
            EXPECT_NEAR(s.P, state[1], 1e-6 * state[1]);
        }
}

// Enthalpy and entropy alone: PHSD and PHSW stop at 1e-5 and 5e-5, which
// for cold liquid leaves the pressure loose by psi; polished, both given
// values are met.
TEST(SteamConsistency, EnthalpyAndEntropyMeetBothGivenValues) {
    struct {
        const char* what;
        double t_F, p_psia, x_pct;
    } cases[] = {
        {"cold liquid", 100, 1000, 0},
        {"liquid at 400 F", 400, 3000, 0},
        {"sub-region 3 liquid", 690, 4000, 0},
        {"wet steam", 300, 0, 50},
        {"steam", 1000, 1000, 100},
        {"steam near saturation at 1 psia", 110, 1, 100},
        {"supercritical", 800, 4000, 100},
    };
    for (auto& c : cases) {
        SCOPED_TRACE(c.what);
        const steam_values r = completed(c.p_psia > 0 ? steam_values{.T = c.t_F, .P = c.p_psia}
                                                      : steam_values{.T = c.t_F, .X = c.x_pct});
        steam_values s{.h = r.h, .s = r.s};
        s = test_support::solved(s);
        ASSERT_TRUE(test_support::calculation_succeeded());
        EXPECT_NEAR(property_at(s.P, s.T, s.X, code_enthalpy), r.h, 1e-10 * r.h);
        EXPECT_NEAR(property_at(s.P, s.T, s.X, code_entropy), r.s, 1e-10 * r.s);
        EXPECT_NEAR(s.P, r.P, 1e-6 * r.P);
        EXPECT_NEAR(s.T, r.T, 1e-4);
    }
}

// A state found from P and h or s has its other values as an evaluation at
// the temperature found gives them: where the search takes them by first
// order from a trial next to the root (h or s from dh = T ds, v to second
// order) they agree to the sub-regions' own rounding (sub-region 1's h and s
// scatter by up to 4e-12 of themselves between neighbouring temperatures).
TEST(SteamConsistency, StatesByPressureAndEnthalpyOrEntropyCompleteAsEvaluated) {
    using engine_test::state_set;
    for (const state_set set : {state_set::subregion1, state_set::subregion2})
        for (const steam_values& c : engine_test::random_states(set))
            for (const property_code code : {code_enthalpy, code_entropy}) {
                steam_values s{.P = c.P};
                steam_values given = c;
                value_of(s, code) = value_of(given, code);
                s = test_support::solved(s);
                ASSERT_TRUE(test_support::calculation_succeeded()) << where(c) << " by " << name_of(code);
                const property_code other = code == code_enthalpy ? code_entropy : code_enthalpy;
                const double v = property_at(s.P, s.T, s.X, code_volume), y = property_at(s.P, s.T, s.X, other);
                EXPECT_NEAR(s.v, v, 3e-15 * v) << where(c) << " by " << name_of(code);
                EXPECT_NEAR(value_of(s, other), y, 1e-11 * std::fabs(y)) << where(c) << " by " << name_of(code);
            }
}

// Steam by pressure and volume, where the search takes the state at its
// last Newton step by first order (from 1024 psia, 100 F above the line or
// the boundary line): the volume is the given one, and h and s those an
// evaluation at the temperature found gives, to the steam's own rounding
// there (4.3e-14 of each).
TEST(SteamConsistency, SteamByPressureAndVolumeCompletesAsEvaluated) {
    using engine_test::state_set;
    for (const state_set set : {state_set::subregion2, state_set::supercritical})
        for (const steam_values& c : engine_test::random_states(set)) {
            if (c.X != 100) continue;
            steam_values s = test_support::solved(steam_values{.P = c.P, .v = c.v});
            ASSERT_TRUE(test_support::calculation_succeeded()) << where(c);
            EXPECT_NEAR(s.v, c.v, 1e-12 * c.v) << where(c);
            const double h = property_at(s.P, s.T, s.X, code_enthalpy), e = property_at(s.P, s.T, s.X, code_entropy);
            EXPECT_NEAR(s.h, h, 1e-13 * h) << where(c);
            EXPECT_NEAR(s.s, e, 1e-13 * e) << where(c);
        }
}

}  // namespace
