// Steam at 1000 F and 1000 psia, and the saturation line at 212 F, through
// the C++ interface of libifc67.
#include <cstdio>

#include <ifc67/ifc67.h>

int main() {
    ifc67::inputs in;
    in.temperature_F = 1000;
    in.pressure_psia = 1000;
    const ifc67::result r = ifc67::solve(in);
    if (!r.ok()) {
        std::printf("error %d in %s: %s\n", r.error.number, r.error.routine.c_str(), r.error.message.c_str());
        return 1;
    }
    std::printf("h = %.2f btu/lbm, s = %.4f btu/lbm/R, v = %.4f cuft/lbm\n", r.state.enthalpy_btu_per_lbm,
                r.state.entropy_btu_per_lbm_R, r.state.volume_cuft_per_lbm);
    const ifc67::value_result p = ifc67::saturation_pressure_psia(212);
    std::printf("Psat(212 F) = %.3f psia (libifc67 %s)\n", p.value, ifc67::version());
    return 0;
}
