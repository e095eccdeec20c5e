// Entropy, enthalpy or volume of a state given by pressure, temperature and
// quality: chooses the sub-region of each side and mixes them by quality.
#pragma once

#include "engine/constants.h"

namespace engine {

// x_percent 0 (all liquid) .. 100 (all vapour); code 1 s, 2 h, 3 v.
// Sets no message of its own; the sub-region routines report.
double property_from_ptx(const double& p_psia, const double& t_F, const double& x_percent,
                         property_code code);

}  // namespace engine
