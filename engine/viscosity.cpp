// 1975 viscosity equation (F, lbm/ft3 -> lbf s/ft2).
#include "engine/viscosity.h"

namespace engine {

double viscosity(const double&, double) { return 0; }

}  // namespace engine
