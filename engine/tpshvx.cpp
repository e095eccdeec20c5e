// Inverse of property_from_ptx in T or P: proportional steps with an adaptive
// factor, secant steps once the error falls fast or changes sign, then secant
// steps past the 1e-5 tolerance; a sampled search of the bracket behind it.
#include "engine/tpshvx.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <optional>

#include "engine/bracket.h"
#include "engine/derivatives.h"
#include "engine/error.h"
#include "engine/fitted_starts.h"
#include "engine/saturation.h"
#include "engine/state.h"
#include "engine/subregion1.h"
#include "engine/subregion3.h"

namespace engine {

namespace {
constexpr double liquid_low_temperature_F = 32.018;
constexpr double vapour_high_temperature_F = 1600.0;
constexpr double liquid_high_pressure_psia = 6000.0;
constexpr double vapour_low_pressure_psia = 0.08865;

constexpr double supercritical_high_pressure_psia = 6000.0;
constexpr double subregion1_highest_temperature_F = 662.0;

constexpr double first_step_factor = 0.5;
constexpr double clamped_step_factor = 1.0;
constexpr double step_factor_growth = 1.5;
constexpr double step_factor_shrink = 0.67;
constexpr double fast_convergence_ratio = 0.3;
constexpr double tolerance = 0.00001;
constexpr int iteration_limit = 100;

// A given value this close to the saturated one is the saturated state: ifc67
// writes ten significant digits, so a completed state read back differs from
// its own saturated values by up to 5e-10.
constexpr double saturation_match = 1e-9;
// The root is polished past the search's 1e-5 until the given value is met
// to about this (the sub-regions themselves round near 1e-15); at a known
// temperature to half of it.
constexpr double polish_tolerance = 1e-12;
constexpr int polish_limit = 8;
// When the search runs out, the bracket is sampled at this many points for a
// change of sign, from the saturation end outwards.
constexpr int scan_points = 32;
constexpr int bisection_limit = 80;
// The largest step of a property at a jump of the formulation that a given
// value may fall into and still be taken as the state at the jump.
constexpr double gap_limit = 1e-3;

double saturation_value(double known_value, known_variable_code known_variable) {
    if (known_variable == known_pressure)
        return known_value < critical_pressure_psia ? Tsl(known_value) : critical_temperature_F;
    if (known_value < critical_temperature_F) {
        double slope_psia_per_F = 0;
        return Psl(known_value, slope_psia_per_F);
    }
    return critical_pressure_psia;
}

double property_at_trial(double known_value, double trial, double quality_pct,
                         property_code code, known_variable_code known_variable) {
    // Each trial computes its sub-region 3 volumes afresh.
    clear_volume_cache();
    if (known_variable == known_pressure)
        return property_from_ptx(known_value, trial, quality_pct, code);
    return property_from_ptx(trial, known_value, quality_pct, code);
}

void report_iteration_limit(double known_value, double trial, double property_value,
                            double quality_pct, known_variable_code known_variable) {
    set_calc_error(msg_tpshvx_iterations, "TPSHVX - 100 iteration maximum limit exceeded");
    if (known_variable == known_pressure)
        format_message_buffer(1, "Calculated temperature = %9.2f F....Input pressure = %9.2f psia",
                              trial, known_value);
    else
        format_message_buffer(1, "Calculated pressure = %9.2f psia....Input temperature = %9.2f F",
                              trial, known_value);
    format_message_buffer(2, "Steam Quality = %9.2f %%....Property = %12.6f", quality_pct,
                          property_value);
}

// The error record as a trial finds it, to be put back where the trial
// fails. As a rule its messages are empty then (the driver starts every
// calculation so), and putting it back takes its numbers, lines and the
// messages' first characters; a record with text in it is kept whole.
class record_before_trial {
public:
    record_before_trial()
        : flag_(calc_error.flag), number_(calc_error.message_number), line1_(calc_error.line1),
          line2_(calc_error.line2), line3_(calc_error.line3), routine_(calc_error.routine),
          empty_(calc_error.message_buffers[0][0] == '\0' && calc_error.message_buffers[1][0] == '\0' &&
                 calc_error.message_buffers[2][0] == '\0') {
        if (!empty_) whole_.emplace(calc_error);
    }
    void put_back() const {
        if (whole_) {
            calc_error = *whole_;
            return;
        }
        calc_error.flag = flag_;
        calc_error.message_number = number_;
        calc_error.line1 = line1_;
        calc_error.line2 = line2_;
        calc_error.line3 = line3_;
        calc_error.routine = routine_;
        for (auto& buffer : calc_error.message_buffers) buffer[0] = '\0';
    }

private:
    std::int16_t flag_, number_;
    const char *line1_, *line2_, *line3_, *routine_;
    bool empty_;
    std::optional<calc_error_record> whole_;
};

// One trial of the search: the property at g and its relative error, signed
// so that a positive error asks for a larger g (T raises the property, P
// lowers it).
struct trial {
    double g = 0, yc = 0, err = 0;
};

struct search {
    double known_value, y, quality_pct;
    property_code code;
    known_variable_code known_variable;
    double low, high;
    double saturation_end;  // the end on the saturation line (6000 psia above 705.47 F)
    // The polish stops where the given value is met to this.
    double polish_met = polish_tolerance;

    trial at(double g) const {
        const double yc = property_at_trial(known_value, g, quality_pct, code, known_variable);
        return {g, yc, known_variable == known_pressure ? (y - yc) / y : (yc - y) / y};
    }

    // A trial beyond the search proper: a sub-region that rejects it makes
    // it unusable, not the state unsolvable, so the record is put back.
    bool try_at(double g, trial& out) const {
        const record_before_trial before;
        out = at(g);
        if (calc_error.flag == 0 && std::isfinite(out.err)) return true;
        before.put_back();
        return false;
    }

    double within(double g) const { return g < low ? low : g > high ? high : g; }
};

// Illinois steps on a bracket [a, b] whose errors differ in sign.
trial bisect(const search& s, trial a, trial b) {
    trial best = std::fabs(a.err) < std::fabs(b.err) ? a : b;
    // Only the ends' g and error take part; the best trial is kept whole.
    illinois_bracket bracket{a.g, a.err, b.g, b.err};
    for (int step = 0; step < bisection_limit && std::fabs(best.err) > s.polish_met; ++step) {
        double g = bracket.secant();
        if (!(g > std::min(bracket.a, bracket.b) && g < std::max(bracket.a, bracket.b)))
            g = (bracket.a + bracket.b) / 2;
        if (g == bracket.a || g == bracket.b) break;
        trial m;
        if (!s.try_at(g, m)) break;
        if (std::fabs(m.err) < std::fabs(best.err)) best = m;
        bracket.take(m.g, m.err);
    }
    return best;
}

// Secant steps from the search's last two trials until the given value is met
// to polish_tolerance. Where 662 F or the boundary line make the property
// jump the secant overshoots into the other sub-region; once a step has gone
// past the root without coming closer, the two trials bracket it and the
// Illinois steps close in (on the root, or on the jump when the root lies
// in it). The best trial is kept.
// Where a side changes sub-region between two trials: the liquid at 662 F,
// the vapour at the boundary line. Each property steps there, so a given
// value next to the seam may be met only at the seam itself, which belongs
// to the side below it (t <= 662 is sub-region 1, p <= the boundary
// pressure sub-region 2).
bool seam_between(const search& s, double a, double b, double& seam) {
    using namespace boundary_constants;
    const bool liquid = s.quality_pct == 0;
    if (s.known_variable == known_pressure) {
        if (liquid) {
            seam = subregion1_highest_temperature_F;
        } else {
            // The boundary line in reduced temperature, on its rising branch.
            const double beta = s.known_value / critical_pressure_psia;
            const double root = L1 * L1 - 4 * L2 * (L0 - beta);
            if (!(root >= 0)) return false;
            seam = (-L1 + std::sqrt(root)) / (2 * L2) * critical_temperature_R - absolute_offset_R;
        }
    } else {
        if (liquid) return false;
        seam = boundary_pressure(s.known_value);
    }
    return (a <= seam) != (b <= seam) && seam >= s.low && seam <= s.high;
}

// The slope of the given property by the unknown at a trial, from the
// exact derivatives of the trial's own expressions; NaN where there are none.
double slope_at(const search& s, double g) {
    const record_before_trial before;
    phase_derivatives d;
    const bool known_pressure_search = s.known_variable == known_pressure;
    const double p = known_pressure_search ? s.known_value : g, t = known_pressure_search ? g : s.known_value;
    clear_volume_cache();
    const bool found = phase_derivatives_at(p, t, s.quality_pct, d);
    before.put_back();
    if (!found) return std::nan("");
    switch (s.code) {
    case code_enthalpy: return known_pressure_search ? d.dh_dT_at_P_btu_per_lbm_R : d.dh_dP_at_T_btu_per_lbm_psi;
    case code_entropy: return known_pressure_search ? d.ds_dT_at_P_btu_per_lbm_R2 : d.ds_dP_at_T_btu_per_lbm_R_psi;
    default: return known_pressure_search ? d.dv_dT_at_P_ft3_per_lbm_R : d.dv_dP_at_T_ft3_per_lbm_psi;
    }
}

// Where the secant steps creep towards the root without passing it (a
// liquid's enthalpy next to its least value along an isotherm, where the
// root it approaches and another one lie close on either side of the
// least value): doubled Newton steps with the exact slope. For a property
// that goes as the square of the distance from its extreme, such a step
// lands between the two roots from outside them and beyond the near one
// from between them, and on a straight stretch it goes as far past the
// root as the trial lay before it: either way the step and the trial
// bracket the root the trial was nearest, where Illinois steps close in.
trial bracket_on_branch(const search& s, trial best) {
    constexpr int step_limit = 6;
    for (int step = 0; step < step_limit && std::fabs(best.err) > s.polish_met; ++step) {
        const double slope = slope_at(s, best.g);
        const double g = s.within(best.g + 2 * (s.y - best.yc) / slope);
        if (!std::isfinite(g) || g == best.g) break;
        trial next;
        if (!s.try_at(g, next)) break;
        if ((next.err > 0) != (best.err > 0)) {
            const trial closed_in = bisect(s, best, next);
            return std::fabs(closed_in.err) < std::fabs(best.err) ? closed_in : best;
        }
        if (!(std::fabs(next.err) < std::fabs(best.err))) break;
        best = next;
    }
    return best;
}

trial polish(const search& s, trial previous, trial current) {
    trial best = current;
    // The closest trials on either side of the root, once there are both.
    trial above = current, below = current;
    bool have_above = false, have_below = false;
    auto note_side = [&](const trial& t) {
        if (t.err > 0 && (!have_above || t.err < above.err)) above = t, have_above = true;
        if (t.err < 0 && (!have_below || t.err > below.err)) below = t, have_below = true;
    };
    note_side(previous);
    note_side(current);
    int without_progress = 0;
    for (int step = 0; step < polish_limit && std::fabs(best.err) > s.polish_met; ++step) {
        if (current.yc == previous.yc) break;
        double g = s.within(current.g + (current.g - previous.g) * (s.y - current.yc) /
                                            (current.yc - previous.yc));
        double seam = 0;
        if (seam_between(s, current.g, g, seam)) g = seam;
        if (!std::isfinite(g) || g == current.g) break;
        trial next;
        if (!s.try_at(g, next)) break;
        note_side(next);
        if (std::fabs(next.err) < std::fabs(best.err)) {
            best = next;
            without_progress = 0;
        } else if ((next.err > 0) != (best.err > 0)) {
            break;
        } else if (++without_progress == 2) {
            break;
        }
        previous = current;
        current = next;
    }
    if (std::fabs(best.err) > s.polish_met && have_above && have_below) {
        const trial closed_in = bisect(s, above, below);
        if (std::fabs(closed_in.err) < std::fabs(best.err)) best = closed_in;
    }
    // (At a known pressure the property rises steadily with temperature, and
    // where the secant steps stop short it is the rounding of the property.)
    if (std::fabs(best.err) > s.polish_met && !(have_above && have_below) && s.known_variable == known_temperature)
        best = bracket_on_branch(s, best);
    return best;
}

// The same from a single trial: a first neighbour a little way into the bracket.
trial polish(const search& s, const trial& only) {
    if (std::fabs(only.err) <= s.polish_met) return only;
    double g = s.within(only.g * (1 + 1e-6));
    if (g == only.g) g = s.within(only.g * (1 - 1e-6));
    trial neighbour;
    if (g == only.g || !s.try_at(g, neighbour)) return only;
    return polish(s, neighbour, only);
}

// When the search runs out: the bracket sampled from the saturation end
// outwards (evenly in T, evenly in ln P), the first change of sign that holds
// a root, else the sample closest to the given value if that meets the
// search's own tolerance. The root nearest the saturation line wins where
// the property is not monotonic (liquid enthalpy near 500 F has a minimum in
// pressure). A change of sign without a root is a jump of the formulation
// (662 F, the boundary line) or the roughness of sub-region 3's volume
// iteration next to the critical point: the given value lies in the gap,
// and the crossing is the closest state there is, if it is close at all.
// False when there is none.
bool scan(const search& s, trial& found) {
    const double far_end = s.saturation_end == s.low ? s.high : s.low;
    const bool logarithmic = s.known_variable == known_temperature;
    trial best, last, crossing;
    bool have_best = false, have_last = false, have_crossing = false;
    for (int k = 0; k <= scan_points; ++k) {
        const double fraction = static_cast<double>(k) / scan_points;
        const double g = s.within(logarithmic
                                      ? s.saturation_end * std::pow(far_end / s.saturation_end, fraction)
                                      : s.saturation_end + (far_end - s.saturation_end) * fraction);
        trial t;
        if (!s.try_at(g, t)) {
            have_last = false;
            continue;
        }
        if (!have_best || std::fabs(t.err) < std::fabs(best.err)) best = t;
        have_best = true;
        if (have_last && (t.err > 0) != (last.err > 0)) {
            trial root = bisect(s, last, t);
            if (std::fabs(root.err) < tolerance) {
                found = root;
                return true;
            }
            if (!have_crossing || std::fabs(root.err) < std::fabs(crossing.err)) crossing = root;
            have_crossing = true;
        }
        last = t;
        have_last = true;
    }
    if (have_best && std::fabs(best.err) < tolerance) {
        found = polish(s, best);
        return true;
    }
    if (have_crossing && std::fabs(crossing.err) < gap_limit) {
        found = crossing;
        return true;
    }
    return false;
}
// The fitted start of a search, for the sides and properties that have one:
// at a known pressure all (the liquid's volume from 45 F: it turns back
// near 39 F; the volume's tables in parts of the temperature bracket, the
// others whole); at a known temperature all, in parts of the pressure
// bracket, the liquid's enthalpy from 550 F
// only: below about 545 F it falls and then rises again with pressure, two
// pressures may give one enthalpy, and the search keeps the one it has
// always found (but see lower_branch_start).
struct fitted_table {
    const fitted_starts::side_piece* pieces = nullptr;  // at a known pressure
    const fitted_starts::split_table* parts = nullptr;  // at a known temperature
    bool logarithmic_unknown = false;  // the pressure placed in ln p
};
fitted_table fitted_table_of(const search& s) {
    using namespace fitted_starts;
    const bool liquid = s.quality_pct == 0;
    if (s.known_variable == known_pressure) {
        switch (s.code) {
        case code_enthalpy: return {liquid ? liquid_enthalpy : vapour_enthalpy};
        case code_entropy: return {liquid ? liquid_entropy : vapour_entropy};
        default: return {liquid ? liquid_volume : vapour_volume};
        }
    }
    switch (s.code) {
    case code_enthalpy:
        if (!liquid) return {nullptr, &pressure_vapour_enthalpy, false};
        if (!(s.known_value >= pressure_liquid_enthalpy_low_temperature_F)) return {};
        return {nullptr, &pressure_liquid_enthalpy, false};
    case code_entropy: return {nullptr, liquid ? &pressure_liquid_entropy : &pressure_vapour_entropy, !liquid};
    default: return {nullptr, liquid ? &pressure_liquid_volume : &pressure_vapour_volume, !liquid};
    }
}

// The boundary line's temperature at p_psia on its rising branch (NaN below
// its lowest pressure).
double boundary_temperature_F(double p_psia) {
    using namespace boundary_constants;
    const double beta = p_psia / critical_pressure_psia;
    const double root = L1 * L1 - 4 * L2 * (L0 - beta);
    return (-L1 + std::sqrt(root)) / (2 * L2) * critical_temperature_R - absolute_offset_R;
}

// At a known pressure with h or s: the start from the table of the
// sub-region the given value lies in. From the seam pressure up each side
// crosses a seam (the liquid 662 F, the vapour the boundary line), where
// the properties step and a value next to the step may be met on both
// sides of it; the fitted value at the seam tells which part of the side
// the value is in, and within four times the fit's error the seam's own
// sub-region (1 for the liquid, 2 for the vapour) is tried first.
bool fitted_start_by_subregion(const search& s, double& g0, double& dg_dy, double& part_low, double& part_high) {
    using namespace fitted_starts;
    const bool liquid = s.quality_pct == 0, enthalpy = s.code == code_enthalpy;
    const double p = s.known_value;
    const int piece = start_piece_of(p);
    const start_piece* part = &(enthalpy ? (liquid ? start_liquid_enthalpy : start_vapour_enthalpy)
                                         : (liquid ? start_liquid_entropy : start_vapour_entropy))[piece];
    double t_low = s.low, t_high = s.high;
    if (p >= seam_pressure_psia) {
        if (piece < seam_piece) return false;
        const start_piece& part3 = (enthalpy ? (liquid ? start_liquid_enthalpy_3 : start_vapour_enthalpy_3)
                                             : (liquid ? start_liquid_entropy_3 : start_vapour_entropy_3))[piece - seam_piece];
        // (And the rounding of the sum, which the generator adds up in another order.)
        const double seam_margin =
            4 * (enthalpy ? (liquid ? start_liquid_enthalpy_seam_error : start_vapour_enthalpy_seam_error)
                          : (liquid ? start_liquid_entropy_seam_error : start_vapour_entropy_seam_error)) +
            1e-13 * std::fabs(s.y);
        if (liquid) {
            if (s.y > start_bracket_end_value(*part, p, true) + seam_margin) {
                part = &part3;
                t_low = subregion1_highest_temperature_F;
            } else {
                if (!(t_high < subregion1_highest_temperature_F)) t_high = subregion1_highest_temperature_F;
            }
        } else {
            const double seam_F = boundary_temperature_F(p);
            if (!std::isfinite(seam_F)) return false;
            if (s.y < start_bracket_end_value(*part, p, false) - seam_margin) {
                part = &part3;
                t_high = seam_F;
            } else {
                if (!(t_low > seam_F)) t_low = seam_F;
            }
        }
        if (!(t_high > t_low)) return false;
    }
    const side_start start = evaluate_start(*part, p, s.y, t_low, t_high);
    // Kept within [t_low, t_high] by comparisons (the library's fmin and fmax
    // are calls here); a NaN start becomes t_low, as with them.
    const double above_low = start.t_F > t_low ? start.t_F : t_low;
    g0 = above_low < t_high ? above_low : t_high;
    dg_dy = start.dt_dy;
    part_low = t_low;
    part_high = t_high;
    return std::isfinite(g0) && std::isfinite(dg_dy);
}

// The liquid's enthalpy at a known temperature from about 507 F up to the
// fitted table's 550 F: it falls from hf at the line to its least value
// along the isotherm, then rises again to h(6000 psia) < hf. An enthalpy
// plainly between h(6000 psia) and hf (the fitted ends with four times their
// error) is met once only, on the falling branch, and takes that branch's
// start; any other may be met twice and keeps the search from the middle
// of the bracket, which finds the pressure it always has. Kept out of line:
// inlined, it costs the other searches' fitted starts 0.4-0.7 % instructions.
[[gnu::noinline]] bool lower_branch_start(const search& s, double& g0, double& dg_dy) {
    using namespace fitted_starts;
    const double t = s.known_value;
    int piece = 0;
    while (piece + 1 < lower_branch_piece_count && t >= lower_branch_bounds[piece + 1]) ++piece;
    const side_piece& pc = pressure_liquid_enthalpy_lower_branch[piece];
    const double relative_margin = 1e-12 * std::fabs(s.y);
    const double hf = bracket_end_value(pc, t, false), h_6000 = bracket_end_value(pc, t, true);
    if (!(s.y < hf - 4 * lower_branch_saturated_error[piece] - relative_margin &&
          s.y > h_6000 + 4 * lower_branch_high_error[piece] + relative_margin))
        return false;
    const pressure_start start = evaluate_lower_branch(pc, t, s.y, s.low, s.high);
    g0 = start.p_psia;
    dg_dy = start.dp_dy;
    return std::isfinite(g0) && std::isfinite(dg_dy);
}

// The fitted start of the unknown, the fit's own slope of it by the given
// value (by ln v for the volume) and the part of the bracket the fit covers
// (the sub-region's, where the side crosses a seam). False where there is none.
bool fitted_start(const search& s, double& g0, double& dg_dy, double& part_low, double& part_high) {
    part_low = s.low;
    part_high = s.high;
    if (s.known_variable == known_pressure && s.code != code_volume && s.known_value >= fitted_starts::start_bounds[0] &&
        s.known_value <= fitted_starts::start_bounds[fitted_starts::start_piece_count])
        return fitted_start_by_subregion(s, g0, dg_dy, part_low, part_high);
    if (s.known_variable == known_temperature && s.code == code_enthalpy && s.quality_pct == 0 &&
        s.known_value >= fitted_starts::lower_branch_bounds[0] &&
        s.known_value < fitted_starts::pressure_liquid_enthalpy_low_temperature_F)
        return lower_branch_start(s, g0, dg_dy);
    const fitted_table table = fitted_table_of(s);
    if (table.pieces == nullptr && table.parts == nullptr) return false;
    const bool logarithmic = s.code == code_volume;  // the volume's fits are in ln v
    const double y = logarithmic ? std::log(s.y) : s.y;
    if (s.known_variable == known_pressure) {
        const bool liquid = s.quality_pct == 0;
        const bool liquid_volume = s.code == code_volume && liquid;
        const double t_low = liquid_volume ? fitted_starts::liquid_volume_low_temperature_F : s.low;
        const int piece = fitted_starts::side_piece_of(s.known_value);
        // The volume's start from its tables in parts of the bracket.
        const fitted_starts::side_start start =
            s.code == code_volume
                ? fitted_starts::evaluate_temperature(liquid ? fitted_starts::temperature_liquid_volume
                                                             : fitted_starts::temperature_vapour_volume,
                                                      piece, s.known_value, y, t_low, s.high)
                : fitted_starts::evaluate(table.pieces[piece], s.known_value, y, t_low, s.high);
        g0 = start.t_F;
        dg_dy = start.dt_dy;
    } else {
        const fitted_starts::pressure_start start = fitted_starts::evaluate_pressure(
            *table.parts, fitted_starts::temperature_piece_of(s.known_value), s.known_value, y, s.low, s.high,
            table.logarithmic_unknown);
        g0 = start.p_psia;
        dg_dy = start.dp_dy;
    }
    return std::isfinite(g0) && std::isfinite(dg_dy);
}

// The fitted start, worked out on first use, once for the searches that take it.
class start_of_search {
public:
    explicit start_of_search(const search& s) : s_(s) {}
    bool found() {
        if (!tried_) {
            tried_ = true;
            found_ = fitted_start(s_, g0, dg_dy, part_low, part_high);
        }
        return found_;
    }
    double g0 = 0, dg_dy = 0, part_low = 0, part_high = 0;

private:
    const search& s_;
    bool tried_ = false, found_ = false;
};

// From the fitted start, one Newton step with the fit's own slope, then
// secant steps to polish_tolerance. False, with the record as it was, where
// that does not meet the search's tolerance: the search then runs.
bool in_subregion3(const search& s, double p_psia, double t_F);

// At a known pressure in sub-region 3, the trial at t next to the trial at
// t_previous whose volume Vptx3 has just found (its cache holds it, with the
// slope (dp/dv)_T there): the isotherms hardly move between the two, so a
// Newton step on SHPvt3's pressure from that volume with that slope, then
// secant steps, meet the pressure to Vptx3's own 1e-13 in two evaluations
// at t as a rule, where Vptx3 starts afresh from its fitted volume. The
// volume goes into Vptx3's cache for (p, t), where the trial (and the
// completion after it) take it as Vptx3's; the terms in t alone go on to the
// trial's evaluation. False, with the record as it was, where the steps do
// not settle on the same side.
bool seeded_subregion3_trial(const search& s, double t_previous, double t, trial& out) {
    const bool liquid = s.quality_pct == 0;
    const double p = s.known_value;
    // Between 705 F and the critical temperature Vptx3 keeps no volume.
    if (t >= 705 && t <= critical_temperature_F) return false;
    const bool cached = liquid ? volume_cache.liquid_valid && volume_cache.liquid_p_psia == p &&
                                     volume_cache.liquid_t_F == t_previous
                               : volume_cache.vapour_valid && volume_cache.vapour_p_psia == p &&
                                     volume_cache.vapour_t_F == t_previous;
    // (A volume cached for t_previous is the first trial's, which each trial
    // clears the cache for: its side was in sub-region 3.)
    if (!cached || !in_subregion3(s, p, t)) return false;
    const double v_previous = liquid ? volume_cache.liquid_volume : volume_cache.vapour_volume;
    const double slope_previous = liquid ? volume_cache.liquid_dp_dv : volume_cache.vapour_dp_dv;
    const record_before_trial before;
    subregion3_temperature_once temperature(t);
    const subregion3_temperature_terms& terms = temperature.terms();
    double v0 = v_previous, p0 = subregion3_pressure(terms, v0, t);
    bool met = std::fabs(p0 - p) <= 1e-13 * p;
    double v1 = v0, p1 = p0;
    if (!met) {
        // Without a slope from Vptx3, a second volume close by gives one.
        v1 = slope_previous < 0 ? v0 + (p - p0) / slope_previous : v0 * (1 + 1e-7);
        p1 = subregion3_pressure(terms, v1, t);
        met = std::fabs(p1 - p) <= 1e-13 * p;
    }
    for (int step = 0; step < 6 && !met && calc_error.flag == 0; ++step) {
        if (p1 == p0) break;
        const double v2 = v1 + (v1 - v0) * (p - p1) / (p1 - p0);
        if (!std::isfinite(v2) || v2 == v1) break;
        v0 = v1;
        p0 = p1;
        v1 = v2;
        p1 = subregion3_pressure(terms, v1, t);
        met = std::fabs(p1 - p) <= 1e-13 * p;
    }
    // On the same side: within e^0.3 of the volume it started from.
    if (!met || calc_error.flag != 0 || !(v1 < v_previous * 1.3498588075760032 && v1 > v_previous * 0.74081822068171788)) {
        before.put_back();
        return false;
    }
    const double slope = v1 != v0 ? (p1 - p0) / (v1 - v0) : slope_previous;
    if (liquid) {
        volume_cache.liquid_volume = v1;
        volume_cache.liquid_t_F = t;
        volume_cache.liquid_dp_dv = std::isfinite(slope) ? slope : 0;
    } else {
        volume_cache.vapour_volume = v1;
        volume_cache.vapour_t_F = t;
        volume_cache.vapour_dp_dv = std::isfinite(slope) ? slope : 0;
    }
    const double yc = property_from_ptx(p, t, s.quality_pct, s.code, temperature);
    out = {t, yc, (s.y - yc) / s.y};
    if (calc_error.flag == 0 && std::isfinite(out.err)) return true;
    before.put_back();
    return false;
}

// A trial at a known pressure with v, h or s where it lies in sub-region 1
// or 2: the trial s.try_at would make, with the state's v, h, s and their
// temperature derivatives from the same pass over the terms.
gibbs_side trial_with_slopes(const search& s, double g, trial& out, gibbs_state_slopes& at) {
    const record_before_trial before;
    clear_volume_cache();
    gibbs_side side = gibbs_side_with_slopes(s.known_value, g, s.quality_pct, at);
    if (side == gibbs_side::found) {
        const double yc = s.code == code_enthalpy  ? at.h_btu_per_lbm
                          : s.code == code_entropy ? at.s_btu_per_lbm_R
                                                   : at.v_ft3_per_lbm;
        out = {g, yc, (s.y - yc) / s.y};
        if (std::isfinite(out.err)) return side;
        side = gibbs_side::failed;
    }
    if (side == gibbs_side::failed) before.put_back();
    return side;
}

// Where the state at a Newton step may be taken by first order: the
// sub-regions' own rounding (the scatter of h or s about a straight line
// between temperatures 1e-9 F apart) stays within 4e-12 of the liquid's h
// and s from about 60 F up (below, as h and s near 0, it reaches 4e-10)
// and within 2e-14 of the steam's up to 1500 psia (above, towards the
// boundary line, it grows to 4e-12). Elsewhere the trials themselves tell
// when the root is met.
constexpr double first_order_lowest_enthalpy_btu_per_lbm = 28;
constexpr double first_order_lowest_entropy_btu_per_lbm_R = 0.055;
constexpr double first_order_highest_steam_pressure_psia = 1500;

// Steam's volume from 1024 psia, where its starts (fitted by pressure
// cells) lie within about 1e-6 F of the root as a rule: the state at the
// first Newton step with the exact dv/dT follows by first order, h and s
// included. (Below, the starts lie about 1e-3 F off, a second trial with
// slopes would be needed, and two such trials cost more than the fitted
// search's two plain ones and its completion.)
constexpr double first_order_lowest_steam_volume_pressure_psia = 1024;

bool first_order_may_hold(const search& s) {
    if (s.known_variable != known_pressure) return false;
    if (s.code == code_volume) return s.quality_pct != 0 && s.known_value >= first_order_lowest_steam_volume_pressure_psia;
    if (!(s.code == code_enthalpy || s.code == code_entropy)) return false;
    if (s.quality_pct != 0) return s.known_value <= first_order_highest_steam_pressure_psia;
    return std::fabs(s.y) >= (s.code == code_enthalpy ? first_order_lowest_enthalpy_btu_per_lbm
                                                      : first_order_lowest_entropy_btu_per_lbm_R);
}

// The state at a Newton step is taken by first order from the trial before
// it where the terms of second order are at most this part of each value,
// below its own rounding: 1e-15 as a rule, and at a known pressure 1e-13 of
// the liquid's given h or s, which scatter by 2e-12..4e-12 of themselves
// between neighbouring temperatures (the steam's by 1e-15). There the volume
// takes its second-order term along.
constexpr double first_order_budget = 1e-15;
constexpr double first_order_liquid_budget = 1e-13;

// The least distance from the saturation line (705.47 F above the critical
// pressure) over a step from t_F by dt.
double line_distance_F(const search& s, double t_F, double dt) {
    return std::fabs(t_F - s.saturation_end) - std::fabs(dt);
}

// Whether the state at t = at_trial.g + dt follows from the trial's by first
// order: the step stays within one sub-region and the part of the bracket
// the start belongs to, and its second-order terms lie below the rounding.
bool first_order_holds(const search& s, const start_of_search& start, const trial& at_trial,
                       const gibbs_state_slopes& at, double dt, const temperature_curvature_bounds& curvature) {
    const bool liquid = s.quality_pct == 0, enthalpy = s.code == code_enthalpy;
    const double t = at_trial.g + dt;
    if (!(t >= start.part_low && t <= start.part_high)) return false;
    // h(T + dt) - h - cp dt = cp' dt^2 / 2; s(T + dt) - s - cp/T dt = (cp'/T - cp/T^2) dt^2 / 2.
    const double t_R = at_trial.g + absolute_offset_R;
    if (s.code == code_volume) {
        // The given volume met to its second order; h by cp dt and s by
        // cp dt / T at the middle of the step, whose errors are cp' dt^2 / 2
        // and that over T.
        const double dt2 = dt * dt;
        const double second_h = 0.5 * curvature.cp_per_F * at.cp_btu_per_lbm_R * dt2;
        if (!(0.5 * curvature.volume_per_F2 * dt2 <= first_order_budget &&
              second_h <= first_order_budget * std::fabs(at.h_btu_per_lbm) &&
              second_h <= first_order_budget * t_R * std::fabs(at.s_btu_per_lbm_R)))
            return false;
    } else {
        const double slope = enthalpy ? at.cp_btu_per_lbm_R : at.cp_btu_per_lbm_R / t_R;
        const double second_order =
            0.5 * (enthalpy ? curvature.cp_per_F : curvature.cp_per_F + 1 / t_R) * slope * dt * dt;
        if (!(second_order <= (liquid ? first_order_liquid_budget : first_order_budget) * std::fabs(s.y)))
            return false;
    }
    if (liquid) return at_trial.g <= subregion1_highest_temperature_F && t <= subregion1_highest_temperature_F;
    if (t >= at_trial.g) return true;
    const record_before_trial before;
    const bool below_boundary = s.known_value <= boundary_pressure(t);
    before.put_back();
    return below_boundary;
}

// At a known pressure with h or s in sub-region 1 or 2: Newton steps with
// the exact slope (cp, or cp/T for s), each trial giving the slope in the
// same pass as the property. From a start 1e-5 F off a step lands within
// about 1e-13 F of the root; where its terms of second order lie below the
// rounding the state there follows from the trial's by first order (s or h
// from dh = T ds, v to second order) and is handed over to the completion,
// without an evaluation at the root. Where the first trial is not in those
// sub-regions, elsewhere, and the fitted search goes on as before; otherwise
// true with the root, or false with the record as it was.
gibbs_side gibbs_newton_search(const search& s, const start_of_search& start, trial& found) {
    constexpr int trial_limit = 3;
    trial current, previous;
    gibbs_state_slopes at;
    double g = s.within(start.g0);
    // The liquid's start in sub-region 3 (the steam's up to 1500 psia is in 2).
    if (s.quality_pct == 0 && !(g <= subregion1_highest_temperature_F)) return gibbs_side::elsewhere;
    // Steam's volume scatters by up to 7e-12 of itself between temperatures
    // 1e-9 F apart next to the lowest temperature of sub-region 2 (the line,
    // or the boundary line from 2398 psia) at these pressures, by at most
    // 4.3e-14 from 100 F above it: nearer, the trials decide.
    if (s.code == code_volume && !(g >= std::max(s.low, boundary_temperature_F(s.known_value)) + 100))
        return gibbs_side::elsewhere;
    for (int k = 0; k < trial_limit; ++k) {
        const gibbs_side side = trial_with_slopes(s, g, current, at);
        if (side != gibbs_side::found) {
            if (k == 0) return side;
            // A later trial outside the sub-region (next to a seam): the polish
            // from the two before.
            trial next;
            if (!s.try_at(g, next)) return gibbs_side::failed;
            current = next;
            break;
        }
        const double t_R = current.g + absolute_offset_R;
        const double slope = s.code == code_enthalpy  ? at.cp_btu_per_lbm_R
                             : s.code == code_entropy ? at.cp_btu_per_lbm_R / t_R
                                                      : at.dv_dT_ft3_per_lbm_R;
        const double dt = (s.y - current.yc) / slope;
        const temperature_curvature_bounds curvature =
            temperature_curvature_bound(s.known_value, s.quality_pct == 0, line_distance_F(s, current.g, dt));
        if (std::isfinite(dt) && first_order_holds(s, start, current, at, dt, curvature)) {
            const double t = current.g + dt;
            if (s.code == code_volume) {
                const double dh = at.cp_btu_per_lbm_R * dt;
                hand_over_state(s.known_value, t, s.quality_pct, s.y, at.h_btu_per_lbm + dh,
                                at.s_btu_per_lbm_R + dh / (t_R + 0.5 * dt));
                found = {t, s.y, 0};
                return gibbs_side::found;
            }
            // The volume's second-order term where its bound is not below the
            // rounding (next to the line, at the higher pressures).
            const double v_second_order =
                0.5 * curvature.volume_per_F2 * dt * dt <= first_order_budget
                    ? 0
                    : 0.5 * gibbs_side_volume_curvature(s.known_value, current.g, s.quality_pct) * dt * dt;
            const double v = at.v_ft3_per_lbm + at.dv_dT_ft3_per_lbm_R * dt + v_second_order;
            // dh = T ds at constant pressure, T taken at the middle of the step.
            const double t_middle_R = t_R + 0.5 * dt;
            if (s.code == code_enthalpy)
                hand_over_state(s.known_value, t, s.quality_pct, v, s.y,
                                at.s_btu_per_lbm_R + (s.y - at.h_btu_per_lbm) / t_middle_R);
            else
                hand_over_state(s.known_value, t, s.quality_pct, v,
                                at.h_btu_per_lbm + t_middle_R * (s.y - at.s_btu_per_lbm_R), s.y);
            found = {t, s.y, 0};
            return gibbs_side::found;
        }
        const double next_g = current.g + dt;
        if (!std::isfinite(next_g) || next_g == current.g || !(next_g >= start.part_low && next_g <= start.part_high)) {
            // A root beyond the part of the bracket (at a seam, as a rule):
            // the fitted search's steps from the first trial, as ever.
            if (k == 0) return gibbs_side::elsewhere;
            break;
        }
        previous = current;
        g = next_g;
    }
    if (std::fabs(current.err) <= s.polish_met) {
        found = current;
        return gibbs_side::found;
    }
    found = polish(s, previous, current);
    return std::fabs(found.err) < tolerance ? gibbs_side::found : gibbs_side::failed;
}

// Compressed water at a known temperature (sub-region 1 over the whole
// bracket, up to 662 F): each trial gives v, h, s with (dv/dp)_T and
// (dv/dT)_p, and so the slope of the given value by pressure ((dh/dp)_T =
// v - T (dv/dT)_p, (ds/dp)_T = -(dv/dT)_p, in the formulation's units). The
// starts lie 1e-9..1e-5 (relative) off as a rule, where the Newton step's
// terms of second order (bounded by sub-region 1's volume curvatures) are
// far below the rounding: the state there follows by first order and is
// handed over to the completion. Below about 60 F the liquid's h and s near
// 0 are differences of far larger terms whose rounding scatters by more
// than the polish allows, and the trials decide as before.
bool known_temperature_first_order_may_hold(const search& s) {
    if (s.known_variable != known_temperature || s.quality_pct != 0 || !(s.known_value <= subregion1_highest_temperature_F))
        return false;
    if (s.code == code_volume) return true;
    return std::fabs(s.y) >= (s.code == code_enthalpy ? first_order_lowest_enthalpy_btu_per_lbm
                                                      : first_order_lowest_entropy_btu_per_lbm_R);
}

// The liquid's trial at a known temperature with the slopes of v, h and s by
// pressure.
gibbs_side liquid_trial_with_pressure_slopes(const search& s, double p, trial& out, gibbs_state_slopes& at) {
    const record_before_trial before;
    gibbs_side side = liquid_with_pressure_slopes(p, s.known_value, at);
    if (side == gibbs_side::found) {
        const double yc = s.code == code_enthalpy  ? at.h_btu_per_lbm
                          : s.code == code_entropy ? at.s_btu_per_lbm_R
                                                   : at.v_ft3_per_lbm;
        out = {p, yc, (yc - s.y) / s.y};
        if (std::isfinite(out.err)) return side;
        side = gibbs_side::failed;
    }
    if (side == gibbs_side::failed) before.put_back();
    return side;
}

// Newton steps with the exact slope from the start; the state at the first
// step whose terms of second order lie below the rounding is handed over.
// The fitted start's pressure alone (its slope by the given value is not
// needed where the trials give the exact one); false where there is none.
bool known_temperature_start(const search& s, double& p_psia) {
    using namespace fitted_starts;
    if (s.code == code_enthalpy && s.known_value >= lower_branch_bounds[0] &&
        s.known_value < pressure_liquid_enthalpy_low_temperature_F) {
        double slope = 0;
        return lower_branch_start(s, p_psia, slope);
    }
    const fitted_table table = fitted_table_of(s);
    if (table.parts == nullptr) return false;
    const double y = s.code == code_volume ? std::log(s.y) : s.y;
    p_psia = evaluate_pressure(*table.parts, temperature_piece_of(s.known_value), s.known_value, y, s.low, s.high,
                               table.logarithmic_unknown)
                 .p_psia;
    return std::isfinite(p_psia);
}

[[gnu::noinline]] gibbs_side known_temperature_newton_search(const search& s, trial& found) {
    constexpr int trial_limit = 3;
    const double t_R = s.known_value + absolute_offset_R;
    trial current, previous;
    gibbs_state_slopes at;
    double p = 0;
    if (!known_temperature_start(s, p)) return gibbs_side::elsewhere;
    p = s.within(p);
    int trials = 0;
    for (; trials < trial_limit; ++trials) {
        const int k = trials;
        const gibbs_side side = liquid_trial_with_pressure_slopes(s, p, current, at);
        if (side != gibbs_side::found) return k == 0 ? side : gibbs_side::failed;
        const double dv_dp = at.dv_dP_ft3_per_lbm_psi, dv_dt = at.dv_dT_ft3_per_lbm_R, v = at.v_ft3_per_lbm;
        const double dh_dp = btu_per_psia_ft3 * (v - t_R * dv_dt), ds_dp = -btu_per_psia_ft3 * dv_dt;
        const double slope = s.code == code_enthalpy ? dh_dp : s.code == code_entropy ? ds_dp : dv_dp;
        const double dp = (s.y - current.yc) / slope;
        const double next_p = current.g + dp;
        if (!std::isfinite(next_p) || next_p == current.g) break;
        if (!(next_p >= s.low && next_p <= s.high)) return k == 0 ? gibbs_side::elsewhere : gibbs_side::failed;
        const double dp2 = dp * dp;
        const double second_v = 0.5 * subregion1_volume_curvature * dv_dp * dv_dp / v * dp2;
        const double second_s = 0.5 * btu_per_psia_ft3 * subregion1_volume_cross_curvature_per_R * std::fabs(dv_dp) * dp2;
        const double second_h =
            0.5 * btu_per_psia_ft3 * (1 + t_R * subregion1_volume_cross_curvature_per_R) * std::fabs(dv_dp) * dp2;
        const double v1 = s.code == code_volume ? s.y : v + dv_dp * dp;
        const double h1 = s.code == code_enthalpy ? s.y : at.h_btu_per_lbm + dh_dp * dp;
        const double s1 = s.code == code_entropy ? s.y : at.s_btu_per_lbm_R + ds_dp * dp;
        if (second_v <= first_order_budget * v && second_h <= first_order_budget * std::fabs(h1) &&
            second_s <= first_order_budget * std::fabs(s1)) {
            hand_over_state(next_p, s.known_value, 0, v1, h1, s1);
            found = {next_p, s.y, 0};
            return gibbs_side::found;
        }
        previous = current;
        p = next_p;
    }
    if (std::fabs(current.err) <= s.polish_met) {
        found = current;
        return gibbs_side::found;
    }
    found = trials == 0 ? polish(s, current) : polish(s, previous, current);
    return std::fabs(found.err) < tolerance ? gibbs_side::found : gibbs_side::failed;
}

bool fitted_search(const search& s, start_of_search& start, trial& found) {
    if (!start.found()) return false;
    const double g0 = start.g0, dg_dy = start.dg_dy;
    const bool logarithmic = s.code == code_volume;
    const double y = logarithmic ? std::log(s.y) : s.y;
    trial first;
    const gibbs_side side = first_order_may_hold(s) ? gibbs_newton_search(s, start, found) : gibbs_side::elsewhere;
    if (side != gibbs_side::elsewhere) return side == gibbs_side::found;
    if (!s.try_at(s.within(g0), first)) return false;
    if (std::fabs(first.err) <= s.polish_met) {
        found = first;
        return true;
    }
    const double yc = logarithmic ? std::log(first.yc) : first.yc;
    // The Newton step stays in the part of the bracket the fit belongs to: a
    // value met on both sides of a seam is met in the fit's sub-region.
    const double g = std::fmin(std::fmax(first.g + (y - yc) * dg_dy, start.part_low), start.part_high);
    trial second;
    if (!std::isfinite(g) || g == first.g) return false;
    const bool seeded = s.known_variable == known_pressure && s.code != code_volume &&
                        seeded_subregion3_trial(s, first.g, g, second);
    if (!seeded && !s.try_at(g, second)) return false;
    // As a rule the Newton step meets the polish's tolerance at once.
    if (std::fabs(second.err) <= s.polish_met) {
        found = second;
        return true;
    }
    found = polish(s, first, second);
    return std::fabs(found.err) < tolerance;
}

// Whether a state of the search's side lies in sub-region 3: the liquid
// above 662 F, the vapour above the boundary line.
bool in_subregion3(const search& s, double p_psia, double t_F) {
    if (s.quality_pct == 0) return t_F > subregion1_highest_temperature_F;
    const record_before_trial before;
    const double boundary_psia = boundary_pressure(t_F);
    before.put_back();
    return p_psia > boundary_psia;
}

// Secant steps on f from x0 and a second point until |f| <= tolerance; false
// where f has no value (NaN) or the steps stall first. The second point is a
// Newton step with the slope dx_df that the fits give, or x0 + step where
// there is none. The last evaluation of f is the root's; its value, and the
// slope of the last secant (or the fits' where there was none), come back too.
struct secant_found {
    double x = 0, f = 0, df_dx = 0;
};
template <typename function>
bool secant_root(function f, double x0, double dx_df, double step, double tolerance_f, secant_found& root) {
    constexpr int step_limit = 12;
    double f0 = f(x0);
    if (!std::isfinite(f0)) return false;
    if (std::fabs(f0) <= tolerance_f) {
        root = {x0, f0, 1 / dx_df};
        return true;
    }
    double x1 = x0 - f0 * dx_df;
    if (!std::isfinite(x1) || x1 == x0) x1 = x0 + step;
    double f1 = f(x1);
    for (int step = 0; step < step_limit; ++step) {
        if (!std::isfinite(f1)) return false;
        if (std::fabs(f1) <= tolerance_f) {
            root = {x1, f1, (f1 - f0) / (x1 - x0)};
            return true;
        }
        if (f1 == f0) return false;
        const double x2 = x1 - f1 * (x1 - x0) / (f1 - f0);
        if (!std::isfinite(x2) || x2 == x1) return false;
        x0 = x1;
        f0 = f1;
        x1 = x2;
        f1 = f(x1);
    }
    return false;
}

// Vptx3's fitted start of the volume at (p, t) on the search's side; NaN
// outside its pieces.
double fitted_volume_start(const search& s, double p_psia, double t_F) {
    using namespace fitted_starts;
    const int piece = volume_piece_of(t_F);
    if (piece < 0) return std::nan("");
    const side_piece& pc = (s.quality_pct == 0 ? volume_liquid : volume_vapour)[piece];
    if (pc.inverse_half_width == 0) return std::nan("");
    return evaluate_volume(pc, t_F, std::log(p_psia)).v_ft3_per_lbm;
}

// Newton steps on f (which gives its slope too) from x0 until |f| <=
// tolerance; false where f or its slope has no value or the steps stall
// first.
template <typename function>
bool newton_root(function f, double x0, double tolerance_f, secant_found& root) {
    constexpr int step_limit = 12;
    for (int step = 0; step < step_limit; ++step) {
        double df_dx = 0;
        const double f0 = f(x0, df_dx);
        if (!std::isfinite(f0)) return false;
        if (std::fabs(f0) <= tolerance_f) {
            root = {x0, f0, df_dx};
            return true;
        }
        const double x1 = x0 - f0 / df_dx;
        if (!std::isfinite(x1) || x1 == x0) return false;
        x0 = x1;
    }
    return false;
}

// A root found in sub-region 3's own variables at (v, t) with pressure p
// stands as the answer, without a trial through Vptx3, where that trial
// would give it back unchanged: a fresh Vptx3 at (p, t) (a later evaluation of
// the state) stops where its pressure meets p to 1e-13 p, a volume up to
// 1e-13 p / |dp/dv| from the root (taken here with half as much again for
// the pressure's own rounding), which moves the given value by |dy/dv|
// times that; with the root's own residual in y that must stay within the
// polish's tolerance, where the trial would be taken as it is. That holds where Vptx3's own steps settle from
// its fitted start: over 1.9 million states of both sides the few where
// they do not (and its iteration leaves the pressure off by up to 1e-5),
// all next to the critical point, have p / (v |dp/dv|) of 2.8 and more
// and a start 15 % and more off the root; a root stands where the first is
// at most 2 or the second at most 3 %. Not between 705 F and the critical
// temperature, where Vptx3 keeps no volume, nor outside Vptx3's pressures
// (its cache is looked at before its range test).
bool root_stands(const search& s, double p_psia, double v_ft3_per_lbm, double t_F, double dp_dv, double dy_dv,
                 double residual, double v_start) {
    constexpr double stiff = 2, start_off = 0.03;
    if (t_F >= 705 && t_F <= critical_temperature_F) return false;
    if (!(p_psia >= 2002.78 && p_psia <= 6000) || !(dp_dv < 0)) return false;
    const double fresh_spread = std::fabs(dy_dv) * 1.5e-13 * p_psia / -dp_dv;
    if (!(std::fabs(residual) + fresh_spread <= s.polish_met * std::fabs(s.y))) return false;
    return p_psia <= stiff * v_ft3_per_lbm * -dp_dv ||
           std::fabs((std::isnan(v_start) ? fitted_volume_start(s, p_psia, t_F) : v_start) - v_ft3_per_lbm) <=
               start_off * v_ft3_per_lbm;
}

// Vptx3's volume for (p, t) on the search's side, kept in its cache as if
// it had found it there (with its slope (dp/dv)_T), and the sub-region's
// terms at (v, t) for the evaluation of the state: the driver's completion
// takes both as its own.
void keep_root(const search& s, double v_ft3_per_lbm, double p_psia, double t_F, double dp_dv,
               const subregion3_terms& terms) {
    store_volume(s.quality_pct == 0, v_ft3_per_lbm, p_psia, t_F, dp_dv);
    keep_subregion3_terms(s.quality_pct, v_ft3_per_lbm, t_F, terms);
}

// The search's trial at (p, t), a state of sub-region 3 on the search's
// side (in_subregion3), with the terms in t alone that the root's steps
// worked out: the calls and numbers of s.try_at there (Vptx3 afresh, then
// SHPvt3's terms at its volume), and those terms kept for the completion.
bool subregion3_trial(const search& s, double p_psia, double t_F, subregion3_temperature_once& temperature,
                      trial& out) {
    const record_before_trial before;
    clear_volume_cache();
    const double x_side = s.quality_pct == 0 ? 0 : 100;
    const double v = Vptx3(p_psia, t_F, x_side, temperature);
    double yc = v;
    // The terms at the volume, which the completion takes (for a given
    // volume its enthalpy and entropy) where the trial is the answer.
    subregion3_terms terms;
    if (calc_error.flag == 0) {
        if (subregion3_prepare(v, t_F, temperature, terms)) {
            if (s.code != code_volume) yc = subregion3_property(terms, subregion3_code_of(s.code));
            keep_subregion3_terms(x_side, v, t_F, terms);
        } else if (s.code == code_volume) {
            // The volume takes none of them: their message is not the trial's.
            before.put_back();
        } else {
            yc = 0;
        }
    }
    // The side's share of the mixture is all of it, plus nothing from the other.
    if (!std::isfinite(yc)) yc = 0;
    out = {s.known_variable == known_pressure ? t_F : p_psia, yc,
           s.known_variable == known_pressure ? (s.y - yc) / s.y : (yc - s.y) / s.y};
    if (calc_error.flag == 0 && std::isfinite(out.err)) return true;
    before.put_back();
    return false;
}

// Sub-region 3 in its own variables, where one of them is known: its
// Helmholtz function gives p, h and s at a volume and temperature without
// Vptx3's volume iteration. At a known temperature the pressure of a given
// volume comes at once, and for h or s secant steps in v (the terms in t
// alone worked out once) find the volume; at a known pressure and volume,
// secant steps in T on the pressure. Where a fresh Vptx3 is bound to give
// the root's volume back within the polish (root_stands), the root is
// the answer and Vptx3 keeps its volume; otherwise the state found is taken
// as an ordinary trial, through Vptx3, and polished like any other. False
// where that does not settle in sub-region 3 of the search's side, and the
// other searches run. (At a known pressure with h or s both v and T are
// unknown: there the trials through Vptx3 from the fitted start cost less.)
bool subregion3_search(const search& s, start_of_search& start, trial& found) {
    using namespace fitted_starts;
    constexpr double root_tolerance = 1e-14;
    const bool liquid = s.quality_pct == 0;
    const bool pressure_known = s.known_variable == known_pressure;
    // At a known pressure sub-region 3 lies above 2000 psia. With h or s
    // given there, the fitted start of the sub-region's own part and the
    // trials through Vptx3 cost less than any search in v and T.
    if (pressure_known && !(s.known_value > 2000 && s.code == code_volume)) return false;
    // Both sides reach sub-region 3 only above 662 F; SHPvt3's volumes.
    if (!pressure_known && !(s.known_value > subregion1_highest_temperature_F)) return false;
    if (s.code == code_volume && !(s.y >= 0.0207 && s.y <= 0.143)) return false;
    // The sub-region's own messages belong to the searches behind.
    const record_before_trial before;
    auto unless_failed = [&](double value) {
        if (calc_error.flag == 0) return value;
        before.put_back();
        return std::nan("");
    };
    // The root: (p, t), its volume, the given value's residual there and
    // dy/dv at the root's temperature; the terms in t alone of the root's t.
    double p = 0, t = 0, v = 0, residual = 0, dy_dv = 1;
    // (dp/dv)_T at the root where the steps in v give it, and Vptx3's
    // fitted start there where the start of the steps gives it (NaN: work
    // them out at the root).
    double dp_dv = std::nan(""), v_start = std::nan("");
    subregion3_temperature_once temperature(pressure_known ? 0 : s.known_value);
    subregion3_terms root_terms;
    bool root_terms_known = false;
    if (pressure_known) {
        p = s.known_value;
        v = s.y;
        if (!start.found()) return false;
        const double t0 = s.within(start.g0);
        if (!in_subregion3(s, p, t0)) return false;
        // Newton steps with (dp/dt)_v, from the terms in t that the
        // pressure takes.
        auto f = [&](double trial_t, double& df_dt) {
            if (!(trial_t >= s.low && trial_t <= s.high)) return std::nan("");
            subregion3_temperature_terms terms;
            subregion3_pressure_temperature(trial_t, terms);
            return unless_failed(subregion3_pressure_by_temperature(terms, v, trial_t, df_dt) - p);
        };
        secant_found root;
        if (!newton_root(f, t0, root_tolerance * p, root)) return false;
        t = root.x;
        residual = root.f;
        temperature = subregion3_temperature_once(t);
    } else {
        t = s.known_value;
        if (s.code == code_volume) {
            v = s.y;
        } else {
            if (!start.found()) return false;
            const double p0 = s.within(start.g0);
            if (!in_subregion3(s, p0, t)) return false;
            const int piece = volume_piece_of(t);
            if (piece < 0) return false;
            const side_piece& pc = (liquid ? volume_liquid : volume_vapour)[piece];
            // The steam from 662 to 672 F, next to the boundary line, has no
            // fitted volume: there Vptx3's own start for the vapour, and the
            // slope of a perfect gas, dv/d(ln p) = -v. (Nor has either side
            // from 705 F to the critical temperature, where the searches
            // through Vptx3 run.)
            const bool fitted_volume = pc.inverse_half_width != 0;
            if (!fitted_volume && (liquid || t >= 705)) return false;
            const volume_start start_volume = fitted_volume ? evaluate_volume(pc, t, std::log(p0))
                                                            : volume_start{0.3 * (t + absolute_offset_R) / p0, 0};
            const double v0 = start_volume.v_ft3_per_lbm;
            const double dv_dlnp = fitted_volume ? start_volume.dv_dlnp : -v0;
            // dv/dy = dv/d(ln p) (the volume's fit) times d(ln p)/dy (the start's).
            const double dv_dy = dv_dlnp * start.dg_dy / p0;
            const subregion3_code code = subregion3_code_of(s.code);
            double v_first = 0, p_first = 0;
            bool first = true;
            auto f = [&](double trial_v) {
                if (!(trial_v >= 0.0207 && trial_v <= 0.143) ||
                    !subregion3_prepare(trial_v, t, temperature, root_terms))
                    return unless_failed(std::nan(""));
                p = subregion3_property(root_terms, code_pressure);
                if (first) v_first = trial_v, p_first = p, first = false;
                return subregion3_property(root_terms, code) - s.y;
            };
            secant_found root;
            // The secant's last evaluation is the root's: it leaves the
            // root's pressure and terms.
            if (!std::isfinite(v0) || !secant_root(f, v0, dv_dy, v0 * 1e-4, root_tolerance * std::fabs(s.y), root))
                return false;
            root_terms_known = true;
            v = root.x;
            residual = root.f;
            dy_dv = root.df_dx;
            // The chord from the first volume (1e-4..1e-2 away) gives the
            // slope to about 1 %, as much as the tests on it ask; the fit's
            // start moves with ln p by its slope.
            if (v != v_first) dp_dv = (p - p_first) / (v - v_first);
            if (fitted_volume) v_start = v0 + dv_dlnp * (p - p0) / p0;
        }
    }
    // The pressure and its slope at the root (the pressure the one at a
    // known temperature and volume, bit for bit SHPvt3's).
    if (!root_terms_known && liquid) {
        // The liquid's root stands as a rule: its terms and the slope in one pass.
        double p_root = std::nan("");
        if (subregion3_prepare(v, t, temperature, root_terms, dp_dv)) {
            root_terms_known = true;
            p_root = subregion3_property(root_terms, code_pressure);
        } else {
            unless_failed(0);
        }
        if (!pressure_known) p = p_root;
    } else if (!root_terms_known || !std::isfinite(dp_dv)) {
        const double p_root = unless_failed(subregion3_pressure(temperature.terms(), v, t, dp_dv));
        if (!pressure_known) p = p_root;
    }
    // At a known pressure the residual is the pressure's, which moves the
    // volume by residual / |dp/dv|.
    const double residual_y = pressure_known ? residual / dp_dv : residual;
    if (pressure_known && !(t >= s.low && t <= s.high)) return false;
    if (!pressure_known && !(p >= s.low && p <= s.high)) return false;
    if (!in_subregion3(s, p, t)) return false;
    if (root_stands(s, p, v, t, dp_dv, dy_dv, residual_y, v_start)) {
        if (root_terms_known || subregion3_prepare(v, t, temperature, root_terms)) {
            keep_root(s, v, p, t, dp_dv, root_terms);
            const double y_root = s.y + residual_y;
            found = {pressure_known ? t : p, y_root, pressure_known ? (s.y - y_root) / s.y : (y_root - s.y) / s.y};
            return true;
        }
        before.put_back();
    }
    trial at_root;
    if (!subregion3_trial(s, p, t, temperature, at_root) || !(std::fabs(at_root.err) < tolerance)) return false;
    found = polish(s, at_root);
    return std::fabs(found.err) < tolerance;
}
}  // namespace

double TPSHVX(double known_value, double property_value,
              double quality_pct, property_code code, known_variable_code known_variable) {
    return TPSHVX(known_value, property_value, quality_pct, code, known_variable, saturation_found{});
}

double TPSHVX(double known_value, double property_value, double quality_pct, property_code code,
              known_variable_code known_variable, const saturation_found& on_line) {
    return TPSHVX(known_value, property_value, quality_pct, code, known_variable, on_line, std::nan(""));
}

double TPSHVX(double known_value, double property_value, double quality_pct, property_code code,
              known_variable_code known_variable, const saturation_found& on_line, double first_trial) {
    // What an earlier search handed over belongs to another state.
    forget_handed_over_state();
    if (calc_error.flag != 0) return 0;
    // Below the critical point the saturation value is Tsl or Psl of the
    // known value, which the quality routine has worked out already.
    const bool on_the_line = known_variable == known_pressure ? known_value < critical_pressure_psia
                                                              : known_value < critical_temperature_F;
    const double saturation = on_the_line && on_line.saturation_known
                                  ? on_line.saturation
                                  : saturation_value(known_value, known_variable);

    // Wet steam lies on the saturation line.
    if (quality_pct > 0 && quality_pct < 100) return saturation;
    if (calc_error.flag != 0) return 0;

    const bool liquid = quality_pct == 0;
    const bool below_critical = known_variable == known_pressure
                                    ? known_value < critical_pressure_psia
                                    : known_value < critical_temperature_F;
    search s{known_value, property_value, quality_pct, code, known_variable, 0, 0, saturation};
    if (known_variable == known_pressure) {
        s.low = liquid ? liquid_low_temperature_F : saturation;
        s.high = liquid ? saturation : vapour_high_temperature_F;
    } else {
        s.low = liquid ? saturation : vapour_low_pressure_psia;
        // Above the critical temperature the fluid is one phase at every
        // pressure the sub-regions cover.
        s.high = liquid ? liquid_high_pressure_psia
                        : below_critical ? saturation : supercritical_high_pressure_psia;
    }
    s.saturation_end = (known_variable == known_pressure) == liquid ? s.high : s.low;
    // At a known temperature the fitted parts' starts land well within the
    // polish in two trials as a rule; the few that stop near its edge are
    // taken a step closer.
    if (known_variable == known_temperature) s.polish_met = 0.5 * polish_tolerance;

    // A saturated state given by its own v, h or s is the saturation value,
    // which the search would only approach within its tolerance (and, for a
    // liquid's volume or enthalpy, which hardly change with pressure, that
    // leaves the pressure loose by psi).
    if (below_critical) {
        const bool side_known = liquid ? on_line.liquid_known : on_line.vapour_known;
        const double side_value = liquid ? on_line.liquid : on_line.vapour;
        // A value plainly away from the saturated one needs no trial there.
        // (The quality routine may have looked the fitted value up already.)
        const bool fitted_known = liquid ? on_line.liquid_fitted_known : on_line.vapour_fitted_known;
        double fitted = liquid ? on_line.liquid_fitted : on_line.vapour_fitted;
        double margin = liquid ? on_line.liquid_margin : on_line.vapour_margin;
        const double saturation_psia = known_variable == known_pressure ? known_value : saturation;
        const bool plainly_apart = !side_known &&
                                   (fitted_known || fitted_saturated_value(saturation_psia, code, !liquid, fitted, margin)) &&
                                   std::fabs(property_value - fitted) > margin + 2 * saturation_match * std::fabs(property_value);
        if (!plainly_apart) {
            const trial at_saturation =
                side_known ? trial{saturation, side_value,
                                   known_variable == known_pressure ? (s.y - side_value) / s.y
                                                                    : (side_value - s.y) / s.y}
                           : s.at(saturation);
            if (calc_error.flag != 0) return 0;
            if (std::fabs(at_saturation.err) <= saturation_match) return saturation;
        }
    }

    if (first_trial >= s.low && first_trial <= s.high) {
        trial given;
        if (s.try_at(first_trial, given) && std::fabs(given.err) <= polish_tolerance) return given.g;
    }
    trial fitted;
    start_of_search start(s);
    // (Compressed water at a known temperature takes the start's pressure
    // alone, without its slope.)
    const gibbs_side newton =
        known_temperature_first_order_may_hold(s) ? known_temperature_newton_search(s, fitted) : gibbs_side::elsewhere;
    if (newton == gibbs_side::found) return fitted.g;
    if (newton == gibbs_side::elsewhere && (subregion3_search(s, start, fitted) || fitted_search(s, start, fitted)))
        return fitted.g;

    const calc_error_record before_search = calc_error;
    double g = (s.low + s.high) / 2;
    double f = first_step_factor;
    trial previous;
    bool failed_on_trial = false;
    // A liquid's enthalpy at a known temperature where two pressures may give
    // it: where the steps converge at all they do so within 25 iterations
    // (all 426,508 searches from the middle of the bracket of 1,000,000 random
    // liquid states at 477..550 F; 130,740 ran to the limit), so from the
    // 50th the sampled search behind them is tried at once, and the steps go
    // on to the limit only where it finds nothing.
    constexpr int early_scan_iteration = 50;
    const bool scan_early = known_variable == known_temperature && liquid && code == code_enthalpy;
    bool scanned = false;
    int iteration = 1;
    for (;; ++iteration) {
        if (iteration > iteration_limit) break;
        if (scan_early && iteration == early_scan_iteration) {
            const calc_error_record during_search = calc_error;
            calc_error = before_search;
            trial found;
            if (scan(s, found)) return found.g;
            calc_error = during_search;
            scanned = true;
        }
        if (g > s.high) {
            g = s.high;
            f = clamped_step_factor;
        }
        if (g < s.low) {
            g = s.low;
            f = clamped_step_factor;
        }

        const trial current = s.at(g);
        if (calc_error.flag != 0) {
            failed_on_trial = true;
            break;
        }
        const double err = current.err, yc = current.yc;
        if (std::fabs(err) < tolerance)
            return iteration == 1 ? polish(s, current).g : polish(s, previous, current).g;

        double dg;
        if (iteration == 1) {
            dg = g * err * f;
        } else {
            bool same_sign = previous.err * err > 0;
            bool slow = same_sign && std::fabs(err) > std::fabs(fast_convergence_ratio * previous.err);
            if (!same_sign) f = step_factor_shrink * f;
            if (slow) {
                f = step_factor_growth * f;
                dg = g * err * f;
            } else {
                // Two trials with the same property (clamped at one end of the
                // bracket) give no secant: take the proportional step instead.
                double denominator = yc - previous.yc;
                dg = denominator != 0 ? (g - previous.g) * (property_value - yc) / denominator
                                      : g * err * f;
            }
        }
        // A step that overflows is cut back to the bracket end it points to;
        // one without a value (NaN from a NaN property) is not taken.
        if (std::isnan(dg)) dg = 0;
        else if (std::isinf(dg)) dg = (dg > 0 ? s.high : s.low) - g;

        previous = current;
        g = g + dg;
    }

    // The search's steps assume a property that moves steadily with g; where
    // it hardly moves (a liquid's enthalpy at 500..650 F) or turns back, they
    // run out. The bracket is searched again by sampling before giving up.
    const calc_error_record failure = calc_error;
    calc_error = before_search;
    trial found;
    // (A scan that found nothing before finds nothing again.)
    if (!scanned && scan(s, found)) return found.g;
    calc_error = failure;
    if (!failed_on_trial)
        report_iteration_limit(known_value, g, property_value, quality_pct, known_variable);
    return 0;
}

}  // namespace engine
