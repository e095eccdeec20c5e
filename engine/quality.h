// Quality (per cent) of a partly known state: 0 liquid, 100 vapour, in
// between wet steam. Units F, psia, cuft/lbm, btu/lbm, btu/lbm/R.
#pragma once

#include "engine/constants.h"
#include "engine/error.h"

namespace engine {

// 0 or 100 from pressure and temperature: vapour above the critical
// temperature or above Tsl(p), liquid above the critical pressure or at or
// below Tsl(p) (on the line itself, which the driver never sends, liquid).
// t_sat() gives Tsl(p), asked only where the line decides.
template <typename saturation_temperature>
double quality_from_pt(double p_psia, double t_F, saturation_temperature t_sat) {
    if (calc_error.flag != 0) return 0;
    if (t_F > critical_temperature_F) return 100.0;
    if (p_psia > critical_pressure_psia) return 0.0;
    return t_F > t_sat() ? 100.0 : 0.0;
}

double xpt(double p_psia, double t_F);

// xpt for a caller that already holds Tsl(p_psia), computed while the flag
// was clear (the driver's saturation temperature): the same steps and result
// without evaluating Tsl a second time. Inline: the driver's T-P path.
inline double xpt_with_saturation_temperature(double p_psia, double t_F, double t_sat_F) {
    return quality_from_pt(p_psia, t_F, [&] { return t_sat_F; });
}

// What xpshv or xtshv worked out on the saturation line of the known
// pressure or temperature, handed on to TPSHVX for the same state so that it
// neither computes the saturation value again nor evaluates the saturated
// side it starts from. A caller that already holds the saturation value
// (computed while the flag was clear) sets it before the call.
struct saturation_found {
    bool saturation_known = false;
    double saturation = 0;  // Tsl(p) at or below the critical pressure, Psl(t)
    bool vapour_known = false, liquid_known = false;
    double vapour = 0, liquid = 0;  // the property of saturated vapour and liquid
    // The fitted saturated values and their margins (fitted_saturated_value)
    // where the quality routine looked them up.
    bool vapour_fitted_known = false, liquid_fitted_known = false;
    double vapour_fitted = 0, vapour_margin = 0, liquid_fitted = 0, liquid_margin = 0;
};

// The saturated liquid or vapour value of the property at p_psia from the
// fitted starts, and a margin it is sure to lie within of the exact value:
// false where there is none (near and above the critical pressure). A value farther than that from it needs no evaluation
// to tell which side of the line it is on.
bool fitted_saturated_value(double p_psia, property_code code, bool vapour, double& value,
                            double& margin);

// From pressure and the value of one property (code 1 s, 2 h, 3 v).
// Sets the routine name of calc_error to "xpshv" and leaves it so.
double xpshv(double p_psia, double value, property_code code);
double xpshv(double p_psia, double value, property_code code, saturation_found& found);

// From temperature and the value of one property (code 1 s, 2 h, 3 v).
double xtshv(double t_F, double value, property_code code);
double xtshv(double t_F, double value, property_code code, saturation_found& found);

}  // namespace engine
