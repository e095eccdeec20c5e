// Sub-region 2 of the 1967 IFC formulation: the Gibbs function's explicit
// derivatives in reduced p and t (psia, F -> btu/(lbm R), btu/lbm, ft3/lbm).
#include "engine/subregion2.h"

#include <cmath>
#include <initializer_list>

#include "engine/error.h"

namespace engine {

namespace {
void temperature_out_of_range(double t_F) {
    set_calc_error(msg_shvpt2_temperature, "SHVpt2 - %10.3f F out of range", t_F);
}

// One member B X^z of a term, with z as a double and the product z B the
// sums use (the rounded stored products for term 5, exact ones elsewhere),
// all fixed at compile time so that the unrolled sums read constants.
struct member {
    double B;
    double z;
    double zB;
    int power;  // index of X^z in the prepared powers
};
struct gibbs_term {
    int count;
    member m[3];
};
constexpr member make(double B, int z) { return {B, static_cast<double>(z), z * B, z}; }
constexpr member make(double B, int z, double zB) { return {B, static_cast<double>(z), zB, z}; }

using namespace subregion2_constants;
// Terms 1 to 5: beta^mu times a sum in X; terms 6 to 8 with denominators.
constexpr gibbs_term terms[9] = {
    {0, {}},
    {2, {make(B11, 13), make(B12, 3)}},
    {3, {make(B21, 18), make(B22, 2), make(B23, 1)}},
    {2, {make(B31, 18), make(B32, 10)}},
    {2, {make(B41, 25), make(B42, 14)}},
    {3, {make(B51, 32, B51_32), make(B52, 28, B52_28), make(B53, 24, B53_24)}},
    {2, {make(B61, 12), make(B62, 11)}},
    {2, {make(B71, 24), make(B72, 18)}},
    {2, {make(B81, 24), make(B82, 14)}},
};
}  // namespace

bool subregion2_prepare(double p_psia, double t_F, subregion2_terms& terms) {
    using namespace boundary_constants;
    // Written so that a non-finite input fails the test as well.
    if (!(p_psia <= 6000) || !(p_psia >= triple_point_pressure_psia)) {
        set_calc_error(msg_shvpt2_pressure, "SHVpt2 - %10.3f psia out of range", p_psia);
        return false;
    }
    if (!(t_F <= 1600) || !(t_F >= -200)) {
        temperature_out_of_range(t_F);
        return false;
    }

    subregion2_terms& k = terms;
    k.beta = p_psia / critical_pressure_psia;
    k.theta = reduced_temperature(t_F);
    const double beta = k.beta, theta = k.theta;
    // The powers of X form one chain of 53 dependent products; the terms in
    // beta and the boundary line, which do not need X, are asked for first
    // so that the processor works them out while the chain runs.
    const double X = std::exp(b * (1 - theta));
    double* bp = k.bp;  // powers of beta
    const double beta_L = L0 + L1 * theta + L2 * theta * theta;
    // Whole powers by products, not by the library's power function, which
    // cost a fifth of the evaluation.
    const double q = beta / beta_L, q2 = q * q, q4 = q2 * q2;
    k.Rr = q4 * q4 * q2;
    k.J = 10 * (L1 + 2 * L2 * theta) / beta_L;
    k.ln_theta = std::log(theta);
    k.ln_beta = std::log(beta);
    bp[0] = 1;
    bp[1] = beta;
    bp[2] = beta * beta;
    bp[3] = bp[2] * beta;
    bp[4] = bp[2] * bp[2];
    bp[5] = bp[4] * beta;
    bp[6] = bp[5] * beta;
    bp[7] = bp[6] * beta;

    double* Xp = k.Xp;  // powers of X = exp(b (1 - theta))
    Xp[0] = 1;
    Xp[1] = X;
    // X and the last power stay in registers: a store into the array may
    // not be taken to leave Xp[1] alone.
    double power = X;
#pragma GCC unroll 53
    for (int i = 2; i <= 54; ++i) {
        power = power * X;
        Xp[i] = power;
    }

    const double D6 = 1 / bp[4] + b61 * Xp[14];
    const double D7 = 1 / bp[5] + b71 * Xp[19];
    const double D8 = 1 / bp[6] + b81 * Xp[54] + b82 * Xp[27];
    // D8 changes sign on a line through compressed-liquid states; exactly on
    // it the formulation divides by zero.
    if (D8 == 0) {
        temperature_out_of_range(t_F);
        return false;
    }
    k.D[6] = D6;
    k.D[7] = D7;
    k.D[8] = D8;
    k.G[6] = 14 * b61 * Xp[14] / D6;
    k.G[7] = 19 * b71 * Xp[19] / D7;
    k.G[8] = (54 * b81 * Xp[54] + 27 * b82 * Xp[27]) / D8;

    return true;
}

namespace {
// Each sum runs in the formulation's order, from the first member of a term
// and from term 5 down in beta; the loops have fixed bounds and unroll into
// straight-line code. Each property from the prepared terms; the unused
// ones drop out where these are inlined.
[[gnu::always_inline]] inline double entropy_of(const subregion2_terms& k) {
    const double beta = k.beta, theta = k.theta, J = k.J, Rr = k.Rr;
    const double* Xp = k.Xp;
    const double* D = k.D;
    const double* G = k.G;
    double low = 0;  // terms 1..5, Horner in beta
#pragma GCC unroll 5
    for (int mu = 5; mu >= 1; --mu) {
        const gibbs_term& t = terms[mu];
        double inner = t.m[0].zB * Xp[t.m[0].power];
#pragma GCC unroll 2
        for (int l = 1; l < t.count; ++l) inner += t.m[l].zB * Xp[t.m[l].power];
        low = (low + inner) * beta;
    }
    double high = 0;
#pragma GCC unroll 3
    for (int mu = 6; mu <= 8; ++mu) {
        const gibbs_term& t = terms[mu];
        const double inner = (t.m[0].z - G[mu]) * t.m[0].B * Xp[t.m[0].power] +
                             (t.m[1].z - G[mu]) * t.m[1].B * Xp[t.m[1].power];
        high += inner / D[mu];
    }
    double ninth = B9[6] * (J + lambda_b[6]) * Xp[6];
#pragma GCC unroll 6
    for (int l = 5; l >= 0; --l) ninth += B9[l] * (J + lambda_b[l]) * Xp[l];
    const double sigma = B0 * k.ln_theta - I1 * k.ln_beta - B02 - 2 * B03 * theta -
                         3 * B04 * theta * theta - 4 * B05 * theta * theta * theta -
                         b * (low + high) + beta * Rr * ninth;
    return entropy_scale_btu_per_lbm_R * sigma;
}

[[gnu::always_inline]] inline double enthalpy_of(const subregion2_terms& k) {
    const double beta = k.beta, theta = k.theta, J = k.J, Rr = k.Rr;
    const double* Xp = k.Xp;
    const double* D = k.D;
    const double* G = k.G;
    const double q = b * theta;
    double low = 0;
#pragma GCC unroll 5
    for (int mu = 5; mu >= 1; --mu) {
        const gibbs_term& t = terms[mu];
        double inner = (t.m[0].B + t.m[0].zB * q) * Xp[t.m[0].power];
#pragma GCC unroll 2
        for (int l = 1; l < t.count; ++l) inner += (t.m[l].B + t.m[l].zB * q) * Xp[t.m[l].power];
        low = (low + inner) * beta;
    }
    double high = 0;
#pragma GCC unroll 3
    for (int mu = 6; mu <= 8; ++mu) {
        const gibbs_term& t = terms[mu];
        const double inner = (1 + t.m[0].z * q - q * G[mu]) * t.m[0].B * Xp[t.m[0].power] +
                             (1 + t.m[1].z * q - q * G[mu]) * t.m[1].B * Xp[t.m[1].power];
        high += inner / D[mu];
    }
    double ninth = B9[6] * (1 + (J + lambda_b[6]) * theta) * Xp[6];
#pragma GCC unroll 6
    for (int l = 5; l >= 0; --l) ninth += B9[l] * (1 + (J + lambda_b[l]) * theta) * Xp[l];
    const double theta2 = theta * theta;
    const double epsilon = B0 * theta + B01 - B03 * theta2 - B04_2 * theta2 * theta -
                           B05_3 * theta2 * theta2 - low - high + beta * Rr * ninth;
    return enthalpy_scale_btu_per_lbm * epsilon;
}

[[gnu::always_inline]] inline double volume_of(const subregion2_terms& k) {
    const double beta = k.beta, theta = k.theta, Rr = k.Rr;
    const double* Xp = k.Xp;
    const double* bp = k.bp;
    const double* D = k.D;
    double low = 0;  // sum mu beta^(mu-1) ..., Horner in beta
#pragma GCC unroll 5
    for (int mu = 5; mu >= 1; --mu) {
        const gibbs_term& t = terms[mu];
        double inner = t.m[0].B * Xp[t.m[0].power];
#pragma GCC unroll 2
        for (int l = 1; l < t.count; ++l) inner += t.m[l].B * Xp[t.m[l].power];
        low = low * beta + mu * inner;
    }
    double high = 0;
#pragma GCC unroll 3
    for (int mu = 6; mu <= 8; ++mu) {
        const gibbs_term& t = terms[mu];
        const double N = t.m[0].B * Xp[t.m[0].power] + t.m[1].B * Xp[t.m[1].power];
        high += (mu - 2) * N / (bp[mu - 1] * D[mu] * D[mu]);
    }
    double ninth = B9[6];
#pragma GCC unroll 6
    for (int l = 5; l >= 0; --l) ninth = ninth * Xp[1] + B9[l];
    const double chi = I1 * theta / beta - low - high + 11 * Rr * ninth;
    return critical_volume_ft3_per_lbm * chi;
}

// d chi/d theta and d epsilon/d theta at constant beta, from the expressions
// of volume_of and enthalpy_of: with X = e^(b (1 - theta)), d(X^z)/d theta =
// -b z X^z; each denominator D of terms 6..8 has dD/d theta = -b G D; the
// boundary terms dRr/d theta = -J Rr. The sums are gathered by powers of z
// (and lambda b taken as lambda times b, term 5's products z B exact), which
// moves cp by up to 2e-10 of itself: the Newton steps it serves need 1e-8.
struct reduced_slopes {
    double dchi, depsilon;
};

// The ninth term's sums W0, W1, W2 = sum l^n B9 X^l (n = 0, 1, 2) and the
// boundary exponent's dJ/d theta, which slopes_of and volume_curvature_of
// both take (all reduced, without units).
struct ninth_term_sums {
    double W0, W1, W2, dJ_dtheta;
};
[[gnu::always_inline]] inline ninth_term_sums ninth_term_sums_of(const subregion2_terms& k) {
    using namespace boundary_constants;
    const double X = k.Xp[1], theta = k.theta, J = k.J;
    double W0 = B9[6], W1 = 6 * B9[6], W2 = 36 * B9[6];
#pragma GCC unroll 6
    for (int l = 5; l >= 0; --l) {
        W0 = W0 * X + B9[l];
        W1 = W1 * X + l * B9[l];
        W2 = W2 * X + l * l * B9[l];
    }
    const double beta_L = L0 + L1 * theta + L2 * theta * theta;
    return {W0, W1, W2, 20 * L2 / beta_L - J * J / 10};
}

[[gnu::always_inline]] inline reduced_slopes slopes_of(const subregion2_terms& k) {
    using namespace boundary_constants;
    const double beta = k.beta, theta = k.theta, J = k.J, Rr = k.Rr;
    const double* Xp = k.Xp;
    const double* bp = k.bp;
    const double* D = k.D;
    const double* G = k.G;
    const double q = b * theta;
    // Terms 1..5: sum mu beta^(mu-1) S1 for the volume, sum beta^mu S2 for
    // the enthalpy, with S1 = sum z B X^z and S2 = sum z^2 B X^z.
    double low_v = 0, low_h = 0;
#pragma GCC unroll 5
    for (int mu = 5; mu >= 1; --mu) {
        const gibbs_term& t = terms[mu];
        double S1 = 0, S2 = 0;
#pragma GCC unroll 3
        for (int l = 0; l < t.count; ++l) {
            const member& m = t.m[l];
            S1 += (m.z * m.B) * Xp[m.power];
            S2 += (m.z * m.z * m.B) * Xp[m.power];
        }
        low_v = low_v * beta + mu * S1;
        low_h = (low_h + S2) * beta;
    }
    // Terms 6..8, with N = sum B X^z and the same S1, S2.
    const double dG[9] = {0, 0, 0, 0, 0, 0, b * G[6] * (G[6] - 14), b * G[7] * (G[7] - 19),
                          b * G[8] * G[8] - b * (54 * 54 * b81 * Xp[54] + 27 * 27 * b82 * Xp[27]) / D[8]};
    double high_v = 0, high_h = 0;
#pragma GCC unroll 3
    for (int mu = 6; mu <= 8; ++mu) {
        const gibbs_term& t = terms[mu];
        const member &m0 = t.m[0], &m1 = t.m[1];
        const double X0 = Xp[m0.power], X1 = Xp[m1.power];
        const double N = m0.B * X0 + m1.B * X1;
        const double S1 = (m0.z * m0.B) * X0 + (m1.z * m1.B) * X1;
        const double S2 = (m0.z * m0.z * m0.B) * X0 + (m1.z * m1.z * m1.B) * X1;
        const double g = G[mu];
        const double inner = N * (1 - q * g) + q * S1;
        const double dinner = -(b * g + q * dG[mu]) * N + q * b * (g * S1 - S2);
        high_v += (mu - 2) * b * (2 * g * N - S1) / (bp[mu - 1] * D[mu] * D[mu]);
        high_h += (dinner + b * g * inner) / D[mu];
    }
    // The ninth term.
    const ninth_term_sums ninth = ninth_term_sums_of(k);
    const double W0 = ninth.W0, W1 = ninth.W1, W2 = ninth.W2, dJ = ninth.dJ_dtheta;
    const double ninth_h = W0 * (1 + theta * J) + q * W1;
    const double dninth_h = (dJ * theta + J) * W0 - q * (J * W1 + b * W2);
    const double theta2 = theta * theta;
    const double dchi = I1 / beta + b * low_v - high_v - 11 * Rr * (b * W1 + J * W0);
    const double depsilon = B0 - 2 * B03 * theta - 3 * B04_2 * theta2 - 4 * B05_3 * theta2 * theta +
                            b * q * low_h - high_h + beta * Rr * (dninth_h - J * ninth_h);
    return {dchi, depsilon};
}

// d2 chi/d theta2 at constant beta, volume_of's expression differentiated
// twice, gathered as in slopes_of.
double volume_curvature_of(const subregion2_terms& k) {
    using namespace boundary_constants;
    const double beta = k.beta, J = k.J, Rr = k.Rr;
    const double* Xp = k.Xp;
    const double* bp = k.bp;
    const double* D = k.D;
    const double* G = k.G;
    // Terms 1..5: sum mu beta^(mu-1) S2, S2 = sum z^2 B X^z.
    double low = 0;
#pragma GCC unroll 5
    for (int mu = 5; mu >= 1; --mu) {
        const gibbs_term& t = terms[mu];
        double S2 = 0;
#pragma GCC unroll 3
        for (int l = 0; l < t.count; ++l) S2 += (t.m[l].z * t.m[l].z * t.m[l].B) * Xp[t.m[l].power];
        low = low * beta + mu * S2;
    }
    // Terms 6..8: (N/D^2)'' = (b^2 S2 + 2 b G' N - 4 b^2 G S1 + 4 b^2 G^2 N) / D^2.
    const double dG[9] = {0, 0, 0, 0, 0, 0, b * G[6] * (G[6] - 14), b * G[7] * (G[7] - 19),
                          b * G[8] * G[8] - b * (54 * 54 * b81 * Xp[54] + 27 * 27 * b82 * Xp[27]) / D[8]};
    double high = 0;
#pragma GCC unroll 3
    for (int mu = 6; mu <= 8; ++mu) {
        const member &m0 = terms[mu].m[0], &m1 = terms[mu].m[1];
        const double X0 = Xp[m0.power], X1 = Xp[m1.power];
        const double N = m0.B * X0 + m1.B * X1;
        const double S1 = (m0.z * m0.B) * X0 + (m1.z * m1.B) * X1;
        const double S2 = (m0.z * m0.z * m0.B) * X0 + (m1.z * m1.z * m1.B) * X1;
        const double g = G[mu];
        high += (mu - 2) * b * (b * S2 + 2 * dG[mu] * N - 4 * b * g * S1 + 4 * b * g * g * N) /
                (bp[mu - 1] * D[mu] * D[mu]);
    }
    // The ninth term: 11 Rr W0.
    const ninth_term_sums ninth = ninth_term_sums_of(k);
    const double W0 = ninth.W0, W1 = ninth.W1, W2 = ninth.W2, dJ = ninth.dJ_dtheta;
    return -b * b * low - high - 11 * Rr * ((dJ - J * J) * W0 - 2 * b * J * W1 - b * b * W2);
}

// A property's value as subregion2_property returns it.
[[gnu::always_inline]] inline double checked(double result, double t_F) {
    if (!std::isfinite(result)) {
        temperature_out_of_range(t_F);
        return 0;
    }
    return result;
}
}  // namespace

double subregion2_property(const subregion2_terms& k, double t_F, property_code code) {
    switch (code) {
    case code_entropy: return checked(entropy_of(k), t_F);
    case code_enthalpy: return checked(enthalpy_of(k), t_F);
    default: return checked(volume_of(k), t_F);
    }
}

void subregion2_properties(const subregion2_terms& k, double t_F, double* v_ft3_per_lbm,
                           double* h_btu_per_lbm, double* s_btu_per_lbm_R) {
    if (v_ft3_per_lbm) *v_ft3_per_lbm = calc_error.flag != 0 ? 0 : checked(volume_of(k), t_F);
    if (h_btu_per_lbm) *h_btu_per_lbm = calc_error.flag != 0 ? 0 : checked(enthalpy_of(k), t_F);
    if (s_btu_per_lbm_R) *s_btu_per_lbm_R = calc_error.flag != 0 ? 0 : checked(entropy_of(k), t_F);
}

bool subregion2_properties_with_slopes(const subregion2_terms& k, double t_F, gibbs_state_slopes& out) {
    const double v_ft3_per_lbm = volume_of(k), h_btu_per_lbm = enthalpy_of(k), s_btu_per_lbm_R = entropy_of(k);
    const reduced_slopes slopes = slopes_of(k);
    return store_temperature_slopes(v_ft3_per_lbm, h_btu_per_lbm, s_btu_per_lbm_R, slopes.dchi, slopes.depsilon, t_F,
                                    temperature_out_of_range, out);
}

double subregion2_volume_temperature_curvature(const subregion2_terms& k) {
    return critical_volume_ft3_per_lbm / (critical_temperature_R * critical_temperature_R) * volume_curvature_of(k);
}

double SHVpt2(double p_psia, double t_F, property_code code) {
    if (calc_error.flag != 0) return 0;
    subregion2_terms terms;
    if (!subregion2_prepare(p_psia, t_F, terms)) return 0;
    return subregion2_property(terms, t_F, code);
}

}  // namespace engine
