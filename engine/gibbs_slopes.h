// v, h and s of one state of sub-region 1 or 2 with the temperature
// derivatives at constant pressure that a Newton step in T needs.
#pragma once

namespace engine {

// dv_dT and cp are the derivatives of the very expressions that give v and
// h; (ds/dT)_p is cp/T to the formulation's rounding.
struct gibbs_state_slopes {
    double v_ft3_per_lbm = 0, h_btu_per_lbm = 0, s_btu_per_lbm_R = 0;
    double dv_dT_ft3_per_lbm_R = 0, cp_btu_per_lbm_R = 0;
    // (dv/dp) at constant temperature, where a search in p asks for it.
    double dv_dP_ft3_per_lbm_psi = 0;
};

// Upper bounds of |d ln cp/dT| (per F) and |(d2v/dT2)/v| (per F^2) at
// constant pressure over the single-phase states of sub-region 1 (liquid)
// or 2 (vapour) at p_psia, up to their saturated states: the largest values
// over each band of pressure (sampled every 0.2 to 0.4 % in p and 1 to 2 %
// in the distance from the line), two and a half times over. Both rise
// towards the line and towards 2400 psia, where the line meets 662 F and
// the boundary line: d ln cp/dT to 0.026 for the liquid and 0.087 for the
// vapour, v''/v to 2.9e-4 and 9.1e-4.
struct temperature_curvature_bounds {
    double cp_per_F, volume_per_F2;
};
inline temperature_curvature_bounds temperature_curvature_bound(double p_psia, bool liquid) {
    struct band {
        double highest_psia;
        temperature_curvature_bounds liquid, vapour;
    };
    static constexpr band bands[] = {
        {10, {0.0012, 1.6e-5}, {0.0006, 1.4e-6}},    {100, {0.0012, 1.6e-5}, {0.0037, 5.8e-6}},
        {300, {0.002, 1.6e-5}, {0.007, 1.3e-5}},     {1000, {0.0065, 3.3e-5}, {0.0175, 5.4e-5}},
        {1500, {0.0125, 7.8e-5}, {0.036, 1.6e-4}},   {2000, {0.027, 2.2e-4}, {0.11, 6.8e-4}},
        {6000, {0.066, 7.2e-4}, {0.22, 2.3e-3}},
    };
    for (const band& b : bands)
        if (p_psia <= b.highest_psia) return liquid ? b.liquid : b.vapour;
    return liquid ? bands[6].liquid : bands[6].vapour;
}

}  // namespace engine
