// v, h and s of one state of sub-region 1 or 2 with the temperature
// derivatives at constant pressure that a Newton step in T needs.
#pragma once

#include <cmath>
#include <initializer_list>

#include "engine/constants.h"

namespace engine {

// dv_dT and cp are the derivatives of the very expressions that give v and
// h; (ds/dT)_p is cp/T to the formulation's rounding.
struct gibbs_state_slopes {
    double v_ft3_per_lbm = 0, h_btu_per_lbm = 0, s_btu_per_lbm_R = 0;
    double dv_dT_ft3_per_lbm_R = 0, cp_btu_per_lbm_R = 0;
    // (dv/dp) at constant temperature, where a search in p asks for it.
    double dv_dP_ft3_per_lbm_psi = 0;
};

// True where every value is finite. A state beyond the formulation's reach
// shows here as an infinity or a NaN, so otherwise report(t_F) records the
// temperature as out of range, as the sub-region's own property calls do.
// Inlined: it sits on every Newton step of the searches in p and T.
template <class out_of_range_report>
[[gnu::always_inline]] inline bool finite_or_reported(std::initializer_list<double> values, double t_F,
                                                      out_of_range_report report) {
    for (double value : values)
        if (!std::isfinite(value)) {
            report(t_F);
            return false;
        }
    return true;
}

// out's v, h, s, dv/dT and cp from a sub-region's values and its reduced
// slopes d chi/d theta and d epsilon/d theta at constant beta; false (and
// reported) where one of the five has no value. The callers work out v, h
// and s before the slopes: in that order GCC keeps fewer values on the stack.
template <class out_of_range_report>
[[gnu::always_inline]] inline bool store_temperature_slopes(double v_ft3_per_lbm, double h_btu_per_lbm,
                                                            double s_btu_per_lbm_R, double dchi_dtheta,
                                                            double depsilon_dtheta, double t_F,
                                                            out_of_range_report report, gibbs_state_slopes& out) {
    out.v_ft3_per_lbm = v_ft3_per_lbm;
    out.h_btu_per_lbm = h_btu_per_lbm;
    out.s_btu_per_lbm_R = s_btu_per_lbm_R;
    out.dv_dT_ft3_per_lbm_R = critical_volume_ft3_per_lbm / critical_temperature_R * dchi_dtheta;
    out.cp_btu_per_lbm_R = enthalpy_scale_btu_per_lbm / critical_temperature_R * depsilon_dtheta;
    return finite_or_reported({out.v_ft3_per_lbm, out.h_btu_per_lbm, out.s_btu_per_lbm_R, out.dv_dT_ft3_per_lbm_R,
                               out.cp_btu_per_lbm_R},
                              t_F, report);
}

// Upper bounds of |d ln cp/dT| (per F) and |(d2v/dT2)/v| (per F^2) at
// constant pressure over the single-phase states of sub-region 1 (liquid)
// or 2 (vapour) at p_psia and at least line_distance_F from the saturation
// line (from 705.47 F above the critical pressure): the largest values over
// each band of pressure and of the distance (sampled every 0.3 % in p and
// 1.5 % in the distance), two and a half times over. Both rise towards the
// line and towards 2400 psia, where the line meets 662 F and the boundary
// line: d ln cp/dT to 0.026 for the liquid and 0.087 for the vapour, v''/v
// to 2.9e-4 and 9.1e-4; 300 F from the line the steam's are 5 to 40 times
// smaller.
struct temperature_curvature_bounds {
    double cp_per_F, volume_per_F2;
};
inline temperature_curvature_bounds temperature_curvature_bound(double p_psia, bool liquid, double line_distance_F) {
    struct band {
        double highest_psia;
        temperature_curvature_bounds liquid[4], vapour[4];  // within 30, 100, 300 F of the line, farther
    };
    static constexpr band bands[] = {
        {10, {{0.0012, 1.6e-05}, {0.0012, 1.6e-05}, {0.0012, 1.6e-05}, {0.0012, 1.6e-05}},
         {{0.00061, 1.5e-06}, {0.00043, 1.1e-06}, {0.00037, 5.3e-07}, {0.00045, 8.6e-08}}},
        {100, {{0.0011, 5.9e-06}, {0.00085, 6.6e-06}, {0.0012, 1.6e-05}, {0.0012, 1.6e-05}},
         {{0.0037, 5.9e-06}, {0.003, 4.3e-06}, {0.0017, 2.1e-06}, {0.00045, 3.5e-07}}},
        {300, {{0.002, 9.7e-06}, {0.0016, 8e-06}, {0.0012, 1.6e-05}, {0.0012, 1.6e-05}},
         {{0.007, 1.3e-05}, {0.0057, 8.9e-06}, {0.0034, 4.2e-06}, {0.00043, 7.1e-07}}},
        {1000, {{0.0062, 3.4e-05}, {0.0043, 2.2e-05}, {0.0023, 1.1e-05}, {0.0011, 1.6e-05}},
         {{0.018, 5.4e-05}, {0.013, 3e-05}, {0.0067, 1.1e-05}, {0.0013, 1.7e-06}}},
        {1500, {{0.013, 7.8e-05}, {0.0073, 4.1e-05}, {0.0033, 1.7e-05}, {0.00076, 1.5e-05}},
         {{0.036, 0.00016}, {0.019, 5.5e-05}, {0.0087, 1.6e-05}, {0.0017, 2.3e-06}}},
        {2000, {{0.027, 0.00022}, {0.012, 7.5e-05}, {0.0044, 2.3e-05}, {0.00094, 1.4e-05}},
         {{0.11, 0.00069}, {0.024, 9.4e-05}, {0.011, 2.1e-05}, {0.0021, 2.8e-06}}},
        {6000, {{0.066, 0.00072}, {0.027, 0.00024}, {0.0075, 4.3e-05}, {0.0014, 1.4e-05}},
         {{0.22, 0.0023}, {0.046, 0.00032}, {0.034, 0.00019}, {0.0069, 1.4e-05}}},
    };
    int piece = 0;
    while (piece < 6 && !(p_psia <= bands[piece].highest_psia)) ++piece;
    const int cell = !(line_distance_F > 30) ? 0 : !(line_distance_F > 100) ? 1 : !(line_distance_F > 300) ? 2 : 3;
    return liquid ? bands[piece].liquid[cell] : bands[piece].vapour[cell];
}

}  // namespace engine
