// The display units of a table or chart, from a unit system of the batch tool.
#include "tools/display_units.h"

#include <cmath>

namespace ifc67_tool {

bool display_units::kelvin_degrees() const {
    // One degree of the unit is 1.8 F.
    return std::fabs(ifc67_tool::to_engine(*temperature, 1.0) - ifc67_tool::to_engine(*temperature, 0.0) - 1.8) < 1e-6;
}

display_units units_of(const ifc67_tool::unit_system& system) {
    using ifc67_tool::quantity;
    display_units u;
    u.temperature = &system.unit(quantity::temperature);
    u.pressure = &system.unit(quantity::pressure);
    u.volume = &system.unit(quantity::specific_volume);
    u.enthalpy = &system.unit(quantity::specific_enthalpy);
    u.entropy = &system.unit(quantity::specific_entropy);
    u.temperature_difference = &ifc67_tool::difference_unit_for(*u.temperature);
    return u;
}

}  // namespace ifc67_tool
