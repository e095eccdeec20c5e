// v, h and s of one state of sub-region 1 or 2 with the temperature
// derivatives at constant pressure that a Newton step in T needs.
#pragma once

namespace engine {

// dv_dT and cp are the exact derivatives of the very expressions that give v
// and h; (ds/dT)_p is cp/T to the formulation's rounding.
struct gibbs_state_slopes {
    double v_ft3_per_lbm = 0, h_btu_per_lbm = 0, s_btu_per_lbm_R = 0;
    double dv_dT_ft3_per_lbm_R = 0, cp_btu_per_lbm_R = 0;
    // (dv/dp) at constant temperature, where a search in p asks for it.
    double dv_dP_ft3_per_lbm_psi = 0;
};

// An upper bound of |d ln cp/dT| at constant pressure (per F) over the
// single-phase states of sub-region 1 (liquid) or 2 (vapour) at p_psia, up to
// their saturated states: the largest value over each band of pressure
// (sampled every 0.2 % in p and 1 % in the distance from the line), two
// and a half times over. It rises towards the line and towards 2400 psia,
// where the line meets 662 F and the boundary line: 0.026 for the liquid,
// 0.087 for the vapour.
inline double cp_curvature_bound_per_F(double p_psia, bool liquid) {
    struct band {
        double highest_psia, liquid_per_F, vapour_per_F;
    };
    static constexpr band bands[] = {
        {10, 0.0012, 0.0006},  {100, 0.0012, 0.0037}, {300, 0.002, 0.007},  {1000, 0.0065, 0.0175},
        {1500, 0.0125, 0.036}, {2000, 0.027, 0.11},   {6000, 0.066, 0.22},
    };
    for (const band& b : bands)
        if (p_psia <= b.highest_psia) return liquid ? b.liquid_per_F : b.vapour_per_F;
    return liquid ? bands[6].liquid_per_F : bands[6].vapour_per_F;
}

}  // namespace engine
