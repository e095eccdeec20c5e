// Entropy, enthalpy or volume from pressure, temperature and quality (psia,
// F, per cent): each side from its sub-region, mixed linearly by quality.
#include "engine/state.h"

#include <cmath>

#include "engine/error.h"
#include "engine/saturation.h"
#include "engine/subregion1.h"
#include "engine/subregion2.h"
#include "engine/subregion3.h"

namespace engine {

namespace {
constexpr double all_vapour = 100, all_liquid = 0;

// One state (p, t, x) whose properties are asked for one after another. Each
// request runs exactly the calls property_from_ptx makes, in its order and
// with its flag tests; only the sub-region terms that do not depend on the
// property are kept from the first request, since they would come out the same.
class state_evaluation {
public:
    state_evaluation(double p_psia, double t_F, double x_percent)
        : p_(p_psia), t_(t_F), x_(x_percent), subregion3_temperature_(t_F) {}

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
                vapour = subregion3_side(vapour_side_, all_vapour, code);
        }
        double liquid = 0;
        if (x_ < 100) {
            if (t_ <= 662)
                liquid = subregion1_side(code);
            else
                liquid = subregion3_side(liquid_side_, all_liquid, code);
        }
        const double vapour_part = x_ > 0 ? (x_ / 100) * vapour : 0;
        const double liquid_part = x_ < 100 ? ((100 - x_) / 100) * liquid : 0;
        const double mixture = liquid_part + vapour_part;
        // Callers keep x within 0..100; a quality without a value must still not
        // turn into a NaN here.
        return std::isfinite(mixture) ? mixture : 0;
    }

private:
    struct subregion3_state {
        bool prepared = false;
        double v_ft3_per_lbm = 0;  // the volume the terms belong to
        subregion3_terms terms;
    };

    // SHVpt1(p, t, code).
    double subregion1_side(property_code code) {
        if (calc_error.flag != 0) return 0;
        if (!subregion1_prepared_) {
            if (!subregion1_prepare(p_, t_, subregion1_)) return 0;
            subregion1_prepared_ = true;
        }
        return subregion1_property(subregion1_, t_, code);
    }

    // SHVpt2(p, t, code).
    double subregion2_side(property_code code) {
        if (calc_error.flag != 0) return 0;
        if (!subregion2_prepared_) {
            if (!subregion2_prepare(p_, t_, subregion2_)) return 0;
            subregion2_prepared_ = true;
        }
        return subregion2_property(subregion2_, t_, code);
    }

    // Sub-region 3 gives the volume from p and t (Vptx3, called every time for
    // its call number and cache); s and h then follow from v and t (SHPvt3).
    // The terms in t alone are worked out once for both.
    double subregion3_side(subregion3_state& side, double x_side, property_code code) {
        const double v = Vptx3(p_, t_, x_side, subregion3_temperature_);
        if (code == code_volume) return v;
        if (calc_error.flag != 0) return 0;
        if (!side.prepared || side.v_ft3_per_lbm != v) {
            if (!subregion3_prepare(v, t_, subregion3_temperature_, side.terms)) return 0;
            side.prepared = true;
            side.v_ft3_per_lbm = v;
        }
        return subregion3_property(side.terms, subregion3_code_of(code));
    }

    double p_;
    double t_;
    double x_;
    bool boundary_known_ = false;
    double boundary_psia_ = 0;
    bool subregion1_prepared_ = false;
    subregion1_terms subregion1_;
    bool subregion2_prepared_ = false;
    subregion2_terms subregion2_;
    subregion3_temperature_once subregion3_temperature_;  // both sides share t
    subregion3_state vapour_side_, liquid_side_;
};
}  // namespace

double property_from_ptx(double p_psia, double t_F, double x_percent,
                         property_code code) {
    return state_evaluation(p_psia, t_F, x_percent).property(code);
}

void properties_from_ptx(double p_psia, double t_F, double x_percent,
                         double* v_ft3_per_lbm, double* h_btu_per_lbm, double* s_btu_per_lbm_R) {
    state_evaluation state(p_psia, t_F, x_percent);
    if (v_ft3_per_lbm) *v_ft3_per_lbm = state.property(code_volume);
    if (h_btu_per_lbm) *h_btu_per_lbm = state.property(code_enthalpy);
    if (s_btu_per_lbm_R) *s_btu_per_lbm_R = state.property(code_entropy);
}

}  // namespace engine
