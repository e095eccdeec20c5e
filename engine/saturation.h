// Saturation line of the 1967 IFC formulation (F, psia) and the boundary line
// between sub-regions 2 and 3.
#pragma once

#include <cmath>

#include "engine/constants.h"
#include "engine/error.h"

namespace engine {

// Saturation pressure (psia) at t_F; slope_psia_per_F receives dp/dt.
// Message 3 above 705.57 F (slope then not written).
double Psl(double t_F, double& slope_psia_per_F);

// The same pressure (and message) without the slope.
double Psl(double t_F);

// Saturation temperature (F) at p_psia, never below 32.018 F.
// Message 4 outside 0.08865..3208.23474 psia, message 5 without convergence.
double Tsl(double p_psia);

// Pressure (psia) of the boundary line between sub-regions 2 and 3 at t_F.
// Inline: every vapour state asks for it, and the quadratic is a few
// instructions beside the call.
inline double boundary_pressure(double t_F) {
    using namespace boundary_constants;
    if (calc_error.flag != 0) return 0;
    const double theta = reduced_temperature(t_F);
    const double p = critical_pressure_psia * ((L2 * theta + L1) * theta + L0);
    // No message of its own: a temperature without a value gives no boundary
    // (the sub-region routines then report the temperature).
    return std::isfinite(p) ? p : 0;
}

}  // namespace engine
