// Conversions between the engine's units and the units a table or chart
// shows, all through the one unit table.
#include "tools/display_units.h"

#include "tables/properties.h"
#include "tables/units.h"

namespace ifc67 {

const std::array<unit_system, 2> unit_systems{{
    {"engine", {0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0}},
    // C and bar; cumeter/kg; Joule/g = kJ/kg; Joule/g/K; C differences; Pa*s.
    {"si", {2, 2, 0, 5, 5, 6, 2, 2, 2, 2, 1}},
}};

const unit_system* find_unit_system(std::string_view name) {
    for (const auto& system : unit_systems)
        if (system.name == name) return &system;
    return nullptr;
}

double display_units::T(double T_F) const { return convert_unit(cat_temperature, T_F, 0, temperature); }
double display_units::P(double P_psia) const { return convert_unit(cat_pressure, P_psia, 0, pressure); }
double display_units::v(double v_ft3_per_lbm) const {
    return convert_unit(cat_specific_volume, v_ft3_per_lbm, 0, volume);
}
double display_units::h(double h_btu_per_lbm) const {
    return convert_unit(cat_specific_enthalpy, h_btu_per_lbm, 0, enthalpy);
}
double display_units::s(double s_btu_per_lbm_R) const {
    return convert_unit(cat_specific_entropy, s_btu_per_lbm_R, 0, entropy);
}
double display_units::dT(double difference_F) const {
    return convert_unit(cat_temperature_difference, difference_F, 0, temperature_difference);
}
double display_units::T_to_F(double value) const {
    // The unit table keeps 0 as "not given"; here 0 C is the triple point
    // and 0 R or 0 K absolute zero, below every limit.
    if (value == 0.0) {
        constexpr double zero_in_F[] = {0.0, -459.67, 32.018, -459.67};
        return temperature >= 0 && temperature < 4 ? zero_in_F[temperature] : 0.0;
    }
    return convert_unit(cat_temperature, value, temperature, 0);
}
double display_units::P_to_psia(double value) const { return convert_unit(cat_pressure, value, pressure, 0); }
double display_units::h_to_btu(double value) const {
    return convert_unit(cat_specific_enthalpy, value, enthalpy, 0);
}
double display_units::s_to_btu(double value) const {
    return convert_unit(cat_specific_entropy, value, entropy, 0);
}

std::string_view display_units::T_name() const { return unit_name_trimmed(cat_temperature, temperature); }
std::string_view display_units::P_name() const { return unit_name_trimmed(cat_pressure, pressure); }
std::string_view display_units::v_name() const { return unit_name_trimmed(cat_specific_volume, volume); }
std::string_view display_units::h_name() const { return unit_name_trimmed(cat_specific_enthalpy, enthalpy); }
std::string_view display_units::s_name() const { return unit_name_trimmed(cat_specific_entropy, entropy); }
std::string_view display_units::dT_name() const {
    return unit_name_trimmed(cat_temperature_difference, temperature_difference);
}

display_units units_of(const unit_system& system) {
    display_units u;
    u.temperature = system.units[prop_temperature];
    u.pressure = system.units[prop_pressure];
    u.volume = system.units[prop_specific_volume];
    u.enthalpy = system.units[prop_specific_enthalpy];
    u.entropy = system.units[prop_specific_entropy];
    u.temperature_difference = system.units[prop_degrees_of_superheat];
    return u;
}

}  // namespace ifc67
