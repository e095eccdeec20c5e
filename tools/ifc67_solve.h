// The one call of the steam engine in the batch tool: given values in engine
// units in, the completed state or the engine's error out.
#pragma once

#include <array>
#include <string>

namespace ifc67_tool {

// Values in property order and engine units: T (F), P (psia), X (%), v
// (cuft/lbm), h (btu/lbm), s (btu/lbm/R), then Tsat, Psat, superheat,
// subcooling (F) and viscosity (lbf*s/ft^2).
inline constexpr int given_value_count = 6;
inline constexpr int state_value_count = 11;
using given_values = std::array<double, given_value_count>;  // 0: not given

struct solved_state {
    std::array<double, state_value_count> values{};
    int error = 0;        // the engine's message number, 0 when solved
    std::string message;  // its first line (empty when solved)
    bool ok() const { return error == 0; }
};

solved_state solve_state(const given_values& given);

}  // namespace ifc67_tool
