// Pressure (psia) of a state given by specific enthalpy (btu/lbm) and
// specific entropy (btu/lbm/R).
#pragma once

#include <limits>

namespace engine {

// Superheated steam (above the fitted saturated-vapour line and 906 btu/lbm)
// goes to PHSD, falling back on PHSW when PHSD fails; the rest to PHSW.
// 0 on failure.
double phs(double h_btu_per_lbm, double s_btu_per_lbm_R);
// What phs found besides the pressure.
struct phs_found {
    // The temperature (F) of the single-phase state where the Newton steps
    // on (p, t) found it, NaN otherwise.
    double t_F = std::numeric_limits<double>::quiet_NaN();
    // Whether that state meets h to 1e-10 of itself for the liquid, 1e-12
    // for steam and in sub-region 3 (the steps themselves to 1e-12); and
    // whether the fitted saturated values put h plainly on its side, as the
    // quality routine and the driver's search for the temperature at the
    // pressure test it before they evaluate the saturated state. With both
    // the quality routine would give the state's side, and the search its
    // temperature where the state meets h to the search's 1e-12 of h; short
    // of that, in the rounding of small h (cold water) or of hot liquid, the
    // search could only trade the state's closeness in s for h.
    bool meets_enthalpy = false, plainly_on_side = false;
    // Its quality (0 or 100), volume and the saturation temperature of the
    // pressure (the critical temperature above the critical pressure). In
    // sub-region 3 the volume is the one whose pressure phs returns, where
    // the search would find one again through Vptx3, within 1e-13 of it.
    double quality_pct = 0, v_ft3_per_lbm = 0, t_sat_F = 0;
};
// The same, with what the Newton steps found.
double phs(double h_btu_per_lbm, double s_btu_per_lbm_R, phs_found& found);

// Superheated steam: exponential corrections of P by the entropy error.
double PHSD(double h_btu_per_lbm, double s_btu_per_lbm_R);

// Wet steam and liquid: secant steps in ln P along the given isentrope until
// the enthalpy matches.
double PHSW(double h_btu_per_lbm, double s_btu_per_lbm_R);

}  // namespace engine
