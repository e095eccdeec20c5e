// Saturation line and boundary line of the 1967 IFC formulation (F, psia).
#include "engine/saturation.h"

#include <cmath>

#include "engine/constants.h"
#include "engine/error.h"
#include "engine/fitted_starts.h"

namespace engine {

namespace {
// The line's pressure at t and the terms of its exponent that the slope
// takes again.
struct line_point {
    double theta, x, N, D1, D2, p;
};
[[gnu::always_inline]] inline line_point line_at(double t_F) {
    using namespace saturation_constants;
    line_point l;
    l.theta = reduced_temperature(t_F);
    l.x = 1 - l.theta;
    const double x = l.x;
    l.N = x * (k1 + x * (k2 + x * (k3 + x * (k4 + x * k5))));
    l.D1 = 1 + k6 * x + k7 * x * x;
    l.D2 = k8 * x * x + k9;
    l.p = critical_pressure_psia * std::exp(l.N / (l.theta * l.D1) - x / l.D2);
    return l;
}

// No lower bound in the formulation; at or below absolute zero the formula
// has no value, and a non-finite input has none either.
bool psl_in_range(double t_F) {
    if (!(t_F <= 705.57) || !(t_F > -absolute_offset_R)) {
        set_calc_error(msg_psl_temperature, "Psl - %10.3f F out of temperature range", t_F);
        return false;
    }
    return true;
}
}  // namespace

double Psl(double t_F, double& slope_psia_per_F) {
    using namespace saturation_constants;
    if (calc_error.flag != 0) return 0;
    if (!psl_in_range(t_F)) return 0;
    const line_point l = line_at(t_F);
    const double theta = l.theta, x = l.x, N = l.N, D1 = l.D1, D2 = l.D2, p = l.p;

    // Exact derivative of the exponent with respect to theta, then d theta/dt.
    const double dN = -(k1 + x * (k2_2 + x * (k3_3 + x * (k4_4 + x * k5_5))));
    const double E = theta * D1;
    const double dE = D1 - theta * (k6 + k7_2 * x);
    const double slope =
        (p / critical_temperature_R) * ((E * dN - N * dE) / (E * E) + (D2 - k8_2 * x * x) / (D2 * D2));
    // Just above absolute zero the slope's terms overflow.
    if (!std::isfinite(p) || !std::isfinite(slope)) {
        set_calc_error(msg_psl_temperature, "Psl - %10.3f F out of temperature range", t_F);
        return 0;
    }
    slope_psia_per_F = slope;
    return p;
}

double Psl(double t_F) {
    if (calc_error.flag != 0) return 0;
    if (!psl_in_range(t_F)) return 0;
    const double p = line_at(t_F).p;
    // Where the pressure is positive its exponent is above -745, theta above
    // 0.01, and the slope is finite too; anywhere else Psl with its slope
    // decides (and reports).
    if (!(p > 0 && std::isfinite(p))) {
        double slope_psia_per_F = 0;
        return Psl(t_F, slope_psia_per_F);
    }
    return p;
}

double Tsl(double p_psia) {
    using namespace saturation_constants;
    if (calc_error.flag != 0) return 0;
    if (!(p_psia <= critical_pressure_psia) || !(p_psia >= triple_point_pressure_psia)) {
        set_calc_error(msg_tsl_pressure, "Tsl - %10.3f psia out of pressure range", p_psia);
        return 0;
    }
    // Up to 3000 psia the fitted pieces of the line itself, within one unit
    // in the last place of the temperature where Psl reaches p (fitted in
    // extended precision): closer than Newton steps on Psl, whose own
    // rounding leaves them up to 35 units off, and without Psl's exponential.
    // The line's own dip below the triple point is cut off as below.
    if (p_psia <= fitted_starts::line_limit_psia) {
        const double t = fitted_starts::evaluate(fitted_starts::saturation_line_F[fitted_starts::line_piece_of(p_psia)],
                                                 p_psia);
        return t < triple_point_temperature_F ? triple_point_temperature_F : t;
    }

    double tol = 1e-6;
    if (p_psia > 2700) tol = 1e-9;
    if (p_psia > 3200) tol = 1e-10;

    // Above that, Newton steps on Psl from a starting estimate from the
    // fitted pieces, within 6e-4 F of the line, so that the first step
    // usually meets the tolerance. The Chebyshev series printed with the
    // formulation (a0..a11) would start up to 4 F away, costing two to four
    // more passes of Psl: its a4 appears with the wrong sign (-0.0019246
    // fits the line).
    double t = fitted_starts::evaluate(fitted_starts::saturation_temperature_F[fitted_starts::piece_of(p_psia)],
                                       p_psia);
    if (t > critical_temperature_F) t = critical_temperature_F;

    // Relaxed Newton steps on Psl, backing off whenever the estimate passes
    // the critical temperature.
    double f = 1.0, back_off = 0.01, slope = 0.0;
    for (int n = 1;; ++n) {
        const double pc = Psl(t, slope);
        const double d = p_psia - pc;
        const double r = d / p_psia;
        // After a failed Psl the slope is stale and pc is 0: the step is
        // skipped so that t stays finite while the loop runs to its limit.
        if (calc_error.flag == 0 && slope != 0.0) t = t + f * d / slope;
        f = 0.99 * f;
        if (t > critical_temperature_F) {
            back_off = 0.9 * back_off;
            t = t - back_off;
        }
        if (n > 200) {
            set_calc_error(msg_tsl_iterations, "Tsl - 200 iterations (too many for convergence)");
            return 0;
        }
        if (std::fabs(r) < tol) {
            // The formulation's own line dips 0.001 F below the triple
            // point; sub-region 1 starts at 32.018 F.
            return t < triple_point_temperature_F ? triple_point_temperature_F : t;
        }
    }
}

}  // namespace engine
