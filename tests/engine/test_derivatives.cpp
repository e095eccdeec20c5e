// Derived properties: the derivatives against central differences of the
// engine's own v, h and s, the thermodynamic identities per sub-region, the
// joins at 662 F and the boundary line, near-critical heat capacity, and the
// saturation record against Steam's X = 0 and X = 100 states.
#include <cmath>
#include <limits>
#include <vector>

#include "engine/derivatives.h"
#include "engine/saturation.h"
#include "engine/state.h"
#include "engine/subregion1.h"
#include "engine/subregion2.h"
#include "engine/subregion3.h"
#include "tests/support/engine_fixture.h"

using namespace engine;
using namespace test_support;

namespace {

constexpr double liquid = 0, vapour = 100;
constexpr double ft2_per_s2_per_psia_ft3_per_lbm = 144 * 32.17404856;

struct phase_state {
    double p_psia, t_F, x;
    const char* where;
};

// States of every sub-region, away from their edges so that a difference
// step stays inside.
const std::vector<phase_state> subregion1_states = {
    {0.2, 33, liquid, "cold, just below the density maximum"},
    {14.696, 212, liquid, "212 F at one atmosphere"},
    {1000, 300, liquid, "compressed"},
    {3000, 600, liquid, "hot, compressed"},
    {5900, 650, liquid, "near the highest pressure"},
    {2000, 100, liquid, "cold, compressed"},
};
const std::vector<phase_state> subregion2_states = {
    {14.696, 212, vapour, "saturated at one atmosphere"},
    {1000, 1000, vapour, "1000 psia 1000 F"},
    {1, 250, vapour, "low pressure"},
    {0.09, -100, vapour, "near the lowest pressure, far below freezing"},
    {2000, 700, vapour, "near the boundary line"},
    {5900, 1500, vapour, "near the highest pressure"},
    {5000, 1000, vapour, "supercritical"},
};
const std::vector<phase_state> subregion3_states = {
    {3000, 690, liquid, "liquid above 662 F"},
    {5900, 700, liquid, "dense liquid, near the highest pressure"},
    {2900, 700, vapour, "vapour above the boundary line"},
    {3200, 705, liquid, "near-critical liquid"},
    {3200, 706, vapour, "just above the critical temperature"},
    {4000, 800, vapour, "supercritical"},
    {3208, 705.4, vapour, "closest to the critical point"},
};

phase_derivatives derivatives_at(const phase_state& s) {
    reset_calc_error();
    reset_vptx3_state();
    phase_derivatives d;
    EXPECT_TRUE(phase_derivatives_at(s.p_psia, s.t_F, s.x, d)) << s.where << ": " << calc_error.line1;
    return d;
}

// The engine's own v, h and s at p and t for the phase: property_from_ptx in
// sub-regions 1 and 2; in sub-region 3 SHPvt3 at the volume solved to the
// last digits (Vptx3 stops at 1e-5 in pressure, too coarse for a difference).
struct hvs {
    double v, h, s;
};
bool in_subregion3(const phase_state& s) {
    return s.x == vapour ? boundary_pressure(s.t_F) < s.p_psia : s.t_F > 662;
}
double exact_subregion3_volume(double p, double t, double v) {
    for (int i = 0; i < 60; ++i) {
        const double dv = 1e-7 * v;
        const double f = SHPvt3(v, t, code_pressure) - p;
        const double slope = (SHPvt3(v + dv, t, code_pressure) - SHPvt3(v - dv, t, code_pressure)) / (2 * dv);
        const double step = f / slope;
        v -= step;
        if (std::fabs(step) < 1e-15 * v) break;
    }
    return v;
}
hvs engine_values(const phase_state& s, double p, double t, double v_near) {
    if (in_subregion3(s)) {
        const double v = exact_subregion3_volume(p, t, v_near);
        return {v, SHPvt3(v, t, subregion3_code::enthalpy), SHPvt3(v, t, subregion3_code::entropy)};
    }
    hvs r;
    reset_vptx3_state();
    properties_from_ptx(p, t, s.x, &r.v, &r.h, &r.s);
    return r;
}

void expect_derivatives_match_differences(const phase_state& s) {
    const phase_derivatives d = derivatives_at(s);
    // In sub-region 3 the derivatives belong to Vptx3's volume, whose own
    // pressure is the one to step from (near the critical point the 1e-5 it
    // may be off moves the volume a long way).
    const double p = in_subregion3(s) ? SHPvt3(d.v_ft3_per_lbm, s.t_F, code_pressure) : s.p_psia;
    // Steps where truncation (step^2) and rounding (1e-16/step) both stay
    // near 1e-7 relative; the tolerance is what such a difference can show.
    // Near the critical point the third derivatives are large: smaller steps.
    const bool near_critical = s.t_F > 700 && s.t_F < 710;
    const double dt = near_critical ? 1e-5 : 1e-3;
    const double dp = (near_critical ? 1e-7 : 1e-5) * p;
    const hvs t_up = engine_values(s, p, s.t_F + dt, d.v_ft3_per_lbm);
    const hvs t_down = engine_values(s, p, s.t_F - dt, d.v_ft3_per_lbm);
    const hvs p_up = engine_values(s, p + dp, s.t_F, d.v_ft3_per_lbm);
    const hvs p_down = engine_values(s, p - dp, s.t_F, d.v_ft3_per_lbm);
    auto expect = [&](double analytic, double up, double down, double step, const char* name) {
        const double difference = (up - down) / (2 * step);
        EXPECT_NEAR(analytic, difference, 2e-5 * std::fabs(analytic)) << name << ", " << s.where;
    };
    expect(d.dv_dT_at_P_ft3_per_lbm_R, t_up.v, t_down.v, dt, "dv/dT");
    expect(d.dh_dT_at_P_btu_per_lbm_R, t_up.h, t_down.h, dt, "cp = dh/dT");
    expect(d.ds_dT_at_P_btu_per_lbm_R2, t_up.s, t_down.s, dt, "ds/dT");
    expect(d.dv_dP_at_T_ft3_per_lbm_psi, p_up.v, p_down.v, dp, "dv/dp");
    expect(d.dh_dP_at_T_btu_per_lbm_psi, p_up.h, p_down.h, dp, "dh/dp");
    expect(d.ds_dP_at_T_btu_per_lbm_R_psi, p_up.s, p_down.s, dp, "ds/dp");
    EXPECT_EQ(calc_error.flag, 0) << s.where << ": " << calc_error.line1;
}

// The identities between the derived properties, each as a residual relative
// to the larger of its two sides.
struct identity_residuals {
    double cp_minus_cv;   // cp - cv = T v alpha^2 / kappa_T
    double sound;         // w^2 = v cp / (cv kappa_T)
    double joule_thomson; // mu = (T v alpha - v) / cp
    double cp_from_s;     // cp = T (ds/dT) at constant p
};
identity_residuals residuals(const phase_state& s) {
    const phase_derivatives d = derivatives_at(s);
    const derived_properties r = derive_properties(d, s.p_psia);
    const double T = s.t_F + absolute_offset_R, v = d.v_ft3_per_lbm;
    const double alpha = r.volume_expansivity_per_R, kappa = r.isothermal_compressibility_per_psi;
    const double cp = r.cp_btu_per_lbm_R, cv = r.cv_btu_per_lbm_R;
    const double w2 = r.speed_of_sound_ft_per_s * r.speed_of_sound_ft_per_s / ft2_per_s2_per_psia_ft3_per_lbm;
    const double jt = btu_per_psia_ft3 * (T * v * alpha - v) / cp;
    return {std::fabs(cp - cv - btu_per_psia_ft3 * T * v * alpha * alpha / kappa) / cp,
            std::fabs(w2 - v * cp / (cv * kappa)) / w2,
            std::fabs(r.joule_thomson_F_per_psi - jt) / std::fmax(std::fabs(jt), btu_per_psia_ft3 * v / cp),
            std::fabs(cp - T * d.ds_dT_at_P_btu_per_lbm_R2) / cp};
}

}  // namespace

using derived_properties_test = fresh_engine;

TEST_F(derived_properties_test, values_are_the_engines_own_to_the_last_bit) {
    for (const auto* table : {&subregion1_states, &subregion2_states}) {
        for (const phase_state& s : *table) {
            const phase_derivatives d = derivatives_at(s);
            double v, h, sv;
            properties_from_ptx(s.p_psia, s.t_F, s.x, &v, &h, &sv);
            EXPECT_EQ(d.v_ft3_per_lbm, v) << s.where;
            EXPECT_EQ(d.h_btu_per_lbm, h) << s.where;
            EXPECT_EQ(d.s_btu_per_lbm_R, sv) << s.where;
        }
    }
    for (const phase_state& s : subregion3_states) {
        const phase_derivatives d = derivatives_at(s);
        double v, h, sv;
        reset_vptx3_state();
        properties_from_ptx(s.p_psia, s.t_F, s.x, &v, &h, &sv);
        EXPECT_EQ(d.v_ft3_per_lbm, v) << s.where;
        EXPECT_EQ(d.h_btu_per_lbm, h) << s.where;
        EXPECT_EQ(d.s_btu_per_lbm_R, sv) << s.where;
    }
    EXPECT_EQ(calc_error.flag, 0) << message();
}

TEST_F(derived_properties_test, derivatives_match_central_differences_in_every_subregion) {
    for (const phase_state& s : subregion1_states) expect_derivatives_match_differences(s);
    for (const phase_state& s : subregion2_states) expect_derivatives_match_differences(s);
    for (const phase_state& s : subregion3_states) expect_derivatives_match_differences(s);
}

TEST_F(derived_properties_test, identities_hold_in_subregions_2_and_3) {
    // Sub-regions 2 and 3 carry their products to ten digits: the identities
    // that tie h and s to v hold to 1e-9.
    // cp = T ds/dT is off by the entropy scale itself: 0.0258735819 is
    // 30.1463451/1165.14 = 0.0258735818013 rounded, 3.8e-9 relative.
    for (const auto* table : {&subregion2_states, &subregion3_states}) {
        for (const phase_state& s : *table) {
            const identity_residuals r = residuals(s);
            EXPECT_LT(r.cp_minus_cv, 1e-9) << s.where;
            EXPECT_LT(r.sound, 1e-9) << s.where;
            EXPECT_LT(r.joule_thomson, 1e-9) << s.where;
            EXPECT_NEAR(r.cp_from_s, 3.81e-9, 0.2e-9) << s.where;
        }
    }
}

TEST_F(derived_properties_test, identities_hold_in_subregion_1_to_its_stored_fractions) {
    // Sub-region 1's enthalpy uses 17/29 = 0.5862069, 17/12 = 1.41666667 and
    // 5/12 = 0.41666667 (up to 8e-9 off) while its volume and entropy use the
    // exact exponent's derivatives: h and v then disagree by a few parts in
    // 1e9 (measured: 4e-9 of cp at 212 F, 1.7e-8 of the Joule-Thomson terms
    // at 3000 psia 600 F; with the exact fractions every residual falls below
    // 1e-12). The tolerances are that disagreement.
    for (const phase_state& s : subregion1_states) {
        const identity_residuals r = residuals(s);
        EXPECT_LT(r.cp_minus_cv, 1e-8) << s.where;
        EXPECT_LT(r.sound, 1e-8) << s.where;
        EXPECT_LT(r.joule_thomson, 3e-8) << s.where;
        EXPECT_LT(r.cp_from_s, 1e-8) << s.where;
    }
}

TEST_F(derived_properties_test, internal_energy_density_and_exponent_in_their_units) {
    // u = h - p v with 144 in2/ft2 over 778.169 ft lbf/btu agrees with the
    // formulation's own factor to 3.5e-7.
    const phase_state s{1000, 1000, vapour, "1000 psia 1000 F"};
    const phase_derivatives d = derivatives_at(s);
    const derived_properties r = derive_properties(d, s.p_psia);
    EXPECT_NEAR(r.internal_energy_btu_per_lbm,
                d.h_btu_per_lbm - 1000 * d.v_ft3_per_lbm * 144 / 778.169, 1e-6 * d.h_btu_per_lbm);
    EXPECT_DOUBLE_EQ(r.density_lbm_per_ft3 * d.v_ft3_per_lbm, 1.0);
    const double w2 = r.speed_of_sound_ft_per_s * r.speed_of_sound_ft_per_s / ft2_per_s2_per_psia_ft3_per_lbm;
    EXPECT_DOUBLE_EQ(r.isentropic_exponent, w2 / (1000 * d.v_ft3_per_lbm));
}

TEST_F(derived_properties_test, dilute_steam_is_an_ideal_gas) {
    // At the lowest pressure: cp - cv is the gas constant 1.98588/18.0153
    // btu/(lbm R), and w^2 = (cp/cv) R T. Good to the gas's nonideality there.
    const double R_btu_per_lbm_R = 1.98588 / 18.0153;
    for (double t : {300.0, 600.0, 1000.0, 1500.0}) {
        const phase_state s{0.08865, t, vapour, "dilute steam"};
        const derived_properties r = derive_properties(derivatives_at(s), s.p_psia);
        EXPECT_NEAR(r.cp_btu_per_lbm_R - r.cv_btu_per_lbm_R, R_btu_per_lbm_R, 1e-4) << t;
        const double T = t + absolute_offset_R;
        const double w_ideal = std::sqrt(r.cp_btu_per_lbm_R / r.cv_btu_per_lbm_R * R_btu_per_lbm_R * T *
                                         778.169 * 32.17404856);
        EXPECT_NEAR(r.speed_of_sound_ft_per_s, w_ideal, 1e-3 * w_ideal) << t;
        EXPECT_NEAR(r.isentropic_exponent, r.cp_btu_per_lbm_R / r.cv_btu_per_lbm_R, 1e-3) << t;
    }
}

TEST_F(derived_properties_test, familiar_values) {
    // cp of liquid water at 212 F (1.0069 btu/(lbm R) in every table), steam
    // at 1000 psia 1000 F, and the heat capacity climbing towards the
    // critical point: large, finite, the others finite beside it.
    struct row {
        phase_state s;
        double cp, cp_tolerance;
    };
    const row rows[] = {
        {{14.696, 212, liquid, "212 F liquid"}, 1.0069, 5e-4},
        {{1000, 1000, vapour, "1000 psia 1000 F"}, 0.566, 5e-3},
    };
    for (const row& r : rows) {
        const derived_properties d = derive_properties(derivatives_at(r.s), r.s.p_psia);
        EXPECT_NEAR(d.cp_btu_per_lbm_R, r.cp, r.cp_tolerance) << r.s.where;
    }
    double previous_cp = 0;
    for (double t : {700.0, 704.0, 705.0, 705.4}) {
        const phase_state s{3208, t, liquid, "towards the critical point"};
        const derived_properties d = derive_properties(derivatives_at(s), s.p_psia);
        EXPECT_GT(d.cp_btu_per_lbm_R, previous_cp) << t;
        EXPECT_TRUE(std::isfinite(d.cp_btu_per_lbm_R)) << t;
        EXPECT_TRUE(std::isfinite(d.speed_of_sound_ft_per_s) && d.speed_of_sound_ft_per_s > 0) << t;
        EXPECT_TRUE(std::isfinite(d.isothermal_compressibility_per_psi)) << t;
        previous_cp = d.cp_btu_per_lbm_R;
    }
    EXPECT_GT(previous_cp, 50);
}

TEST_F(derived_properties_test, joins_at_662_F_within_the_formulation_s_own_jump) {
    // Sub-regions 1 and 3 meet at 662 F in v, h and s to about 1.5e-4 (the
    // formulation's own jump there, measured at these pressures), not in their
    // second derivatives: cp, cv, w, the compressibility and the expansivity
    // jump by up to 2.5e-2 (measured), the tolerance below.
    for (double p : {2500.0, 3000.0, 4000.0, 6000.0}) {
        const double hotter = std::nextafter(662.0, 700.0);
        const derived_properties a = derive_properties(derivatives_at({p, 662, liquid, "sub-region 1"}), p);
        const derived_properties b = derive_properties(derivatives_at({p, hotter, liquid, "sub-region 3"}), p);
        auto expect_close = [&](double x, double y, double tolerance, const char* name) {
            EXPECT_NEAR(x, y, tolerance * std::fabs(y)) << name << " at " << p << " psia";
        };
        expect_close(a.density_lbm_per_ft3, b.density_lbm_per_ft3, 1.5e-4, "density");
        expect_close(a.internal_energy_btu_per_lbm, b.internal_energy_btu_per_lbm, 1.5e-4, "u");
        expect_close(a.cp_btu_per_lbm_R, b.cp_btu_per_lbm_R, 3e-2, "cp");
        expect_close(a.cv_btu_per_lbm_R, b.cv_btu_per_lbm_R, 3e-2, "cv");
        expect_close(a.speed_of_sound_ft_per_s, b.speed_of_sound_ft_per_s, 3e-2, "w");
        expect_close(a.isothermal_compressibility_per_psi, b.isothermal_compressibility_per_psi, 3e-2, "kappa_T");
        expect_close(a.volume_expansivity_per_R, b.volume_expansivity_per_R, 3e-2, "alpha");
        expect_close(a.joule_thomson_F_per_psi, b.joule_thomson_F_per_psi, 3e-2, "mu");
    }
    EXPECT_EQ(calc_error.flag, 0) << message();
}

TEST_F(derived_properties_test, joins_at_the_boundary_line_within_the_formulation_s_own_jump) {
    // Sub-regions 2 and 3 meet on the boundary line in v, h and s to about
    // 3.5e-4 (measured from 662 to 800 F), and in the derived properties to
    // 6e-2 (measured, the worst cp and expansivity near 680 and 800 F).
    for (double t : {663.0, 680.0, 700.0, 705.0, 750.0, 800.0}) {
        const double p = boundary_pressure(t), above = std::nextafter(p, 1e9);
        const derived_properties a = derive_properties(derivatives_at({p, t, vapour, "sub-region 2"}), p);
        const derived_properties b = derive_properties(derivatives_at({above, t, vapour, "sub-region 3"}), above);
        auto expect_close = [&](double x, double y, double tolerance, const char* name) {
            EXPECT_NEAR(x, y, tolerance * std::fabs(y)) << name << " at " << t << " F";
        };
        expect_close(a.density_lbm_per_ft3, b.density_lbm_per_ft3, 4e-4, "density");
        expect_close(a.internal_energy_btu_per_lbm, b.internal_energy_btu_per_lbm, 4e-4, "u");
        expect_close(a.cp_btu_per_lbm_R, b.cp_btu_per_lbm_R, 7e-2, "cp");
        expect_close(a.cv_btu_per_lbm_R, b.cv_btu_per_lbm_R, 7e-2, "cv");
        expect_close(a.speed_of_sound_ft_per_s, b.speed_of_sound_ft_per_s, 7e-2, "w");
        expect_close(a.isothermal_compressibility_per_psi, b.isothermal_compressibility_per_psi, 7e-2, "kappa_T");
        expect_close(a.volume_expansivity_per_R, b.volume_expansivity_per_R, 7e-2, "alpha");
        expect_close(a.joule_thomson_F_per_psi, b.joule_thomson_F_per_psi, 7e-2, "mu");
    }
    EXPECT_EQ(calc_error.flag, 0) << message();
}

TEST_F(derived_properties_test, out_of_range_states_report_the_subregion_s_message) {
    struct row {
        double p, t, x;
        int message_number;
    };
    const row rows[] = {
        {7000, 300, liquid, msg_shvpt1_pressure},
        {1000, 20, liquid, msg_shvpt1_temperature},
        {1000, 1700, vapour, msg_shvpt2_temperature},
        {1000, 680, liquid, msg_vptx3_pressure},  // liquid side above 662 F below 2002.78 psia
        {500, 400, liquid, 0},
    };
    for (const row& r : rows) {
        reset_calc_error();
        reset_vptx3_state();
        derived_properties d;
        EXPECT_EQ(derived_properties_at(r.p, r.t, r.x, d), r.message_number == 0) << r.p << " " << r.t;
        EXPECT_EQ(calc_error.message_number, r.message_number) << r.p << " " << r.t;
    }
    // With the flag already set nothing is done.
    reset_calc_error();
    calc_error.flag = 1;
    derived_properties d;
    d.cp_btu_per_lbm_R = 42;
    EXPECT_FALSE(derived_properties_at(500, 400, liquid, d));
    EXPECT_EQ(d.cp_btu_per_lbm_R, 42);
    EXPECT_EQ(calc_error.message_number, 0);
}

using saturation_record_test = fresh_engine;

TEST_F(saturation_record_test, matches_steam_at_x_0_and_x_100_to_the_last_bit) {
    // By temperature and by pressure, across 662 F and up to the critical point.
    for (double t : {32.018, 212.0, 400.0, 662.0, 680.0, 700.0, 705.0, 705.47}) {
        saturation_record r;
        ASSERT_TRUE(saturation_at_temperature(t, r)) << t << ": " << message();
        for (double x : {liquid, vapour}) {
            test_support::steam_values s;
            s.T = t;
            s.X = x;
            test_support::run_steam(s);
            ASSERT_EQ(calc_error.flag, 0) << t << ": " << message();
            const saturated_phase& phase = x == liquid ? r.liquid : r.vapour;
            EXPECT_EQ(r.p_psia, s.P) << t;
            EXPECT_EQ(phase.v_ft3_per_lbm, s.v) << t << " X " << x;
            EXPECT_EQ(phase.h_btu_per_lbm, s.h) << t << " X " << x;
            EXPECT_EQ(phase.s_btu_per_lbm_R, s.s) << t << " X " << x;
        }
        EXPECT_EQ(r.vfg_ft3_per_lbm, r.vapour.v_ft3_per_lbm - r.liquid.v_ft3_per_lbm);
        EXPECT_EQ(r.hfg_btu_per_lbm, r.vapour.h_btu_per_lbm - r.liquid.h_btu_per_lbm);
        EXPECT_EQ(r.sfg_btu_per_lbm_R, r.vapour.s_btu_per_lbm_R - r.liquid.s_btu_per_lbm_R);
        // Below the critical point the liquid is the denser phase.
        if (t < 705) {
            EXPECT_GT(r.liquid.derived->density_lbm_per_ft3, r.vapour.derived->density_lbm_per_ft3);
        }
    }
    for (double p : {0.08865, 14.696, 1000.0, 2500.0, 3000.0, 3200.0, 3208.23474}) {
        saturation_record r;
        ASSERT_TRUE(saturation_at_pressure(p, r)) << p << ": " << message();
        for (double x : {liquid, vapour}) {
            test_support::steam_values s;
            s.P = p;
            s.X = x;
            test_support::run_steam(s);
            ASSERT_EQ(calc_error.flag, 0) << p << ": " << message();
            const saturated_phase& phase = x == liquid ? r.liquid : r.vapour;
            EXPECT_EQ(r.t_F, s.T) << p;
            EXPECT_EQ(phase.v_ft3_per_lbm, s.v) << p << " X " << x;
            EXPECT_EQ(phase.h_btu_per_lbm, s.h) << p << " X " << x;
            EXPECT_EQ(phase.s_btu_per_lbm_R, s.s) << p << " X " << x;
        }
    }
}

TEST_F(saturation_record_test, each_phase_carries_its_derived_properties) {
    saturation_record r;
    ASSERT_TRUE(saturation_at_temperature(212, r));
    derived_properties liquid_side, vapour_side;
    ASSERT_TRUE(derived_properties_at(r.p_psia, 212, liquid, liquid_side));
    ASSERT_TRUE(derived_properties_at(r.p_psia, 212, vapour, vapour_side));
    ASSERT_TRUE(r.liquid.derived && r.vapour.derived);
    EXPECT_EQ(r.liquid.derived->cp_btu_per_lbm_R, liquid_side.cp_btu_per_lbm_R);
    EXPECT_EQ(r.vapour.derived->cp_btu_per_lbm_R, vapour_side.cp_btu_per_lbm_R);
    EXPECT_EQ(r.vapour.derived->speed_of_sound_ft_per_s, vapour_side.speed_of_sound_ft_per_s);
    EXPECT_NEAR(r.hfg_btu_per_lbm, 970.3, 0.1);  // 1150.48 - 180.17
}

TEST_F(saturation_record_test, next_to_the_critical_point_a_phase_may_have_no_derived_properties) {
    // From about 705.30 F up the formulation's isotherms rise (dp/dv > 0) at
    // one or both saturated volumes (measured: the vapour from 705.301 F, both
    // from about 705.45 F; at 705.47 F cp would be -6e8 btu/(lbm R)). The
    // record keeps v, h and s and leaves such a phase's derived properties
    // out; asked for alone they are message 15. Below, cp climbs past 1000.
    for (double t : {705.0, 705.29, 705.35, 705.4, 705.45, 705.47}) {
        saturation_record r;
        ASSERT_TRUE(saturation_at_temperature(t, r)) << t << ": " << message();
        for (double x : {liquid, vapour}) {
            const saturated_phase& phase = x == liquid ? r.liquid : r.vapour;
            EXPECT_GT(phase.v_ft3_per_lbm, 0) << t;
            if (t < 705.3) {
                EXPECT_TRUE(phase.derived.has_value()) << t << " X " << x;
            }
            if (t == 705.47) {
                EXPECT_FALSE(phase.derived.has_value()) << t << " X " << x;
            }
            derived_properties d;
            const bool alone = derived_properties_at(r.p_psia, t, x, d);
            EXPECT_EQ(alone, phase.derived.has_value()) << t << " X " << x;
            if (phase.derived) {
                EXPECT_GT(phase.derived->cp_btu_per_lbm_R, 20) << t << " X " << x;
                EXPECT_TRUE(std::isfinite(phase.derived->cp_btu_per_lbm_R)) << t << " X " << x;
            } else {
                EXPECT_EQ(calc_error.message_number, msg_no_stable_phase) << t << " X " << x;
            }
            reset_calc_error();
        }
    }
}

TEST_F(saturation_record_test, out_of_the_saturation_line_is_an_error_not_a_record) {
    struct row {
        bool by_temperature;
        double value;
        int message_number;
    };
    const row rows[] = {
        {true, 705.48, msg_psl_temperature},
        {true, 32.0, msg_psl_temperature},
        {true, std::numeric_limits<double>::quiet_NaN(), msg_psl_temperature},
        {false, 3208.3, msg_tsl_pressure},
        {false, 0.08, msg_tsl_pressure},
        {false, std::numeric_limits<double>::quiet_NaN(), msg_tsl_pressure},
    };
    for (const row& r : rows) {
        reset_calc_error();
        saturation_record record;
        record.t_F = 42;
        const bool ok = r.by_temperature ? saturation_at_temperature(r.value, record)
                                         : saturation_at_pressure(r.value, record);
        EXPECT_FALSE(ok) << r.value;
        EXPECT_EQ(calc_error.message_number, r.message_number) << r.value;
        EXPECT_EQ(record.t_F, 42) << "a failed call leaves the record alone";
    }
}


// The one-pass slopes of sub-regions 1 and 2, which the known-pressure
// Newton steps take, against the dual-number derivatives of the same
// expressions: v, h and s to the bit, dv/dT and cp to their rounding (cp in
// sub-region 2 from sums gathered by powers of the exponents), and the
// volume's second derivative against a difference of the first.
TEST_F(derived_properties_test, one_pass_slopes_are_the_derivatives) {
    for (const auto* states : {&subregion1_states, &subregion2_states})
        for (const phase_state& s : *states) {
            if (in_subregion3(s) || (s.x == liquid && !(s.t_F <= 662))) continue;
            const phase_derivatives d = derivatives_at(s);
            gibbs_state_slopes g;
            reset_calc_error();
            ASSERT_EQ(gibbs_side_with_slopes(s.p_psia, s.t_F, s.x, g), gibbs_side::found) << s.where;
            EXPECT_EQ(g.v_ft3_per_lbm, d.v_ft3_per_lbm) << s.where;
            EXPECT_EQ(g.h_btu_per_lbm, d.h_btu_per_lbm) << s.where;
            EXPECT_EQ(g.s_btu_per_lbm_R, d.s_btu_per_lbm_R) << s.where;
            EXPECT_NEAR(g.dv_dT_ft3_per_lbm_R, d.dv_dT_at_P_ft3_per_lbm_R, 1e-11 * std::fabs(d.dv_dT_at_P_ft3_per_lbm_R))
                << s.where;
            EXPECT_NEAR(g.cp_btu_per_lbm_R, d.dh_dT_at_P_btu_per_lbm_R, 1e-9 * d.dh_dT_at_P_btu_per_lbm_R) << s.where;
            // The volume's second derivative against a central difference of the first.
            const double curvature = gibbs_side_volume_curvature(s.p_psia, s.t_F, s.x);
            const double step = 1e-3;
            const double d2v = (derivatives_at({s.p_psia, s.t_F + step, s.x, s.where}).dv_dT_at_P_ft3_per_lbm_R -
                                derivatives_at({s.p_psia, s.t_F - step, s.x, s.where}).dv_dT_at_P_ft3_per_lbm_R) /
                               (2 * step);
            EXPECT_NEAR(curvature, d2v, 1e-6 * std::fabs(d2v) + 1e-12 * g.v_ft3_per_lbm) << s.where;
        }
    // Sub-region 3 and the other side are not these sub-regions' to answer.
    gibbs_state_slopes g;
    reset_calc_error();
    EXPECT_EQ(gibbs_side_with_slopes(3000, 690, liquid, g), gibbs_side::elsewhere);
    EXPECT_EQ(gibbs_side_with_slopes(2900, 700, vapour, g), gibbs_side::elsewhere);
    EXPECT_EQ(gibbs_side_with_slopes(1000, 300, 50, g), gibbs_side::elsewhere);
    EXPECT_EQ(calc_error.flag, 0);
    EXPECT_EQ(gibbs_side_with_slopes(7000, 300, liquid, g), gibbs_side::failed);
    EXPECT_NE(calc_error.flag, 0);
}

// The bounds on d ln cp/dT and v''/v that decide where a Newton step's
// state follows by first order (and where the volume takes its second-order
// term): over each side's states from next to the line outwards, at
// pressures across every band of the bounds and their edges, the changes of
// cp and dv/dT over 2e-3 F stay within half the bounds for their distance
// from the line (which have a margin of two and a half).
TEST_F(derived_properties_test, temperature_curvature_bounds_cover_both_sides) {
    for (const double p : {0.1, 9.9, 10.1, 99., 101., 299., 301., 999., 1001., 1499., 1501., 1999., 2001., 2390.,
                           2400., 2600., 3000., 3208., 4000., 5999.})
        for (const double x : {liquid, vapour}) {
            const double line_F = p < critical_pressure_psia ? Tsl(p) : critical_temperature_F;
            for (double away = 0.002; away < 1600; away *= 1.05) {
                const temperature_curvature_bounds bound = temperature_curvature_bound(p, x == liquid, away);
                const double t = x == liquid ? line_F - away : line_F + away;
                const double step = 1e-3;
                reset_calc_error();
                if (x == liquid ? !(t - step >= 32.018 && t + step <= 662)
                                : !(t + step <= 1600 && p <= boundary_pressure(t - step)))
                    continue;
                const phase_derivatives below = derivatives_at({p, t - step, x, "below"});
                const phase_derivatives above = derivatives_at({p, t + step, x, "above"});
                const phase_derivatives here = derivatives_at({p, t, x, "here"});
                const double cp_curvature = std::fabs(above.dh_dT_at_P_btu_per_lbm_R - below.dh_dT_at_P_btu_per_lbm_R) /
                                            (2 * step) / here.dh_dT_at_P_btu_per_lbm_R;
                const double volume_curvature =
                    std::fabs(above.dv_dT_at_P_ft3_per_lbm_R - below.dv_dT_at_P_ft3_per_lbm_R) / (2 * step) /
                    here.v_ft3_per_lbm;
                EXPECT_LE(cp_curvature, 0.5 * bound.cp_per_F) << p << " psia " << t << " F x " << x;
                EXPECT_LE(volume_curvature, 0.5 * bound.volume_per_F2) << p << " psia " << t << " F x " << x;
            }
        }
}
