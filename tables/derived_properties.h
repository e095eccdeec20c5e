// The derived properties of a single-phase state as the programs show and
// write them: their column names and labels, and the unit each is given from
// the unit a nearby property of the set is shown in (the heat capacities in
// the entropy's unit, the density in the reciprocal of the volume's, the
// compressibility per unit of pressure, ...).
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <string_view>

#include "tables/properties.h"

namespace tables {

enum class derived_quantity : int {
    density = 0,
    internal_energy,
    isobaric_heat_capacity,
    isochoric_heat_capacity,
    speed_of_sound,
    isentropic_exponent,
    isothermal_compressibility,
    volume_expansivity,
    joule_thomson_coefficient,
};
inline constexpr int derived_quantity_count = 9;

struct derived_quantity_info {
    std::string_view column;  // the batch tool's column name
    std::string_view label;   // the panel's label, 26 characters at most
};

inline constexpr std::array<derived_quantity_info, derived_quantity_count> derived_quantity_table{{
    {"rho", "Density"},
    {"u", "Internal Energy"},
    {"cp", "Isobaric Heat Capacity"},
    {"cv", "Isochoric Heat Capacity"},
    {"w", "Speed of Sound"},
    {"kappa", "Isentropic Exponent"},
    {"kappa_T", "Isothermal Compressibility"},
    {"alpha", "Volume Expansivity"},
    {"mu_JT", "Joule-Thomson Coefficient"},
}};

// A derived quantity's unit: its name ("" for the isentropic exponent) and
// the factor from the engine's unit (value in the unit = engine value * factor).
struct derived_unit {
    std::string name;
    double factor;
};

// The unit of quantity q when the set's properties are shown in units
// (unit indices by property_id). The engine's units when every index is 0:
// lbm/cuft, btu/lbm, btu/lbm/R, ft/s, 1/psia, 1/F, F/psia. An index outside
// its category counts as 0.
derived_unit derived_quantity_unit(derived_quantity q, const std::array<std::int16_t, property_count>& units);

}  // namespace tables
