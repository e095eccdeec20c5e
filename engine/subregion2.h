// Sub-region 2 (superheated steam) of the 1967 IFC formulation: s, h or v from p and t.
#pragma once

#include "engine/constants.h"

namespace engine {

// code 1: entropy btu/(lbm R), 2: enthalpy btu/lbm, 3: volume ft3/lbm.
// Message 8 for p outside 0.08865..6000 psia, 9 for t outside -200..1600 F.
double SHVpt2(const double& p_psia, const double& t_F, property_code code);

}  // namespace engine
