// Viscosity of water and steam (1975 equation) in lbf s/ft2.
#include <cmath>

#include "engine/constants.h"
#include "engine/viscosity.h"
#include "tests/support/engine_fixture.h"

using namespace engine;
using namespace test_support;

using viscosity_equation = fresh_engine;

TEST_F(viscosity_equation, published_values) {
    // Relative tolerance 2e-5 on values printed to five digits.
    struct row { double t_F, v_ft3_per_lbm, mu_lbf_s_per_ft2; };
    const row rows[] = {
        {68, 0.01605, 2.0946e-5},   // 1.0029e-3 Pa s
        {212, 0.016719, 5.8925e-6},  // saturated liquid
        {212, 26.799, 2.5638e-7},    // saturated steam
    };
    for (const row& r : rows)
        EXPECT_NEAR(viscosity(r.t_F, 1 / r.v_ft3_per_lbm), r.mu_lbf_s_per_ft2, 2e-5 * r.mu_lbf_s_per_ft2)
            << r.t_F;
}

TEST_F(viscosity_equation, at_the_reference_point_only_the_first_coefficient_counts) {
    // T* = 1 and rho* = 1: mu = 1e-6 / (a0 + a1 + a2 + a3) exp(b00) Pa s.
    using namespace viscosity_constants;
    const double t = reference_temperature_K * R_per_K - absolute_offset_R;  // 705.416 F
    const double rho = reference_density_kg_per_m3 / kg_per_m3_per_lbm_per_ft3;
    const double expected = 1e-6 / (a0 + a1 + a2 + a3) * std::exp(b[0][0]) * lbf_s_per_ft2_per_Pa_s;
    EXPECT_NEAR(viscosity(t, rho), expected, 1e-12 * expected);
    EXPECT_NEAR(viscosity(t, rho) / lbf_s_per_ft2_per_Pa_s, 38.62e-6, 0.01e-6);
}

TEST_F(viscosity_equation, no_value_below_absolute_zero) {
    const double absolute_zero = -459.67, colder = -500;
    EXPECT_EQ(viscosity(absolute_zero, 62.4), 0);
    EXPECT_EQ(viscosity(colder, 62.4), 0);
    EXPECT_EQ(calc_error.flag, 0);
}
