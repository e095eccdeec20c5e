// The states the tables and charts show, each one call of the library's solve
// in engine units (F, psia, %, cuft/lbm, btu/lbm, btu/lbm/R), with the
// driver's error number and message kept beside the values.
#pragma once

#include <string>

namespace ifc67_tool {

struct steam_point {
    int error = 0;        // 0 when solved, else the engine's message number
    std::string message;  // the engine's first message line when not solved
    double T_F = 0, P_psia = 0, X_pct = 0;
    double v_ft3_per_lbm = 0, h_btu_per_lbm = 0, s_btu_per_lbm_R = 0;
    double Tsat_F = 0, Psat_psia = 0, superheat_F = 0, subcooling_F = 0;
    bool ok() const { return error == 0; }
};

// The state of T and P (compressed liquid, superheated or supercritical).
steam_point point_at_tp(double T_F, double P_psia);

// Saturated liquid (X 0), vapour (X 100) or wet steam at T or at P.
steam_point saturated_at_t(double T_F, double X_pct);
steam_point saturated_at_p(double P_psia, double X_pct);

// Any of the six inputs given (greater than 0), as the batch tool takes them.
steam_point point_from_inputs(double T_F, double P_psia, double X_pct, double v_ft3_per_lbm,
                              double h_btu_per_lbm, double s_btu_per_lbm_R);

// One saturation row: the liquid and vapour at one T (or one P) and the
// evaporation values g - f, from the engine's saturation record (its v, h
// and s are those of Steam for T or P alone with X 0 and X 100).
struct saturation_pair {
    steam_point liquid, vapour;
    double vfg_ft3_per_lbm = 0, hfg_btu_per_lbm = 0, sfg_btu_per_lbm_R = 0;
    bool ok() const { return liquid.ok() && vapour.ok(); }
    const steam_point& failed() const { return liquid.ok() ? vapour : liquid; }
};
saturation_pair saturation_at_t(double T_F);
saturation_pair saturation_at_p(double P_psia);

}  // namespace ifc67_tool
