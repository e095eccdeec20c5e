// Sub-region 3 of the 1967 IFC formulation (ft3/lbm, F -> btu/(lbm R), btu/lbm, psia).
#include "engine/subregion3.h"

#include "engine/error.h"

namespace engine {

std::int16_t vptx3_call_number = 0;
vptx3_volume_cache volume_cache;

void reset_vptx3_state() {
    vptx3_call_number = 0;
    clear_volume_cache();
}

void clear_volume_cache() {
    volume_cache.liquid_valid = 0;
    volume_cache.vapour_valid = 0;
}

double SHPvt3(const double&, const double&, property_code) { return 0; }
double Vptx3(const double&, const double&, const double&) { return 0; }

}  // namespace engine
