// Dynamic viscosity by the 1975 international equation, in SI inside
// (F, lbm/ft3 -> lbf s/ft2).
#include "engine/viscosity.h"

#include <cmath>

#include "engine/constants.h"
#include "engine/error.h"

namespace engine {

double viscosity(double t_F, double rho_lbm_per_ft3) {
    using namespace viscosity_constants;
    if (calc_error.flag != 0) return 0;
    const double T_star = ((t_F + absolute_offset_R) / R_per_K) / reference_temperature_K;
    const double q = 1 / T_star;
    const double r = q - 1;
    const double rho_star = rho_lbm_per_ft3 * kg_per_m3_per_lbm_per_ft3 / reference_density_kg_per_m3;
    const double d = rho_star - 1;

    const double mu0 = viscosity_unit_Pa_s * std::sqrt(T_star) / (((a3 * q + a2) * q + a1) * q + a0);
    // Each power is formed once by multiplication. The sum goes row by row:
    // each row of the equation (one power of r) on its own, then the rows.
    // One running sum over all thirty terms would be a chain of thirty
    // dependent additions, the longest wait in the whole state; the rows
    // are independent of each other and overlap.
    double r_power[6], d_power[5];
    r_power[0] = 1;
    d_power[0] = 1;
    for (int i = 1; i <= 5; ++i) r_power[i] = r_power[i - 1] * r;
    for (int j = 1; j <= 4; ++j) d_power[j] = d_power[j - 1] * d;
    double row[6];
    for (int i = 0; i <= 5; ++i) {
        double sum = b[i][0];
        for (int j = 1; j <= 4; ++j) sum += b[i][j] * d_power[j];
        row[i] = sum;
    }
    double S = row[0];
    for (int i = 1; i <= 5; ++i) S += row[i] * r_power[i];
    const double mu = mu0 * std::exp(rho_star * S) * lbf_s_per_ft2_per_Pa_s;
    // No range test and no message of its own; where the equation has no
    // value (at or below absolute zero, a non-finite input) the viscosity is
    // left not given.
    return std::isfinite(mu) ? mu : 0;
}

}  // namespace engine
