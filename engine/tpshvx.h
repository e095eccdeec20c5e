// Temperature (F) from pressure, or pressure (psia) from temperature, and one
// further property (s btu/lbm/R, h btu/lbm, v cuft/lbm) at a known quality.
#pragma once

#include <cstdint>

#include "engine/constants.h"
#include "engine/quality.h"

namespace engine {

// Which of pressure and temperature TPSHVX is given.
using known_variable_code = std::int16_t;
inline constexpr known_variable_code known_pressure = 1;     // returns the temperature
inline constexpr known_variable_code known_temperature = 2;  // returns the pressure

// Wet steam (0 < quality < 100) gives the saturation value at once, and so
// does a single phase given by its own saturated value (within 1e-9); liquid
// (quality 0) and vapour are searched within fixed brackets (vapour above
// 705.47 F up to 6000 psia), the root polished until the given value is met
// to about 1e-12. A search that runs out samples its bracket for a root
// before it gives message 14; 0 on failure.
double TPSHVX(double known_value, double property_value,
              double quality_pct, property_code code, known_variable_code known_variable);
// The same, with what xpshv or xtshv found on the saturation line of the
// same known value and property.
double TPSHVX(double known_value, double property_value, double quality_pct, property_code code,
              known_variable_code known_variable, const saturation_found& found);
// The same, trying first_trial (the unknown of a state another solver has
// found, NaN for none) before the searches: where it meets the given value
// to the polish's 1e-12 it is the answer.
double TPSHVX(double known_value, double property_value, double quality_pct, property_code code,
              known_variable_code known_variable, const saturation_found& found, double first_trial);

}  // namespace engine
