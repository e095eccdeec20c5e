// Quality (per cent) of a partly known state: 0 liquid, 100 vapour, in
// between wet steam. Units F, psia, cuft/lbm, btu/lbm, btu/lbm/R.
#pragma once

#include "engine/constants.h"

namespace engine {

// 0 or 100 from pressure and temperature.
double xpt(double p_psia, double t_F);

// xpt for a caller that already holds Tsl(p_psia), computed while the flag
// was clear (the driver's saturation temperature): the same steps and result
// without evaluating Tsl a second time.
double xpt_with_saturation_temperature(double p_psia, double t_F,
                                       double t_sat_F);

// From pressure and the value of one property (code 1 s, 2 h, 3 v).
// Sets the routine name of calc_error to "xpshv" and leaves it so.
double xpshv(double p_psia, double value, property_code code);

// From temperature and the value of one property (code 1 s, 2 h, 3 v).
double xtshv(double t_F, double value, property_code code);

}  // namespace engine
