// The one road from values in a caller's units to the engine and back,
// shared by the calculator's F2 and the batch tool: each given value checked
// against its limits in its own unit and converted into engine units, the
// driver's table solved, every value converted into the unit asked for.
// The units are the caller's own, each described by its map onto the
// engine's unit: the calculator passes its unit table's factors (through
// table_unit_map), the batch tool its exact units. Not installed.
#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <span>

#include "ifc67/ifc67.h"
#include "ifc67/unit_map.h"
#include "ifc67/table.h"
#include "tables/properties.h"

namespace ifc67 {

// Unit `unit` of the unit table's category `category` as a map, in the
// operations tables::convert_unit makes, so that a value goes to and from engine
// units bit for bit as there; a unit the table does not name maps as the
// engine's (tables::convert_unit leaves such a value as it is).
unit_map table_unit_map(int category, int unit);

// An input property's limits in the unit its value is given in (the
// engine's limits converted, the lower one first).
struct unit_limits {
    double minimum = 0.0;
    double maximum = 0.0;
};
unit_limits limits_in_unit(int property, const unit_map& unit);

// One calculation in units. 0 is "not given" (or "none") in every unit and
// stays 0 both ways.
struct unit_request {
    // In property order, at least the six inputs; values[p] in *units[p].
    // The driver's results come back into those of the first twelve there
    // are (the batch tool passes six and takes the table, the calculator
    // fourteen); values past the twelfth (the calculator's flows) only go
    // through both conversions.
    std::span<double> values{};
    std::span<const unit_map* const> units{};
    // The unit each value is wanted in afterwards; empty: every value
    // stays in engine units (a caller that converts only what it shows).
    std::span<const unit_map* const> result_units{};
    // The first six's limits in their units, and which of them are given
    // (an input not marked goes to the driver as not given).
    std::span<const unit_limits> limits{};
    std::array<bool, input_value_count> inputs{};
    // The order the given values' limits are checked in (the first that
    // fails is the error), naming every input that may be given; empty:
    // property order.
    std::span<const int> check_order{};
    const char* caller_routine = "ifc67";
    // A given value outside its limits in its own unit: with reject, error
    // 102 or 103 (the message in that unit), nothing solved; without (the
    // caller's entry checks ran before), it goes to the engine as it is.
    // A value within them that lies past an engine limit by no more than
    // its rounding goes as that limit; past it further: with reject 102 or
    // 103, without as it is, for the engine to judge.
    bool reject_outside_limits = false;
};

// Converts every value into engine units, checks and takes the inputs,
// runs the driver on its table. When solved, the table's values replace the
// first twelve; after a failure only those from the saturation temperature
// on, so that the given rows stay as they were, and on_failure sees the
// error while every value is still in engine units (after a limit error
// nothing was solved and the values stay as they came). Then every value is
// converted into its result unit. Returns the error number (0 when solved),
// the error itself in *error when asked for. The driver's table, in
// engine units, is *engine_values when one is given (as the driver left it
// after a failure). This thread's engine record is clean again
// afterwards. Spans that do not fit (fewer than six values, fewer units or
// limits than values, an input outside 0..5 in check_order) throw
// std::invalid_argument, here and in given_to_engine.
int solve_in_units(const unit_request& request, const options& how = {},
                   const std::function<void(const solve_error&)>& on_failure = {}, solve_error* error = nullptr,
                   steam_table* engine_values = nullptr);

// For a caller that solves many states of one request (the batch tool, a
// row at a time): the request's spans checked once, as solve_in_units
// checks them (std::invalid_argument when they do not fit); then, while
// the spans stay as they are and only the values change, each state by
// solve_given_in_units.
void check_unit_request(const unit_request& request);

// solve_in_units for such a request without result units or a failure
// hook: the given values checked in their units, converted and solved on
// table, which holds the driver's values afterwards in engine units (after
// a limit error only what was taken by then, after a failure as the driver
// left them). The request's values are read only. Returns the error number
// (0 when solved), the error itself in *error when asked for; this thread's
// engine record is clean again afterwards.
int solve_given_in_units(const unit_request& request, steam_table& table, const options& how = {},
                         solve_error* error = nullptr);

// The first step alone: the given values checked in their units and
// converted as the driver is given them (0 for an input not given), into
// taken. Returns 0, or the limit error (reject_outside_limits) in *error.
int given_to_engine(const unit_request& request, std::array<double, input_value_count>& taken,
                    solve_error* error = nullptr);

// The calculator's form: fourteen values in the unit table's units (an
// index per value); units takes result_units afterwards. No limit errors:
// the entry checks ran before.
using property_values = std::array<double, tables::property_count>;
using property_units = std::array<std::int16_t, tables::property_count>;
using input_marks = std::array<bool, tables::input_property_count>;
int solve_in_units(property_values& values, property_units& units, const property_units& result_units,
                   const input_marks& inputs, const char* caller_routine, const options& how = {},
                   const std::function<void(const solve_error&)>& on_failure = {}, solve_error* error = nullptr);

}  // namespace ifc67
