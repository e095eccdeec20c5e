// Sub-regions 1, 2 and 3 from their primary variables: published values,
// thermodynamic consistency of s, h and v (or p), range limits.
#include <cmath>
#include <cstring>
#include <functional>

#include "engine/constants.h"
#include "engine/derivatives.h"
#include "engine/saturation.h"
#include "engine/subregion1.h"
#include "engine/subregion2.h"
#include "engine/subregion3.h"
#include "tests/support/engine_fixture.h"

using namespace engine;
using namespace test_support;

namespace {


// The codes keep the numbers the routines have always been called with.
static_assert(static_cast<int>(code_entropy) == 1 && static_cast<int>(code_enthalpy) == 2 &&
              static_cast<int>(code_volume) == 3);
static_assert(static_cast<int>(subregion3_code::entropy) == 1 &&
              static_cast<int>(subregion3_code::enthalpy) == 2 && static_cast<int>(code_pressure) == 3);

using gibbs_routine = double (*)(double, double, property_code);

// Code: property_code for SHVpt1 and SHVpt2, subregion3_code for SHPvt3.
template <typename Code>
struct published {
    double a, b;  // p and t, or v and t
    Code code;
    double value, tolerance;  // tolerance: half a unit of the last printed digit
};

template <typename Code>
void expect_published(double (*f)(double, double, Code), const published<Code>& row) {
    EXPECT_NEAR(f(row.a, row.b, row.code), row.value, row.tolerance)
        << row.a << ", " << row.b << ", code " << static_cast<int>(row.code);
}

// For a Gibbs function of p and t: dh/dT = T ds/dT at constant p, and
// dh/dp = v + T ds/dp at constant T.
void expect_gibbs_consistent(gibbs_routine f, double p, double t) {
    const double dt = 1e-3, dp = 1e-5 * p, T = t + absolute_offset_R;
    auto at = [&](double pp, double tt, property_code c) { return f(pp, tt, c); };
    const double dh_dt = (at(p, t + dt, code_enthalpy) - at(p, t - dt, code_enthalpy)) / (2 * dt);
    const double ds_dt = (at(p, t + dt, code_entropy) - at(p, t - dt, code_entropy)) / (2 * dt);
    const double dh_dp = (at(p + dp, t, code_enthalpy) - at(p - dp, t, code_enthalpy)) / (2 * dp);
    const double ds_dp = (at(p + dp, t, code_entropy) - at(p - dp, t, code_entropy)) / (2 * dp);
    const double v = at(p, t, code_volume);
    EXPECT_NEAR(dh_dt, T * ds_dt, 1e-6 * std::fabs(dh_dt)) << p << " psia " << t << " F";
    EXPECT_NEAR(dh_dp, btu_per_psia_ft3 * v + T * ds_dp, 2e-6 * btu_per_psia_ft3 * std::fabs(v))
        << p << " psia " << t << " F";
    EXPECT_EQ(calc_error.flag, 0) << p << " psia " << t << " F: " << calc_error.message_buffers[0];
}

struct range_case {
    double a, b;
    int message_number;  // 0: accepted
    const char* text;
};

// The range tests come before the property: enthalpy stands for all codes.
template <typename Code>
void expect_range(double (*f)(double, double, Code), const range_case& row) {
    engine::reset_calc_error();
    const double value = f(row.a, row.b, Code::enthalpy);
    EXPECT_EQ(calc_error.message_number, row.message_number) << row.a << ", " << row.b;
    EXPECT_EQ(calc_error.flag, row.message_number ? 1 : 0);
    if (row.message_number) {
        EXPECT_EQ(value, 0);
        EXPECT_STREQ(calc_error.message_buffers[0], row.text);
    } else {
        EXPECT_TRUE(std::isfinite(value));
    }
}

}  // namespace

using subregion1 = fresh_engine;

TEST_F(subregion1, published_values) {
    const published<property_code> rows[] = {
        {14.696, 212, code_entropy, 0.3121, 5e-5},
        {14.696, 212, code_enthalpy, 180.17, 5e-3},
        {14.696, 212, code_volume, 0.016719, 5e-7},
        {0.08865, 32.018, code_entropy, 0.0, 1e-7},
        {0.08865, 32.018, code_enthalpy, 0.0003, 5e-5},
        {0.08865, 32.018, code_volume, 0.016022, 5e-7},
    };
    for (const auto& row : rows) expect_published(SHVpt1, row);
    EXPECT_EQ(calc_error.flag, 0);
}

TEST_F(subregion1, entropy_enthalpy_and_volume_come_from_one_gibbs_function) {
    // Across the sign change of (a6 - theta) near 302 F and up to 682 F.
    const double states[][2] = {{14.696, 60},  {14.696, 200}, {1000, 300}, {1000, 305},
                                {1000, 500},   {3000, 600},   {5999, 650}, {2500, 662},
                                {3000, 681.99}, {100, 32.5}};
    for (const auto& s : states) expect_gibbs_consistent(SHVpt1, s[0], s[1]);
    EXPECT_EQ(calc_error.flag, 0);
}

TEST_F(subregion1, range_limits_pressure_first) {
    const range_case rows[] = {
        {6000, 100, 0, ""},
        {0.08865, 32.018, 0, ""},
        {3000, 682, 0, ""},
        {6000.00000001, 100, 6, "SHVpt1 -   6000.00000001 psia out of range"},
        {0.08864999, 100, 6, "SHVpt1 -      0.08864999 psia out of range"},
        {3000, 682.001, 7, "SHVpt1 -    682.00100000 F out of range"},
        {3000, 32.017, 7, "SHVpt1 -     32.01700000 F out of range"},
        {7000, 700, 6, "SHVpt1 -   7000.00000000 psia out of range"},
    };
    for (const range_case& row : rows) expect_range(SHVpt1, row);
}

TEST_F(subregion1, hot_water_far_below_saturation_has_no_value) {
    // The root in Z has a negative argument there: the temperature message,
    // never a NaN.
    const range_case rows[] = {
        {1000, 662, 7, "SHVpt1 -    662.00000000 F out of range"},
        {2000, 682, 7, "SHVpt1 -    682.00000000 F out of range"},
        {14.696, 650, 7, "SHVpt1 -    650.00000000 F out of range"},
        {2000, 662, 0, ""},
        {2700, 682, 0, ""},
    };
    for (const range_case& row : rows) expect_range(SHVpt1, row);
}

// The one-pass slopes by pressure that the known-temperature Newton steps
// take, and the bounds of their change that decide where such a step's
// state follows by first order: compressed water from next to the line
// outwards, 32 to 662 F, against the dual-number derivatives of the same
// expressions (and their change over 2e-4 of the pressure, which must stay
// within half of each bound).
TEST_F(subregion1, pressure_slopes_are_the_derivatives_and_their_change_is_bounded) {
    for (double t = 32.02; t <= 662; t += 630.0 / 70) {
        double slope = 0;
        const double line_psia = Psl(t, slope);
        for (double p = line_psia * 1.0005; p <= 6000; p *= 1.12) {
            SCOPED_TRACE(t);
            SCOPED_TRACE(p);
            reset_calc_error();
            subregion1_terms terms;
            ASSERT_TRUE(subregion1_prepare(p, t, terms));
            gibbs_state_slopes g;
            ASSERT_TRUE(subregion1_properties_with_pressure_slopes(terms, t, g));
            phase_derivatives d, below, above;
            const double dp = 1e-4 * p;
            ASSERT_TRUE(phase_derivatives_at(p, t, 0, d));
            ASSERT_TRUE(phase_derivatives_at(p - dp, t, 0, below) && phase_derivatives_at(p + dp, t, 0, above));
            EXPECT_EQ(g.v_ft3_per_lbm, d.v_ft3_per_lbm);
            EXPECT_EQ(g.h_btu_per_lbm, d.h_btu_per_lbm);
            EXPECT_EQ(g.s_btu_per_lbm_R, d.s_btu_per_lbm_R);
            EXPECT_NEAR(g.dv_dP_ft3_per_lbm_psi, d.dv_dP_at_T_ft3_per_lbm_psi, 1e-13 * std::fabs(d.dv_dP_at_T_ft3_per_lbm_psi));
            EXPECT_NEAR(g.dv_dT_ft3_per_lbm_R, d.dv_dT_at_P_ft3_per_lbm_R,
                        1e-11 * std::fabs(d.dv_dT_at_P_ft3_per_lbm_R) + 1e-20);
            const double v = d.v_ft3_per_lbm, dv_dp = d.dv_dP_at_T_ft3_per_lbm_psi;
            const double d2v_dp2 = (above.dv_dP_at_T_ft3_per_lbm_psi - below.dv_dP_at_T_ft3_per_lbm_psi) / (2 * dp);
            const double d2v_dt_dp = (above.dv_dT_at_P_ft3_per_lbm_R - below.dv_dT_at_P_ft3_per_lbm_R) / (2 * dp);
            EXPECT_LE(std::fabs(d2v_dp2), 0.5 * subregion1_volume_curvature * dv_dp * dv_dp / v);
            EXPECT_LE(std::fabs(d2v_dt_dp), 0.5 * subregion1_volume_cross_curvature_per_R * std::fabs(dv_dp));
        }
    }
    EXPECT_EQ(calc_error.flag, 0);
}

using subregion2 = fresh_engine;

TEST_F(subregion2, published_values) {
    const published<property_code> rows[] = {
        {14.696, 212, code_entropy, 1.7568, 5e-5},
        {14.696, 212, code_enthalpy, 1150.48, 5e-3},
        {14.696, 212, code_volume, 26.799, 5e-4},
        {1000, 1000, code_entropy, 1.6530, 5e-5},
        {1000, 1000, code_enthalpy, 1505.44, 5e-3},
        {1000, 1000, code_volume, 0.82954, 5e-6},
    };
    for (const auto& row : rows) expect_published(SHVpt2, row);
    EXPECT_EQ(calc_error.flag, 0);
}

TEST_F(subregion2, entropy_enthalpy_and_volume_come_from_one_gibbs_function) {
    // 2000 psia just above saturation (636 F) is where term 9 counts.
    const double states[][2] = {{0.1, 50},  {14.696, 212}, {14.696, 1500}, {500, 600},
                                {1000, 1000}, {2000, 637}, {3000, 800},    {5999, 1599}};
    for (const auto& s : states) expect_gibbs_consistent(SHVpt2, s[0], s[1]);
    EXPECT_EQ(calc_error.flag, 0);
}

TEST_F(subregion2, nearly_ideal_gas_at_the_lowest_pressure) {
    const double p = 0.08865, t_ref = 50;
    const double ratio_ref = SHVpt2(p, t_ref, code_volume) / (t_ref + absolute_offset_R);
    for (double t : {100.0, 400.0, 1000.0, 1600.0})
        EXPECT_NEAR(SHVpt2(p, t, code_volume) / (t + absolute_offset_R), ratio_ref, 1e-3 * ratio_ref);
}

TEST_F(subregion2, range_limits_pressure_first) {
    const range_case rows[] = {
        {100, -200, 0, ""},
        {100, 1600, 0, ""},
        {6000, 1600, 0, ""},
        {0.08865, 100, 0, ""},
        {100, -200.001, 9, "SHVpt2 -   -200.001 F out of range"},
        {100, 1600.001, 9, "SHVpt2 -   1600.001 F out of range"},
        {6000.001, 500, 8, "SHVpt2 -   6000.001 psia out of range"},
        {0.0886, 500, 8, "SHVpt2 -      0.089 psia out of range"},
        {7000, 2000, 8, "SHVpt2 -   7000.000 psia out of range"},
    };
    for (const range_case& row : rows) expect_range(SHVpt2, row);
}

TEST_F(subregion2, finite_on_both_sides_of_the_term_8_pole) {
    // The term-8 denominator vanishes where beta^-6 = -(b81 X^54 + b82 X^27),
    // through compressed-liquid states (about 983 psia at 500 F).
    using namespace subregion2_constants;
    const double t = 500;
    const double X = std::exp(b * (1 - reduced_temperature(t)));
    const double pole =
        critical_pressure_psia * std::pow(-(b81 * std::pow(X, 54) + b82 * std::pow(X, 27)), -1.0 / 6);
    ASSERT_NEAR(pole, 983, 5);
    double p = pole;
    for (int i = 0; i < 64; ++i) p = std::nextafter(p, 0.0);
    for (int i = 0; i < 128; ++i, p = std::nextafter(p, 1e9)) {
        for (property_code code : {code_entropy, code_enthalpy, code_volume}) {
            reset_calc_error();
            const double value = SHVpt2(p, t, code);
            ASSERT_TRUE(std::isfinite(value)) << p;
            if (calc_error.flag) {
                EXPECT_EQ(calc_error.message_number, 9);
            }
        }
    }
}

using subregion3 = fresh_engine;

TEST_F(subregion3, published_values) {
    // W applies to the dense side (chi <= 1) below the critical temperature.
    const published<subregion3_code> rows[] = {
        {critical_volume_ft3_per_lbm, 705.47, code_pressure, 3208.23474, 1e-3},
        {critical_volume_ft3_per_lbm, 705.47, subregion3_code::enthalpy, 906.007, 5e-4},
        {critical_volume_ft3_per_lbm, 705.47, subregion3_code::entropy, 1.06116, 5e-6},
        {0.05, 700, code_pressure, 3090.38, 5e-3},
        {0.05, 700, subregion3_code::enthalpy, 893.514, 5e-4},
        {0.05, 700, subregion3_code::entropy, 1.051356, 5e-7},
    };
    for (const auto& row : rows) expect_published(SHPvt3, row);
    EXPECT_EQ(calc_error.flag, 0);
}

TEST_F(subregion3, entropy_enthalpy_and_pressure_come_from_one_helmholtz_function) {
    // ds/dv = dp/dT at constant T and v (Maxwell), dh/dT = T ds/dT + v dp/dT
    // at constant v; on both sides of chi = 1 and theta = 1.
    const double states[][2] = {{0.025, 680}, {0.04, 700},  {0.045, 705.3}, {0.06, 704},
                                {0.1, 690},   {0.03, 800},  {0.08, 1000},   {0.14, 1100},
                                {0.0208, 640}, {0.142, 640}};
    for (const auto& s : states) {
        const double v = s[0], t = s[1], T = t + absolute_offset_R;
        const double dv = 1e-6 * v, dt = 1e-3;
        const auto s3 = subregion3_code::entropy, h3 = subregion3_code::enthalpy;
        const double ds_dv = (SHPvt3(v + dv, t, s3) - SHPvt3(v - dv, t, s3)) / (2 * dv);
        const double dp_dt = (SHPvt3(v, t + dt, code_pressure) - SHPvt3(v, t - dt, code_pressure)) / (2 * dt);
        const double ds_dt = (SHPvt3(v, t + dt, s3) - SHPvt3(v, t - dt, s3)) / (2 * dt);
        const double dh_dt = (SHPvt3(v, t + dt, h3) - SHPvt3(v, t - dt, h3)) / (2 * dt);
        EXPECT_NEAR(ds_dv, btu_per_psia_ft3 * dp_dt, 1e-5 * std::fabs(ds_dv)) << v << " " << t;
        EXPECT_NEAR(dh_dt, T * ds_dt + btu_per_psia_ft3 * v * dp_dt, 1e-5 * std::fabs(dh_dt))
            << v << " " << t;
    }
    EXPECT_EQ(calc_error.flag, 0);
}

TEST_F(subregion3, pressure_slopes_match_central_differences) {
    // (dp/dv)_T and (dp/dt)_v worked out with the pressure, whose bits stay
    // SHPvt3's; on both sides of chi = 1 and theta = 1.
    const double states[][2] = {{0.025, 680}, {0.04, 700},  {0.045, 705.3}, {0.06, 704},
                                {0.1, 690},   {0.03, 800},  {0.08, 1000},   {0.14, 1100},
                                {0.0208, 640}, {0.142, 640}, {0.05, 705.47}};
    for (const auto& s : states) {
        const double v = s[0], t = s[1];
        const double dv = 1e-6 * v, dt = 1e-3;
        subregion3_temperature_once full(t);
        subregion3_temperature_terms lean;
        subregion3_pressure_temperature(t, lean);
        double dp_dv = 0, dp_dt = 0;
        const double p = SHPvt3(v, t, code_pressure);
        EXPECT_EQ(subregion3_pressure(full.terms(), v, t, dp_dv), p) << v << " " << t;
        EXPECT_EQ(subregion3_pressure_by_temperature(lean, v, t, dp_dt), p) << v << " " << t;
        const double dp_dv_central = (SHPvt3(v + dv, t, code_pressure) - SHPvt3(v - dv, t, code_pressure)) / (2 * dv);
        const double dp_dt_central = (SHPvt3(v, t + dt, code_pressure) - SHPvt3(v, t - dt, code_pressure)) / (2 * dt);
        // With the rounding of the two pressures (1e-13 p across the step;
        // the isotherm at the critical point is nearly flat).
        EXPECT_NEAR(dp_dv, dp_dv_central, 1e-6 * std::fabs(dp_dv_central) + 1e-13 * p / dv) << v << " " << t;
        EXPECT_NEAR(dp_dt, dp_dt_central, 1e-6 * std::fabs(dp_dt_central) + 1e-13 * p / dt) << v << " " << t;
        // The full terms with the slope: the same terms as without it.
        subregion3_terms plain, with_slope;
        double prepared_dp_dv = 0;
        ASSERT_TRUE(subregion3_prepare(v, t, full, plain));
        ASSERT_TRUE(subregion3_prepare(v, t, full, with_slope, prepared_dp_dv));
        EXPECT_EQ(std::memcmp(&plain, &with_slope, sizeof plain), 0) << v << " " << t;
        EXPECT_NEAR(prepared_dp_dv, dp_dv_central, 1e-6 * std::fabs(dp_dv_central) + 1e-13 * p / dv) << v << " " << t;
    }
    EXPECT_EQ(calc_error.flag, 0);
}

TEST_F(subregion3, correction_switches_at_the_critical_volume_only_below_critical_temperature) {
    const double vc = critical_volume_ft3_per_lbm;
    const double above = std::nextafter(vc, 1.0), below = std::nextafter(vc, 0.0);
    const double t = 705;
    // On at chi = 1 itself, off just above: a small pressure step.
    const double step = SHPvt3(vc, t, code_pressure) - SHPvt3(above, t, code_pressure);
    EXPECT_GT(std::fabs(step), 1e-3);
    EXPECT_LT(std::fabs(step), 3e-3);
    EXPECT_NEAR(SHPvt3(vc, t, code_pressure), SHPvt3(below, t, code_pressure), 1e-6);
    const double tc = 705.47;
    EXPECT_NEAR(SHPvt3(vc, tc, code_pressure), SHPvt3(above, tc, code_pressure), 1e-6);
    // Steam-like volumes below 662 F keep a physical, positive pressure.
    const double v = 0.143, cold = 650;
    EXPECT_GT(SHPvt3(v, cold, code_pressure), 2000);
}

TEST_F(subregion3, range_limits_volume_first) {
    const range_case rows[] = {
        {0.0207, 700, 0, ""},
        {0.143, 700, 0, ""},
        {0.05, 636, 0, ""},
        {0.05, 1124.45, 0, ""},
        {0.0206, 700, 10, "SHPvt3 -      0.021 cuft/lbm out of range"},
        {0.1431, 700, 10, "SHPvt3 -      0.143 cuft/lbm out of range"},
        {0.05, 635.99, 11, "SHPvt3 -    635.990 F out of range"},
        {0.05, 1124.46, 11, "SHPvt3 -   1124.460 F out of range"},
        {0.2, 600, 10, "SHPvt3 -      0.200 cuft/lbm out of range"},
    };
    for (const range_case& row : rows) expect_range(SHPvt3, row);
}
