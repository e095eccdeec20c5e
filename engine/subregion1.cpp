// Sub-region 1 of the 1967 IFC formulation (psia, F -> btu/(lbm R), btu/lbm, ft3/lbm).
#include "engine/subregion1.h"

#include "engine/error.h"

namespace engine {

double SHVpt1(const double&, const double&, property_code) { return 0; }

}  // namespace engine
