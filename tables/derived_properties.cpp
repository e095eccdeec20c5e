// Units of the derived properties, taken from the units of the properties
// they are nearest to.
#include "tables/derived_properties.h"

#include "tables/units.h"

namespace tables {

namespace {

struct unit_of_property {
    std::string name;
    double factor;
};

unit_of_property unit_of(int category, int unit) {
    if (!valid_unit(category, unit)) unit = 0;
    return {std::string(unit_name_trimmed(category, unit)), unit_table[category].factors[unit]};
}

}  // namespace

derived_unit derived_quantity_unit(derived_quantity q, const std::array<std::int16_t, property_count>& units) {
    const unit_of_property pressure = unit_of(cat_pressure, units[prop_pressure]);
    // Differences of temperature in the unit the superheat is shown in.
    const unit_of_property difference = unit_of(cat_temperature_difference, units[prop_degrees_of_superheat]);
    switch (q) {
    case derived_quantity::density: {
        // The density's unit u is the reciprocal of the volume's unit u.
        const unit_of_property u = unit_of(cat_density, units[prop_specific_volume]);
        return {u.name, u.factor};
    }
    case derived_quantity::internal_energy: {
        const unit_of_property u = unit_of(cat_specific_enthalpy, units[prop_specific_enthalpy]);
        return {u.name, u.factor};
    }
    case derived_quantity::isobaric_heat_capacity:
    case derived_quantity::isochoric_heat_capacity: {
        // Heat capacity and entropy share their dimension and units.
        const unit_of_property u = unit_of(cat_specific_entropy, units[prop_specific_entropy]);
        return {u.name, u.factor};
    }
    case derived_quantity::speed_of_sound: {
        const unit_of_property u = unit_of(cat_velocity, units[prop_critical_velocity]);
        return {u.name, u.factor};
    }
    case derived_quantity::isentropic_exponent:
        return {"", 1.0};
    case derived_quantity::isothermal_compressibility:
        return {"1/" + pressure.name, 1 / pressure.factor};
    case derived_quantity::volume_expansivity:
        return {"1/" + difference.name, 1 / difference.factor};
    case derived_quantity::joule_thomson_coefficient:
        return {difference.name + "/" + pressure.name, difference.factor / pressure.factor};
    }
    return {"", 1.0};
}

}  // namespace tables
