// The stored products, fractions and derived constants of constants.h agree
// with the coefficients they come from, to half a unit in their last stored
// digit: a coefficient corrected in one place and not in its product fails.
#include <gtest/gtest.h>

#include <cmath>

#include "engine/constants.h"

using namespace engine;

namespace {

struct stored_product {
    const char* name;
    double stored, from_its_factors;
    double last_digit_unit;  // one unit in the last digit the stored value is printed to
};

void expect_within_half_a_digit(const stored_product& row) {
    EXPECT_NEAR(row.stored, row.from_its_factors, 0.5 * row.last_digit_unit * (1 + 1e-9))
        << row.name;
}

// b = 229/300 in the formulation's exponent lambda b; the stored b and lambda b
// are it rounded to their printed digits (not each other's multiples).
constexpr double b_exact = 229.0 / 300.0;

}  // namespace

TEST(stored_products, saturation_line) {
    using namespace saturation_constants;
    const stored_product rows[] = {
        {"k5_5", k5_5, 5 * k5, 1e-7},   {"k4_4", k4_4, 4 * k4, 1e-8},
        {"k3_3", k3_3, 3 * k3, 1e-7},   {"k2_2", k2_2, 2 * k2, 1e-8},
        {"k7_2", k7_2, 2 * k7, 1e-7},   {"k8_2", k8_2, 2 * k8, 1},
    };
    for (const stored_product& row : rows) expect_within_half_a_digit(row);
}

TEST(stored_products, subregion_1) {
    using namespace subregion1_constants;
    const stored_product rows[] = {
        {"A10_9", A10_9, 9 * A10, 1e-6},
        {"a5_2", a5_2, 2 * a5, 1e-10},
        {"A16_19", A16_19, 19 * A16, 1e-19},
        {"A11_a5", A11_a5, A11 * a5, 1e-15},
        {"frac_17_29", frac_17_29, 17.0 / 29, 1e-7},
        {"frac_17_12", frac_17_12, 17.0 / 12, 1e-8},
        {"frac_5_12", frac_5_12, 5.0 / 12, 1e-8},
        {"a3_minus_1", a3_minus_1, a3 - 1, 1e-2},
        {"exponent_minus_5_17", exponent_minus_5_17, -5.0 / 17, 1e-8},
    };
    for (const stored_product& row : rows) expect_within_half_a_digit(row);
}

TEST(stored_products, subregion_2) {
    using namespace subregion2_constants;
    const stored_product rows[] = {
        {"B51_32", B51_32, 32 * B51, 1e-8},   {"B52_28", B52_28, 28 * B52, 1e-8},
        {"B53_24", B53_24, 24 * B53, 1e-9},   {"B05_3", B05_3, 3 * B05, 1e-10},
        {"B04_2", B04_2, 2 * B04, 1e-9},      {"b", b, b_exact, 1e-11},
        {"lambda_b[0]", lambda_b[0], 0.0, 1e-12},
        {"lambda_b[1]", lambda_b[1], b_exact, 1e-11},
        {"lambda_b[2]", lambda_b[2], 2 * b_exact, 1e-12},
        {"lambda_b[3]", lambda_b[3], 3 * b_exact, 1e-2},
        {"lambda_b[4]", lambda_b[4], 4 * b_exact, 1e-12},
        {"lambda_b[5]", lambda_b[5], 5 * b_exact, 1e-12},
        {"lambda_b[6]", lambda_b[6], 6 * b_exact, 1e-2},
    };
    for (const stored_product& row : rows) expect_within_half_a_digit(row);
}

TEST(stored_products, subregion_3) {
    using namespace subregion3_constants;
    const stored_product rows[] = {
        {"theta1", theta1, reduced_temperature(662), 1e-15},
        {"one_minus_theta1", one_minus_theta1, 1 - reduced_temperature(662), 1e-15},
        {"H9_9", H9_9, 9 * H[9], 1e-4},
    };
    for (const stored_product& row : rows) expect_within_half_a_digit(row);
    // 8 H8 is -564284.51456: the stored -564284.5147 is one unit off in its
    // tenth digit (rounding gives ...5146). The engine keeps the value as it
    // was printed, so that its results stay those of the printed tables.
    EXPECT_EQ(H8_8, -564284.5147);
    EXPECT_NEAR(H8_8, 8 * H[8], 1.5e-4);
}

TEST(stored_products, reference_constants) {
    EXPECT_NEAR(critical_temperature_R, critical_temperature_F + absolute_offset_R, 1e-12);
    EXPECT_NEAR(reduced_temperature(critical_temperature_F), 1.0, 1e-15);
}
