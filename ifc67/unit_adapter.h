// The one road from values in a user's units to the engine and back, shared
// by the calculator's F2 and the batch tool: convert each given value into
// engine units through the unit table, solve, convert every value back.
// Not installed.
#pragma once

#include <array>
#include <cstdint>
#include <functional>

#include "ifc67/ifc67.h"
#include "tables/properties.h"

namespace ifc67 {

using property_values = std::array<double, tables::property_count>;
using property_units = std::array<std::int16_t, tables::property_count>;

// values[p] is in unit units[p] of property p's category. Every value is
// converted into engine units and every entry of units set to 0; the first
// twelve are solved as the driver's table, with the inputs among the first
// six that `inputs` does not mark passed as not given (no input checks: the
// caller's entry checks ran before; a value they accept just past a limit,
// within its rounding, goes to the driver as that limit). When solved, the table's values replace
// the first twelve; after a failure only those from the saturation
// temperature on, so that the given rows stay as they were, and on_failure
// sees the error while values and units are still the engine's. Then every
// value is converted into result_units[p], and units takes result_units.
// Returns the error number (0 when solved), the error itself in *error when
// asked for. This thread's engine record is clean again afterwards.
using input_marks = std::array<bool, tables::input_property_count>;
int solve_in_units(property_values& values, property_units& units, const property_units& result_units,
                   const input_marks& inputs, const char* caller_routine, const options& how = {},
                   const std::function<void(const solve_error&)>& on_failure = {}, solve_error* error = nullptr);

}  // namespace ifc67
