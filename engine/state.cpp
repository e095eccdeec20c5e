// Entropy, enthalpy or volume from pressure, temperature and quality (psia,
// F, per cent): each side from its sub-region, mixed linearly by quality.
#include "engine/state.h"

#include <cmath>
#include <initializer_list>

#include "engine/error.h"
#include "engine/saturation.h"
#include "engine/subregion1.h"
#include "engine/subregion2.h"
#include "engine/subregion3.h"

namespace engine {

namespace {
constexpr double all_vapour = 100, all_liquid = 0;

// The sub-region terms of the last state evaluated on each side, per thread
// like the error record. They depend on the state alone, so an evaluation of
// the same state (the completion after TPSHVX's last trial, a property asked
// again) takes them as they are instead of working them out again: the same
// numbers either way. Only terms whose range tests passed are kept.
struct subregion1_kept {
    bool valid = false;
    double p_psia = 0, t_F = 0;
    subregion1_terms terms{};
};
struct subregion2_kept {
    bool valid = false;
    double p_psia = 0, t_F = 0;
    subregion2_terms terms{};
};
struct subregion3_kept {
    bool valid = false;
    double v_ft3_per_lbm = 0, t_F = 0;
    subregion3_terms terms{};
};
struct kept_terms {
    subregion1_kept subregion1;
    subregion2_kept subregion2;
    subregion3_kept subregion3_liquid, subregion3_vapour;
};
constinit thread_local kept_terms kept;

// The state a search handed over, per thread.
struct handed_over_state {
    bool valid = false;
    double p_psia = 0, t_F = 0, x_percent = 0, v = 0, h = 0, s = 0;
};
constinit thread_local handed_over_state handed_over;

// One state (p, t, x) whose properties are asked for one after another. Each
// request runs exactly the calls property_from_ptx makes, in its order and
// with its flag tests.
class state_evaluation {
public:
    state_evaluation(double p_psia, double t_F, double x_percent)
        : p_(p_psia), t_(t_F), x_(x_percent), subregion3_temperature_(t_F) {}
    state_evaluation(double p_psia, double t_F, double x_percent, const subregion3_temperature_once& temperature)
        : p_(p_psia), t_(t_F), x_(x_percent), subregion3_temperature_(temperature) {}

    double property(property_code code) {
        if (calc_error.flag != 0) return 0;
        // The vapour side leaves sub-region 2 at the boundary line, the liquid
        // side leaves sub-region 1 at 662 F, each on its own.
        double vapour = 0;
        if (x_ > 0) {
            if (!boundary_known_) {
                boundary_psia_ = boundary_pressure(t_);
                boundary_known_ = true;
            }
            if (boundary_psia_ >= p_)
                vapour = subregion2_side(code);
            else
                vapour = subregion3_side(kept.subregion3_vapour, all_vapour, code);
        }
        double liquid = 0;
        if (x_ < 100) {
            if (t_ <= 662)
                liquid = subregion1_side(code);
            else
                liquid = subregion3_side(kept.subregion3_liquid, all_liquid, code);
        }
        const double vapour_part = x_ > 0 ? (x_ / 100) * vapour : 0;
        const double liquid_part = x_ < 100 ? ((100 - x_) / 100) * liquid : 0;
        const double mixture = liquid_part + vapour_part;
        // Callers keep x within 0..100; a quality without a value must still not
        // turn into a NaN here.
        return std::isfinite(mixture) ? mixture : 0;
    }

    // All liquid above 662 F or all vapour above the boundary line: the
    // requests property() would answer for v, h and s in turn, with one
    // Vptx3 call. Each later request would call Vptx3 again at the same
    // state, count the call and get the same volume (from its cache, or, in
    // the near-critical band where it keeps none, from the same iteration):
    // the count goes on and the volume is taken as it is. The mixture of one
    // side is its value plus 0.
    void subregion3_one_side(bool liquid, double* v, double* h, double* s) {
        subregion3_kept& k = liquid ? kept.subregion3_liquid : kept.subregion3_vapour;
        bool volume_asked = false;
        double volume = 0;
        auto request = [&](double* out, property_code code) {
            if (!out) return;
            *out = 0;
            if (calc_error.flag != 0) return;
            if (volume_asked) {
                ++vptx3_call_number;
            } else {
                volume = Vptx3(p_, t_, liquid ? all_liquid : all_vapour, subregion3_temperature_);
                volume_asked = true;
            }
            double value = volume;
            if (code != code_volume) {
                if (calc_error.flag != 0) return;
                if (!(k.valid && k.v_ft3_per_lbm == volume && k.t_F == t_)) {
                    k.valid = false;
                    if (!subregion3_prepare(volume, t_, subregion3_temperature_, k.terms)) return;
                    k.valid = true;
                    k.v_ft3_per_lbm = volume;
                    k.t_F = t_;
                }
                value = subregion3_property(k.terms, subregion3_code_of(code));
            }
            const double mixture = value + 0.0;
            *out = std::isfinite(mixture) ? mixture : 0;
        };
        request(v, code_volume);
        request(h, code_enthalpy);
        request(s, code_entropy);
    }

    // boundary_pressure(t), worked out with a clear record.
    void boundary_found(double boundary_psia) {
        boundary_psia_ = boundary_psia;
        boundary_known_ = true;
    }

private:
    // SHVpt1(p, t, code).
    double subregion1_side(property_code code) {
        if (calc_error.flag != 0) return 0;
        subregion1_kept& k = kept.subregion1;
        if (!(k.valid && k.p_psia == p_ && k.t_F == t_)) {
            k.valid = false;
            if (!subregion1_prepare(p_, t_, k.terms)) return 0;
            k.valid = true;
            k.p_psia = p_;
            k.t_F = t_;
        }
        return subregion1_property(k.terms, t_, code);
    }

    // SHVpt2(p, t, code).
    double subregion2_side(property_code code) {
        if (calc_error.flag != 0) return 0;
        subregion2_kept& k = kept.subregion2;
        if (!(k.valid && k.p_psia == p_ && k.t_F == t_)) {
            k.valid = false;
            if (!subregion2_prepare(p_, t_, k.terms)) return 0;
            k.valid = true;
            k.p_psia = p_;
            k.t_F = t_;
        }
        return subregion2_property(k.terms, t_, code);
    }

    // Sub-region 3 gives the volume from p and t (Vptx3, called every time for
    // its call number and cache); s and h then follow from v and t (SHPvt3).
    // The terms in t alone are worked out once for both.
    double subregion3_side(subregion3_kept& k, double x_side, property_code code) {
        const double v = Vptx3(p_, t_, x_side, subregion3_temperature_);
        if (code == code_volume) return v;
        if (calc_error.flag != 0) return 0;
        if (!(k.valid && k.v_ft3_per_lbm == v && k.t_F == t_)) {
            k.valid = false;
            if (!subregion3_prepare(v, t_, subregion3_temperature_, k.terms)) return 0;
            k.valid = true;
            k.v_ft3_per_lbm = v;
            k.t_F = t_;
        }
        return subregion3_property(k.terms, subregion3_code_of(code));
    }

    double p_;
    double t_;
    double x_;
    bool boundary_known_ = false;
    double boundary_psia_ = 0;
    subregion3_temperature_once subregion3_temperature_;  // both sides share t
};
}  // namespace

void keep_subregion3_terms(double x_percent, double v_ft3_per_lbm, double t_F, const subregion3_terms& terms) {
    subregion3_kept& k = x_percent == all_liquid ? kept.subregion3_liquid : kept.subregion3_vapour;
    k.valid = true;
    k.v_ft3_per_lbm = v_ft3_per_lbm;
    k.t_F = t_F;
    k.terms = terms;
}

double property_from_ptx(double p_psia, double t_F, double x_percent, property_code code,
                         const subregion3_temperature_once& temperature) {
    return state_evaluation(p_psia, t_F, x_percent, temperature).property(code);
}

namespace {
// All liquid in sub-region 1 or all vapour in sub-region 2: the three
// properties of the one side in one pass over its terms, with the calls,
// flag tests and results of state_evaluation (the terms kept alike, the
// mixture of one side its value plus 0). False, with nothing done, for any
// other state.
template <typename kept_side, typename prepare_terms, typename all_properties>
bool one_gibbs_side(kept_side& k, double p_psia, double t_F, prepare_terms prepare, all_properties properties,
                    double* v, double* h, double* s) {
    if (!(k.valid && k.p_psia == p_psia && k.t_F == t_F)) {
        k.valid = false;
        if (!prepare(p_psia, t_F, k.terms)) {
            // The first property asked for fails with the message, the rest
            // find the flag set: all 0.
            for (double* out : {v, h, s})
                if (out) *out = 0;
            return true;
        }
        k.valid = true;
        k.p_psia = p_psia;
        k.t_F = t_F;
    }
    properties(k.terms, t_F, v, h, s);
    for (double* out : {v, h, s})
        if (out) *out = *out + 0.0;
    return true;
}

// The side's terms for (p, t), kept or prepared as state_evaluation does;
// false where the preparation failed (with its message).
template <typename kept_side, typename prepare_terms>
bool side_prepared(kept_side& k, double p_psia, double t_F, prepare_terms prepare) {
    if (k.valid && k.p_psia == p_psia && k.t_F == t_F) return true;
    k.valid = false;
    if (!prepare(p_psia, t_F, k.terms)) return false;
    k.valid = true;
    k.p_psia = p_psia;
    k.t_F = t_F;
    return true;
}

// Wet steam with the liquid from sub-region 1 and the vapour from
// sub-region 2: each side's properties in one pass over its terms, then
// each property mixed as state_evaluation mixes it. Called one property at
// a time, state_evaluation passes over its calls, kept terms and tests
// three times; the values are the same. The sides are prepared in its order
// (vapour, then liquid), with its results where one fails: all 0 after the
// vapour's failure; after the liquid's, the first property asked for is the
// vapour's part alone and the rest 0. Once both sides are prepared their
// values are finite (the range tests passed), so the passes fail nowhere.
void both_gibbs_sides(double p_psia, double t_F, double x_percent, double* v, double* h, double* s) {
    double* const out[3] = {v, h, s};
    constexpr property_code codes[3] = {code_volume, code_enthalpy, code_entropy};
    const double vapour_share = x_percent / 100, liquid_share = (100 - x_percent) / 100;
    auto mixture_of = [&](double liquid, double vapour) {
        const double mixture = liquid_share * liquid + vapour_share * vapour;
        return std::isfinite(mixture) ? mixture : 0;
    };
    if (!side_prepared(kept.subregion2, p_psia, t_F, subregion2_prepare)) {
        for (double* o : out)
            if (o) *o = 0;
        return;
    }
    if (!side_prepared(kept.subregion1, p_psia, t_F, subregion1_prepare)) {
        bool first = true;
        for (int i = 0; i < 3; ++i) {
            if (!out[i]) continue;
            *out[i] = first ? mixture_of(0, subregion2_property(kept.subregion2.terms, t_F, codes[i])) : 0;
            first = false;
        }
        return;
    }
    double vapour[3], liquid[3];
    subregion2_properties(kept.subregion2.terms, t_F, v ? &vapour[0] : nullptr, h ? &vapour[1] : nullptr,
                          s ? &vapour[2] : nullptr);
    subregion1_properties(kept.subregion1.terms, t_F, v ? &liquid[0] : nullptr, h ? &liquid[1] : nullptr,
                          s ? &liquid[2] : nullptr);
    for (int i = 0; i < 3; ++i)
        if (out[i]) *out[i] = mixture_of(liquid[i], vapour[i]);
}

// One property of all liquid in sub-region 1 or all vapour in sub-region 2
// as state_evaluation gives it: the side's value plus 0, or 0 where its
// terms fail.
template <typename kept_side, typename prepare_terms, typename side_property>
double one_gibbs_property(kept_side& k, double p_psia, double t_F, prepare_terms prepare, side_property property,
                          property_code code) {
    if (!side_prepared(k, p_psia, t_F, prepare)) return 0;
    return property(k.terms, t_F, code) + 0.0;
}

// Each property through state_evaluation, one at a time.
void three_requests(state_evaluation& state, double* v, double* h, double* s) {
    if (v) *v = state.property(code_volume);
    if (h) *h = state.property(code_enthalpy);
    if (s) *s = state.property(code_entropy);
}

// One side's properties with the slopes a search asks for, its terms kept
// or prepared as state_evaluation does, and v, h and s as
// properties_from_ptx gives them (the side's value plus 0).
template <typename kept_side, typename prepare_terms, typename properties_with_slopes>
[[gnu::always_inline]] inline gibbs_side side_with_slopes(kept_side& k, double p_psia, double t_F,
                                                          prepare_terms prepare, properties_with_slopes properties,
                                                          gibbs_state_slopes& out) {
    if (!side_prepared(k, p_psia, t_F, prepare)) return gibbs_side::failed;
    if (!properties(k.terms, t_F, out)) return gibbs_side::failed;
    out.v_ft3_per_lbm += 0.0;
    out.h_btu_per_lbm += 0.0;
    out.s_btu_per_lbm_R += 0.0;
    return gibbs_side::found;
}
}  // namespace

// A saturated side's value, asked for by the quality routines and the
// searches, from its sub-region without a state_evaluation where that is
// sub-region 1 or 2.
double property_from_ptx(double p_psia, double t_F, double x_percent, property_code code) {
    if (calc_error.flag == 0) {
        if (x_percent == all_liquid && t_F <= 662)
            return one_gibbs_property(kept.subregion1, p_psia, t_F, subregion1_prepare, subregion1_property, code);
        if (x_percent == all_vapour) {
            const double boundary_psia = boundary_pressure(t_F);
            if (boundary_psia >= p_psia)
                return one_gibbs_property(kept.subregion2, p_psia, t_F, subregion2_prepare, subregion2_property,
                                          code);
            state_evaluation state(p_psia, t_F, x_percent);
            state.boundary_found(boundary_psia);
            return state.property(code);
        }
    }
    return state_evaluation(p_psia, t_F, x_percent).property(code);
}

// The sides from sub-regions 1 and 2 need no state_evaluation: it is made
// only where a side lies in sub-region 3 (with the boundary pressure, where
// it was worked out for vapour) or the state is none of these. One side in
// sub-region 3 has its one volume.
void properties_from_ptx(double p_psia, double t_F, double x_percent,
                         double* v_ft3_per_lbm, double* h_btu_per_lbm, double* s_btu_per_lbm_R) {
    double* const v = v_ft3_per_lbm;
    double* const h = h_btu_per_lbm;
    double* const s = s_btu_per_lbm_R;
    if (calc_error.flag == 0) {
        if (x_percent == all_liquid && t_F <= 662) {
            one_gibbs_side(kept.subregion1, p_psia, t_F, subregion1_prepare, subregion1_properties, v, h, s);
            return;
        }
        if (x_percent == all_liquid && t_F > 662) {
            state_evaluation state(p_psia, t_F, x_percent);
            state.subregion3_one_side(true, v, h, s);
            return;
        }
        if (x_percent == all_vapour || (x_percent > all_liquid && x_percent < all_vapour)) {
            const double boundary_psia = boundary_pressure(t_F);
            if (boundary_psia >= p_psia) {
                if (x_percent == all_vapour) {
                    one_gibbs_side(kept.subregion2, p_psia, t_F, subregion2_prepare, subregion2_properties, v, h, s);
                    return;
                }
                if (t_F <= 662) {
                    both_gibbs_sides(p_psia, t_F, x_percent, v, h, s);
                    return;
                }
            }
            state_evaluation state(p_psia, t_F, x_percent);
            state.boundary_found(boundary_psia);
            // (A boundary pressure without a value leaves the state to the three requests.)
            if (x_percent == all_vapour && boundary_psia < p_psia)
                state.subregion3_one_side(false, v, h, s);
            else
                three_requests(state, v, h, s);
            return;
        }
    }
    state_evaluation state(p_psia, t_F, x_percent);
    three_requests(state, v, h, s);
}

gibbs_side gibbs_side_with_slopes(double p_psia, double t_F, double x_percent, gibbs_state_slopes& out) {
    if (calc_error.flag != 0) return gibbs_side::failed;
    if (x_percent == all_liquid && t_F <= 662)
        return side_with_slopes(kept.subregion1, p_psia, t_F, subregion1_prepare, subregion1_properties_with_slopes,
                                out);
    if (x_percent == all_vapour && boundary_pressure(t_F) >= p_psia)
        return side_with_slopes(kept.subregion2, p_psia, t_F, subregion2_prepare, subregion2_properties_with_slopes,
                                out);
    return gibbs_side::elsewhere;
}

gibbs_side liquid_with_pressure_slopes(double p_psia, double t_F, gibbs_state_slopes& out) {
    if (calc_error.flag != 0) return gibbs_side::failed;
    if (!(t_F <= 662)) return gibbs_side::elsewhere;
    return side_with_slopes(kept.subregion1, p_psia, t_F, subregion1_prepare,
                            subregion1_properties_with_pressure_slopes, out);
}

double gibbs_side_volume_curvature(double p_psia, double t_F, double x_percent) {
    auto kept_here = [&](const auto& k) { return k.valid && k.p_psia == p_psia && k.t_F == t_F; };
    if (x_percent == all_liquid && kept_here(kept.subregion1)) return subregion1_volume_temperature_curvature(kept.subregion1.terms);
    if (x_percent == all_vapour && kept_here(kept.subregion2)) return subregion2_volume_temperature_curvature(kept.subregion2.terms);
    return std::nan("");
}

void hand_over_state(double p_psia, double t_F, double x_percent, double v_ft3_per_lbm, double h_btu_per_lbm,
                     double s_btu_per_lbm_R) {
    handed_over = {true, p_psia, t_F, x_percent, v_ft3_per_lbm, h_btu_per_lbm, s_btu_per_lbm_R};
}

void forget_handed_over_state() { handed_over.valid = false; }

void complete_properties(double p_psia, double t_F, double x_percent, double* v_ft3_per_lbm,
                         double* h_btu_per_lbm, double* s_btu_per_lbm_R) {
    handed_over_state& state = handed_over;
    if (state.valid) {
        state.valid = false;
        if (state.p_psia == p_psia && state.t_F == t_F && state.x_percent == x_percent && calc_error.flag == 0) {
            if (v_ft3_per_lbm) *v_ft3_per_lbm = state.v;
            if (h_btu_per_lbm) *h_btu_per_lbm = state.h;
            if (s_btu_per_lbm_R) *s_btu_per_lbm_R = state.s;
            return;
        }
    }
    properties_from_ptx(p_psia, t_F, x_percent, v_ft3_per_lbm, h_btu_per_lbm, s_btu_per_lbm_R);
}

}  // namespace engine
