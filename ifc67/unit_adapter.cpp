// Unit conversion around the driver's table.
#include "ifc67/unit_adapter.h"

#include <algorithm>

#include "engine/error.h"
#include "ifc67/table.h"
#include "tables/limits.h"
#include "tables/units.h"

namespace ifc67 {

namespace {

// What the driver is given for property p, typed as value in unit and
// value_in_engine_units once converted: within the entry check's
// tolerance and the rounding of a limit, that limit (the engine takes
// nothing past it, and the screen shows such a value as the limit).
double engine_input(int p, double value, int unit, double value_in_engine_units) {
    if (value == 0) return 0;
    const tables::property_info& limits = tables::property_table[p];
    const int category = limits.unit_category;
    const double a = tables::convert_unit(category, limits.minimum, 0, unit);
    const double b = tables::convert_unit(category, limits.maximum, 0, unit);
    if (tables::limit_error(value, std::max(a, b), std::min(a, b)) != 0) return value_in_engine_units;
    return tables::engine_value_within_limits(value_in_engine_units, limits.maximum, limits.minimum);
}

}  // namespace

int solve_in_units(property_values& values, property_units& units, const property_units& result_units,
                   const input_marks& inputs, const char* caller_routine, const options& how,
                   const std::function<void(const solve_error&)>& on_failure, solve_error* error) {
    const property_values given = values;
    const property_units given_units = units;
    for (int p = 0; p < tables::property_count; ++p) {
        values[p] = tables::convert_unit(tables::property_table[p].unit_category, values[p], units[p], 0);
        units[p] = 0;
    }

    steam_table table;
    for (int p = 0; p < table_value_count; ++p) table[p] = values[p];
    for (int p = 0; p < tables::input_property_count; ++p)
        table[p] = inputs[p] ? engine_input(p, given[p], given_units[p], values[p]) : 0;
    const int number = solve_table(table, how, caller_routine);
    // The driver's writes stand after a failure too, except over what was given.
    for (int p = number == 0 ? 0 : tables::input_property_count; p < table_value_count; ++p) values[p] = table[p];

    if (number != 0) {
        solve_error failure;
        engine_error(failure);
        engine::clear_calc_error_after_report();
        if (on_failure) on_failure(failure);
        if (error) *error = std::move(failure);
    }

    for (int p = 0; p < tables::property_count; ++p) {
        values[p] = tables::convert_unit(tables::property_table[p].unit_category, values[p], 0, result_units[p]);
        units[p] = result_units[p];
    }
    return number;
}

}  // namespace ifc67
