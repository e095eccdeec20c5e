/*
 * Takes a record's given values to a solved state, or to an error number with its message, through
 * the library's unit adapter. request_for ties a header's units, limits and check order to an
 * array of values. A solve_request keeps one such request for many rows, and solve_state
 * overwrites its values before each solve; given_in_engine_units builds a request for one
 * conversion and solves nothing.
 */
#include "tools/ifc67_solve.h"

namespace ifc67_tool {

namespace {

// The given values (0: not given) in values, the request over them; the
// values stay in engine units afterwards.
ifc67::unit_request request_for(const solve_units& units, given_values& values) {
    ifc67::unit_request request{.values = values,
                                .units = units.given,
                                .limits = units.limits,
                                .check_order = std::span<const int>(units.check_order.data(), units.given_columns),
                                .caller_routine = "ifc67",
                                .reject_outside_limits = true};
    // Every input may be given: one of 0 is not.
    request.inputs.fill(true);
    return request;
}

}  // namespace

int given_in_engine_units(const given_values& given, const solve_units& units, given_values& engine_values,
                          std::string& message) {
    // The request takes a mutable array, so it gets a copy.
    given_values values = given;
    ifc67::solve_error error;
    if (ifc67::given_to_engine(request_for(units, values), engine_values, &error) != 0) {
        message = std::move(error.message);
        return error.number;
    }
    return 0;
}

// values is declared before request, so it is initialised before the request is bound to it.
solve_request::solve_request(const solve_units& units) : units(&units), request(request_for(units, values)) {
    ifc67::check_unit_request(request);
}

solved_state solve_state(const given_values& given, solve_request& request, ifc67::solve_error& error) {
    solved_state result;
    request.values = given;
    result.error = ifc67::solve_given_in_units(request.request, result.values, {.viscosity = true}, &error);
    if (!result.ok()) result.message = std::move(error.message);
    return result;
}

}  // namespace ifc67_tool
