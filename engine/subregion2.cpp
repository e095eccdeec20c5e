// Sub-region 2 of the 1967 IFC formulation: the Gibbs function's explicit
// derivatives in reduced p and t (psia, F -> btu/(lbm R), btu/lbm, ft3/lbm).
#include "engine/subregion2.h"

#include <cmath>

#include "engine/error.h"

namespace engine {

namespace {
void temperature_out_of_range(double t_F) {
    set_calc_error(msg_shvpt2_temperature, "SHVpt2 - %10.3f F out of range", t_F);
}

struct term {
    double B;  // coefficient B(mu, lambda)
    int z;     // its exponent of X
};
}  // namespace

bool subregion2_prepare(double p_psia, double t_F, subregion2_terms& terms) {
    using namespace subregion2_constants;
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
    double* Xp = k.Xp;  // powers of X = exp(b (1 - theta))
    const double X = std::exp(b * (1 - theta));
    Xp[0] = 1;
    Xp[1] = X;
    // X and the last power stay in registers: a store into the array may
    // not be taken to leave Xp[1] alone.
    double power = X;
    for (int i = 2; i <= 54; ++i) {
        power = power * X;
        Xp[i] = power;
    }
    double* bp = k.bp;  // powers of beta
    bp[0] = 1;
    bp[1] = beta;
    bp[2] = beta * beta;
    bp[3] = bp[2] * beta;
    bp[4] = std::pow(beta, 4);
    bp[5] = bp[4] * beta;
    bp[6] = bp[5] * beta;
    bp[7] = bp[6] * beta;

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

    const double beta_L = L0 + L1 * theta + L2 * theta * theta;
    k.J = 10 * (L1 + 2 * L2 * theta) / beta_L;
    k.Rr = std::pow(beta / beta_L, 10);
    return true;
}

double subregion2_property(const subregion2_terms& k, double t_F, property_code code) {
    using namespace subregion2_constants;
    const double beta = k.beta, theta = k.theta, J = k.J, Rr = k.Rr;
    const double* Xp = k.Xp;
    const double* bp = k.bp;
    const double* D = k.D;
    const double* G = k.G;

    // Terms 1 to 5: beta^mu times a sum in X; terms 6 to 8 with denominators.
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
    // Stored products z B for term 5, rounded as the formulation's tables carry them.
    auto zB = [](int mu, int lambda) {
        if (mu == 5) return lambda == 0 ? B51_32 : lambda == 1 ? B52_28 : B53_24;
        return terms[mu][lambda].z * terms[mu][lambda].B;
    };

    double result = 0;
    switch (code) {
    case code_entropy: {
        double low = 0;  // terms 1..5, Horner in beta
        for (int mu = 5; mu >= 1; --mu) {
            double inner = 0;
            for (int l = 0; l < 3; ++l) inner += zB(mu, l) * Xp[terms[mu][l].z];
            low = (low + inner) * beta;
        }
        double high = 0;
        for (int mu = 6; mu <= 8; ++mu) {
            double inner = 0;
            for (int l = 0; l < 2; ++l)
                inner += (terms[mu][l].z - G[mu]) * terms[mu][l].B * Xp[terms[mu][l].z];
            high += inner / D[mu];
        }
        double ninth = 0;
        for (int l = 6; l >= 0; --l) ninth += B9[l] * (J + lambda_b[l]) * Xp[l];
        const double sigma = B0 * std::log(theta) - I1 * std::log(beta) - B02 - 2 * B03 * theta -
                             3 * B04 * theta * theta - 4 * B05 * theta * theta * theta -
                             b * (low + high) + beta * Rr * ninth;
        result = entropy_scale_btu_per_lbm_R * sigma;
        break;
    }
    case code_enthalpy: {
        const double q = b * theta;
        double low = 0;
        for (int mu = 5; mu >= 1; --mu) {
            double inner = 0;
            for (int l = 0; l < 3; ++l)
                inner += (terms[mu][l].B + zB(mu, l) * q) * Xp[terms[mu][l].z];
            low = (low + inner) * beta;
        }
        double high = 0;
        for (int mu = 6; mu <= 8; ++mu) {
            double inner = 0;
            for (int l = 0; l < 2; ++l)
                inner += (1 + terms[mu][l].z * q - q * G[mu]) * terms[mu][l].B * Xp[terms[mu][l].z];
            high += inner / D[mu];
        }
        double ninth = 0;
        for (int l = 6; l >= 0; --l) ninth += B9[l] * (1 + (J + lambda_b[l]) * theta) * Xp[l];
        const double theta2 = theta * theta;
        const double epsilon = B0 * theta + B01 - B03 * theta2 - B04_2 * theta2 * theta -
                               B05_3 * theta2 * theta2 - low - high + beta * Rr * ninth;
        result = enthalpy_scale_btu_per_lbm * epsilon;
        break;
    }
    default: {
        double low = 0;  // sum mu beta^(mu-1) ..., Horner in beta
        for (int mu = 5; mu >= 1; --mu) {
            double inner = 0;
            for (int l = 0; l < 3; ++l) inner += terms[mu][l].B * Xp[terms[mu][l].z];
            low = low * beta + mu * inner;
        }
        double high = 0;
        for (int mu = 6; mu <= 8; ++mu) {
            double N = 0;
            for (int l = 0; l < 2; ++l) N += terms[mu][l].B * Xp[terms[mu][l].z];
            high += (mu - 2) * N / (bp[mu - 1] * D[mu] * D[mu]);
        }
        double ninth = 0;
        for (int l = 6; l >= 0; --l) ninth = ninth * Xp[1] + B9[l];
        const double chi = I1 * theta / beta - low - high + 11 * Rr * ninth;
        result = critical_volume_ft3_per_lbm * chi;
        break;
    }
    }
    if (!std::isfinite(result)) {
        temperature_out_of_range(t_F);
        return 0;
    }
    return result;
}

double SHVpt2(double p_psia, double t_F, property_code code) {
    if (calc_error.flag != 0) return 0;
    subregion2_terms terms;
    if (!subregion2_prepare(p_psia, t_F, terms)) return 0;
    return subregion2_property(terms, t_F, code);
}

}  // namespace engine
