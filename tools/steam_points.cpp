// Tables and charts ask the Steam driver for every value they show, so a
// table is a view of the engine, never a second computation.
#include "tools/steam_points.h"

#include "engine/error.h"
#include "engine/steam.h"

namespace ifc67 {

steam_point point_from_inputs(double T_F, double P_psia, double X_pct, double v_ft3_per_lbm,
                              double h_btu_per_lbm, double s_btu_per_lbm_R) {
    steam_point p;
    p.T_F = T_F;
    p.P_psia = P_psia;
    p.X_pct = X_pct;
    p.v_ft3_per_lbm = v_ft3_per_lbm;
    p.h_btu_per_lbm = h_btu_per_lbm;
    p.s_btu_per_lbm_R = s_btu_per_lbm_R;
    double viscosity = 0, critical_velocity = 0;
    engine::calc_error.routine = "ifc67";
    // Detail level 0: no viscosity, which neither tables nor charts show.
    engine::Steam(p.T_F, p.P_psia, p.X_pct, p.v_ft3_per_lbm, p.h_btu_per_lbm, p.s_btu_per_lbm_R, p.Tsat_F,
                  p.Psat_psia, p.superheat_F, p.subcooling_F, viscosity, critical_velocity, 0);
    if (engine::calc_error.flag) {
        p.error = engine::calc_error.message_number;
        if (p.error == 0) p.error = -1;  // a failure the driver left unnumbered is still a failure
        p.message = engine::calc_error.line1 ? engine::calc_error.line1 : "";
        if (p.message.empty()) p.message = "the engine could not solve this state";
    }
    return p;
}

steam_point point_at_tp(double T_F, double P_psia) { return point_from_inputs(T_F, P_psia, 0, 0, 0, 0); }

steam_point saturated_at_t(double T_F, double X_pct) { return point_from_inputs(T_F, 0, X_pct, 0, 0, 0); }

steam_point saturated_at_p(double P_psia, double X_pct) { return point_from_inputs(0, P_psia, X_pct, 0, 0, 0); }

saturation_pair saturation_at_t(double T_F) { return {saturated_at_t(T_F, 0), saturated_at_t(T_F, 100)}; }

saturation_pair saturation_at_p(double P_psia) { return {saturated_at_p(P_psia, 0), saturated_at_p(P_psia, 100)}; }

}  // namespace ifc67
