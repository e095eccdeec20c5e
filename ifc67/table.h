// The driver's twelve-value table behind the library's calculations, for
// the suite's own callers that keep the table's conventions (0 means not
// given, the values stand where the driver left them after a failure).
// Not installed.
#pragma once

#include <array>

#include "ifc67/ifc67.h"

namespace ifc67 {

inline constexpr int input_value_count = 6;  // T, P, quality, v, h, s
inline constexpr int table_value_count = 12;

// In property order: T, P, quality, v, h, s, Tsat, Psat, superheat,
// subcooling, viscosity, critical velocity (neither read nor written).
using steam_table = std::array<double, table_value_count>;

// Steam on the table in place, without input checks; the routine name the
// error names for a failure after the state was fixed is caller_routine.
// Returns the error number (0 when solved); engine_error then copies the
// error, which stays in this thread's engine record until the next call.
int solve_table(steam_table& table, const options& how, const char* caller_routine = "ifc67");
void engine_error(solve_error& error);

// A solved table as a state, its phase from the quality.
state state_from_table(const steam_table& table);

}  // namespace ifc67
