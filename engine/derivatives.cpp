// Derived properties from the first derivatives of each sub-region's v, h, s
// (sub-regions 1, 2: Gibbs function in reduced p and t; sub-region 3: its
// Helmholtz function in reduced v and t), evaluated over dual numbers; and the
// saturation record (psia, F, ft3/lbm, btu/lbm, btu/(lbm R), ft/s).
//
// The expressions below are those of subregion1.cpp, subregion2.cpp and
// subregion3.cpp, term for term and in the same order, so that the value
// parts come out as the engine's own results; the tests hold the two to it.
#include "engine/derivatives.h"

#include <cmath>

#include "engine/dual.h"
#include "engine/error.h"
#include "engine/saturation.h"
#include "engine/state.h"
#include "engine/subregion1.h"
#include "engine/subregion2.h"
#include "engine/subregion3.h"

namespace engine {

namespace {

// 1 psia ft3/lbm in ft2/s2: 144 in2/ft2 times the standard gravity
// 32.17404856 lbm ft/(lbf s2).
constexpr double ft2_per_s2_per_psia_ft3_per_lbm = 144 * 32.17404856;

// v, h and s over duals in two reduced variables.
struct reduced_properties {
    // The first member is the volume for sub-regions 1 and 2 but the pressure for sub-region 3;
    // the other two are enthalpy and entropy. The values are in English units, while dx and dy are
    // still per unit of the reduced variables, so the callers must scale them.
    dual first, second, third;
};

// Sub-region 1 over duals in (beta, theta): v, h, s.
reduced_properties subregion1_over_duals(const dual& beta, const dual& theta) {
    using namespace subregion1_constants;
    const dual theta2 = theta * theta;
    const dual theta_m6 = 1 / (theta2 * theta2 * theta2);
    const dual Y = 1 - a1 * theta2 - a2 * theta_m6;
    // This is the theta derivative of Y: -a1 theta^2 gives -2 a1 theta, and -a2 theta^-6 gives 6
    // a2 theta^-7. A change to Y has to be repeated here.
    const dual dY = 6 * a2 * theta_m6 / theta - 2 * a1 * theta;
    const dual root_argument = a3 * Y * Y - 2 * a4 * theta + a5_2 * beta;
    const dual Z = Y + sqrt(root_argument);
    // Z to the power -5/17, taken through the logarithm, so Z must be positive.
    const dual Zm = exp(exponent_minus_5_17 * log(Z));
    const dual d = a6 - theta;
    const dual d2 = d * d, d4 = d2 * d2;
    // Powers of a6 - theta are built by multiplication because the base changes sign within the
    // sub-region: at 662 F it is about 0.654 - 0.963 = -0.309, where a logarithm would fail.
    const dual d9 = d4 * d4 * d;
    const dual d10 = d9 * d;
    const dual theta4 = theta2 * theta2;
    const dual theta10 = theta4 * theta4 * theta2;
    const dual theta11 = theta10 * theta;
    const dual theta17 = theta10 * theta4 * theta2 * theta;
    const dual theta18 = theta17 * theta;
    const dual theta19 = theta18 * theta;
    const dual theta20 = theta19 * theta;
    const dual D7 = a7 + theta19;
    const dual D8 = a8 + theta11;
    const dual D10 = a10 + beta;
    const dual beta2 = beta * beta;
    const dual beta3 = beta2 * beta;
    const dual beta4 = beta3 * beta;
    // Q and R are the pressure terms that enthalpy and entropy share. The volume carries their
    // beta derivatives instead, for example 3 A19 beta^2 for A19 beta^3.
    const dual Q = (A17 * beta + A18 * beta2 + A19 * beta3) / (D8 * D8);
    const dual R = 1 / (D10 * D10 * D10) + a11 * beta;

    // The reduced volume is the beta derivative of the Gibbs function. Evaluated over duals, its
    // dx and dy are therefore second derivatives of that function, with no separate formulas to
    // maintain.
    const dual chi = A11_a5 * Zm + A12 + A13 * theta + A14 * theta2 + A15 * d10 + A16 / D7 -
                     (A17 + 2 * A18 * beta + 3 * A19 * beta2) / D8 -
                     A20 * theta18 * (a9 + theta2) * (a11 - 3 / (D10 * D10 * D10 * D10)) +
                     3 * A21 * (a12 - theta) * beta2 + 4 * A22 * beta3 / theta20;

    // Horner form of the sum of (n - 2) An theta^(n - 1) for n = 3 to 10. The closing theta2
    // supplies the two lowest powers, so A3 ends up with theta^2 and 8 A10 with theta^9.
    const dual h_sum =
        (((((((8 * A10 * theta + 7 * A9) * theta + 6 * A8) * theta + 5 * A7) * theta + 4 * A6) *
                 theta + 3 * A5) * theta + 2 * A4) * theta + A3) * theta2;
    const dual epsilon =
        A0 * theta + A1 - h_sum +
        A11 * Zm * (Z * (frac_17_29 * Z - frac_17_12 * Y + frac_5_12 * theta * dY) + a4 * theta -
                    a3_minus_1 * theta * Y * dY) +
        beta * (A12 - A14 * theta2 + A15 * (a6 + 9 * theta) * d9 +
                A16 * (a7 + 20 * theta19) / (D7 * D7)) -
        (a8 + 12 * theta11) * Q + A20 * theta18 * (19 * theta2 + 17 * a9) * R +
        A21 * a12 * beta3 + 21 * A22 * beta4 / theta20;

    // The entropy's counterpart is the sum of (n - 1) An theta^(n - 2) for n = 2 to 10, with A10_9
    // standing for 9 A10.
    const dual s_sum =
        ((((((((A10_9 * theta + 8 * A9) * theta + 7 * A8) * theta + 6 * A7) * theta + 5 * A6) *
                  theta + 4 * A5) * theta + 3 * A4) * theta + 2 * A3) * theta + A2);
    const dual sigma =
        A0 * log(theta) - s_sum + A11 * Zm * ((frac_5_12 * Z - a3_minus_1 * Y) * dY + a4) +
        beta * (-A13 - 2 * A14 * theta + 10 * A15 * d9 + A16_19 * theta18 / (D7 * D7)) -
        11 * theta10 * Q + A20 * theta17 * (20 * theta2 + 18 * a9) * R + A21 * beta3 +
        20 * A22 * beta4 / (theta20 * theta);

    // The scale factors multiply the derivative parts along with the values. The step from beta
    // and theta to psia and degrees is left to gibbs_phase.
    return {critical_volume_ft3_per_lbm * chi, enthalpy_scale_btu_per_lbm * epsilon,
            entropy_scale_btu_per_lbm_R * sigma};
}

// Sub-region 2 over duals in (beta, theta): v, h, s.
reduced_properties subregion2_over_duals(const dual& beta, const dual& theta) {
    using namespace subregion2_constants;
    using namespace boundary_constants;
    struct term {
        double B;
        int z;
    };
    // Row 0 is empty so that mu can index the table directly. The {0, 0} entries are padding: they
    // pick Xp[0] = 1 and multiply it by a zero coefficient, so the loops over three terms add
    // nothing for them.
    static constexpr term terms[9][3] = {
        {},
        {{B11, 13}, {B12, 3}, {0, 0}},
        {{B21, 18}, {B22, 2}, {B23, 1}},
        {{B31, 18}, {B32, 10}, {0, 0}},
        {{B41, 25}, {B42, 14}, {0, 0}},
        {{B51, 32}, {B52, 28}, {B53, 24}},
        {{B61, 12}, {B62, 11}, {0, 0}},
        {{B71, 24}, {B72, 18}, {0, 0}},
        {{B81, 24}, {B82, 14}, {0, 0}},
    };
    // Row 5 takes the stored rounded products to keep the engine's digits: 32 times 0.5958051609
    // is 19.0657651488, but 19.06576515 is used. The other rows multiply out.
    auto zB = [](int mu, int lambda) {
        if (mu == 5) return lambda == 0 ? B51_32 : lambda == 1 ? B52_28 : B53_24;
        return terms[mu][lambda].z * terms[mu][lambda].B;
    };

    // Xp[i] is X to the power i. 54 is the highest exponent needed, in D[8], and Xp[0] must be 1
    // for the padding terms and for the l = 0 term of the ninth sums.
    dual Xp[55];
    const dual X = exp(b * (1 - theta));
    Xp[0] = 1;
    Xp[1] = X;
    dual power = X;
    for (int i = 2; i <= 54; ++i) {
        power = power * X;
        Xp[i] = power;
    }
    dual bp[8];
    bp[0] = 1;
    bp[1] = beta;
    bp[2] = beta * beta;
    bp[3] = bp[2] * beta;
    bp[4] = bp[2] * bp[2];
    bp[5] = bp[4] * beta;
    bp[6] = bp[5] * beta;
    bp[7] = bp[6] * beta;

    // Elements 6 to 8 are the ones filled and read, so that mu indexes these arrays as it does the
    // table.
    dual D[9], G[9];
    D[6] = 1 / bp[4] + b61 * Xp[14];
    D[7] = 1 / bp[5] + b71 * Xp[19];
    D[8] = 1 / bp[6] + b81 * Xp[54] + b82 * Xp[27];
    // G[mu] is the derivative of D[mu] by ln X, divided by D[mu]: a term b X^14 contributes 14 b
    // X^14. Enthalpy and entropy need it to differentiate the quotients by theta.
    G[6] = 14 * b61 * Xp[14] / D[6];
    G[7] = 19 * b71 * Xp[19] / D[7];
    G[8] = (54 * b81 * Xp[54] + 27 * b82 * Xp[27]) / D[8];

    const dual beta_L = L0 + L1 * theta + L2 * theta * theta;
    // J is ten times the relative slope of beta_L. It appears when (beta / beta_L)^10 is
    // differentiated by theta.
    const dual J = 10 * (L1 + 2 * L2 * theta) / beta_L;
    const dual q = beta / beta_L, q2 = q * q, q4 = q2 * q2;
    // The tenth power of the pressure ratio makes the ninth term matter mainly near the boundary
    // line: at half the boundary pressure it is 1/1024, at the boundary itself 1.
    const dual Rr = q4 * q4 * q2;

    dual chi;
    {
        // Horner in beta, from mu = 5 down: the result is the sum of mu beta^(mu - 1) times the
        // inner sums, so mu = 1 carries no beta.
        dual low = 0;
        for (int mu = 5; mu >= 1; --mu) {
            dual inner = 0;
            for (int l = 0; l < 3; ++l) inner += terms[mu][l].B * Xp[terms[mu][l].z];
            low = low * beta + mu * inner;
        }
        // These are beta derivatives of N / D[mu]. D[mu] contains beta^(2 - mu), whose derivative
        // brings the factor mu - 2 and the divisor beta^(mu - 1); for mu = 6 that is 4 / beta^5.
        dual high = 0;
        for (int mu = 6; mu <= 8; ++mu) {
            dual N = 0;
            for (int l = 0; l < 2; ++l) N += terms[mu][l].B * Xp[terms[mu][l].z];
            high += (mu - 2) * N / (bp[mu - 1] * D[mu] * D[mu]);
        }
        // Horner in X over the seven B9 coefficients. The factor 11 applied below comes from
        // differentiating beta times (beta / beta_L)^10 by beta.
        dual ninth = 0;
        for (int l = 6; l >= 0; --l) ninth = ninth * Xp[1] + B9[l];
        chi = I1 * theta / beta - low - high + 11 * Rr * ninth;
    }
    dual epsilon;
    {
        // Within this block q means b theta and hides the pressure ratio q outside it. The
        // pressure ratio is still present through Rr.
        const dual q = b * theta;
        dual low = 0;
        for (int mu = 5; mu >= 1; --mu) {
            dual inner = 0;
            for (int l = 0; l < 3; ++l)
                inner += (terms[mu][l].B + zB(mu, l) * q) * Xp[terms[mu][l].z];
            // Multiplying after the addition gives mu = 1 one factor of beta and mu = 5 five, one
            // power more than in the volume, which is a beta derivative.
            low = (low + inner) * beta;
        }
        dual high = 0;
        for (int mu = 6; mu <= 8; ++mu) {
            dual inner = 0;
            for (int l = 0; l < 2; ++l)
                inner += (1 + terms[mu][l].z * q - q * G[mu]) * terms[mu][l].B * Xp[terms[mu][l].z];
            high += inner / D[mu];
        }
        // A plain sum over Xp replaces the Horner form, since the bracket differs from term to
        // term: lambda_b[l] is l times b.
        dual ninth = 0;
        for (int l = 6; l >= 0; --l) ninth += B9[l] * (1 + (J + lambda_b[l]) * theta) * Xp[l];
        const dual theta2 = theta * theta;
        epsilon = B0 * theta + B01 - B03 * theta2 - B04_2 * theta2 * theta -
                  B05_3 * theta2 * theta2 - low - high + beta * Rr * ninth;
    }
    dual sigma;
    {
        // The inner sums hold z B X^z, the derivative by ln X. The factor b that turns this into a
        // theta derivative is applied once, at the end, to low and high together.
        dual low = 0;
        for (int mu = 5; mu >= 1; --mu) {
            dual inner = 0;
            for (int l = 0; l < 3; ++l) inner += zB(mu, l) * Xp[terms[mu][l].z];
            low = (low + inner) * beta;
        }
        dual high = 0;
        for (int mu = 6; mu <= 8; ++mu) {
            dual inner = 0;
            for (int l = 0; l < 2; ++l)
                inner += (terms[mu][l].z - G[mu]) * terms[mu][l].B * Xp[terms[mu][l].z];
            high += inner / D[mu];
        }
        dual ninth = 0;
        for (int l = 6; l >= 0; --l) ninth += B9[l] * (J + lambda_b[l]) * Xp[l];
        // Both logarithms need positive arguments, so beta = 0 has no entropy here.
        sigma = B0 * log(theta) - I1 * log(beta) - B02 - 2 * B03 * theta -
                3 * B04 * theta * theta - 4 * B05 * theta * theta * theta - b * (low + high) +
                beta * Rr * ninth;
    }
    return {critical_volume_ft3_per_lbm * chi, enthalpy_scale_btu_per_lbm * epsilon,
            entropy_scale_btu_per_lbm_R * sigma};
}

// Sub-region 3 over duals in (chi, theta): p, h, s.
reduced_properties subregion3_over_duals(const dual& chi, const dual& theta) {
    using namespace subregion3_constants;
    // Terms in t alone.
    const dual tau = theta - 1;
    // y runs from 1 at 662 F to 0 at the critical temperature. The liquid correction below is
    // built on its powers.
    const dual y = (1 - theta) / one_minus_theta1;
    const dual ln_theta = log(theta);
    const dual theta2 = theta * theta, theta4 = theta2 * theta2, theta8 = theta4 * theta4;
    const dual theta_m22 = 1 / (theta8 * theta8 * theta4 * theta2);
    const dual theta_m23 = theta_m22 / theta;
    const dual tau2 = tau * tau;
    const dual tau3 = tau2 * tau;
    dual g = 0, dg = 0;
    const dual inv_theta = 1 / theta;
    // For G[2] the loop divides by theta once and the line after it once more, giving theta^-2. In
    // dg two more divisions follow, giving 2 G[2] theta^-3. dg thus holds the theta derivative of
    // g with the sign reversed, which psi_theta restores.
    for (int j = 6; j >= 2; --j) {
        g = (g + G[j]) * inv_theta;
        dg = (dg + j * G[j]) * inv_theta;
    }
    g *= inv_theta;
    dg *= inv_theta * inv_theta;
    dual h_sum = 0, dh_sum = 0;
    // h_sum multiplies after adding, so H[1] gets one factor of tau; dh_sum multiplies before
    // adding, so it ends with H[1] alone, as the derivative of H[1] tau. Factors 8 and 9 use the
    // stored products.
    for (int kk = 9; kk >= 1; --kk) {
        h_sum = (h_sum + H[kk]) * tau;
        const double kH = kk == 9 ? H9_9 : kk == 8 ? H8_8 : kk * H[kk];
        dh_sum = dh_sum * tau + kH;
    }

    // F0..F3 and their chi-derivatives.
    const dual inv = 1 / chi;
    const dual ln_chi = log(chi);
    dual s0 = 0, s1 = 0, s2 = 0, s3 = 0;
    dual d0 = 0, d1 = 0, d2 = 0, d3 = 0;
    // One descending loop serves four series of different length. The tests on k start the shorter
    // ones at their own last coefficient and keep the index inside their arrays: f1 ends at f1[5].
    // The d sums hold k times the coefficient.
    for (int k = 10; k >= 1; --k) {
        s0 = (s0 + f0[k]) * inv;
        d0 = (d0 + k * f0[k]) * inv;
        if (k <= 8) {
            s3 = (s3 + f3[k]) * inv;
            d3 = (d3 + k * f3[k]) * inv;
        }
        if (k <= 6) {
            s2 = (s2 + f2[k]) * inv;
            d2 = (d2 + k * f2[k]) * inv;
        }
        if (k <= 5) {
            s1 = (s1 + f1[k]) * inv;
            d1 = (d1 + k * f1[k]) * inv;
        }
    }
    struct chi_function {
        dual value, derivative;
    };
    // A term f chi^-k has the chi derivative -k f chi^-(k + 1), hence the minus sign and the extra
    // inv on dsum.
    auto function = [&](double u, double w, double z, const dual& sum, const dual& dsum) {
        return chi_function{u + w * chi + z * ln_chi + sum, w + z * inv - dsum * inv};
    };
    // F1 to F3 pass u = 0. A constant there would merely add to the tau, tau^2 and tau^3 terms
    // that the H sum already has.
    const chi_function F0 = function(u0, w0, z0, s0, d0), F1 = function(0, w1, z1, s1, d1),
                       F2 = function(0, w2, z2, s2, d2), F3 = function(0, w3, z3, s3, d3);

    const dual chi2 = chi * chi;
    const dual chi5 = chi2 * chi2 * chi;
    const dual chi6 = chi5 * chi;
    const dual chi_m5 = 1 / chi5;

    // psi, psi_theta and psi_chi are built up side by side. A term added to one needs its
    // derivatives in the other two, or pressure, enthalpy and entropy no longer belong to the same
    // function.
    dual psi = F0.value + tau * F1.value + tau2 * F2.value + tau3 * F3.value;
    dual psi_theta = F1.value + 2 * tau * F2.value + 3 * tau2 * F3.value;
    dual psi_chi = F0.derivative + tau * F1.derivative + tau2 * F2.derivative + tau3 * F3.derivative;

    const dual mixed = E1 * chi_m5 + E2;
    psi += tau * theta_m23 * mixed;
    // Differentiating (theta - 1) theta^-23 gives theta^-23 (1 - 23 (theta - 1) / theta), which is
    // theta^-23 (23 / theta - 22). At theta = 1 the bracket is 1.
    psi_theta += theta_m23 * (23 / theta - 22) * mixed;
    psi_chi += -5 * E1 * tau * theta_m23 * chi_m5 / chi;

    psi += E3 * theta * ln_theta;
    psi_theta += E3 * (ln_theta + 1);

    psi += chi6 * g;
    psi_theta += -chi6 * dg;
    psi_chi += 6 * chi5 * g;

    psi += h_sum;
    psi_theta += dh_sum;

    // The correction of the dense liquid below the critical temperature, as
    // in subregion3.cpp (theta < 1 and chi <= 1); on its edge the derivatives
    // are those of the side the value comes from.
    if (theta.value < 1 && chi.value <= 1) {
        const dual y2 = y * y;
        const dual y3 = y2 * y;
        const dual y4 = y3 * y;
        const dual y8 = y4 * y4, y16 = y8 * y8;
        // The exponent 31 is put together as 16 + 8 + 4 + 3. It is kept beside y^32 because the
        // theta derivative needs it.
        const dual y31 = y16 * y8 * y4 * y3;
        const dual y32 = y31 * y;
        dual Pv = 0, dPv = 0, Qv = 0, dQv = 0;
        const dual inv_chi = 1 / chi;
        for (int i = 4; i >= 0; --i) {
            Pv = Pv * inv_chi + P[i];
            Qv = Qv * inv_chi + Q[i];
        }
        // The loop leaves the sum of i P[i] chi^-i; the negated multiplication after it turns that
        // into the chi derivative. P[0] is constant in chi and drops out.
        for (int i = 4; i >= 1; --i) {
            dPv = (dPv + i * P[i]) * inv_chi;
            dQv = (dQv + i * Q[i]) * inv_chi;
        }
        dPv = -dPv * inv_chi;
        dQv = -dQv * inv_chi;
        const dual Rv = R[0] + R[1] * chi + R[2] * chi2;
        psi += y3 * Pv + y4 * Qv + y32 * Rv;
        // The minus sign and the divisor come from dy/dtheta = -1 / one_minus_theta1. The lowest
        // power left is y^2, so the correction and its theta slope both fade to zero at theta = 1.
        psi_theta += -(3 * y2 * Pv + 4 * y3 * Qv + 32 * y31 * Rv) / one_minus_theta1;
        psi_chi += y3 * dPv + y4 * dQv + y32 * (R[1] + 2 * R[2] * chi);
    }
    // From the Helmholtz function, pressure is -psi_chi, entropy is -psi_theta, and enthalpy is
    // psi - theta psi_theta - chi psi_chi. The duals then carry the second derivatives that
    // helmholtz_phase converts.
    return {critical_pressure_psia * -psi_chi,
            enthalpy_scale_btu_per_lbm * (psi - theta * psi_theta - chi * psi_chi),
            entropy_scale_btu_per_lbm_R * -psi_theta};
}

bool all_finite(const phase_derivatives& d) {
    const double values[] = {d.v_ft3_per_lbm,
                             d.h_btu_per_lbm,
                             d.s_btu_per_lbm_R,
                             d.dv_dT_at_P_ft3_per_lbm_R,
                             d.dv_dP_at_T_ft3_per_lbm_psi,
                             d.dh_dT_at_P_btu_per_lbm_R,
                             d.dh_dP_at_T_btu_per_lbm_psi,
                             d.ds_dT_at_P_btu_per_lbm_R2,
                             d.ds_dP_at_T_btu_per_lbm_R_psi};
    // A single NaN or infinity among the nine values fails the whole phase, so no partly valid set
    // is reported as a success.
    for (double value : values)
        if (!std::isfinite(value)) return false;
    return true;
}

// A phase in sub-region 1 or 2: the duals run in (beta, theta), so each
// derivative is scaled once by the critical pressure or temperature.
template <typename prepared_terms, typename prepare_function>
bool gibbs_phase(double p_psia, double t_F, prepare_function prepare,
                 reduced_properties (*over_duals)(const dual&, const dual&),
                 void (*no_value)(double), phase_derivatives& out) {
    // The sub-region's own range tests and messages.
    prepared_terms terms;
    // The prepared terms are not read again; the call serves to accept or refuse the point. On
    // refusal out is untouched.
    if (!prepare(p_psia, t_F, terms)) return false;
    // Pressure is the first variable and temperature the second, so dx below is a derivative at
    // constant temperature and dy one at constant pressure. Swapping the seeds would silently
    // exchange them.
    const dual beta = dual::first_variable(p_psia / critical_pressure_psia);
    const dual theta = dual::second_variable(reduced_temperature(t_F));
    const reduced_properties r = over_duals(beta, theta);
    constexpr double per_psia = 1 / critical_pressure_psia;
    // A Fahrenheit step equals a Rankine step, so the offset 459.67 plays no part in the
    // derivatives.
    constexpr double per_R = 1 / critical_temperature_R;
    out.v_ft3_per_lbm = r.first.value;
    out.h_btu_per_lbm = r.second.value;
    out.s_btu_per_lbm_R = r.third.value;
    out.dv_dP_at_T_ft3_per_lbm_psi = r.first.dx * per_psia;
    out.dv_dT_at_P_ft3_per_lbm_R = r.first.dy * per_R;
    out.dh_dP_at_T_btu_per_lbm_psi = r.second.dx * per_psia;
    out.dh_dT_at_P_btu_per_lbm_R = r.second.dy * per_R;
    out.ds_dP_at_T_btu_per_lbm_R_psi = r.third.dx * per_psia;
    out.ds_dT_at_P_btu_per_lbm_R2 = r.third.dy * per_R;
    // By now out has been filled, so after a false return its contents must not be used.
    if (!all_finite(out)) {
        no_value(t_F);
        return false;
    }
    return true;
}

// A result that is not finite is reported under the sub-region's temperature message, so callers
// see the same kind of error as for a range failure.
void subregion1_no_value(double t_F) {
    set_calc_error(msg_shvpt1_temperature, "SHVpt1 - %15.8f F out of range", t_F);
}
void subregion2_no_value(double t_F) {
    set_calc_error(msg_shvpt2_temperature, "SHVpt2 - %10.3f F out of range", t_F);
}

// A phase in sub-region 3: the volume from Vptx3, then the duals in (chi,
// theta) give p, h and s with their derivatives at constant v and T, turned
// into those at constant T and p.
bool helmholtz_phase(double p_psia, double t_F, double x_side, phase_derivatives& out) {
    // The sub-region's function takes v and t, so the volume has to be found first. x_side tells
    // Vptx3 which phase is wanted.
    const double v = Vptx3(p_psia, t_F, x_side);
    // Vptx3 ends only on a volume SHPvt3 accepted.
    if (calc_error.flag != 0) return false;
    const dual chi = dual::first_variable(v / critical_volume_ft3_per_lbm);
    const dual theta = dual::second_variable(reduced_temperature(t_F));
    const reduced_properties r = subregion3_over_duals(chi, theta);
    constexpr double per_ft3_per_lbm = 1 / critical_volume_ft3_per_lbm;
    constexpr double per_R = 1 / critical_temperature_R;
    const double dp_dv = r.first.dx * per_ft3_per_lbm, dp_dT = r.first.dy * per_R;
    const double dh_dv = r.second.dx * per_ft3_per_lbm, dh_dT = r.second.dy * per_R;
    const double ds_dv = r.third.dx * per_ft3_per_lbm, ds_dT = r.third.dy * per_R;
    // v(p, T): dv/dp = 1/(dp/dv), dv/dT = -(dp/dT)/(dp/dv).
    const double dv_dP = 1 / dp_dv;
    // With dp/dv = -2 and dp/dT = 4, dv/dp is -0.5 and dv/dT is 2. A dp/dv of zero makes the
    // reciprocal infinite, and all_finite then refuses the phase.
    const double dv_dT = -dp_dT / dp_dv;
    // The volume solved for is stored as it stands; the pressure recomputed in r.first.value is
    // not used, only its derivatives.
    out.v_ft3_per_lbm = v;
    out.h_btu_per_lbm = r.second.value;
    out.s_btu_per_lbm_R = r.third.value;
    out.dv_dP_at_T_ft3_per_lbm_psi = dv_dP;
    out.dv_dT_at_P_ft3_per_lbm_R = dv_dT;
    out.dh_dP_at_T_btu_per_lbm_psi = dh_dv * dv_dP;
    // At constant pressure the volume moves with temperature, so its share dh/dv times dv/dT is
    // added to the constant-volume derivative. At constant temperature just the volume path
    // remains.
    out.dh_dT_at_P_btu_per_lbm_R = dh_dT + dh_dv * dv_dT;
    out.ds_dP_at_T_btu_per_lbm_R_psi = ds_dv * dv_dP;
    out.ds_dT_at_P_btu_per_lbm_R2 = ds_dT + ds_dv * dv_dT;
    if (!all_finite(out)) {
        set_calc_error(msg_shpvt3_temperature, "SHPvt3 - %10.3f F out of range", t_F);
        return false;
    }
    return true;
}

// Qualities in percent that select a side. phase_derivatives_at counts whatever is above 0 as
// vapour.
constexpr double all_liquid = 0, all_vapour = 100;

bool saturated_phase_at(double p_psia, double t_F, double x_side, saturated_phase& out) {
    // v, h and s exactly as the driver has them for this side.
    properties_from_ptx(p_psia, t_F, x_side, &out.v_ft3_per_lbm, &out.h_btu_per_lbm,
                        &out.s_btu_per_lbm_R);
    if (calc_error.flag != 0) return false;
    phase_derivatives d;
    if (!phase_derivatives_at(p_psia, t_F, x_side, d)) return false;
    // An unstable phase is no failure here: v, h and s are still delivered and derived stays
    // empty. derived_properties_at treats the same case as an error.
    out.derived.reset();
    if (stable_phase(d)) out.derived = derive_properties(d, p_psia);
    return true;
}

bool saturation_record_at(double p_psia, double t_F, saturation_record& out) {
    // The record is assembled locally and copied at the end, so a failure in either phase leaves
    // the caller's record unchanged.
    saturation_record r;
    r.t_F = t_F;
    r.p_psia = p_psia;
    if (!saturated_phase_at(p_psia, t_F, all_liquid, r.liquid)) return false;
    if (!saturated_phase_at(p_psia, t_F, all_vapour, r.vapour)) return false;
    r.vfg_ft3_per_lbm = r.vapour.v_ft3_per_lbm - r.liquid.v_ft3_per_lbm;
    r.hfg_btu_per_lbm = r.vapour.h_btu_per_lbm - r.liquid.h_btu_per_lbm;
    r.sfg_btu_per_lbm_R = r.vapour.s_btu_per_lbm_R - r.liquid.s_btu_per_lbm_R;
    out = r;
    return true;
}

}  // namespace

// An error flag already set makes the call fail at once, so a caller must clear it before a new
// attempt. There is no mixing by quality: 50 percent gives the vapour's derivatives, and 0 the
// liquid's.
bool phase_derivatives_at(double p_psia, double t_F, double x_percent, phase_derivatives& out) {
    if (calc_error.flag != 0) return false;
    const bool vapour = x_percent > 0;
    if (vapour) {
        // The vapour side leaves sub-region 2 at the boundary line.
        if (boundary_pressure(t_F) >= p_psia)
            return gibbs_phase<subregion2_terms>(p_psia, t_F, subregion2_prepare,
                                                 subregion2_over_duals, subregion2_no_value, out);
        return helmholtz_phase(p_psia, t_F, all_vapour, out);
    }
    // The liquid side leaves sub-region 1 at 662 F.
    if (t_F <= 662)
        return gibbs_phase<subregion1_terms>(p_psia, t_F, subregion1_prepare, subregion1_over_duals,
                                             subregion1_no_value, out);
    return helmholtz_phase(p_psia, t_F, all_liquid, out);
}

// Expects a phase that stable_phase has accepted, as both callers here ensure. Otherwise the
// divisions by v_P, s_T and h_T or the square root may have no usable result.
derived_properties derive_properties(const phase_derivatives& d, double p_psia) {
    const double v = d.v_ft3_per_lbm;
    const double v_T = d.dv_dT_at_P_ft3_per_lbm_R, v_P = d.dv_dP_at_T_ft3_per_lbm_psi;
    const double h_T = d.dh_dT_at_P_btu_per_lbm_R, h_P = d.dh_dP_at_T_btu_per_lbm_psi;
    const double s_T = d.ds_dT_at_P_btu_per_lbm_R2, s_P = d.ds_dP_at_T_btu_per_lbm_R_psi;

    derived_properties r;
    r.density_lbm_per_ft3 = 1 / v;
    // The product p v is in psia ft3/lbm and must be converted to btu before it is taken from the
    // enthalpy.
    r.internal_energy_btu_per_lbm = d.h_btu_per_lbm - btu_per_psia_ft3 * p_psia * v;
    r.cp_btu_per_lbm_R = h_T;
    // u = h - p v along constant v: du/dT = dh/dT + (dh/dp - v) dp/dT, with
    // dp/dT at constant v = -(dv/dT)/(dv/dp).
    const double dp_dT_at_v = -v_T / v_P;
    r.cv_btu_per_lbm_R = h_T + (h_P - btu_per_psia_ft3 * v) * dp_dT_at_v;
    // Along constant s: dv/dp = dv/dp + dv/dT dT/dp, with dT/dp = -(ds/dp)/(ds/dT).
    const double dv_dP_at_s = v_P - v_T * s_P / s_T;
    // With v = 2 and dv/dp = -0.01 at constant s, this is 400 psia ft3/lbm. Times about 4633
    // ft2/s2 its root is a speed of about 1361 ft/s; at 150 psia the exponent is 400 / 300 = 1.33.
    const double w2_psia_ft3_per_lbm = -v * v / dv_dP_at_s;
    r.speed_of_sound_ft_per_s = std::sqrt(w2_psia_ft3_per_lbm * ft2_per_s2_per_psia_ft3_per_lbm);
    r.isentropic_exponent = w2_psia_ft3_per_lbm / (p_psia * v);
    r.isothermal_compressibility_per_psi = -v_P / v;
    r.volume_expansivity_per_R = v_T / v;
    // Along constant enthalpy h_T dT + h_P dp = 0, so dT/dp is -h_P / h_T.
    r.joule_thomson_F_per_psi = -h_P / h_T;
    return r;
}

bool stable_phase(const phase_derivatives& d) {
    // Compressible at constant T and at constant s, with cv > 0 (derive_properties' cv).
    const double v_T = d.dv_dT_at_P_ft3_per_lbm_R, v_P = d.dv_dP_at_T_ft3_per_lbm_psi;
    const double s_T = d.ds_dT_at_P_btu_per_lbm_R2, s_P = d.ds_dP_at_T_btu_per_lbm_R_psi;
    // This repeats the cv formula of derive_properties; the two must change together, or a phase
    // could pass here and still get a cv of zero or less there.
    const double cv = d.dh_dT_at_P_btu_per_lbm_R +
                      (d.dh_dP_at_T_btu_per_lbm_psi - btu_per_psia_ft3 * d.v_ft3_per_lbm) * (-v_T / v_P);
    // Comparisons with NaN are false, so NaN counts as unstable. The isfinite test is still needed
    // because an infinite cv would pass cv > 0. The third condition keeps the squared speed of
    // sound positive.
    return v_P < 0 && s_T > 0 && v_P - v_T * s_P / s_T < 0 && cv > 0 && std::isfinite(cv);
}

bool derived_properties_at(double p_psia, double t_F, double x_percent, derived_properties& out) {
    phase_derivatives d;
    if (!phase_derivatives_at(p_psia, t_F, x_percent, d)) return false;
    // The test must come before derive_properties. On failure the message is set and out keeps its
    // former contents.
    if (!stable_phase(d)) {
        set_calc_error(msg_no_stable_phase, "Derived properties - no stable phase at %10.3f F, %10.3f psia",
                       t_F, p_psia);
        return false;
    }
    out = derive_properties(d, p_psia);
    return true;
}

bool saturation_at_temperature(double t_F, saturation_record& out) {
    if (calc_error.flag != 0) return false;
    // Written so that a non-finite input fails the test as well.
    if (!(t_F >= triple_point_temperature_F) || !(t_F <= critical_temperature_F)) {
        set_calc_error(msg_psl_temperature, "Psl - %10.3f F out of temperature range", t_F);
        return false;
    }
    // Psl hands back the slope through this argument; the record does not use it.
    double slope_psia_per_F = 0;
    const double p_psia = Psl(t_F, slope_psia_per_F);
    if (calc_error.flag != 0) return false;
    return saturation_record_at(p_psia, t_F, out);
}

bool saturation_at_state(double t_F, double p_psia, saturation_record& out) {
    if (calc_error.flag != 0) return false;
    // The pair is taken as given, with no test that it lies on the saturation line. Both phases
    // are evaluated at exactly this temperature and pressure.
    return saturation_record_at(p_psia, t_F, out);
}

bool saturation_at_pressure(double p_psia, saturation_record& out) {
    if (calc_error.flag != 0) return false;
    // The temperature is derived from the pressure, and the record keeps the given pressure rather
    // than one recomputed from that temperature.
    const double t_F = Tsl(p_psia);  // its own range test, message 4
    if (calc_error.flag != 0) return false;
    return saturation_record_at(p_psia, t_F, out);
}

}  // namespace engine
