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
    // are independent of each other and overlap, two at a time in one
    // register (each lane's operations those of its row alone, in the same
    // order).
    const double r2 = r * r, r3 = r2 * r, r4 = r3 * r, r5 = r4 * r;
    const double d2 = d * d, d3 = d2 * d, d4 = d3 * d;
    using two_rows = double __attribute__((vector_size(16)));
    two_rows rows[3];
    for (int k = 0; k < 3; ++k) {
        const int i = 2 * k;
        two_rows sum = {b[i][0], b[i + 1][0]};
        sum += two_rows{b[i][1], b[i + 1][1]} * d;
        sum += two_rows{b[i][2], b[i + 1][2]} * d2;
        sum += two_rows{b[i][3], b[i + 1][3]} * d3;
        sum += two_rows{b[i][4], b[i + 1][4]} * d4;
        rows[k] = sum;
    }
    const two_rows powers01 = {1, r}, powers23 = {r2, r3}, powers45 = {r4, r5};
    const two_rows terms01 = rows[0] * powers01, terms23 = rows[1] * powers23, terms45 = rows[2] * powers45;
    // row 0 stands alone (r^0 = 1 leaves it as it is).
    double S = rows[0][0];
    S += terms01[1];
    S += terms23[0];
    S += terms23[1];
    S += terms45[0];
    S += terms45[1];
    const double mu = mu0 * std::exp(rho_star * S) * lbf_s_per_ft2_per_Pa_s;
    // No range test and no message of its own; where the equation has no
    // value (at or below absolute zero, a non-finite input) the viscosity is
    // left not given.
    return std::isfinite(mu) ? mu : 0;
}

}  // namespace engine
