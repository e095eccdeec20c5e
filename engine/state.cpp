// State from pressure, temperature and quality (psia, F, per cent).
#include "engine/state.h"

namespace engine {

double property_from_ptx(const double&, const double&, const double&, property_code) { return 0; }

}  // namespace engine
