// Unit categories, their unit names and factors, and the one conversion
// between units. Unit 0 of each category is the engine's internal unit.
#pragma once

#include <array>
#include <string_view>

namespace tables {

inline constexpr int unit_category_count = 18;
inline constexpr int units_per_category = 7;
inline constexpr int unit_name_width = 10;

enum unit_category : int {
    cat_temperature = 0,
    cat_pressure = 1,
    cat_quality = 2,
    cat_specific_volume = 3,
    cat_specific_enthalpy = 4,
    cat_specific_entropy = 5,
    cat_viscosity = 6,
    cat_velocity = 7,
    cat_ratio = 8,
    cat_specific_power = 9,
    cat_mass_flow = 10,
    cat_power = 11,
    cat_no_unit = 12,
    cat_temperature_difference = 13,
    cat_length = 14,
    cat_volume_flow = 15,
    cat_heat_transfer_coefficient = 16,
    // Added after the stored categories, whose indices files and settings keep.
    cat_density = 17,  // the reciprocals of the specific volume units, in their order
};

// One category: seven unit names, each exactly 10 characters (unused slots
// are 10 blanks); seven factors (value in unit u = internal value *
// factor[u], 0 in unused slots; temperature has none, it converts with
// offsets); how many units are offered for choice (the first `offered`),
// and how many are named (valid unit indices are 0 .. named-1).
struct unit_category_info {
    std::string_view category_name;
    std::array<std::string_view, units_per_category> names;
    std::array<double, units_per_category> factors;
    int offered;
    int named;
};

extern const std::array<unit_category_info, unit_category_count> unit_table;

// The temperature units (1 R, 2 C, 3 K) against F: F = R - rankine_offset,
// F = C * degree_ratio + celsius_offset, F = K * degree_ratio -
// rankine_offset. Celsius is taken against 32.018 F, the triple point, both
// ways, so the lowest temperature the engine accepts is exactly 0 C and a
// value keeps its Fahrenheit value through any number of changes.
inline constexpr double rankine_offset = 459.67;
inline constexpr double celsius_offset = 32.018;
inline constexpr double degree_ratio = 1.8;

// True when unit is a named unit of category (both in range).
bool valid_unit(int category, int unit);

// The unit's name, 10 characters wide; 10 blanks for an invalid unit.
std::string_view unit_name(int category, int unit);

// The unit's name without its trailing blanks ("" for the blank name of
// the no-unit category or for an invalid unit).
std::string_view unit_name_trimmed(int category, int unit);

// value in unit from_unit of category, converted to unit to_unit. 0 stays 0
// (0 means "not given"). An invalid category or unit index leaves the value
// unchanged.
double convert_unit(int category, double value, int from_unit, int to_unit);

}  // namespace tables
