// The one call of the steam engine in the batch tool: a record's given
// values in their columns' units in, through the library's unit adapter
// (limits checked in those units, converted, solved), the completed state
// in engine units or the error out. The output columns convert what they
// write themselves, through the same unit maps.
#pragma once

#include <array>
#include <cstddef>
#include <string>

#include "ifc67/unit_adapter.h"

namespace ifc67_tool {

// Values in property order: T, P, X, v, h, s, then Tsat, Psat, superheat,
// subcooling and viscosity.
inline constexpr int given_value_count = 6;
inline constexpr int state_value_count = 11;
using given_values = std::array<double, given_value_count>;  // 0: not given

// The units of a header's given columns, made once: each with its limits,
// and the order of the columns (the engine's unit where a value has none).
struct solve_units {
    std::array<const ifc67::unit_map*, given_value_count> given;
    std::array<ifc67::unit_limits, given_value_count> limits{};
    std::array<int, given_value_count> check_order{};
    std::size_t given_columns = 0;  // entries of check_order
    solve_units() { given.fill(&ifc67::engine_unit); }
};

struct solved_state {
    ifc67::steam_table values;  // in engine units (the first eleven)
    int error = 0;              // the message number (0 when solved): the engine's, or 102/103 of the limits
    std::string message;        // its first line (empty when solved)
    bool ok() const { return error == 0; }
};

// A header's units as one request of the unit adapter, made and checked
// once for the rows a thread solves; each row's given values go into
// values. (The request points into it: neither copied nor moved.)
struct solve_request {
    explicit solve_request(const solve_units& units);
    solve_request(const solve_request&) = delete;
    solve_request& operator=(const solve_request&) = delete;
    const solve_units* units;
    given_values values{};
    ifc67::unit_request request;
};

// Solves the given values (each in its column's unit, checked against its
// limits there in the header's order first) by request.
// error is scratch space (kept between calls, so that a solved state makes
// no strings).
solved_state solve_state(const given_values& given, solve_request& request, ifc67::solve_error& error);

// The check and conversion alone: given in engine units, or the limit
// error's number with its message.
int given_in_engine_units(const given_values& given, const solve_units& units, given_values& engine_values,
                          std::string& message);

}  // namespace ifc67_tool
