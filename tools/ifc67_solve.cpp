#include "tools/ifc67_solve.h"

#include "engine/error.h"
#include "engine/steam.h"

namespace ifc67_tool {

solved_state solve_state(const given_values& given) {
    solved_state result;
    auto& v = result.values;
    for (int p = 0; p < given_value_count; ++p) v[p] = given[p];
    double critical_velocity = 0.0;
    engine::calc_error.routine = "ifc67";
    engine::Steam(v[0], v[1], v[2], v[3], v[4], v[5], v[6], v[7], v[8], v[9], v[10], critical_velocity, 1);
    if (engine::calc_error.flag) {
        result.error = engine::calc_error.message_number;
        if (engine::calc_error.line1) result.message = engine::calc_error.line1;
    }
    return result;
}

}  // namespace ifc67_tool
