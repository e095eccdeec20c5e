// Unit conversion around the driver's table.
#include "ifc67/unit_adapter.h"

#include "engine/error.h"
#include "ifc67/table.h"
#include "tables/units.h"

namespace ifc67 {

int solve_in_units(property_values& values, property_units& units, const property_units& result_units,
                   const input_marks& inputs, const char* caller_routine, const options& how,
                   const std::function<void(const solve_error&)>& on_failure, solve_error* error) {
    for (int p = 0; p < property_count; ++p) {
        values[p] = convert_unit(property_table[p].unit_category, values[p], units[p], 0);
        units[p] = 0;
    }

    steam_table table;
    for (int p = 0; p < table_value_count; ++p) table[p] = values[p];
    for (int p = 0; p < input_property_count; ++p)
        if (!inputs[p]) table[p] = 0;
    const int number = solve_table(table, how, caller_routine);
    // The driver's writes stand after a failure too, except over what was given.
    for (int p = number == 0 ? 0 : input_property_count; p < table_value_count; ++p) values[p] = table[p];

    if (number != 0) {
        solve_error failure;
        engine_error(failure);
        engine::clear_calc_error_after_report();
        if (on_failure) on_failure(failure);
        if (error) *error = std::move(failure);
    }

    for (int p = 0; p < property_count; ++p) {
        values[p] = convert_unit(property_table[p].unit_category, values[p], 0, result_units[p]);
        units[p] = result_units[p];
    }
    return number;
}

}  // namespace ifc67
