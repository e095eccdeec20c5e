// Saturation line of the 1967 IFC formulation (F, psia) and the boundary line
// between sub-regions 2 and 3.
#pragma once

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
double boundary_pressure(double t_F);

}  // namespace engine
