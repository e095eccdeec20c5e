// Property calculation driver: completes a state of water or steam from
// whichever of T, P, quality, v, h, s were given (F, psia, %, cuft/lbm,
// btu/lbm, btu/lbm/R). A value is given when it is greater than 0.
#pragma once

#include <cstdint>

namespace engine {

// Works in place on the first twelve properties in property order:
// temperature, pressure, quality, specific volume, enthalpy, entropy,
// saturation temperature, saturation pressure, superheat, subcooling,
// viscosity (only when detail_level > 0) and critical velocity (untouched).
// Failures are reported through calc_error; nothing is thrown.
void Steam(double& temperature_F, double& pressure_psia, double& quality_pct,
           double& volume_cuft_per_lbm, double& enthalpy_btu_per_lbm,
           double& entropy_btu_per_lbm_R, double& saturation_temperature_F,
           double& saturation_pressure_psia, double& superheat_F,
           double& subcooling_F, double& viscosity_lbf_s_per_ft2,
           double& critical_velocity_ft_per_s, std::int16_t detail_level);

// The same on the first eleven of those values (critical velocity, which the
// driver neither reads nor writes, left out) held by a caller's record as
// doubles one after another from its start: a table of at least eleven
// doubles, or a struct whose first eleven members are those doubles (no
// padding between them). One address to pass instead of twelve, and the
// completed values written where the caller keeps them.
inline constexpr int steam_record_values = 11;
void Steam_in_record(void* record, std::int16_t detail_level);

}  // namespace engine
