#include "tools/ifc67_solve.h"

#include "ifc67/ifc67.h"

namespace ifc67_tool {

solved_state solve_state(const given_values& given) {
    ifc67::inputs in;
    auto set = [&](std::optional<double>& field, int p) {
        if (given[p] != 0.0) field = given[p];
    };
    set(in.temperature_F, 0);
    set(in.pressure_psia, 1);
    set(in.quality_pct, 2);
    set(in.volume_cuft_per_lbm, 3);
    set(in.enthalpy_btu_per_lbm, 4);
    set(in.entropy_btu_per_lbm_R, 5);
    ifc67::result r = ifc67::solve(in, {.viscosity = true});
    solved_state result;
    if (!r.ok()) {
        // The given values stay as they were; nothing else was computed.
        for (int p = 0; p < given_value_count; ++p) result.values[p] = given[p];
        result.error = r.error.number;
        result.message = std::move(r.error.message);
        return result;
    }
    const ifc67::state& s = r.state;
    result.values = {s.temperature_F,
                     s.pressure_psia,
                     s.quality_pct,
                     s.volume_cuft_per_lbm,
                     s.enthalpy_btu_per_lbm,
                     s.entropy_btu_per_lbm_R,
                     s.saturation_temperature_F,
                     s.saturation_pressure_psia,
                     s.superheat_F,
                     s.subcooling_F,
                     s.viscosity_lbf_s_per_ft2};
    return result;
}

}  // namespace ifc67_tool
