// Dynamic viscosity of water and steam (1975 international equation), in
// engine units: F and lbm/ft3 in, lbf s/ft2 out.
#pragma once

namespace engine {

double viscosity(double t_F, double rho_lbm_per_ft3);

}  // namespace engine
