// Saturation line Psl/Tsl and the boundary line between sub-regions 2 and 3.
#include <bit>
#include <cmath>
#include <cstdint>
#include <string>
#include <vector>

#include "engine/constants.h"
#include "engine/saturation.h"
#include "engine/subregion1.h"
#include "tests/support/engine_fixture.h"

using namespace engine;
using namespace test_support;

using saturation_line = fresh_engine;

// Each row carries its own tolerance, sized to the digits its reference pressure is given to; the
// critical point is held to 1e-9 because nothing there depends on rounding of the exponent.
TEST_F(saturation_line, psl_at_published_points) {
    struct row { double t_F, p_psia, tolerance; };
    const row rows[] = {
        {212, 14.696, 0.0005},
        {705.47, 3208.23474, 1e-9},  // x = 0 makes the exponent 0
        {32.018, 0.0886535, 5e-7},
        {662, 2398.217, 0.001},
    };
    for (const row& r : rows) {
        // Starting from 0 makes the later check for a positive slope fail if Psl returns a
        // pressure without writing the slope.
        double slope = 0;
        EXPECT_NEAR(Psl(r.t_F, slope), r.p_psia, r.tolerance) << r.t_F;
        EXPECT_GT(slope, 0) << r.t_F;
    }
    EXPECT_EQ(calc_error.flag, 0);
}

TEST_F(saturation_line, psl_slope_is_the_derivative_of_the_pressure) {
    for (double t : {-100.0, 32.018, 212.0, 450.0, 650.0, 700.0, 705.4}) {
        // The step keeps both neighbours inside Psl's range: the highest case, 705.4, reaches only
        // 705.401, below the 705.57 limit. The central difference cancels the first-order error of
        // the step, which leaves room for a relative tolerance of 1e-6.
        const double h = 1e-3, lo = t - h, hi = t + h;
        double slope = 0, unused = 0;
        Psl(t, slope);
        const double numeric = (Psl(hi, unused) - Psl(lo, unused)) / (2 * h);
        EXPECT_NEAR(slope, numeric, 1e-6 * numeric) << t;
    }
}

TEST_F(saturation_line, psl_upper_limit_and_no_lower_limit) {
    double slope = -1;
    const double top = 705.57, below_triple = -50;
    EXPECT_GT(Psl(top, slope), 3208.23474);
    EXPECT_GT(Psl(below_triple, slope), 0);
    EXPECT_EQ(calc_error.flag, 0);

    slope = -1;
    // The limit itself is accepted, so the first failing input is the next double above it. The
    // message still prints 705.570, since the excess vanishes at three decimals.
    const double above = std::nextafter(705.57, 1000.0);
    EXPECT_EQ(Psl(above, slope), 0);
    EXPECT_EQ(slope, -1) << "slope must not be written on failure";
    EXPECT_EQ(calc_error.flag, 1);
    EXPECT_EQ(calc_error.message_number, 3);
    EXPECT_EQ(message(), "Psl -    705.570 F out of temperature range");
}

TEST_F(saturation_line, psl_without_a_value_at_absolute_zero_reports_its_range) {
    for (double t : {-459.67, -1000.0, not_a_number, infinity, -infinity}) {
        // Without this reset the message number left by the previous temperature would satisfy the
        // check for the next one.
        reset_calc_error();
        double slope = -1;
        EXPECT_EQ(Psl(t, slope), 0) << t;
        EXPECT_EQ(slope, -1);
        EXPECT_EQ(calc_error.message_number, 3) << t;
    }
}

TEST_F(saturation_line, psl_without_its_slope_gives_the_same_pressure_and_message) {
    for (double t : {std::nextafter(-459.67, 0.0), -459.0, -400.0, -50.0, 32.018, 212.0, 705.47, 705.57,
                     std::nextafter(705.57, 1000.0), -459.67, -1000.0, not_a_number, infinity, -infinity}) {
        reset_calc_error();
        double slope = 0;
        const double with_slope = Psl(t, slope);
        // Number and text are kept before the second reset wipes them, so the two forms of Psl are
        // compared on failures as well as on values.
        const int number = calc_error.message_number;
        const std::string text = message();
        reset_calc_error();
        // Comparing bit patterns demands the identical double; an ordinary comparison would also
        // let 0.0 pass for -0.0.
        EXPECT_EQ(std::bit_cast<std::uint64_t>(Psl(t)), std::bit_cast<std::uint64_t>(with_slope)) << t;
        EXPECT_EQ(calc_error.message_number, number) << t;
        EXPECT_EQ(message(), text) << t;
    }
}

TEST_F(saturation_line, tsl_meets_psl_to_its_rounding_up_to_3000_psia) {
    // Up to 3000 psia Tsl comes from fitted pieces of the line (sixteenth
    // octaves of pressure): at the temperature found Psl gives the pressure
    // back to Psl's own rounding. A wrong piece or coefficient is off by far
    // more. Pressures spread over the range, and each piece's ends.
    std::vector<double> pressures;
    // Equal ratios rather than equal steps: each pressure is about 0.26% above the last, so the
    // low decades get as many points as the high ones.
    for (int i = 0; i <= 4000; ++i) pressures.push_back(0.08866 * std::pow(3000 / 0.08866, i / 4000.0));
    for (int e = -4; e <= 11; ++e)
        for (int j = 0; j < 16; ++j) {
            // Piece ends are (1 + j/16) * 2^e; for example e = 3, j = 13 gives 14.5 psia. The
            // double just below an edge belongs to the piece before it, so both sides of each
            // joint are tried.
            const double edge = std::ldexp(1 + j / 16.0, e);
            if (edge > 0.08866 && edge <= 3000) pressures.insert(pressures.end(), {edge, std::nextafter(edge, 0.0)});
        }
    for (double p : pressures) {
        const double t = Tsl(p);
        double slope = 0;
        EXPECT_LT(std::fabs(Psl(t, slope) - p) / p, 2e-14) << p << " psia";
    }
    EXPECT_EQ(calc_error.flag, 0) << message();
}

TEST_F(saturation_line, tsl_inverts_psl) {
    // The stop test is on the relative pressure error (1e-6, 1e-9 above
    // 2700 psia, 1e-10 above 3200), so the temperature is pinned to that
    // error over the slope.
    for (double t : {32.5, 60.0, 212.0, 400.0, 600.0, 680.0, 700.0, 705.0, 705.46}) {
        double slope = 0;
        const double p = Psl(t, slope);
        const double tol = p > 3200 ? 1e-10 : p > 2700 ? 1e-9 : 1e-6;
        const double back = Tsl(p);
        // A pressure error dp moves the temperature by dp / slope, hence tol * p / slope; the
        // factor 2 and the 1e-9 leave room for curvature and rounding.
        EXPECT_NEAR(back, t, 2 * tol * p / slope + 1e-9) << t;
        double unused = 0;
        EXPECT_LT(std::fabs(Psl(back, unused) - p) / p, tol) << t;
    }
    EXPECT_EQ(calc_error.flag, 0);
}

TEST_F(saturation_line, tsl_published_points_and_range_ends) {
    const double atmosphere = 14.696, critical = 3208.23474, triple = 0.08865;
    EXPECT_NEAR(Tsl(atmosphere), 212.0, 1e-4);
    EXPECT_NEAR(Tsl(critical), 705.47, 1e-6);
    // The line's own value at 0.08865 psia is 32.017 F, below what
    // sub-region 1 accepts; Tsl never goes below the triple point.
    const double t_triple = Tsl(triple);
    EXPECT_GE(t_triple, 32.018);
    EXPECT_NEAR(t_triple, 32.018, 2e-3);
    // The returned enthalpy is ignored: what matters is that sub-region 1 raises no error at the
    // temperature Tsl gives for the lowest pressure.
    SHVpt1(triple, t_triple, code_enthalpy);
    EXPECT_EQ(calc_error.flag, 0) << message();
}

TEST_F(saturation_line, tsl_outside_its_pressure_range) {
    struct row { double p_psia; const char* text; };
    const row rows[] = {
        {std::nextafter(0.08865, 0.0), "Tsl -      0.089 psia out of pressure range"},
        {std::nextafter(3208.23474, 4000.0), "Tsl -   3208.235 psia out of pressure range"},
        {-1, "Tsl -     -1.000 psia out of pressure range"},
        {not_a_number, "Tsl -        nan psia out of pressure range"},
        {infinity, "Tsl -        inf psia out of pressure range"},
    };
    for (const row& r : rows) {
        reset_calc_error();
        EXPECT_EQ(Tsl(r.p_psia), 0);
        EXPECT_EQ(calc_error.message_number, 4);
        EXPECT_EQ(message(), r.text);
    }
}

TEST_F(saturation_line, boundary_line_starts_on_the_saturation_line_at_662_F) {
    const double t662 = 662, critical = 705.47;
    double slope = 0;
    EXPECT_NEAR(boundary_pressure(t662), Psl(t662, slope), 1e-4);
    // The boundary line leaves the saturation line above 662 F: at the critical temperature it
    // lies some 363 psi below the critical pressure of 3208.23474 psia.
    EXPECT_NEAR(boundary_pressure(critical), 2845.45, 0.01);
}
