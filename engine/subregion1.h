// Sub-region 1 (compressed water) of the 1967 IFC formulation: s, h or v from p and t.
#pragma once

#include "engine/constants.h"

namespace engine {

// code 1: entropy btu/(lbm R), 2: enthalpy btu/lbm, 3: volume ft3/lbm.
// Message 6 for p outside 0.08865..6000 psia, 7 for t outside 32.018..682 F
// (or a hot state far below saturation, where the formulation has no value).
double SHVpt1(const double& p_psia, const double& t_F, property_code code);

}  // namespace engine
