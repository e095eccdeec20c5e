// Derived properties of one phase of water or steam (heat capacities, speed
// of sound, compressibility, expansivity, Joule-Thomson coefficient, internal
// energy, density) from the analytic first derivatives of each sub-region's
// own v, h and s (or p, h and s) expressions, and the saturation record:
// the liquid, evaporation and vapour values side by side.
// Units: psia, F (R for differences), ft3/lbm, btu/lbm, btu/(lbm R), ft/s.
#pragma once

#include <cstdint>
#include <optional>

#include "engine/constants.h"

namespace engine {

// The formulation's own factor between p v (psia ft3/lbm) and btu/lbm: the
// enthalpy scale over the critical pressure times the critical volume. With
// it dh = T ds + v dp holds in the formulation's units.
inline constexpr double btu_per_psia_ft3 =
    enthalpy_scale_btu_per_lbm / (critical_pressure_psia * critical_volume_ft3_per_lbm);

// v, h and s of one phase at p and t with their first partial derivatives by
// temperature at constant pressure and by pressure at constant temperature:
// the exact derivatives of the very expressions that give the engine's v, h
// and s (dh_dT_at_P is cp, ds_dT_at_P is cp/T to the formulation's rounding).
struct phase_derivatives {
    double v_ft3_per_lbm = 0, h_btu_per_lbm = 0, s_btu_per_lbm_R = 0;
    double dv_dT_at_P_ft3_per_lbm_R = 0, dv_dP_at_T_ft3_per_lbm_psi = 0;
    double dh_dT_at_P_btu_per_lbm_R = 0, dh_dP_at_T_btu_per_lbm_psi = 0;
    double ds_dT_at_P_btu_per_lbm_R2 = 0, ds_dP_at_T_btu_per_lbm_R_psi = 0;
};

// One phase at p_psia and t_F: the liquid side (x_percent 0) or the vapour
// side (any other x_percent, as a rule 100), in the sub-region property_from_ptx chooses for that
// side, with the same range tests and messages (6..13). Sub-region 3 finds
// its volume with Vptx3 (through its cache). Returns false, with the error
// record set, where the engine has no value; nothing is done (false) when the
// flag is already set. v, h and s equal property_from_ptx's to the last bit
// in sub-regions 1 and 2 and for the volume in sub-region 3.
bool phase_derivatives_at(double p_psia, double t_F, double x_percent, phase_derivatives& out);

// The properties users ask for beside v, h and s.
struct derived_properties {
    double density_lbm_per_ft3 = 0;
    double internal_energy_btu_per_lbm = 0;          // u = h - p v
    double cp_btu_per_lbm_R = 0;                     // (dh/dT) at constant p
    double cv_btu_per_lbm_R = 0;                     // (du/dT) at constant v
    double speed_of_sound_ft_per_s = 0;              // sqrt(-v^2 (dp/dv) at constant s)
    double isentropic_exponent = 0;                  // w^2/(p v), dimensionless
    double isothermal_compressibility_per_psi = 0;   // -(1/v)(dv/dp) at constant T
    double volume_expansivity_per_R = 0;             // (1/v)(dv/dT) at constant p
    double joule_thomson_F_per_psi = 0;              // (dT/dp) at constant h
};

// The derived properties from one phase's derivatives at p_psia. Near the
// critical point cp, cv and the compressibility grow large but stay finite
// wherever the derivatives are.
derived_properties derive_properties(const phase_derivatives& d, double p_psia);

// Within about 0.17 F below the critical temperature the saturated volumes
// fall where the formulation's isotherms rise (dp/dv >= 0 at constant T):
// there is no stable phase for heat capacities and speed of sound to belong
// to, and derive_properties would give negative or infinite ones.
bool stable_phase(const phase_derivatives& d);

// The message number for a phase that is not stable (the engine's own end at 14).
inline constexpr std::int16_t msg_no_stable_phase = 15;

// phase_derivatives_at followed by derive_properties. A phase that is not
// stable gives false with message 15.
bool derived_properties_at(double p_psia, double t_F, double x_percent, derived_properties& out);

// One phase on the saturation line; no derived properties where the phase
// is not stable (just below the critical temperature).
struct saturated_phase {
    double v_ft3_per_lbm = 0, h_btu_per_lbm = 0, s_btu_per_lbm_R = 0;
    std::optional<derived_properties> derived;
};

// A state on the saturation line: the liquid (f) and vapour (g) values and
// the evaporation values fg = g - f. v, h and s of each phase are those
// property_from_ptx gives at quality 0 and 100, the values Steam gives for
// the same temperature or pressure alone with X = 0 or X = 100.
struct saturation_record {
    double t_F = 0, p_psia = 0;
    saturated_phase liquid, vapour;
    double vfg_ft3_per_lbm = 0, hfg_btu_per_lbm = 0, sfg_btu_per_lbm_R = 0;
};

// By temperature (32.018 .. 705.47 F; outside: message 3), p = Psl(t).
bool saturation_at_temperature(double t_F, saturation_record& out);
// By pressure (0.08865 .. 3208.23474 psia; outside: message 4), t = Tsl(p).
bool saturation_at_pressure(double p_psia, saturation_record& out);
// At a saturated state Steam completed, its own t and p (t from Tsl(p) or p
// from Psl(t)), so that the f and g values are those behind its v, h and s.
// No range test of its own: the sub-regions' messages apply.
bool saturation_at_state(double t_F, double p_psia, saturation_record& out);

}  // namespace engine
