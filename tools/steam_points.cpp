// Tables and charts ask the library's solve, or the engine's saturation
// record, for every value they show, so a table is a view of the engine,
// never a second computation.
#include "tools/steam_points.h"

#include "ifc67/ifc67.h"

namespace ifc67_tool {

// The other single-state calls in this file come through here, with 0 for each quantity they do
// not use. A failed solve still returns a point: it carries the error and the T, P and X as asked,
// while volume, enthalpy, entropy and the saturation fields stay 0, so check ok() before reading
// them.
steam_point point_from_inputs(double T_F, double P_psia, double X_pct, double v_ft3_per_lbm,
                              double h_btu_per_lbm, double s_btu_per_lbm_R) {
    // 0 means "not given", as in the batch tool and the calculator.
    ifc67::inputs given;
    if (T_F > 0) given.temperature_F = T_F;
    if (P_psia > 0) given.pressure_psia = P_psia;
    // A quality of 0 is left unset like the rest, so saturated_at_t(212, 0) hands the engine the
    // temperature alone.
    if (X_pct > 0) given.quality_pct = X_pct;
    if (v_ft3_per_lbm > 0) given.volume_cuft_per_lbm = v_ft3_per_lbm;
    if (h_btu_per_lbm > 0) given.enthalpy_btu_per_lbm = h_btu_per_lbm;
    if (s_btu_per_lbm_R > 0) given.entropy_btu_per_lbm_R = s_btu_per_lbm_R;
    ifc67::options how;
    how.viscosity = false;  // neither tables nor charts show it
    ifc67::result solved = ifc67::solve(given, how);

    steam_point p;
    // steam_point::ok() looks at error alone, so the number must be copied here; otherwise the
    // zero-filled point would pass for a solved one.
    if (!solved.ok()) {
        p.error = solved.error.number;
        p.message = solved.error.message.empty() ? "the engine could not solve this state" : solved.error.message;
        p.T_F = T_F;
        p.P_psia = P_psia;
        p.X_pct = X_pct;
        return p;
    }
    // Everything is taken from the solved state, the inputs included, so quantities that were not
    // given are filled in as well.
    const ifc67::state& s = solved.state;
    p.T_F = s.temperature_F;
    p.P_psia = s.pressure_psia;
    p.X_pct = s.quality_pct;
    p.v_ft3_per_lbm = s.volume_cuft_per_lbm;
    p.h_btu_per_lbm = s.enthalpy_btu_per_lbm;
    p.s_btu_per_lbm_R = s.entropy_btu_per_lbm_R;
    p.Tsat_F = s.saturation_temperature_F;
    p.Psat_psia = s.saturation_pressure_psia;
    p.superheat_F = s.superheat_F;
    p.subcooling_F = s.subcooling_F;
    return p;
}

steam_point point_at_tp(double T_F, double P_psia) { return point_from_inputs(T_F, P_psia, 0, 0, 0, 0); }

steam_point saturated_at_t(double T_F, double X_pct) { return point_from_inputs(T_F, 0, X_pct, 0, 0, 0); }

steam_point saturated_at_p(double P_psia, double X_pct) { return point_from_inputs(0, P_psia, X_pct, 0, 0, 0); }

namespace {

// by_temperature decides both which record is asked for and, on failure, whether key is kept as
// T_F or as P_psia.
saturation_pair pair_from_record(bool by_temperature, double key) {
    const ifc67::saturation_result record =
        by_temperature ? ifc67::saturation_at_temperature(key) : ifc67::saturation_at_pressure(key);
    saturation_pair pair;
    if (!record.ok()) {
        steam_point failed;
        failed.error = record.error.number;
        failed.message = record.error.message.empty() ? "the engine could not solve this state" : record.error.message;
        (by_temperature ? failed.T_F : failed.P_psia) = key;
        // Both sides get the same failure, so pair.ok() is false and failed() returns the liquid
        // side with the number and message.
        pair.liquid = pair.vapour = failed;
        return pair;
    }
    const ifc67::saturation& line = record.values;
    // Both phases lie on the saturation line, so T equals Tsat and P equals Psat, and superheat
    // and subcooling keep their 0.
    auto phase = [&](const ifc67::saturated_phase& side, double X_pct) {
        steam_point p;
        p.T_F = p.Tsat_F = line.temperature_F;
        p.P_psia = p.Psat_psia = line.pressure_psia;
        p.X_pct = X_pct;
        p.v_ft3_per_lbm = side.volume_cuft_per_lbm;
        p.h_btu_per_lbm = side.enthalpy_btu_per_lbm;
        p.s_btu_per_lbm_R = side.entropy_btu_per_lbm_R;
        return p;
    };
    pair.liquid = phase(line.liquid, 0);
    pair.vapour = phase(line.vapour, 100);
    // The evaporation values are copied from the record, not subtracted here from the two phases.
    pair.vfg_ft3_per_lbm = line.evaporation_volume_cuft_per_lbm;
    pair.hfg_btu_per_lbm = line.evaporation_enthalpy_btu_per_lbm;
    pair.sfg_btu_per_lbm_R = line.evaporation_entropy_btu_per_lbm_R;
    return pair;
}

}  // namespace

saturation_pair saturation_at_t(double T_F) { return pair_from_record(true, T_F); }

saturation_pair saturation_at_p(double P_psia) { return pair_from_record(false, P_psia); }

}  // namespace ifc67_tool
