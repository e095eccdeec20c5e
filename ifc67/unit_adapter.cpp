// Unit conversion around the driver's table.
#include "ifc67/unit_adapter.h"

#include <algorithm>
#include <stdexcept>

#include "engine/error.h"
#include "tables/limits.h"
#include "tables/units.h"

namespace ifc67 {

unit_map table_unit_map(int category, int unit) {
    // Unit 0 is the engine's in every category (its factor is 1).
    if (unit == 0 || !tables::valid_unit(category, unit)) return engine_unit;
    if (category == tables::cat_temperature) {
        // F = R - 459.67, C * 1.8 + 32.018, K * 1.8 - 459.67: the same
        // operations as value * scale + offset (times 1 and plus a negated
        // offset are exact).
        switch (unit) {
            case 1: return {unit_map::form::offset, 1.0, -tables::rankine_offset};
            case 2: return {unit_map::form::offset, tables::degree_ratio, tables::celsius_offset};
            default: return {unit_map::form::offset, tables::degree_ratio, -tables::rankine_offset};
        }
    }
    return {unit_map::form::factor, tables::unit_table[category].factors[unit], 0.0};
}

namespace {

// 0 is "not given" in every unit; so is a temperature that comes to 0 F
// (459.67 R), as in tables::convert_unit.
double value_to_engine(const unit_map& unit, double value) {
    if (value == 0.0) return 0.0;
    const double engine_value = to_engine(unit, value);
    if (unit.kind == unit_map::form::offset && engine_value == 0.0) return 0.0;
    return engine_value;
}

double value_from_engine(const unit_map& unit, double engine_value) {
    if (engine_value == 0.0) return 0.0;
    return from_engine(unit, engine_value);
}

int limit_failure(int number, double value, const unit_limits& limits, const char* routine, solve_error* error) {
    if (error) {
        error->number = number;
        error->routine = routine;
        error->message = tables::limit_error_message(number, value, limits.maximum, limits.minimum);
        error->line2.clear();
        error->line3.clear();
    }
    return number;
}

constexpr int property_order[input_value_count] = {0, 1, 2, 3, 4, 5};

// The given values in the order their limits are checked: each converted
// (into converted), and as the driver takes it (into taken); or the first
// limit error.
int take_inputs(const unit_request& request, std::array<double, input_value_count>& converted, double* taken,
                solve_error* error) {
    const std::span<const int> order = request.check_order.empty() ? property_order : request.check_order;
    for (const int p : order) {
        const double value = request.values[p];
        if (!request.inputs[p] || value == 0.0) continue;
        const double engine_value = value_to_engine(*request.units[p], value);
        converted[p] = engine_value;
        const unit_limits& limits = request.limits[p];
        const int outside = tables::limit_error(value, limits.maximum, limits.minimum);
        if (outside != 0) {
            if (request.reject_outside_limits)
                return limit_failure(outside, value, limits, request.caller_routine, error);
            taken[p] = engine_value;
            continue;
        }
        const tables::property_info& engine_limits = tables::property_table[p];
        taken[p] = tables::engine_value_within_limits(engine_value, engine_limits.maximum, engine_limits.minimum);
        if (request.reject_outside_limits && (taken[p] > engine_limits.maximum || taken[p] < engine_limits.minimum)) {
            // Within the tolerance but past the limit by more than its
            // rounding, as 1e-7 MPa is: the error in the value's own unit.
            const int number = value > limits.maximum ? error_above_maximum : error_below_minimum;
            return limit_failure(number, value, limits, request.caller_routine, error);
        }
    }
    return 0;
}

// The spans must fit one another (a caller's fault otherwise, not a state's).
void check_request(const unit_request& request) {
    const std::size_t n = request.values.size();
    if (n < input_value_count || request.units.size() < n || request.limits.size() < input_value_count ||
        (!request.result_units.empty() && request.result_units.size() < n))
        throw std::invalid_argument("ifc67::solve_in_units: the request's spans do not fit its values");
    for (const int p : request.check_order)
        if (p < 0 || p >= input_value_count)
            throw std::invalid_argument("ifc67::solve_in_units: check_order names no input");
}

}  // namespace

unit_limits limits_in_unit(int property, const unit_map& unit) {
    const tables::property_info& limits = tables::property_table[property];
    const double a = value_from_engine(unit, limits.minimum);
    const double b = value_from_engine(unit, limits.maximum);
    return {std::min(a, b), std::max(a, b)};
}

int given_to_engine(const unit_request& request, std::array<double, input_value_count>& taken, solve_error* error) {
    check_request(request);
    std::array<double, input_value_count> converted;
    taken.fill(0.0);
    return take_inputs(request, converted, taken.data(), error);
}

void check_unit_request(const unit_request& request) { check_request(request); }

int solve_given_in_units(const unit_request& request, steam_table& table, const options& how, solve_error* error) {
    table.fill(0.0);
    std::array<double, input_value_count> converted;
    if (int number = take_inputs(request, converted, table.data(), error)) return number;
    const std::span<double> values = request.values;
    const std::size_t solved = std::min<std::size_t>(values.size(), table_value_count);
    for (std::size_t p = input_value_count; p < solved; ++p)
        if (values[p] != 0.0) table[p] = value_to_engine(*request.units[p], values[p]);
    const int number = solve_table(table, how, request.caller_routine);
    if (number != 0) {
        if (error) engine_error(*error);
        engine::clear_calc_error_after_report();
    }
    return number;
}

int solve_in_units(const unit_request& request, const options& how,
                   const std::function<void(const solve_error&)>& on_failure, solve_error* error,
                   steam_table* engine_values) {
    check_request(request);
    const std::span<double> values = request.values;
    steam_table own_table;
    steam_table& table = engine_values ? *engine_values : own_table;
    table.fill(0.0);
    std::array<double, input_value_count> converted;
    if (int number = take_inputs(request, converted, table.data(), error)) return number;

    // The other values into engine units (0, the common case, stays 0):
    // the driver's into its table, the rest in place.
    const std::size_t solved = std::min<std::size_t>(values.size(), table_value_count);
    for (std::size_t p = input_value_count; p < solved; ++p)
        if (values[p] != 0.0) table[p] = value_to_engine(*request.units[p], values[p]);
    for (std::size_t p = solved; p < values.size(); ++p) values[p] = value_to_engine(*request.units[p], values[p]);

    const int number = solve_table(table, how, request.caller_routine);
    if (number != 0) {
        // The driver's writes stand after a failure too, except over what
        // was given; the hook sees every value in engine units.
        for (int p = 0; p < input_value_count; ++p)
            if (values[p] != 0.0)
                values[p] = request.inputs[p] ? converted[p] : value_to_engine(*request.units[p], values[p]);
        for (std::size_t p = input_value_count; p < solved; ++p) values[p] = table[p];
        solve_error failure;
        engine_error(failure);
        engine::clear_calc_error_after_report();
        if (on_failure) on_failure(failure);
        if (error) *error = std::move(failure);
    } else {
        for (std::size_t p = 0; p < solved; ++p) values[p] = table[p];
    }
    if (!request.result_units.empty())
        for (std::size_t p = 0; p < values.size(); ++p)
            values[p] = value_from_engine(*request.result_units[p], values[p]);
    return number;
}

int solve_in_units(property_values& values, property_units& units, const property_units& result_units,
                   const input_marks& inputs, const char* caller_routine, const options& how,
                   const std::function<void(const solve_error&)>& on_failure, solve_error* error) {
    std::array<unit_map, tables::property_count> given_maps, result_maps;
    std::array<const unit_map*, tables::property_count> given_units, wanted_units;
    std::array<unit_limits, tables::input_property_count> limits;
    for (int p = 0; p < tables::property_count; ++p) {
        const int category = tables::property_table[p].unit_category;
        given_maps[p] = table_unit_map(category, units[p]);
        result_maps[p] = table_unit_map(category, result_units[p]);
        given_units[p] = &given_maps[p];
        wanted_units[p] = &result_maps[p];
        if (p < tables::input_property_count) limits[p] = limits_in_unit(p, given_maps[p]);
    }
    unit_request request{.values = values,
                         .units = given_units,
                         .result_units = wanted_units,
                         .limits = limits,
                         .caller_routine = caller_routine};
    for (int p = 0; p < tables::input_property_count; ++p) request.inputs[p] = inputs[p];

    // While the engine runs every unit is 0 (the values are in engine units).
    units.fill(0);
    const int number = solve_in_units(request, how, on_failure, error);
    units = result_units;
    return number;
}

}  // namespace ifc67
