// Program-wide initial units of new property and equipment sets.
#include "tables/properties.h"

namespace tables {

std::array<std::int16_t, property_count> initial_property_units{};
std::array<std::int16_t, equipment_count> initial_equipment_units{};

}  // namespace tables
