// The fourteen properties of water and steam and the seventeen equipment
// quantities: their fixed labels, unit categories and input limits (the
// units every new set starts in are the settings' initial_units()).
#pragma once

#include <array>
#include <cstdint>
#include <string_view>

#include "tables/units.h"

namespace tables {

inline constexpr int property_count = 14;
inline constexpr int equipment_count = 17;
// The six properties the user may type and the engine takes as inputs.
inline constexpr int input_property_count = 6;

enum property_id : int {
    prop_temperature = 0,
    prop_pressure = 1,
    prop_quality = 2,
    prop_specific_volume = 3,
    prop_specific_enthalpy = 4,
    prop_specific_entropy = 5,
    prop_saturation_temperature = 6,
    prop_saturation_pressure = 7,
    prop_degrees_of_superheat = 8,
    prop_degrees_of_subcooling = 9,
    prop_viscosity = 10,
    prop_critical_velocity = 11,
    prop_fluid_flow_mass = 12,
    prop_fluid_flow_volume = 13,
};

enum equipment_id : int {
    equip_isentropic_efficiency = 0,
    equip_pressure_ratio = 1,
    equip_power_per_mass_flow = 2,
    equip_thermal_load = 3,
    equip_number_of_tubes = 4,
    equip_inside_diameter = 5,
    equip_tube_velocity = 6,
    equip_terminal_temperature_difference = 7,
    equip_drain_cooler_approach = 8,
    equip_drain_subcooling = 9,
    equip_tubeside_temperature_rise = 10,
    equip_effective_length = 11,
    equip_outside_diameter = 12,
    equip_heat_transfer_coefficient = 13,
    equip_flow_coefficient = 14,
    equip_cleanliness_factor = 15,
    equip_tube_material_type = 16,
};

inline constexpr int property_label_width = 22;
inline constexpr int equipment_label_width = 32;

// One property: its label exactly as shown, saved and read back (22
// characters, blank padded), its unit category, and the limits number entry
// enforces, in the category's internal unit (unit 0). Limits of 0..0 mean
// the property is not typed by the user and is not checked.
struct property_info {
    std::string_view label;
    int unit_category;
    double minimum;
    double maximum;
};

struct equipment_info {
    std::string_view label;  // 32 characters, blank padded
    int unit_category;
};

inline constexpr std::array<property_info, property_count> property_table{{
    {"Temperature           ", cat_temperature, 32.018, 1600.0},
    {"Pressure              ", cat_pressure, 0.08865, 6000.0},
    {"Quality of Steam      ", cat_quality, 0.0, 100.0},
    {"Specific Volume       ", cat_specific_volume, 0.016, 3400.0},
    {"Specific Enthalpy     ", cat_specific_enthalpy, 0.0, 1860.0},
    {"Specific Entropy      ", cat_specific_entropy, 0.0, 3.0},
    {"Saturation Temperature", cat_temperature, 0.0, 0.0},
    {"Saturation Pressure   ", cat_pressure, 0.0, 0.0},
    {"Degrees of Superheat  ", cat_temperature_difference, 0.0, 0.0},
    {"Degrees of Subcooling ", cat_temperature_difference, 0.0, 0.0},
    {"Viscosity             ", cat_viscosity, 0.0, 0.0},
    {"Critical Velocity     ", cat_velocity, 0.0, 0.0},
    {"Fluid Flow (mass)     ", cat_mass_flow, 0.0, 1.0E12},
    {"Fluid Flow (volume)   ", cat_volume_flow, 0.0, 1.0E12},
}};

inline constexpr std::array<equipment_info, equipment_count> equipment_table{{
    {"Isentropic Efficiency           ", cat_quality},
    {"Pressure Ratio                  ", cat_ratio},
    {"Power / Fluid Flow (mass)       ", cat_specific_power},
    {"Thermal Load (Power)            ", cat_power},
    {"Number of Tubes                 ", cat_no_unit},
    {"Inside Diameter of Tubes        ", cat_length},
    {"Velocity Through Tubes          ", cat_velocity},
    {"Terminal Temperature Difference ", cat_temperature_difference},
    {"Drain Cooler Approach           ", cat_temperature_difference},
    {"Drain Subcooling                ", cat_temperature_difference},
    {"Tubeside Temperature Rise       ", cat_temperature_difference},
    {"Effective Length of Tubes       ", cat_length},
    {"Outside Diameter of Tubes       ", cat_length},
    {"Heat Transfer Coefficient       ", cat_heat_transfer_coefficient},
    {"Flow Coefficient                ", cat_no_unit},
    {"Cleanliness Factor              ", cat_quality},
    {"Tube Material Type              ", cat_no_unit},
}};

}  // namespace tables
