// Sub-region 3 of the 1967 IFC formulation: the Helmholtz function's
// derivatives in reduced v and t (ft3/lbm, F -> btu/(lbm R), btu/lbm, psia),
// and the secant iteration that inverts its pressure.
#include "engine/subregion3.h"

#include <cmath>

#include "engine/error.h"
#include "engine/fitted_starts.h"

namespace engine {

constinit thread_local std::int16_t vptx3_call_number = 0;
constinit thread_local vptx3_volume_cache volume_cache;

void reset_vptx3_state() {
    vptx3_call_number = 0;
    clear_volume_cache();
}

void clear_volume_cache() {
    volume_cache.liquid_valid = 0;
    volume_cache.vapour_valid = 0;
}

namespace {

// One of the Fn(chi) = un + wn chi + zn ln chi + sum fnk chi^-k, with its
// chi-derivative wn + zn/chi - sum k fnk chi^-(k+1).
struct chi_function {
    double value;
    double derivative;
};

// k fnk, the coefficients of the chi-derivatives of F0..F3 (index k = 1..Kn).
template <int K>
struct derivative_coefficients {
    double kf[K + 1];
};
template <int K>
constexpr derivative_coefficients<K> times_k(const double (&f)[K + 1]) {
    derivative_coefficients<K> c{};
    for (int k = 1; k <= K; ++k) c.kf[k] = k * f[k];
    return c;
}
constexpr auto kf0 = times_k<10>(subregion3_constants::f0);
constexpr auto kf1 = times_k<5>(subregion3_constants::f1);
constexpr auto kf2 = times_k<6>(subregion3_constants::f2);
constexpr auto kf3 = times_k<8>(subregion3_constants::f3);

// k (k + 1) fnk, for the second chi-derivatives of F0..F3.
template <int K>
constexpr derivative_coefficients<K> times_k_k1(const double (&f)[K + 1]) {
    derivative_coefficients<K> c{};
    for (int k = 1; k <= K; ++k) c.kf[k] = k * (k + 1) * f[k];
    return c;
}
constexpr auto kkf0 = times_k_k1<10>(subregion3_constants::f0);
constexpr auto kkf1 = times_k_k1<5>(subregion3_constants::f1);
constexpr auto kkf2 = times_k_k1<6>(subregion3_constants::f2);
constexpr auto kkf3 = times_k_k1<8>(subregion3_constants::f3);

// F0..F3 with their chi-derivatives, the sums side by side, each from the
// highest power down; with the slope asked for, also sum k (k + 1) fnk
// chi^-k for the second chi-derivatives (their own sums, which leave the
// others' bits as they are).
struct chi_functions {
    chi_function F0, F1, F2, F3;
    double e0 = 0, e1 = 0, e2 = 0, e3 = 0;
};
template <bool with_slope = false>
[[gnu::always_inline]] inline chi_functions F_all(double chi, double ln_chi) {
    using namespace subregion3_constants;
    const double inv = 1 / chi;
    double s0 = 0, s1 = 0, s2 = 0, s3 = 0;  // sum fnk chi^-k
    double d0 = 0, d1 = 0, d2 = 0, d3 = 0;  // sum k fnk chi^-k
    double e0 = 0, e1 = 0, e2 = 0, e3 = 0;  // sum k (k + 1) fnk chi^-k
    for (int k = 10; k >= 1; --k) {
        s0 = (s0 + f0[k]) * inv;
        d0 = (d0 + kf0.kf[k]) * inv;
        if constexpr (with_slope) e0 = (e0 + kkf0.kf[k]) * inv;
        if (k <= 8) {
            s3 = (s3 + f3[k]) * inv;
            d3 = (d3 + kf3.kf[k]) * inv;
            if constexpr (with_slope) e3 = (e3 + kkf3.kf[k]) * inv;
        }
        if (k <= 6) {
            s2 = (s2 + f2[k]) * inv;
            d2 = (d2 + kf2.kf[k]) * inv;
            if constexpr (with_slope) e2 = (e2 + kkf2.kf[k]) * inv;
        }
        if (k <= 5) {
            s1 = (s1 + f1[k]) * inv;
            d1 = (d1 + kf1.kf[k]) * inv;
            if constexpr (with_slope) e1 = (e1 + kkf1.kf[k]) * inv;
        }
    }
    auto function = [&](double u, double w, double z, double sum, double dsum) {
        return chi_function{u + w * chi + z * ln_chi + sum, w + z * inv - dsum * inv};
    };
    return {function(u0, w0, z0, s0, d0), function(0, w1, z1, s1, d1), function(0, w2, z2, s2, d2),
            function(0, w3, z3, s3, d3), e0, e1, e2, e3};
}

// The correction W belongs to the dense liquid (chi <= 1) below the
// critical temperature, where it joins sub-region 3 to sub-region 1 at 662 F.
bool correction_applies(const subregion3_temperature_terms& k, double chi) {
    return k.theta < 1 && chi <= 1;
}

bool in_range(double v_ft3_per_lbm, double t_F) {
    // Written so that a non-finite input fails the test as well.
    if (!(v_ft3_per_lbm <= 0.143) || !(v_ft3_per_lbm >= 0.0207)) {
        set_calc_error(msg_shpvt3_volume, "SHPvt3 - %10.3f cuft/lbm out of range", v_ft3_per_lbm);
        return false;
    }
    if (!(t_F <= 1124.45) || !(t_F >= 636)) {
        set_calc_error(msg_shpvt3_temperature, "SHPvt3 - %10.3f F out of range", t_F);
        return false;
    }
    return true;
}

// -dpsi/dchi, term by term in the same order as the full evaluation below,
// and with it, when asked, its slope (dp/dv)_T from the second
// chi-derivative of psi, worked out in the same pass for Vptx3's first step.
// The slope's sums only add to the pressure's loop, so the pressure has the
// same bits either way. The chi-derivatives of F0..F3 are the values F_all
// gives; the four sums run side by side, each in its own order from the
// highest power down.
// With the temperature slope asked for, (dp/dt)_v as well, from the
// theta-derivative of -dpsi/dchi, for the steps in t at a known volume.
struct pressure_and_slope {
    double p_psia, dp_dv, dp_dt;
};
template <bool with_slope, bool with_temperature_slope = false>
[[gnu::always_inline]] inline pressure_and_slope pressure_terms(const subregion3_temperature_terms& k,
                                                               double v_ft3_per_lbm) {
    using namespace subregion3_constants;
    const double chi = v_ft3_per_lbm / critical_volume_ft3_per_lbm;
    const double tau = k.tau, tau2 = k.tau2, tau3 = k.tau3;
    const double chi2 = chi * chi;
    const double chi5 = chi2 * chi2 * chi;
    const double chi_m5 = 1 / chi5;
    const double inv = 1 / chi;
    double d0 = 0, d1 = 0, d2 = 0, d3 = 0;  // sum k fnk chi^-k
    double e0 = 0, e1 = 0, e2 = 0, e3 = 0;  // sum k (k + 1) fnk chi^-k
    for (int kk = 10; kk >= 1; --kk) {
        d0 = (d0 + kf0.kf[kk]) * inv;
        if constexpr (with_slope) e0 = (e0 + kkf0.kf[kk]) * inv;
        if (kk <= 8) {
            d3 = (d3 + kf3.kf[kk]) * inv;
            if constexpr (with_slope) e3 = (e3 + kkf3.kf[kk]) * inv;
        }
        if (kk <= 6) {
            d2 = (d2 + kf2.kf[kk]) * inv;
            if constexpr (with_slope) e2 = (e2 + kkf2.kf[kk]) * inv;
        }
        if (kk <= 5) {
            d1 = (d1 + kf1.kf[kk]) * inv;
            if constexpr (with_slope) e1 = (e1 + kkf1.kf[kk]) * inv;
        }
    }
    const double F0 = w0 + z0 * inv - d0 * inv, F1 = w1 + z1 * inv - d1 * inv,
                 F2 = w2 + z2 * inv - d2 * inv, F3 = w3 + z3 * inv - d3 * inv;
    double psi_chi = F0 + tau * F1 + tau2 * F2 + tau3 * F3;
    psi_chi += -5 * E1 * tau * k.theta_m23 * chi_m5 / chi;
    psi_chi += 6 * chi5 * k.g;
    // Fn'' = -zn / chi^2 + sum k (k + 1) fnk chi^-(k+2).
    const double inv2 = inv * inv;
    double psi_chi_chi = 0;
    if constexpr (with_slope) {
        const double mixed = E1 * tau * k.theta_m23 * chi_m5 * inv;  // E1 tau theta^-23 chi^-6
        psi_chi_chi = ((e0 - z0) + tau * (e1 - z1) + tau2 * (e2 - z2) + tau3 * (e3 - z3)) * inv2;
        psi_chi_chi += 30 * mixed * inv;
        psi_chi_chi += 30 * chi2 * chi2 * k.g;
    }
    // d(psi_chi)/d(theta): Fn' times the tau-derivative of its factor, the
    // mixed term's theta^-23 (1 - 23 tau / theta), and -chi^5 6 sum j Gj
    // theta^-(j+1); the correction's powers of y below.
    double psi_chi_theta = 0;
    if constexpr (with_temperature_slope) {
        psi_chi_theta = F1 + 2 * tau * F2 + 3 * tau2 * F3;
        psi_chi_theta += -5 * E1 * k.theta_m23 * (1 - 23 * tau / k.theta) * chi_m5 * inv;
        psi_chi_theta += -6 * chi5 * k.dg;
    }
    if (correction_applies(k, chi)) {
        double dPv = 0, dQv = 0, ePv = 0, eQv = 0;
        const double inv_chi = 1 / chi;
        for (int i = 4; i >= 1; --i) {
            dPv = (dPv + i * P[i]) * inv_chi;
            dQv = (dQv + i * Q[i]) * inv_chi;
            if constexpr (with_slope) {
                ePv = (ePv + i * (i + 1) * P[i]) * inv_chi;
                eQv = (eQv + i * (i + 1) * Q[i]) * inv_chi;
            }
        }
        dPv = -dPv * inv_chi;
        dQv = -dQv * inv_chi;
        psi_chi += k.y3 * dPv + k.y4 * dQv + k.y32 * (R[1] + 2 * R[2] * chi);
        if constexpr (with_slope) psi_chi_chi += (k.y3 * ePv + k.y4 * eQv) * inv2 + k.y32 * 2 * R[2];
        // dy/dtheta = -1 / (1 - theta1).
        if constexpr (with_temperature_slope)
            psi_chi_theta += -(3 * k.y2 * dPv + 4 * k.y3 * dQv + 32 * k.y31 * (R[1] + 2 * R[2] * chi)) /
                             one_minus_theta1;
    }
    return {critical_pressure_psia * -psi_chi,
            -critical_pressure_psia * psi_chi_chi / critical_volume_ft3_per_lbm,
            -critical_pressure_psia * psi_chi_theta / critical_temperature_R};
}

double pressure_from_terms(const subregion3_temperature_terms& k, double v_ft3_per_lbm) {
    return pressure_terms<false>(k, v_ft3_per_lbm).p_psia;
}

pressure_and_slope pressure_with_slope(const subregion3_temperature_terms& k, double v_ft3_per_lbm) {
    return pressure_terms<true>(k, v_ft3_per_lbm);
}

}  // namespace

void store_volume(bool liquid, double v_ft3_per_lbm, double p_psia, double t_F, double dp_dv) {
    if (liquid) {
        volume_cache.liquid_volume = v_ft3_per_lbm;
        volume_cache.liquid_p_psia = p_psia;
        volume_cache.liquid_t_F = t_F;
        volume_cache.liquid_dp_dv = dp_dv;
        volume_cache.liquid_valid = 1;
    } else {
        volume_cache.vapour_volume = v_ft3_per_lbm;
        volume_cache.vapour_p_psia = p_psia;
        volume_cache.vapour_t_F = t_F;
        volume_cache.vapour_dp_dv = dp_dv;
        volume_cache.vapour_valid = 1;
    }
}

namespace {

// The secant's slope between the last two pressures (a search that takes it
// tests it for a value).
double secant_slope(double v, double p_psia, double v_last, double p_last) {
    return (p_psia - p_last) / (v - v_last);
}

// The fitted volume's piece of t on one side; null outside the pieces and
// where a piece has no fit (steam from 662 to 672 F).
const fitted_starts::side_piece* fitted_volume_piece(double t_F, bool liquid) {
    const int piece = fitted_starts::volume_piece_of(t_F);
    if (piece < 0) return nullptr;
    const fitted_starts::side_piece& pc = (liquid ? fitted_starts::volume_liquid : fitted_starts::volume_vapour)[piece];
    return pc.inverse_half_width == 0 ? nullptr : &pc;
}

// std::fmin(std::fmax(v, vmin), high) without the library calls: a trial
// without a value goes to vmin.
struct volume_within {
    double vmin, high;
    double operator()(double v) const {
        const double above = v > vmin ? v : vmin;
        return above < high ? above : high;
    }
};

// Where Newton steps from the start do not settle (next to the critical
// point, where the start can be off by a sixth and the isotherm is nearly
// flat), secant steps from the start with the fit's own slope, which do.
bool fitted_volume_by_secant(double p_psia, double t_F, bool liquid, const subregion3_temperature_terms& terms,
                             double vmin, double vmax, double& v_found, double& dp_dv) {
    const fitted_starts::side_piece* const fitted = fitted_volume_piece(t_F, liquid);
    if (!fitted) return false;
    const fitted_starts::side_piece& pc = *fitted;
    const double ln_p = std::log(p_psia);
    const fitted_starts::volume_start start = fitted_starts::evaluate_volume(pc, t_F, ln_p);
    const volume_within within{vmin, vmax < 0.143 ? vmax : 0.143};
    if (!std::isfinite(start.v_ft3_per_lbm) || !std::isfinite(start.dv_dlnp)) return false;
    const calc_error_record before = calc_error;
    double v0 = within(start.v_ft3_per_lbm);
    double p0 = subregion3_pressure(terms, v0, t_F);
    double v1 = within(v0 + (ln_p - std::log(p0)) * start.dv_dlnp);
    double p1 = subregion3_pressure(terms, v1, t_F);
    for (int step = 0; step < 8 && calc_error.flag == 0; ++step) {
        if (std::fabs(p1 - p_psia) <= 1e-13 * p_psia) break;
        if (p1 == p0) break;
        const double v2 = within(v1 + (v1 - v0) * (p_psia - p1) / (p1 - p0));
        if (!std::isfinite(v2) || v2 == v1) break;
        v0 = v1;
        p0 = p1;
        v1 = v2;
        p1 = subregion3_pressure(terms, v1, t_F);
    }
    // Converged, on the side the start lies on (not the other root of the
    // isotherm, which lies farther than the start can be off).
    if (calc_error.flag == 0 && std::fabs(p1 - p_psia) <= 1e-13 * p_psia &&
        std::fabs(std::log(v1 / start.v_ft3_per_lbm)) < 0.3) {
        v_found = v1;
        dp_dv = secant_slope(v1, p1, v0, p0);
        return true;
    }
    calc_error = before;
    return false;
}

// The volume at p_psia on one side from the fitted start: one Newton step
// with the slope (dp/dv)_T worked out with the start's pressure, then steps
// on the pressure alone until it meets p to 1e-13 (as the iteration below
// ends after its polish), the first with the slope at the new volume of the
// parabola through the start's pressure and slope and the new pressure, the
// others secant steps. False where that does not happen within a few steps
// near the start, or outside the fitted pieces: the secant steps with the
// fit's own slope, then the iteration, run.
bool fitted_volume(double p_psia, double t_F, bool liquid, const subregion3_temperature_terms& terms,
                   double vmin, double vmax, double& v_found, double& dp_dv) {
    const fitted_starts::side_piece* const fitted = fitted_volume_piece(t_F, liquid);
    if (!fitted) return false;
    const fitted_starts::side_piece& pc = *fitted;
    // The fit's slope is not needed (nor worked out: only the volume is used).
    const double v_start = fitted_starts::evaluate_volume(pc, t_F, std::log(p_psia)).v_ft3_per_lbm;
    if (!std::isfinite(v_start)) return false;
    const volume_within within{vmin, vmax < 0.143 ? vmax : 0.143};
    // Every volume lies within SHPvt3's volumes, and the pieces within its
    // temperatures: no range test is needed on the way.
    const double v0 = within(v_start);
    const pressure_and_slope at_start = pressure_with_slope(terms, v0);
    if (!(at_start.dp_dv < 0)) return false;  // only where the pressure falls with the volume
    double v_last = v0, p_last = at_start.p_psia;
    double v = within(v0 + (p_psia - p_last) / at_start.dp_dv);
    if (!std::isfinite(v) || v == v_last) return false;
    double p = pressure_from_terms(terms, v);
    double slope = 2 * (p - p_last) / (v - v_last) - at_start.dp_dv;
    for (int step = 0; step < 8 && !(std::fabs(p - p_psia) <= 1e-13 * p_psia); ++step) {
        if (step > 0) slope = (p - p_last) / (v - v_last);
        if (!(slope < 0)) return false;
        const double v_next = within(v + (p_psia - p) / slope);
        if (!std::isfinite(v_next) || v_next == v) return false;
        v_last = v;
        p_last = p;
        v = v_next;
        p = pressure_from_terms(terms, v);
    }
    // Converged, on the side the start lies on (not the other root of the
    // isotherm, which lies farther than the start can be off): within e^0.3
    // of the start.
    if (std::fabs(p - p_psia) <= 1e-13 * p_psia && v < v_start * 1.3498588075760032 &&
        v > v_start * 0.74081822068171788) {
        v_found = v;
        dp_dv = secant_slope(v, p, v_last, p_last);
        return true;
    }
    return false;
}

}  // namespace

namespace {
// The terms in t alone that the pressure takes: all but ln theta and the
// sums in tau alone.
[[gnu::always_inline]] inline void pressure_temperature_terms(double t_F, bool with_correction,
                                                              subregion3_temperature_terms& k) {
    using namespace subregion3_constants;
    k.theta = reduced_temperature(t_F);
    const double theta = k.theta;
    k.tau = theta - 1;
    k.y = (1 - theta) / one_minus_theta1;
    const double theta2 = theta * theta, theta4 = theta2 * theta2, theta8 = theta4 * theta4;
    const double theta_m22 = 1 / (theta8 * theta8 * theta4 * theta2);
    k.theta_m23 = theta_m22 / theta;
    k.tau2 = k.tau * k.tau;
    k.tau3 = k.tau2 * k.tau;

    // sum Gj theta^-j, j = 2..6, and sum j Gj theta^-(j+1).
    double g = 0, dg = 0;
    const double inv_theta = 1 / theta;
    for (int j = 6; j >= 2; --j) {
        g = (g + G[j]) * inv_theta;
        dg = (dg + j * G[j]) * inv_theta;
    }
    g *= inv_theta;   // the loop stops one power short: sum Gj theta^-j needs theta^-2 at the end
    dg *= inv_theta * inv_theta;
    k.g = g;
    k.dg = dg;

    // Powers of y for the correction, only where it can apply.
    k.y2 = k.y3 = k.y4 = k.y31 = k.y32 = 0;
    if (with_correction && theta < 1) {
        const double y = k.y;
        k.y2 = y * y;
        k.y3 = k.y2 * y;
        k.y4 = k.y3 * y;
        const double y8 = k.y4 * k.y4, y16 = y8 * y8;
        k.y31 = y16 * y8 * k.y4 * k.y3;
        k.y32 = k.y31 * y;
    }
}
}  // namespace

void subregion3_temperature(double t_F, bool with_correction, subregion3_temperature_terms& k) {
    using namespace subregion3_constants;
    pressure_temperature_terms(t_F, with_correction, k);
    k.ln_theta = std::log(k.theta);

    // Terms in temperature alone, sum Hk tau^k, and their derivative.
    double h_sum = 0, dh_sum = 0;
    for (int kk = 9; kk >= 1; --kk) {
        h_sum = (h_sum + H[kk]) * k.tau;
        const double kH = kk == 9 ? H9_9 : kk == 8 ? H8_8 : kk * H[kk];
        dh_sum = dh_sum * k.tau + kH;
    }
    k.h_sum = h_sum;
    k.dh_sum = dh_sum;
}

double subregion3_pressure(const subregion3_temperature_terms& terms, double v_ft3_per_lbm,
                           double t_F) {
    if (!in_range(v_ft3_per_lbm, t_F)) return 0;
    return pressure_from_terms(terms, v_ft3_per_lbm);
}

void subregion3_pressure_temperature(double t_F, subregion3_temperature_terms& terms) {
    pressure_temperature_terms(t_F, true, terms);
    terms.ln_theta = terms.h_sum = terms.dh_sum = 0;
}

double subregion3_pressure_by_temperature(const subregion3_temperature_terms& terms, double v_ft3_per_lbm,
                                          double t_F, double& dp_dt) {
    if (!in_range(v_ft3_per_lbm, t_F)) return 0;
    const pressure_and_slope at_v = pressure_terms<false, true>(terms, v_ft3_per_lbm);
    dp_dt = at_v.dp_dt;
    return at_v.p_psia;
}

double subregion3_pressure(const subregion3_temperature_terms& terms, double v_ft3_per_lbm,
                           double t_F, double& dp_dv) {
    if (!in_range(v_ft3_per_lbm, t_F)) return 0;
    const pressure_and_slope at_v = pressure_with_slope(terms, v_ft3_per_lbm);
    dp_dv = at_v.dp_dv;
    return at_v.p_psia;
}

namespace {
// subregion3_prepare's body; with the slope asked for, (dp/dv)_T from the
// second chi-derivative of psi as well (the other terms' bits unchanged).
template <bool with_slope>
[[gnu::always_inline]] inline bool prepare_terms(double v_ft3_per_lbm, double t_F,
                                                 subregion3_temperature_once& temperature,
                                                 subregion3_terms& terms, double& dp_dv) {
    using namespace subregion3_constants;
    if (!in_range(v_ft3_per_lbm, t_F)) return false;

    const double chi = v_ft3_per_lbm / critical_volume_ft3_per_lbm;
    const subregion3_temperature_terms& k = temperature.terms();
    const double theta = k.theta, tau = k.tau, ln_theta = k.ln_theta, theta_m23 = k.theta_m23;
    const double ln_chi = std::log(chi);
    const double chi2 = chi * chi;
    const double chi5 = chi2 * chi2 * chi;
    const double chi6 = chi5 * chi;
    const double chi_m5 = 1 / chi5;

    const chi_functions Fn = F_all<with_slope>(chi, ln_chi);
    const chi_function &F0 = Fn.F0, &F1 = Fn.F1, &F2 = Fn.F2, &F3 = Fn.F3;
    const double tau2 = k.tau2;
    const double tau3 = k.tau3;

    double psi = F0.value + tau * F1.value + tau2 * F2.value + tau3 * F3.value;
    double psi_theta = F1.value + 2 * tau * F2.value + 3 * tau2 * F3.value;
    double psi_chi = F0.derivative + tau * F1.derivative + tau2 * F2.derivative + tau3 * F3.derivative;

    // Mixed term tau theta^-23 (E1 chi^-5 + E2).
    const double mixed = E1 * chi_m5 + E2;
    psi += tau * theta_m23 * mixed;
    psi_theta += theta_m23 * (23 / theta - 22) * mixed;
    psi_chi += -5 * E1 * tau * theta_m23 * chi_m5 / chi;

    psi += E3 * theta * ln_theta;
    psi_theta += E3 * (ln_theta + 1);

    // chi^6 sum Gj theta^-j, j = 2..6.
    psi += chi6 * k.g;
    psi_theta += -chi6 * k.dg;
    psi_chi += 6 * chi5 * k.g;

    // Fn'' = -zn / chi^2 + sum k (k + 1) fnk chi^-(k+2), as the pressure's slope has it.
    const double inv2 = 1 / chi2;
    double psi_chi_chi = 0;
    if constexpr (with_slope) {
        psi_chi_chi = ((Fn.e0 - z0) + tau * (Fn.e1 - z1) + tau2 * (Fn.e2 - z2) + tau3 * (Fn.e3 - z3)) * inv2;
        psi_chi_chi += 30 * E1 * tau * theta_m23 * chi_m5 * inv2;
        psi_chi_chi += 30 * chi2 * chi2 * k.g;
    }

    // Terms in temperature alone, sum Hk tau^k.
    psi += k.h_sum;
    psi_theta += k.dh_sum;

    if (correction_applies(k, chi)) {
        double Pv = 0, dPv = 0, Qv = 0, dQv = 0;
        const double inv_chi = 1 / chi;
        for (int i = 4; i >= 0; --i) {
            Pv = Pv * inv_chi + P[i];
            Qv = Qv * inv_chi + Q[i];
        }
        double ePv = 0, eQv = 0;
        for (int i = 4; i >= 1; --i) {
            dPv = (dPv + i * P[i]) * inv_chi;
            dQv = (dQv + i * Q[i]) * inv_chi;
            if constexpr (with_slope) {
                ePv = (ePv + i * (i + 1) * P[i]) * inv_chi;
                eQv = (eQv + i * (i + 1) * Q[i]) * inv_chi;
            }
        }
        dPv = -dPv * inv_chi;
        dQv = -dQv * inv_chi;
        const double Rv = R[0] + R[1] * chi + R[2] * chi2;
        const double y2 = k.y2, y3 = k.y3, y4 = k.y4, y31 = k.y31, y32 = k.y32;
        psi += y3 * Pv + y4 * Qv + y32 * Rv;
        psi_theta += -(3 * y2 * Pv + 4 * y3 * Qv + 32 * y31 * Rv) / one_minus_theta1;
        psi_chi += y3 * dPv + y4 * dQv + y32 * (R[1] + 2 * R[2] * chi);
        if constexpr (with_slope) psi_chi_chi += (y3 * ePv + y4 * eQv) * inv2 + y32 * 2 * R[2];
    }
    if constexpr (with_slope) dp_dv = -critical_pressure_psia * psi_chi_chi / critical_volume_ft3_per_lbm;
    terms.chi = chi;
    terms.theta = theta;
    terms.psi = psi;
    terms.psi_theta = psi_theta;
    terms.psi_chi = psi_chi;
    return true;
}
}  // namespace

bool subregion3_prepare(double v_ft3_per_lbm, double t_F,
                        subregion3_temperature_once& temperature, subregion3_terms& terms) {
    double unused = 0;
    return prepare_terms<false>(v_ft3_per_lbm, t_F, temperature, terms, unused);
}

bool subregion3_prepare(double v_ft3_per_lbm, double t_F, subregion3_temperature_once& temperature,
                        subregion3_terms& terms, double& dp_dv) {
    return prepare_terms<true>(v_ft3_per_lbm, t_F, temperature, terms, dp_dv);
}

double subregion3_property(const subregion3_terms& k, subregion3_code code) {
    switch (code) {
    case subregion3_code::entropy: return entropy_scale_btu_per_lbm_R * -k.psi_theta;
    case subregion3_code::enthalpy: return enthalpy_scale_btu_per_lbm * (k.psi - k.theta * k.psi_theta - k.chi * k.psi_chi);
    default: return critical_pressure_psia * -k.psi_chi;
    }
}

double SHPvt3(double v_ft3_per_lbm, double t_F, subregion3_code code) {
    if (calc_error.flag != 0) return 0;
    if (code == code_pressure) {
        // The pressure needs only the chi-derivative.
        if (!in_range(v_ft3_per_lbm, t_F)) return 0;
        const double chi = v_ft3_per_lbm / critical_volume_ft3_per_lbm;
        subregion3_temperature_terms k;
        subregion3_temperature(t_F, (reduced_temperature(t_F) < 1 && chi <= 1), k);
        return pressure_from_terms(k, v_ft3_per_lbm);
    }
    subregion3_temperature_once temperature(t_F);
    subregion3_terms terms;
    if (!subregion3_prepare(v_ft3_per_lbm, t_F, temperature, terms)) return 0;
    return subregion3_property(terms, code);
}

double Vptx3(double p_psia, double t_F, double x_percent) {
    subregion3_temperature_once temperature(t_F);
    return Vptx3(p_psia, t_F, x_percent, temperature);
}

double Vptx3(double p_psia, double t_F, double x_percent,
             subregion3_temperature_once& temperature) {
    if (calc_error.flag != 0) return 0;
    ++vptx3_call_number;

    const bool liquid = x_percent == 0;
    // Between 705 F and the critical temperature no volume is kept, and the
    // iteration starts from between the two sides.
    const bool band = t_F >= 705 && t_F <= critical_temperature_F;
    const double vmin = 0.0207;
    double vmax = 0.143;
    if (!band) {
        // A cached volume serves only the state it was found for.
        if (liquid) {
            if (volume_cache.liquid_valid && volume_cache.liquid_p_psia == p_psia &&
                volume_cache.liquid_t_F == t_F)
                return volume_cache.liquid_volume;
            // (A pressure without a value fails the range test below.)
            const double t_reduced = t_F / critical_temperature_F, p_reduced = p_psia / critical_pressure_psia;
            const double m = t_reduced > p_reduced ? t_reduced : p_reduced;
            vmax = critical_volume_ft3_per_lbm * m * m;
        } else if (volume_cache.vapour_valid && volume_cache.vapour_p_psia == p_psia &&
                   volume_cache.vapour_t_F == t_F) {
            return volume_cache.vapour_volume;
        }
    }

    // Written so that a non-finite pressure fails the test as well.
    if (!(p_psia <= 6000) || !(p_psia >= 2002.78)) {
        set_calc_error(msg_vptx3_pressure, "Vptx3 - the pressure (%10.3f psia) is out of range", p_psia);
        return 0;
    }
    // A temperature without a value would make the limits infinite; SHPvt3
    // reports it as its temperature out of range.
    if (!std::isfinite(t_F)) {
        SHPvt3(vmin, t_F, code_pressure);
        return 0;
    }

    // SHPvt3's pressure at this temperature: the terms in t alone are the
    // same on every pass.
    const subregion3_temperature_terms& temperature_terms = temperature.terms();

    double fitted_v = 0, fitted_dp_dv = 0;
    if (!band && (fitted_volume(p_psia, t_F, liquid, temperature_terms, vmin, vmax, fitted_v, fitted_dp_dv) ||
                  fitted_volume_by_secant(p_psia, t_F, liquid, temperature_terms, vmin, vmax, fitted_v,
                                          fitted_dp_dv))) {
        store_volume(liquid, fitted_v, p_psia, t_F, fitted_dp_dv);
        return fitted_v;
    }

    // Secant iteration on SHPvt3's pressure, with a proportional step on the
    // first pass and whenever the error shrinks too slowly, from a start
    // between the two sides in the band, else on the side asked for.
    double v;
    if (band) {
        const double w = (t_F - critical_temperature_F) / 0.47;
        v = 0.05078 + ((100 - x_percent) / 100) * 0.00651 * w + (x_percent / 100) * (-0.00652) * w;
    } else if (liquid) {
        v = (92.8 / p_psia + 0.077) * (t_F - 482) / (t_F + 58);
    } else {
        v = 0.3 * (t_F + absolute_offset_R) / p_psia;
    }
    double f = 0.25;
    double v_prev = 0, pc_prev = 0, e_prev = 0, pc = 0;
    for (int n = 1;; ++n) {
        if (n > 100) {
            set_calc_error(msg_vptx3_iterations,
                           "Vptx3 - 100 iteration maximum limit exceeded (Call number %d)",
                           static_cast<int>(vptx3_call_number));
            format_message_buffer(1, "Actual pressure = %11.3f psia <> Calculated pressure = %11.3f psia",
                                  p_psia, pc);
            format_message_buffer(2, "Temperature = %11.3f F   <===>   Quality = %11.6f %%", t_F,
                                  x_percent);
            return 0;
        }
        // Clamped before the call: SHPvt3 rejects volumes outside 0.0207..0.143.
        // A non-finite trial volume is taken to the upper limit.
        if (!(v <= vmax)) {
            v = vmax;
            f = 1.0;
        }
        if (v < vmin) {
            v = vmin;
            f = 1.0;
        }
        pc = subregion3_pressure(temperature_terms, v, t_F);
        if (calc_error.flag != 0) return 0;
        const double e = (pc - p_psia) / p_psia;

        const double proportional = v * e * f;
        double dv;
        if (n == 1) {
            dv = proportional;
        } else if (e * e_prev > 0 && std::fabs(0.3 * e_prev) < std::fabs(e)) {
            f = 1.5 * f;
            dv = v * e * f;
        } else {
            if (!(e * e_prev > 0)) f = 0.67 * f;
            // Two equal pressures (the same clamped volume twice) leave the
            // secant undefined; the proportional step keeps it going.
            dv = pc != pc_prev ? (v - v_prev) * (p_psia - pc) / (pc - pc_prev) : v * e * f;
            if (!std::isfinite(dv)) dv = v * e * f;
        }
        if (!(std::fabs(e) >= 1e-5)) break;
        v_prev = v;
        pc_prev = pc;
        e_prev = e;
        v = v + dv;
    }
    // A few secant steps past the iteration's 1e-5 in pressure: next to the
    // critical point the pressure hardly changes with volume, and 1e-5 in
    // pressure leaves the volume, and every property from it, loose by up to
    // 1e-3. Only steps that bring the pressure closer are taken; they stay
    // within SHPvt3's volumes, at a temperature it has accepted already.
    for (int step = 0; step < 6 && v_prev != 0; ++step) {
        if (pc == pc_prev || !(std::fabs(pc - p_psia) > 1e-13 * p_psia)) break;
        const double v_next = v + (v - v_prev) * (p_psia - pc) / (pc - pc_prev);
        if (!(v_next >= vmin && v_next <= std::fmin(vmax, 0.143)) || v_next == v) break;
        const double p_next = subregion3_pressure(temperature_terms, v_next, t_F);
        if (!(std::fabs(p_next - p_psia) < std::fabs(pc - p_psia))) break;
        v_prev = v;
        pc_prev = pc;
        v = v_next;
        pc = p_next;
    }

    store_volume(liquid, v, p_psia, t_F, v_prev != 0 ? secant_slope(v, pc, v_prev, pc_prev) : 0);
    return v;
}

}  // namespace engine
