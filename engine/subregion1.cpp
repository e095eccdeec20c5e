// Sub-region 1 of the 1967 IFC formulation: the Gibbs function's explicit
// derivatives in reduced p and t (psia, F -> btu/(lbm R), btu/lbm, ft3/lbm).
#include "engine/subregion1.h"

#include <cmath>
#include <initializer_list>

#include "engine/error.h"

namespace engine {

namespace {
void temperature_out_of_range(double t_F) {
    set_calc_error(msg_shvpt1_temperature, "SHVpt1 - %15.8f F out of range", t_F);
}
}  // namespace

// Works out the powers and denominators that the property and slope functions below share, so one
// call serves several of them at the same p and t. On false an error has been reported and terms
// is only partly filled, so it must not be passed on. A calc_error already pending is not looked
// at here; SHVpt1 tests it first.
bool subregion1_prepare(double p_psia, double t_F, subregion1_terms& terms) {
    using namespace subregion1_constants;
    // Written so that a non-finite input fails the test as well.
    if (!(p_psia <= 6000) || !(p_psia >= triple_point_pressure_psia)) {
        // Pressure is tested before temperature, so when both are out of range the message names
        // the pressure.
        set_calc_error(msg_shvpt1_pressure, "SHVpt1 - %15.8f psia out of range", p_psia);
        return false;
    }
    // This limit lies above the 662 F up to which state.h places the liquid in this sub-region. A
    // trial at 670 F therefore passes this test and fails only if the root or Z does.
    if (!(t_F <= 682) || !(t_F >= triple_point_temperature_F)) {
        temperature_out_of_range(t_F);
        return false;
    }

    subregion1_terms& k = terms;
    k.beta = p_psia / critical_pressure_psia;
    k.theta = reduced_temperature(t_F);
    const double theta = k.theta;
    k.theta2 = theta * theta;
    const double theta2 = k.theta2;
    const double theta_m6 = 1 / (theta2 * theta2 * theta2);
    k.Y = 1 - a1 * theta2 - a2 * theta_m6;
    // The theta derivative of Y: -a2 theta^-6 gives +6 a2 theta^-7, and -a1 theta^2 gives -2 a1
    // theta.
    k.dY = 6 * a2 * theta_m6 / theta - 2 * a1 * theta;
    // Hot water far below its saturation pressure has no value here: the
    // root's argument turns negative. Reported as the temperature being out
    // of range rather than handing a NaN on.
    const double root_argument = a3 * k.Y * k.Y - 2 * a4 * theta + a5_2 * k.beta;
    // An argument of exactly 0 passes and makes Z equal Y. The values still exist there, but the
    // slope functions divide by Z - Y and get no finite slope.
    if (!(root_argument >= 0)) {
        temperature_out_of_range(t_F);
        return false;
    }
    k.Z = k.Y + std::sqrt(root_argument);
    // Y can be negative, so the sum with the root is tested too: the logarithm below needs Z above
    // 0.
    if (!(k.Z > 0)) {
        temperature_out_of_range(t_F);
        return false;
    }
    k.Zm = std::exp(exponent_minus_5_17 * std::log(k.Z));
    const double d = a6 - theta;
    const double d2 = d * d, d4 = d2 * d2;
    k.d9 = d4 * d4 * d;  // odd power: negative above about 302 F
    k.d10 = k.d9 * d;
    const double theta4 = theta2 * theta2;
    k.theta10 = theta4 * theta4 * theta2;
    k.theta11 = k.theta10 * theta;
    k.theta17 = k.theta10 * theta4 * theta2 * theta;
    k.theta18 = k.theta17 * theta;
    k.theta19 = k.theta18 * theta;
    k.theta20 = k.theta19 * theta;
    // D7, D8 and D10 are the denominators of the A16, A17 to A19 and A20 terms. D7 and D8 vary
    // with theta alone and D10 with beta alone, which decides the derivatives they appear in.
    k.D7 = a7 + k.theta19;
    k.D8 = a8 + k.theta11;
    k.D10 = a10 + k.beta;
    k.beta2 = k.beta * k.beta;
    k.beta3 = k.beta2 * k.beta;
    k.beta4 = k.beta3 * k.beta;
    // Q already contains 1/D8^2, the form entropy and enthalpy need. Volume needs the beta
    // derivative of the numerator over a single D8, so volume_of writes that out instead of using
    // Q.
    k.Q = (A17 * k.beta + A18 * k.beta2 + A19 * k.beta3) / (k.D8 * k.D8);
    // The beta derivative of R is a11 - 3/D10^4, the factor that stands in volume_of.
    k.R = 1 / (k.D10 * k.D10 * k.D10) + a11 * k.beta;
    return true;
}

namespace {
// Each property from the prepared terms; the unused ones drop out where
// these are inlined.
[[gnu::always_inline]] inline double entropy_of(const subregion1_terms& k) {
    using namespace subregion1_constants;
    // Entropy is minus the theta derivative of the reduced Gibbs function at constant beta. For
    // example, its A22 beta^4 / theta^20 term becomes +20 A22 beta^4 / theta^21, and A21 (a12 -
    // theta) beta^3 becomes +A21 beta^3.
    const double theta = k.theta, theta2 = k.theta2, Y = k.Y, dY = k.dY, Z = k.Z, Zm = k.Zm,
                 beta = k.beta, beta3 = k.beta3, beta4 = k.beta4, d9 = k.d9, D7 = k.D7, Q = k.Q,
                 R = k.R, theta10 = k.theta10, theta17 = k.theta17, theta18 = k.theta18,
                 theta20 = k.theta20;
    // sum (v-1) Av theta^(v-2), v = 2..10, from the highest power down
    const double sum =
        ((((((((A10_9 * theta + 8 * A9) * theta + 7 * A8) * theta + 6 * A7) * theta + 5 * A6) *
                  theta + 4 * A5) * theta + 3 * A4) * theta + 2 * A3) * theta + A2);
    const double sigma =
        A0 * std::log(theta) - sum + A11 * Zm * ((frac_5_12 * Z - a3_minus_1 * Y) * dY + a4) +
        beta * (-A13 - 2 * A14 * theta + 10 * A15 * d9 + A16_19 * theta18 / (D7 * D7)) -
        11 * theta10 * Q + A20 * theta17 * (20 * theta2 + 18 * a9) * R + A21 * beta3 +
        20 * A22 * beta4 / (theta20 * theta);
    return entropy_scale_btu_per_lbm_R * sigma;
}

// Enthalpy is the reduced Gibbs function plus theta times the reduced entropy, which is where the
// odd factors come from. The A22 term has 1 + 20 = 21, the A13 term cancels, and the v = 2 term of
// the sum drops out because its factor v - 2 is 0.
[[gnu::always_inline]] inline double enthalpy_of(const subregion1_terms& k) {
    using namespace subregion1_constants;
    const double theta = k.theta, theta2 = k.theta2, Y = k.Y, dY = k.dY, Z = k.Z, Zm = k.Zm,
                 beta = k.beta, beta3 = k.beta3, beta4 = k.beta4, d9 = k.d9, D7 = k.D7, Q = k.Q,
                 R = k.R, theta11 = k.theta11, theta18 = k.theta18, theta19 = k.theta19,
                 theta20 = k.theta20;
    // sum (v-2) Av theta^(v-1), v = 3..10
    const double sum =
        (((((((8 * A10 * theta + 7 * A9) * theta + 6 * A8) * theta + 5 * A7) * theta + 4 * A6) *
                 theta + 3 * A5) * theta + 2 * A4) * theta + A3) * theta2;
    const double epsilon =
        A0 * theta + A1 - sum +
        A11 * Zm * (Z * (frac_17_29 * Z - frac_17_12 * Y + frac_5_12 * theta * dY) + a4 * theta -
                    a3_minus_1 * theta * Y * dY) +
        beta * (A12 - A14 * theta2 + A15 * (a6 + 9 * theta) * d9 +
                A16 * (a7 + 20 * theta19) / (D7 * D7)) -
        (a8 + 12 * theta11) * Q + A20 * theta18 * (19 * theta2 + 17 * a9) * R +
        A21 * a12 * beta3 + 21 * A22 * beta4 / theta20;
    return enthalpy_scale_btu_per_lbm * epsilon;
}

// Volume is the beta derivative of the reduced Gibbs function at constant theta, so the terms in
// theta alone (A0 to A10) are absent. A22 beta^4 gives 4 A22 beta^3. A change here must be carried
// into slopes_of, volume_pressure_slope_of and volume_curvature_of, which differentiate this
// expression by hand.
[[gnu::always_inline]] inline double volume_of(const subregion1_terms& k) {
    using namespace subregion1_constants;
    const double theta = k.theta, theta2 = k.theta2, Zm = k.Zm, beta = k.beta, beta2 = k.beta2,
                 beta3 = k.beta3, d10 = k.d10, D7 = k.D7, D8 = k.D8, D10 = k.D10,
                 theta18 = k.theta18, theta20 = k.theta20;
    const double chi = A11_a5 * Zm + A12 + A13 * theta + A14 * theta2 + A15 * d10 + A16 / D7 -
                       (A17 + 2 * A18 * beta + 3 * A19 * beta2) / D8 -
                       A20 * theta18 * (a9 + theta2) * (a11 - 3 / (D10 * D10 * D10 * D10)) +
                       3 * A21 * (a12 - theta) * beta2 + 4 * A22 * beta3 / theta20;
    return critical_volume_ft3_per_lbm * chi;
}

// d chi/d theta and d epsilon/d theta at constant beta: the
// expressions of volume_of and enthalpy_of differentiated term by term.
struct reduced_slopes {
    // Both slopes are still in reduced units; the callers or store_temperature_slopes put the
    // scales on.
    double dchi, depsilon;
};
[[gnu::always_inline]] inline reduced_slopes slopes_of(const subregion1_terms& k) {
    using namespace subregion1_constants;
    const double theta = k.theta, theta2 = k.theta2, Y = k.Y, dY = k.dY, Z = k.Z, Zm = k.Zm,
                 beta = k.beta, beta2 = k.beta2, beta3 = k.beta3, beta4 = k.beta4, d9 = k.d9, D7 = k.D7,
                 D8 = k.D8, D10 = k.D10, Q = k.Q, R = k.R, theta10 = k.theta10, theta17 = k.theta17,
                 theta18 = k.theta18, theta19 = k.theta19, theta20 = k.theta20;
    const double theta4 = theta2 * theta2, theta8 = theta4 * theta4;
    // Differentiating 6 a2 theta^-7 gives -42 a2 theta^-8, hence theta8 in the denominator.
    const double d2Y = -42 * a2 / theta8 - 2 * a1;  // d(dY)/d theta
    // Z = Y + sqrt(a3 Y^2 - 2 a4 theta + a5_2 beta), Zm = Z^e.
    const double dZ = dY + (a3 * Y * dY - a4) / (Z - Y);
    const double dZm = exponent_minus_5_17 * Zm * dZ / Z;
    const double d = a6 - theta;
    const double d2 = d * d, d4 = d2 * d2, d8 = d4 * d4;
    const double dD7 = 19 * theta18, dD8 = 11 * theta10;
    // The numerator of Q depends on beta alone, so only 1/D8^2 varies with theta, which gives the
    // factor -2 dD8 / D8.
    const double dQ = -2 * Q * dD8 / D8;
    const double D7_2 = D7 * D7, D10_4 = D10 * D10 * D10 * D10;

    // Because d is a6 - theta, each differentiation of a power of d flips the sign: A15 d^10
    // becomes -10 A15 d^9. The 80 is 4 times 20, from 4 A22 beta^3 theta^-20.
    const double dchi = A11_a5 * dZm + A13 + 2 * A14 * theta - 10 * A15 * d9 - A16 * dD7 / D7_2 +
                        (A17 + 2 * A18 * beta + 3 * A19 * beta2) * dD8 / (D8 * D8) -
                        A20 * (a11 - 3 / D10_4) * (18 * a9 * theta17 + 20 * theta19) - 3 * A21 * beta2 -
                        80 * A22 * beta3 / (theta20 * theta);

    // d/d theta of sum (v-2) Av theta^(v-1), v = 3..10
    const double dsum =
        (((((((72 * A10 * theta + 56 * A9) * theta + 42 * A8) * theta + 30 * A7) * theta + 20 * A6) *
                 theta + 12 * A5) * theta + 6 * A4) * theta + 2 * A3) * theta;
    // F is the bracket that A11 Zm multiplies in enthalpy_of, and the two must stay the same
    // expression for dF to match.
    const double F = Z * (frac_17_29 * Z - frac_17_12 * Y + frac_5_12 * theta * dY) + a4 * theta -
                     a3_minus_1 * theta * Y * dY;
    const double dF = dZ * (frac_17_29 * Z - frac_17_12 * Y + frac_5_12 * theta * dY) +
                      Z * (frac_17_29 * dZ - frac_17_12 * dY + frac_5_12 * (dY + theta * d2Y)) + a4 -
                      a3_minus_1 * (Y * dY + theta * dY * dY + theta * Y * d2Y);
    // The constants are products of old factor and exponent: 380 = 20 * 19, 132 = 12 * 11, 306 =
    // 17 * 18 and 420 = 21 * 20. R stays undifferentiated because it depends on beta alone.
    const double depsilon =
        A0 - dsum + A11 * (dZm * F + Zm * dF) +
        beta * (-2 * A14 * theta + A15 * (9 * d9 - 9 * (a6 + 9 * theta) * d8) +
                A16 * (380 * theta18 / D7_2 - 2 * (a7 + 20 * theta19) * dD7 / (D7_2 * D7))) -
        (132 * theta10 * Q + (a8 + 12 * k.theta11) * dQ) +
        A20 * R * (380 * theta19 + 306 * a9 * theta17) - 420 * A22 * beta4 / (theta20 * theta);
    return {dchi, depsilon};
}

// d chi/d beta at constant theta: volume_of's expression differentiated term
// by term (Z - Y is the root, whose argument grows by a5_2 beta).
[[gnu::always_inline]] inline double volume_pressure_slope_of(const subregion1_terms& k) {
    using namespace subregion1_constants;
    const double theta = k.theta, theta2 = k.theta2, Y = k.Y, Z = k.Z, Zm = k.Zm, beta = k.beta,
                 beta2 = k.beta2, D8 = k.D8, D10 = k.D10, theta18 = k.theta18, theta20 = k.theta20;
    // Y does not depend on beta, so the slope of Z is that of the root alone, a5_2 / (2 root).
    const double dZ = a5_2 / (2 * (Z - Y));
    const double dZm = exponent_minus_5_17 * Zm * dZ / Z;
    const double D10_2 = D10 * D10, D10_5 = D10_2 * D10_2 * D10;
    return A11_a5 * dZm - (2 * A18 + 6 * A19 * beta) / D8 - 12 * A20 * theta18 * (a9 + theta2) / D10_5 +
           6 * A21 * (a12 - theta) * beta + 12 * A22 * beta2 / theta20;
}

// d2 chi/d theta2 at constant beta, volume_of's expression differentiated
// twice.
double volume_curvature_of(const subregion1_terms& k) {
    using namespace subregion1_constants;
    const double theta = k.theta, theta2 = k.theta2, Y = k.Y, dY = k.dY, Z = k.Z, Zm = k.Zm, beta = k.beta,
                 beta2 = k.beta2, beta3 = k.beta3, D7 = k.D7, D8 = k.D8, D10 = k.D10, theta10 = k.theta10,
                 theta17 = k.theta17, theta18 = k.theta18, theta20 = k.theta20;
    const double theta4 = theta2 * theta2, theta8 = theta4 * theta4;
    const double d2Y = -42 * a2 / theta8 - 2 * a1;
    // Z = Y + root, root = sqrt(a3 Y^2 - 2 a4 theta + a5_2 beta); Zm = Z^e.
    const double root = Z - Y, droot = (a3 * Y * dY - a4) / root;
    // With root^2 = g, droot is g'/(2 root), and the second derivative of the root is (g''/2 -
    // droot^2) / root. That is why droot is squared and subtracted here.
    const double dZ = dY + droot, d2Z = d2Y + (a3 * (dY * dY + Y * d2Y) - droot * droot) / root;
    const double dZm = exponent_minus_5_17 * Zm * dZ / Z;
    const double d2Zm = exponent_minus_5_17 * (dZm * dZ / Z + Zm * (d2Z / Z - dZ * dZ / (Z * Z)));
    const double d = a6 - theta, d2 = d * d, d4 = d2 * d2, d8 = d4 * d4;
    const double dD7 = 19 * theta18, dD8 = 11 * theta10;
    const double D7_2 = D7 * D7, D10_4 = D10 * D10 * D10 * D10;
    const double N8 = A17 + 2 * A18 * beta + 3 * A19 * beta2;
    // Two differentiations of d^10 flip the sign twice, giving +90 d^8. Likewise 342 = 19 * 18,
    // 110 = 11 * 10, and 1680 = 4 * 20 * 21.
    return A11_a5 * d2Zm + 2 * A14 + 90 * A15 * d8 + A16 * (2 * dD7 * dD7 / (D7_2 * D7) - 342 * theta17 / D7_2) +
           N8 * (110 * theta10 / (theta * D8 * D8) - 2 * dD8 * dD8 / (D8 * D8 * D8)) -
           A20 * (a11 - 3 / D10_4) * (306 * a9 * theta17 / theta + 380 * theta18) +
           1680 * A22 * beta3 / (theta20 * theta2);
}

// A property's value as subregion1_property returns it.
[[gnu::always_inline]] inline double checked(double result, double t_F) {
    // The 0 returned for a non-finite result is no value in itself; a caller can tell the failure
    // only from calc_error.
    if (!std::isfinite(result)) {
        temperature_out_of_range(t_F);
        return 0;
    }
    return result;
}
}  // namespace

// A code other than entropy or enthalpy gives the volume.
double subregion1_property(const subregion1_terms& k, double t_F, property_code code) {
    switch (code) {
    case code_entropy: return checked(entropy_of(k), t_F);
    case code_enthalpy: return checked(enthalpy_of(k), t_F);
    default: return checked(volume_of(k), t_F);
    }
}

// The order v, h, s matters: once calc_error.flag is set, before the call or by a rejected value,
// the properties still to come are written as 0. If h is rejected, v keeps its value while h and s
// are 0. A null pointer's property is not evaluated, so it cannot raise an error.
void subregion1_properties(const subregion1_terms& k, double t_F, double* v_ft3_per_lbm,
                           double* h_btu_per_lbm, double* s_btu_per_lbm_R) {
    if (v_ft3_per_lbm) *v_ft3_per_lbm = calc_error.flag != 0 ? 0 : checked(volume_of(k), t_F);
    if (h_btu_per_lbm) *h_btu_per_lbm = calc_error.flag != 0 ? 0 : checked(enthalpy_of(k), t_F);
    if (s_btu_per_lbm_R) *s_btu_per_lbm_R = calc_error.flag != 0 ? 0 : checked(entropy_of(k), t_F);
}

// Takes the terms subregion1_prepare has filled. Unlike subregion1_properties it does not test
// calc_error.flag first, and success is told by the returned bool.
bool subregion1_properties_with_slopes(const subregion1_terms& k, double t_F, gibbs_state_slopes& out) {
    const double v_ft3_per_lbm = volume_of(k), h_btu_per_lbm = enthalpy_of(k), s_btu_per_lbm_R = entropy_of(k);
    const reduced_slopes slopes = slopes_of(k);
    return store_temperature_slopes(v_ft3_per_lbm, h_btu_per_lbm, s_btu_per_lbm_R, slopes.dchi, slopes.depsilon, t_F,
                                    temperature_out_of_range, out);
}

// On false the members of out have already been written, some perhaps non-finite, so the caller
// must go by the result and not by out.
bool subregion1_properties_with_pressure_slopes(const subregion1_terms& k, double t_F, gibbs_state_slopes& out) {
    out.v_ft3_per_lbm = volume_of(k);
    out.h_btu_per_lbm = enthalpy_of(k);
    out.s_btu_per_lbm_R = entropy_of(k);
    // The chain rule puts the units back: volume is its critical value times chi, and theta is the
    // absolute temperature over its critical value. The next line does the same for pressure
    // through beta.
    out.dv_dT_ft3_per_lbm_R = critical_volume_ft3_per_lbm / critical_temperature_R * slopes_of(k).dchi;
    out.dv_dP_ft3_per_lbm_psi = critical_volume_ft3_per_lbm / critical_pressure_psia * volume_pressure_slope_of(k);
    // The slope in enthalpy is not used here, so cp is marked as absent. The loop below leaves it
    // out, since a NaN there would make it report a failure each time.
    out.cp_btu_per_lbm_R = std::nan("");
    // The test of finite_or_reported written out: through the helper, even
    // inlined, GCC allocates this function's registers less well (2 more
    // instructions in each T-v state of the liquid).
    for (double value : {out.v_ft3_per_lbm, out.h_btu_per_lbm, out.s_btu_per_lbm_R, out.dv_dT_ft3_per_lbm_R,
                         out.dv_dP_ft3_per_lbm_psi})
        if (!std::isfinite(value)) {
            temperature_out_of_range(t_F);
            return false;
        }
    return true;
}

// Two differentiations by temperature bring the critical temperature in squared. The result is not
// tested, so a non-finite curvature reaches the caller without a message.
double subregion1_volume_temperature_curvature(const subregion1_terms& k) {
    return critical_volume_ft3_per_lbm / (critical_temperature_R * critical_temperature_R) * volume_curvature_of(k);
}

// Returns 0 at once while an error is pending, so the first message is not overwritten. The terms
// are worked out anew in each call; for several properties of one state, a single
// subregion1_prepare followed by subregion1_properties avoids that.
double SHVpt1(double p_psia, double t_F, property_code code) {
    if (calc_error.flag != 0) return 0;
    subregion1_terms terms;
    if (!subregion1_prepare(p_psia, t_F, terms)) return 0;
    return subregion1_property(terms, t_F, code);
}

}  // namespace engine
