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

// The same on the twelve values as one table (critical velocity last), for a
// caller that keeps them together: one address to pass instead of twelve.
inline constexpr int steam_table_size = 12;
void Steam(double (&table)[steam_table_size], std::int16_t detail_level);

}  // namespace engine
