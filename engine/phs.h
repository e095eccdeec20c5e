// Pressure (psia) of a state given by specific enthalpy (btu/lbm) and
// specific entropy (btu/lbm/R).
#pragma once

namespace engine {

// Superheated steam (above the fitted saturated-vapour line and 906 btu/lbm)
// goes to PHSD, falling back on PHSW when PHSD fails; the rest to PHSW.
// 0 on failure.
double phs(double h_btu_per_lbm, double s_btu_per_lbm_R);
// The same, with the temperature (F) of the single-phase state where the
// Newton steps on (p, t) found it, NaN otherwise.
double phs(double h_btu_per_lbm, double s_btu_per_lbm_R, double& t_found_F);

// Superheated steam: exponential corrections of P by the entropy error.
double PHSD(double h_btu_per_lbm, double s_btu_per_lbm_R);

// Wet steam and liquid: secant steps in ln P along the given isentrope until
// the enthalpy matches.
double PHSW(double h_btu_per_lbm, double s_btu_per_lbm_R);

}  // namespace engine
