// Pressure from enthalpy and entropy: a fitted saturated-vapour line h(s)
// chooses between PHSD (superheated) and PHSW (wet and liquid), both driving
// TPSHVX and property_from_ptx in psia, F, btu/lbm, btu/lbm/R.
#include "engine/phs.h"

#include <algorithm>
#include <cmath>
#include <optional>

#include "engine/bracket.h"
#include "engine/derivatives.h"
#include "engine/error.h"
#include "engine/fitted_starts.h"
#include "engine/quality.h"
#include "engine/saturation.h"
#include "engine/state.h"
#include "engine/subregion3.h"
#include "engine/tpshvx.h"

namespace engine {

namespace {
constexpr double lowest_pressure_psia = 0.08865;
constexpr double highest_pressure_psia = 6000.0;
constexpr double superheat_enthalpy_floor = 906.0;  // at or below: always PHSW
constexpr int iteration_limit = 100;
constexpr double vapour_quality = 100.0;

// Saturated-vapour line of the h-s plane.
double saturated_vapour_enthalpy(double s) {
    constexpr double c0 = -2764.5397, c1 = 8609.4758, c2 = -11059.326, c3 = 7504.2872,
                     c4 = -2827.2377, c5 = 560.93094, c6 = -45.863755;
    constexpr double d1 = -1.3806761, d2 = 0.51378357;
    double numerator = c0 + s * (c1 + s * (c2 + s * (c3 + s * (c4 + s * (c5 + s * c6)))));
    return 1000.0 + numerator / (1.0 + s * (d1 + s * d2));
}

// Start pressure of PHSD.
double superheated_start_pressure(double h) {
    constexpr double a0 = -15.789006, a1 = 0.044537925, a2 = -4.7685218e-5, a3 = 2.1794554e-8,
                     a4 = -3.0128279e-12;
    constexpr double b1 = -0.0018413685, b2 = 9.7990702e-7;
    return std::exp((a0 + h * (a1 + h * (a2 + h * (a3 + h * a4)))) / (1.0 + h * (b1 + h * b2)));
}

// Start values of PHSW in the auxiliary x = h + t (1.5 - s).
double wet_start_t(double x) {
    constexpr double f0 = -163.409, f1 = 1.32775, f2 = -0.000948775, f3 = 4.74595e-7;
    return f0 + x * (f1 + x * (f2 + x * f3));
}

double wet_start_pressure(double x) {
    constexpr double e0 = -49.071297, e1 = 0.12819008, e2 = -0.00012481385, e3 = 6.2486862e-8,
                     e4 = -1.2600857e-11;
    return std::exp(e0 + x * (e1 + x * (e2 + x * (e3 + x * e4))));
}

// Trial pressures stay where the sub-regions are defined (NaN goes high).
double within_pressure_range(double p_psia) {
    if (!(p_psia <= highest_pressure_psia)) return highest_pressure_psia;
    if (p_psia < lowest_pressure_psia) return lowest_pressure_psia;
    return p_psia;
}

// The enthalpy on the isentrope s at the trial pressure p.
double enthalpy_on_isentrope(double p_psia, double s, double& quality_pct, double& t_F) {
    saturation_found at_saturation;
    quality_pct = xpshv(p_psia, s, code_entropy, at_saturation);
    t_F = TPSHVX(p_psia, s, quality_pct, code_entropy, known_pressure, at_saturation);
    return property_from_ptx(p_psia, t_F, quality_pct, code_enthalpy);
}

double enthalpy_on_isentrope(double p_psia, double s, double& quality_pct) {
    double t_F = 0;
    return enthalpy_on_isentrope(p_psia, s, quality_pct, t_F);
}

void report_no_convergence() { calc_error.flag = 1; }

// Secant steps in ln P past a solver's own tolerance, on a relative residual
// that is 0 at the sought pressure, from the solver's last two trials (a, b),
// until the given pair is met to about 1e-12. The isentrope and the isenthalp
// bend where they cross the saturation line, 662 F or the boundary line, so
// only the best trial is kept; a trial that a sub-region rejects ends the
// steps and leaves the record as it was.
// h and s at (p, t) on one side, relative to the given ones; false (and the
// record as it was) where a sub-region rejects the state.
struct hs_residual {
    double h = 0, s = 0;
    double size() const { return std::fmax(std::fabs(h), std::fabs(s)); }
};

bool residual_at(double p_psia, double t_F, double quality_pct, double h, double s, hs_residual& r) {
    const calc_error_record before = calc_error;
    double hc = 0, sc = 0;
    properties_from_ptx(p_psia, t_F, quality_pct, nullptr, &hc, &sc);
    if (calc_error.flag != 0 || !std::isfinite(hc) || !std::isfinite(sc)) {
        calc_error = before;
        return false;
    }
    r = {hc / h - 1, sc / s - 1};
    return true;
}

// A single-phase state that meets both given values: Newton steps on ln P
// and T together from the state the solver converged to, with a
// forward-difference Jacobian (three evaluations of the state a step).
// PHSW and PHSD reach P only through a full TPSHVX search at every trial;
// this polish costs a handful of evaluations instead. Across 662 F or the
// boundary line a step may land in the other sub-region and do no better:
// the best state is kept. False when that is not within 1e-10 of both
// (next to the critical point, where the Jacobian is nearly singular).
bool polished_single_phase(double h, double s, double& p_psia, double t_F, double quality_pct) {
    constexpr double lowest_temperature_F = 32.018, highest_temperature_F = 1600.0;
    constexpr double polish_tolerance = 1e-12;
    constexpr double polish_enough = 1e-10;
    constexpr int newton_limit = 4;
    hs_residual r;
    if (!residual_at(p_psia, t_F, quality_pct, h, s, r)) return false;
    for (int step = 0; step < newton_limit && r.size() > polish_tolerance; ++step) {
        const double dlnp = p_psia * 1.0000001 > highest_pressure_psia ? -1e-7 : 1e-7;
        const double dt = (t_F + 459.67) * 1e-7 * (t_F + 1 > highest_temperature_F ? -1 : 1);
        hs_residual along_p, along_t;
        if (!residual_at(p_psia * std::exp(dlnp), t_F, quality_pct, h, s, along_p) ||
            !residual_at(p_psia, t_F + dt, quality_pct, h, s, along_t))
            break;
        const double hp = (along_p.h - r.h) / dlnp, ht = (along_t.h - r.h) / dt;
        const double sp = (along_p.s - r.s) / dlnp, st = (along_t.s - r.s) / dt;
        const double det = hp * st - ht * sp;
        const double step_lnp = (ht * r.s - st * r.h) / det;
        const double step_t = (sp * r.h - hp * r.s) / det;
        if (!std::isfinite(step_lnp) || !std::isfinite(step_t)) break;
        const double p_next = within_pressure_range(p_psia * std::exp(step_lnp));
        const double t_next = std::fmin(std::fmax(t_F + step_t, lowest_temperature_F), highest_temperature_F);
        hs_residual next;
        if (!residual_at(p_next, t_next, quality_pct, h, s, next) || !(next.size() < r.size())) break;
        p_psia = p_next;
        t_F = t_next;
        r = next;
    }
    return r.size() <= polish_enough;
}

template <typename residual_at>
double bracketed_pressure(double p_a, double r_a, double p_b, double r_b, residual_at residual) {
    constexpr int bisection_limit = 60;
    double best_p = std::fabs(r_a) < std::fabs(r_b) ? p_a : p_b;
    double best_r = std::fabs(r_a) < std::fabs(r_b) ? r_a : r_b;
    illinois_bracket bracket{p_a, r_a, p_b, r_b};
    for (int step = 0; step < bisection_limit && std::fabs(best_r) > 1e-12; ++step) {
        // Illinois steps in ln P.
        const double la = std::log(bracket.a), lb = std::log(bracket.b);
        double ln_p = secant_zero(la, bracket.r_a, lb, bracket.r_b);
        if (!(ln_p > std::fmin(la, lb) && ln_p < std::fmax(la, lb))) ln_p = (la + lb) / 2;
        const double p = std::exp(ln_p);
        if (p == bracket.a || p == bracket.b) break;
        const calc_error_record before = calc_error;
        const double r = residual(p);
        if (calc_error.flag != 0 || !std::isfinite(r)) {
            calc_error = before;
            break;
        }
        if (std::fabs(r) < std::fabs(best_r)) {
            best_p = p;
            best_r = r;
        }
        bracket.take(p, r);
    }
    return best_p;
}

template <typename residual_at>
double polished_pressure(double p_a, double r_a, double p_b, double r_b, residual_at residual) {
    constexpr double polish_tolerance = 1e-12;
    constexpr int polish_limit = 8;
    double best_p = p_b, best_r = r_b;
    int without_progress = 0;
    for (int step = 0; step < polish_limit && std::fabs(best_r) > polish_tolerance; ++step) {
        if (r_b == r_a || p_a == p_b) break;
        const double ln_p = std::log(p_b) - (std::log(p_b) - std::log(p_a)) * r_b / (r_b - r_a);
        const double p_next = within_pressure_range(std::exp(ln_p));
        if (!std::isfinite(ln_p) || p_next == p_b) break;
        const calc_error_record before = calc_error;
        const double r_next = residual(p_next);
        if (calc_error.flag != 0 || !std::isfinite(r_next)) {
            calc_error = before;
            break;
        }
        if (std::fabs(r_next) < std::fabs(best_r)) {
            best_p = p_next;
            best_r = r_next;
            without_progress = 0;
        } else if ((r_next > 0) != (best_r > 0)) {
            // Past the root without coming closer: a bend or a jump lies
            // between, and the two trials bracket the root.
            return bracketed_pressure(best_p, best_r, p_next, r_next, residual);
        } else if (++without_progress == 2) {
            break;
        }
        p_a = p_b;
        r_a = r_b;
        p_b = p_next;
        r_b = r_next;
    }
    return best_p;
}
}  // namespace

namespace {
// The fitted temperature at p with the property y on one side of the line.
double fitted_temperature(const fitted_starts::side_piece* table, bool liquid, double p_psia, double y) {
    using namespace fitted_starts;
    const double t_sat = p_psia < critical_pressure_psia
                             ? fitted_starts::evaluate(saturation_temperature_F[piece_of(p_psia)], p_psia)
                             : critical_temperature_F;
    return fitted_starts::evaluate(table[side_piece_of(p_psia)], p_psia, y, liquid ? 32.018 : t_sat,
                                   liquid ? t_sat : 1600.0)
        .t_F;
}

// Whether a state of the side at t_F lies so far from the saturation
// temperature (the critical one above the critical pressure) that its h is
// on its side of the saturated value (or of the critical isotherm's) by far
// more than 1e-9 of h and than the steps of the properties at 662 F and the
// boundary line: the quality routine finds the side, whichever of its fitted
// or exact tests decides, and the search at the pressure passes over the
// saturated state. (cp is at least 0.45 btu/(lbm R) on both sides.)
bool clearly_of_side(bool liquid, double t_F, double t_sat_F) {
    constexpr double apart_F = 0.05;
    return liquid ? t_F < t_sat_F - apart_F : t_F > t_sat_F + apart_F;
}

// A state of sub-region 3 in its own variables (v, T): its Helmholtz
// function gives h, s and p at a volume and temperature without Vptx3's
// volume iteration, which a Newton step in (p, t) pays on every evaluation.
// Chord steps with a forward-difference Jacobian (renewed where the
// residual falls slowly) from the start's volume on the fitted isotherm.
// False, with the record as it was, where that does not settle at a state
// of the side in sub-region 3; the steps in (p, t) then run, unless the
// liquid's steps head well above the critical temperature (above_liquid).
// start_near: a liquid start from the saturation line's point of entropy s.
bool subregion3_by_newton(double h, double s, bool liquid, double p_start, double t_start,
                          double& p_found, phs_found& found, bool& above_liquid, bool start_near) {
    constexpr double newton_tolerance = 1e-13;
    constexpr int newton_steps = 12;
    constexpr double v_low = 0.0207, v_high = 0.143;
    const int piece = fitted_starts::volume_piece_of(t_start);
    if (piece < 0) return false;
    const fitted_starts::side_piece& pc = (liquid ? fitted_starts::volume_liquid : fitted_starts::volume_vapour)[piece];
    if (pc.inverse_half_width == 0) return false;
    double v = fitted_starts::evaluate_volume(pc, t_start, std::log(p_start)).v_ft3_per_lbm;
    double t = t_start;
    if (!std::isfinite(v)) return false;
    const calc_error_record before = calc_error;
    struct hsp {
        double h = 0, s = 0, p = 0;
    };
    // The terms in t alone of the last temperature, shared by the states at it.
    std::optional<subregion3_temperature_once> temperature_terms;
    double terms_t = 0;
    auto at = [&](double v_at, double t_at, hsp& out) {
        if (!(v_at >= v_low && v_at <= v_high)) return false;
        if (!temperature_terms || terms_t != t_at) {
            temperature_terms.emplace(t_at);
            terms_t = t_at;
        }
        subregion3_temperature_once& temperature = *temperature_terms;
        subregion3_terms terms;
        if (!subregion3_prepare(v_at, t_at, temperature, terms)) {
            calc_error = before;
            return false;
        }
        out = {subregion3_property(terms, subregion3_code::enthalpy),
               subregion3_property(terms, subregion3_code::entropy), subregion3_property(terms, code_pressure)};
        return std::isfinite(out.h) && std::isfinite(out.s) && std::isfinite(out.p);
    };
    const double h_scale = std::fmax(std::fabs(h), 10.0), s_scale = std::fmax(std::fabs(s), 0.02);
    double jhv = 0, jht = 0, jsv = 0, jst = 0, jpv = 0, previous = 0;
    bool have_jacobian = false, settled = false;
    int below_662 = 0;
    hsp r;
    for (int step = 0; step < newton_steps; ++step) {
        if (!at(v, t, r)) return false;
        const double rh = r.h - h, rs = r.s - s;
        const double size = std::fmax(std::fabs(rh) / h_scale, std::fabs(rs) / s_scale);
        if (!std::isfinite(size)) return false;
        if (size <= newton_tolerance) {
            settled = true;
            break;
        }
        if (liquid && step == 0 && !start_near) {
            // The liquid's start from 1000 psia says little about its
            // pressure (the one from the line's point of its entropy does,
            // and goes on from there), but its
            // volume gives the pressure step all the same (dh = T ds + v dp):
            // the fitted t(p, s) and isotherm of the new pressure start the
            // steps (unless that lies outside the fitted volumes, in the
            // band just below the critical temperature).
            const double p_next = r.p - (rh - (t + absolute_offset_R) * rs) / (v * btu_per_psia_ft3);
            if (!(p_next >= 2002.78 && p_next <= highest_pressure_psia)) return false;
            const double t_next = fitted_temperature(fitted_starts::liquid_entropy, true, p_next, s);
            // One well below 662 F belongs to sub-region 1.
            if (!(t_next >= 657)) return false;
            const int piece_next = fitted_starts::volume_piece_of(t_next);
            if (piece_next >= 0 && fitted_starts::volume_liquid[piece_next].inverse_half_width != 0) {
                const double v_next = fitted_starts::evaluate_volume(fitted_starts::volume_liquid[piece_next], t_next,
                                                                     std::log(p_next))
                                          .v_ft3_per_lbm;
                if (std::isfinite(v_next) && v_next >= v_low && v_next <= v_high) {
                    v = v_next;
                    t = std::fmax(t_next, 662 + 1e-9);
                    continue;
                }
            }
        }
        if (have_jacobian && size > 0.003 * previous) have_jacobian = false;
        if (!have_jacobian) {
            const double dv = (v * (1 + 1e-7) > v_high ? -1e-7 : 1e-7) * v, dt = 1e-5;
            hsp along_v, along_t;
            if (!at(v + dv, t, along_v) || !at(v, t + dt, along_t)) return false;
            jhv = (along_v.h - r.h) / dv;
            jpv = (along_v.p - r.p) / dv;
            jsv = (along_v.s - r.s) / dv;
            jht = (along_t.h - r.h) / dt;
            jst = (along_t.s - r.s) / dt;
            have_jacobian = true;
        }
        previous = size;
        const double det = jhv * jst - jht * jsv;
        double step_v = (jht * rs - jst * rh) / det;
        double step_t = (jsv * rh - jhv * rs) / det;
        if (!std::isfinite(step_v) || !std::isfinite(step_t)) return false;
        // Steps held to a fifth of the volume and 25 F.
        step_v = std::fmax(std::fmin(step_v, 0.2 * v), -0.2 * v);
        step_t = std::fmax(std::fmin(step_t, 25.0), -25.0);
        v = std::fmin(std::fmax(v + step_v, v_low), v_high);
        t += step_t;
        // A liquid headed well below 662 F belongs to sub-region 1, one well
        // above the critical temperature to the other side.
        if (liquid && t > critical_temperature_F + 5) above_liquid = true;
        // Two steps in a row below 662 F: the pair is sub-region 1's, whose h
        // and s sub-region 3's equation does not reach there.
        below_662 = liquid && t < 662 ? below_662 + 1 : 0;
        if (liquid && (t < 657 || above_liquid || below_662 == 2)) return false;
    }
    if (!settled || !(r.p >= 2002.78 && r.p <= highest_pressure_psia)) return false;
    // Of the side, in sub-region 3, as xpshv and Vptx3 will take it.
    const double t_sat = r.p <= critical_pressure_psia ? Tsl(r.p) : critical_temperature_F;
    if (calc_error.flag != 0) {
        calc_error = before;
        return false;
    }
    const bool of_side = liquid ? t > 662 && t <= t_sat : t >= t_sat && r.p > boundary_pressure(t);
    if (!of_side) return false;
    // Below the critical pressure the sub-region's equation goes on through
    // the wet region (its loop between the saturated volumes), where a (v, T)
    // can meet h and s of wet steam with t near Tsl(p): only a state that
    // xpshv puts on this side is one.
    const double side_quality = liquid ? 0.0 : vapour_quality;
    bool plainly = false;
    if (r.p <= critical_pressure_psia) {
        saturation_found on_line;
        const double quality = xpshv(r.p, h, code_enthalpy, on_line);
        const bool wet = calc_error.flag != 0 || quality != side_quality;
        calc_error = before;
        if (wet) return false;
        // Whether the search at the pressure, given what xpshv found, would
        // pass over the saturated state without evaluating it, as it tests.
        if (r.p < critical_pressure_psia) {
            constexpr double saturation_match = 1e-9;
            double fitted = liquid ? on_line.liquid_fitted : on_line.vapour_fitted;
            double margin = liquid ? on_line.liquid_margin : on_line.vapour_margin;
            if (liquid ? on_line.liquid_known : on_line.vapour_known)
                plainly = !(std::fabs((h - (liquid ? on_line.liquid : on_line.vapour)) / h) <= saturation_match);
            else
                plainly = ((liquid ? on_line.liquid_fitted_known : on_line.vapour_fitted_known) ||
                           fitted_saturated_value(r.p, code_enthalpy, !liquid, fitted, margin)) &&
                          std::fabs(h - fitted) > margin + 2 * saturation_match * std::fabs(h);
        }
    }
    p_found = r.p;
    found.t_F = t;
    // The state itself, its pressure that of (v, t), evaluated: what the
    // driver's search at the pressure would give where its first trial
    // (through Vptx3's volume, within 1e-13 of the pressure) meets h. Next
    // to the critical point, where a pressure 1e-13 off moves h and s by
    // more than 1e-13 of themselves (the isotherms flatten), h and s at
    // Vptx3's volume are not those of this state: the search decides there.
    const double dh_dlnp = jhv / jpv * r.p, ds_dlnp = jsv / jpv * r.p;
    const bool pressure_rounding_harmless = std::fabs(dh_dlnp) <= std::fabs(h) && std::fabs(ds_dlnp) <= std::fabs(s);
    found.meets_enthalpy = pressure_rounding_harmless && std::fabs((h - r.h) / h) <= 1e-12;
    found.plainly_on_side = plainly || (r.p > critical_pressure_psia && clearly_of_side(liquid, t, t_sat));
    found.quality_pct = side_quality;
    found.v_ft3_per_lbm = v;
    found.t_sat_F = t_sat;
    return true;
}

// Whether the fitted saturated values at p_psia put h plainly on the side,
// as the quality routine tests them (the vapour first) and the search at a
// known pressure does before it evaluates the saturated state. Below the
// fits' reach only.
bool plainly_on_side(double h, bool liquid, double p_psia) {
    constexpr double saturation_match = 1e-9;
    double vapour = 0, vapour_margin = 0;
    if (!(p_psia < critical_pressure_psia) || !fitted_saturated_value(p_psia, code_enthalpy, true, vapour, vapour_margin))
        return false;
    const double apart = 2 * saturation_match * std::fabs(h);
    if (!liquid) return h > vapour + vapour_margin + apart;
    double liquid_value = 0, liquid_margin = 0;
    return !(h > vapour + vapour_margin) && fitted_saturated_value(p_psia, code_enthalpy, false, liquid_value, liquid_margin) &&
           h < liquid_value - liquid_margin - apart;
}

// One side of the line (liquid, or steam) by Newton steps on (p, t)
// together: the start where the fitted isenthalp and isentrope of the side
// cross (the fitted t(p, h) and t(p, s) agree, found by secant steps in ln p
// on the fits alone); each step's pressure part from the state's own volume,
// its temperature part from slopes of one more evaluation, kept from step to
// step while the residual falls fast and renewed when it does not.
// Sub-region 3 takes its own steps in (v, t) first. A liquid's start at
// first_ln_p is near (start_near) where it comes from the saturation line's
// point of entropy s; otherwise a pressure that says little. False, with the
// record as it was, where that does not end at a state of the side meeting
// h and s to 1e-12: PHSD or PHSW then take over.
bool side_by_newton(double h, double s, bool liquid, double first_ln_p, double& p_found, phs_found& found,
                    bool start_near = false) {
    constexpr double lowest_temperature_F = 32.018, highest_temperature_F = 1600.0;
    constexpr double newton_tolerance = 1e-12, enough_tolerance = 1e-10;
    constexpr int start_steps = 16, newton_steps = 12;
    const calc_error_record before = calc_error;
    const double quality = liquid ? 0.0 : vapour_quality;
    const fitted_starts::side_piece* enthalpy_table =
        liquid ? fitted_starts::liquid_enthalpy : fitted_starts::vapour_enthalpy;
    const fitted_starts::side_piece* entropy_table =
        liquid ? fitted_starts::liquid_entropy : fitted_starts::vapour_entropy;

    // (The bracket and the piece of p worked out once for both fits; the
    // last ln p's fitted saturation temperature and t(p, h) kept for the
    // start.)
    double gap_ln_p = std::nan(""), gap_t_sat = 0, gap_t_h = 0;
    auto gap = [&](double ln_p) {
        using namespace fitted_starts;
        const double p = std::exp(ln_p);
        const double t_sat = p < critical_pressure_psia ? evaluate(saturation_temperature_F[piece_of(p)], p)
                                                        : critical_temperature_F;
        const double t_low = liquid ? 32.018 : t_sat, t_high = liquid ? t_sat : 1600.0;
        const int piece = side_piece_of(p);
        gap_ln_p = ln_p;
        gap_t_sat = t_sat;
        gap_t_h = evaluate(enthalpy_table[piece], p, h, t_low, t_high).t_F;
        return gap_t_h - evaluate(entropy_table[piece], p, s, t_low, t_high).t_F;
    };
    const double ln_low = std::log(lowest_pressure_psia), ln_high = std::log(highest_pressure_psia);
    auto within = [&](double x) { return std::fmin(std::fmax(x, ln_low), ln_high); };
    double x0 = within(first_ln_p);
    double x1 = within(x0 + 0.1);
    if (x1 == x0) x1 = x0 - 0.1;
    // A liquid's h and s hardly tell pressures apart, so its fits cross at a
    // shallow angle: its start is the fitted t(p, s) at first_ln_p, and the
    // Newton steps find the pressure.
    double g0 = liquid ? 0 : gap(x0), g1 = liquid ? 0 : gap(x1);
    if (liquid) x1 = x0;
    // The fits are good to about 0.01 F, and so is the crossing: the secant
    // stops there.
    for (int step = 0; !liquid && step < start_steps && std::fabs(x1 - x0) > 1e-5 && std::fabs(g1) > 1e-3; ++step) {
        if (!(g1 != g0) || !std::isfinite(g1)) break;
        const double x2 = within(x1 - g1 * (x1 - x0) / (g1 - g0));
        x0 = x1;
        g0 = g1;
        x1 = x2;
        g1 = gap(x1);
    }
    if (!std::isfinite(x1) || !std::isfinite(g1)) return false;
    double p = std::exp(x1);
    const bool at_last_gap = !liquid && gap_ln_p == x1;
    double t = at_last_gap ? gap_t_h : fitted_temperature(liquid ? entropy_table : enthalpy_table, liquid, p, liquid ? s : h);
    // Where the fits cross on the wrong side of the line, the given pair
    // belongs to the other side or to wet steam: no Newton steps.
    {
        using namespace fitted_starts;
        const double t_sat = at_last_gap ? gap_t_sat
                             : p < critical_pressure_psia ? evaluate(saturation_temperature_F[piece_of(p)], p)
                                                          : critical_temperature_F;
        // (The liquid's fits cross where h and s hardly tell pressures apart:
        // the crossing says little about its side, so only steam is tested.)
        constexpr double side_margin_F = 2;
        if (!liquid && t < t_sat - side_margin_F) return false;
    }
    t = std::fmin(std::fmax(t, lowest_temperature_F), highest_temperature_F);
    // A liquid lies above its saturation pressure: a crossing that says less
    // than that starts there (sub-region 3's liquid has no value below it).
    // (Up to 540 F the saturation pressure is below 962 psia, and the start
    // at 1000 psia stands.)
    // From the line the fit's bracket already keeps t at or below the
    // saturation temperature of p (in sub-region 1, which has values a
    // little below the saturation pressure too).
    if (liquid && !(t <= 540 && p >= 1000 * 0.999) && !(start_near && t < 655)) {
        t = std::fmin(t, critical_temperature_F);
        p = std::exp(within(std::log(std::fmax(p, 1.02 * Psl(t)))));
        if (calc_error.flag != 0) {
            calc_error = before;
            return false;
        }
    }

    // Sub-region 3 has a way of its own. The liquid's start from 1000 psia
    // says little about its temperature (its fits cross at a shallow
    // angle): one within 40 F of 662 F may be a state above it, tried from
    // just above; the start from the line is off by a few F at most.
    // Where its steps head well above the critical temperature, the given
    // pair is not of the liquid (dense supercritical fluid): no steps in
    // (p, t) for it either.
    bool above_liquid = false;
    if (liquid ? t > (start_near ? 655 : 622) &&
                     subregion3_by_newton(h, s, true, std::fmax(p, 2500.0), std::fmax(t, 663.0), p_found, found, above_liquid,
                                          start_near && p >= 2500)
               : p > boundary_pressure(t) && subregion3_by_newton(h, s, false, p, t, p_found, found, above_liquid, false))
        return true;
    if (above_liquid) return false;

    // Newton steps in (p, t). The formulation's h and s come from one Gibbs
    // (or Helmholtz) function, so dh = T ds + v dp holds along any step: of
    // the Newton step, the pressure part is -(rh - T rs)/v, from the volume
    // of the state itself. The temperature part needs ds/dt = cp/T and
    // ds/dp = -dv/dt: in sub-regions 1 and 2 from the same pass over the
    // terms as v, h and s; elsewhere (and for cold water) from one more evaluation at a slightly higher (or lower)
    // temperature, kept from step to step while the residual falls fast:
    // errors in them slow the temperature alone, the pressure part stays a
    // full Newton step. The residuals are taken relative to h and s,
    // but not below 10 btu/lbm and 0.02 btu/(lbm R): near the triple point
    // both are close to 0, and their last digits there are rounding.
    const double h_scale = std::fmax(std::fabs(h), 10.0), s_scale = std::fmax(std::fabs(s), 0.02);
    // Below 28 btu/lbm and 0.055 btu/(lbm R), in water below about 60 F, the
    // rounding of h and s grows from 4e-12 of themselves towards 1e-10.
    const bool rounding_small = std::fabs(h) >= 28 && std::fabs(s) >= 0.055;
    double ds_dt = 0, ds_dp = 0, slopes_p = 0, slopes_t = 0, previous = 0, best = 0, best_p = 0, best_t = 0;
    double best_v = 0, best_h = 0;
    bool have_slopes = false, exact_slopes_kept = false;
    int without_progress = 0;
    for (int step = 0; step < newton_steps; ++step) {
        double vc = 0, hc = 0, sc = 0;
        clear_volume_cache();
        // The slopes are worked out with the values where the state is in
        // sub-regions 1 or 2, unless the kept ones come from a state within
        // 1e-7 already (the liquid; 1e-5 for steam): steps with them land in
        // the rounding within one or two (the slopes' error slows only the
        // last digits), and need them no closer. Not for cold
        // water, whose rounding decides where its steps end: it keeps the
        // steps it had. (Steam kept to 1e-7 like the liquid costs 3 % more
        // in sub-region 2; the liquid to 1e-5 lands its hot states in a
        // rounding a little farther from the given h and s.)
        gibbs_state_slopes at;
        const double slopes_kept_within = liquid ? 1e-7 : 1e-5;
        const bool exact_slopes = rounding_small && !(have_slopes && previous <= slopes_kept_within) &&
                                  gibbs_side_with_slopes(p, t, quality, at) == gibbs_side::found;
        if (exact_slopes) {
            vc = at.v_ft3_per_lbm;
            hc = at.h_btu_per_lbm;
            sc = at.s_btu_per_lbm_R;
        } else if (calc_error.flag == 0) {
            properties_from_ptx(p, t, quality, &vc, &hc, &sc);
        }
        if (calc_error.flag != 0) break;
        const double rh = hc - h, rs = sc - s;
        const double size = std::fmax(std::fabs(rh) / h_scale, std::fabs(rs) / s_scale);
        if (!std::isfinite(size)) break;
        if (step == 0 || size < best) {
            best = size;
            best_p = p;
            best_t = t;
            best_v = vc;
            best_h = hc;
            without_progress = 0;
        } else if (++without_progress == 3) {
            // Near 1e-12 the steps only stir the rounding: three in a row
            // without gain end them.
            break;
        }
        // Steam's rounding is below 5e-13 as a rule: where a step
        // from a state beyond 1e-7 lands between 5e-13 and 1e-12, that is
        // the step's own second-order error, which one more step takes out
        // (the steps with finite-difference slopes, slower, took it out on
        // the way).
        if (size <= newton_tolerance &&
            !(!liquid && exact_slopes_kept && previous > 1e-7 && size > 5e-13))
            break;
        // The kept slopes are renewed where the residual falls slowly, or
        // the state has moved far from theirs (the first step from the start).
        // Within 1e-11 a slow fall is the rounding of h and s (hot liquid,
        // cold water), which new slopes do not help.
        if (have_slopes && ((size > 0.03 * previous && size > 1e-11) || std::fabs(p - slopes_p) > 0.05 * p ||
                            std::fabs(t - slopes_t) > 0.5))
            have_slopes = false;
        previous = size;
        const double t_R = t + absolute_offset_R;
        const double dp = -(rh - t_R * rs) / (vc * btu_per_psia_ft3);
        if (liquid && step == 0 && !(start_near && std::fabs(dp) < 0.03 * p)) {
            // The liquid's start is far off in pressure (h and s hardly tell
            // pressures apart; from the line, hot liquid far above it, whose
            // volume there overstates its volume along the isentrope) but its
            // volume gives the pressure step all the
            // same: the slopes are taken after it, where the fitted t(p, s)
            // of the new pressure starts the temperature (unless that is at
            // the critical temperature, where the fit ends: dense fluid
            // beyond it takes the full step from here).
            const double p_next = within_pressure_range(std::fmax(p + dp, 0.02 * p));
            const double t_next = fitted_temperature(entropy_table, true, p_next, s);
            if (t_next >= lowest_temperature_F && t_next < critical_temperature_F - 1) {
                p = p_next;
                t = t_next;
                continue;
            }
        }
        exact_slopes_kept = exact_slopes || (exact_slopes_kept && have_slopes);
        if (exact_slopes) {
            // In sub-regions 1 and 2 the same pass gave the exact slopes:
            // ds/dt = cp/T, ds/dp = -(dv/dt)_p, and the steps converge
            // quadratically.
            ds_dt = at.cp_btu_per_lbm_R / t_R;
            ds_dp = -at.dv_dT_ft3_per_lbm_R * btu_per_psia_ft3;
            have_slopes = true;
            slopes_p = p;
            slopes_t = t;
        } else if (!have_slopes) {
            // Towards the side's own sub-region: the liquid stays below
            // 662 F, steam of sub-region 3 stays below the boundary line.
            double dt = t_R * 1e-6;
            if (t + dt > highest_temperature_F || (liquid ? t <= 662 && t + dt > 662 : p > boundary_pressure(t)))
                dt = -dt;
            double v_next = 0, s_next = 0;
            clear_volume_cache();
            properties_from_ptx(p, t + dt, quality, &v_next, nullptr, &s_next);
            if (calc_error.flag != 0) break;
            ds_dt = (s_next - sc) / dt;
            ds_dp = -(v_next - vc) / dt * btu_per_psia_ft3;
            have_slopes = true;
            slopes_p = p;
            slopes_t = t;
        }
        const double dt = (-rs - ds_dp * dp) / ds_dt;
        if (!std::isfinite(dt) || !std::isfinite(dp)) break;
        // Steps far beyond what the start can be off are cut back. The
        // liquid's h and s follow p nearly linearly, so its step from the
        // start at 1000 psia lands close even at a few psia: it may go to a
        // fiftieth of p at once.
        t = std::fmin(std::fmax(t + std::fmax(std::fmin(dt, 100.0), -100.0), lowest_temperature_F),
                      highest_temperature_F);
        // Steam's steps are held to a factor e^2 in p (steps in ln p), the
        // small ones near the end taken in p itself.
        const double ratio = dp / p;
        p = liquid || std::fabs(ratio) < 0.01 ? std::fmax(p + dp, 0.02 * p)
                                              : p * std::exp(std::fmax(std::fmin(ratio, 2.0), -2.0));
        p = within_pressure_range(p);
    }
    // Met to 1e-12, or to 1e-10 where rounding keeps the steps from doing better.
    if (best <= enough_tolerance) {
        // A state of the side, as xpshv will find it: steam above the
        // saturation line (or the critical temperature), liquid below.
        const double t_sat = best_p <= critical_pressure_psia ? Tsl(best_p) : critical_temperature_F;
        if (calc_error.flag == 0 && (liquid ? best_t <= t_sat : best_t >= t_sat)) {
            p_found = best_p;
            found.t_F = best_t;
            // The search's own test of its first trial is 1e-12; between
            // that and 1e-10, in the liquid's rounding, it would move t to
            // meet h closer at the cost of s. (Steam's rounding in sub-region
            // 2 is better met by the search.)
            found.meets_enthalpy = std::fabs((h - best_h) / h) <= (liquid ? 1e-10 : 1e-12);
            found.plainly_on_side =
                found.meets_enthalpy && (clearly_of_side(liquid, best_t, t_sat) || plainly_on_side(h, liquid, best_p));
            found.quality_pct = quality;
            found.v_ft3_per_lbm = best_v;
            found.t_sat_F = t_sat;
            return true;
        }
    }
    calc_error = before;
    return false;
}
}  // namespace

namespace {
// The one-quality crossing from the points of the saturation line: the gap
// (h - hf)/hfg - (s - sf)/sfg at the table's pressures (its liquid and
// vapour points share them) changes sign between two of them, below
// ln_p_below; a cubic through four neighbours places the crossing in ln p
// and gives its slope there. False where the gap has one sign at both
// ends of the table below ln_p_below.
bool table_crossing(double h, double s, double ln_p_below, double& ln_p, double& slope) {
    using namespace fitted_starts;
    auto gap = [&](int k) {
        const line_point& f = liquid_line[k];
        const line_point& g = vapour_line[k];
        return (h - f.h) / (g.h - f.h) - (s - f.s) / (g.s - f.s);
    };
    int high = line_point_count - 1;
    while (high > 0 && liquid_line[high].ln_p > ln_p_below) --high;
    int low = 0;
    const double g_low = gap(low), g_high = gap(high);
    if (!(g_low * g_high < 0)) return false;
    while (high - low > 1) {
        const int middle = (low + high) / 2;
        ((gap(middle) > 0) == (g_low > 0) ? low : high) = middle;
    }
    // Four neighbours around the two (fewer at the ends of the table): a
    // cubic in Newton's form through them.
    const int first = std::max(0, std::min(low - 1, line_point_count - 4));
    double xs[4], ys[4];
    for (int j = 0; j < 4; ++j) {
        xs[j] = liquid_line[first + j].ln_p;
        ys[j] = gap(first + j);
    }
    // Divided differences: c[j] = y[x0..xj].
    double c[4] = {ys[0], ys[1], ys[2], ys[3]};
    for (int order = 1; order < 4; ++order)
        for (int j = 3; j >= order; --j) c[j] = (c[j] - c[j - 1]) / (xs[j] - xs[j - order]);
    auto cubic = [&](double x, double& derivative) {
        double value = c[3], d = 0;
        for (int j = 2; j >= 0; --j) {
            d = d * (x - xs[j]) + value;
            value = value * (x - xs[j]) + c[j];
        }
        derivative = d;
        return value;
    };
    const double a = liquid_line[low].ln_p, b = liquid_line[low + 1].ln_p;
    const double ya = gap(low), yb = gap(low + 1);
    double x = a - ya * (b - a) / (yb - ya), derivative = 0;
    for (int step = 0; step < 3; ++step) {
        const double value = cubic(x, derivative);
        x -= value / derivative;
    }
    if (!(x >= a && x <= b)) return false;
    cubic(x, derivative);
    ln_p = x;
    slope = derivative;
    return std::isfinite(slope) && slope != 0;
}

// Wet steam: the pressure where the given h and s lie at one quality between
// the saturated liquid and vapour, (h - hf)(sg - sf) = (s - sf)(hg - hf).
// A start from the points of the line (table_crossing), or where they do
// not bracket it from the fitted saturated values (Illinois steps in ln p on
// the fits alone), then secant steps in ln p on the exact saturated values
// until s comes back to 1e-12. False, with the record as it was, where that
// does not end at a quality within 0..100 %, or above the fits' reach (near
// the critical point): PHSW then takes over.
bool wet_by_secant(double h, double s, double ln_p_below, double& p_found) {
    const calc_error_record before = calc_error;
    // Relative to the vapour-liquid differences, so that the residual reads as
    // a difference of qualities.
    auto fitted_gap = [&](double ln_p, double& value) {
        const double p = std::exp(ln_p);
        double hf = 0, hg = 0, sf = 0, sg = 0, margin = 0;
        if (!fitted_saturated_value(p, code_enthalpy, false, hf, margin) ||
            !fitted_saturated_value(p, code_enthalpy, true, hg, margin) ||
            !fitted_saturated_value(p, code_entropy, false, sf, margin) ||
            !fitted_saturated_value(p, code_entropy, true, sg, margin))
            return false;
        value = (h - hf) / (hg - hf) - (s - sf) / (sg - sf);
        return true;
    };
    // The driver takes the quality from h, so s comes back off by the gap
    // times sfg: `off` is that relative to s.
    auto exact_gap = [&](double ln_p, double& value, double& off) {
        const double p = std::exp(ln_p);
        const double t = Tsl(p);
        double hf = 0, hg = 0, sf = 0, sg = 0;
        properties_from_ptx(p, t, 0, nullptr, &hf, &sf);
        properties_from_ptx(p, t, vapour_quality, nullptr, &hg, &sg);
        if (calc_error.flag != 0) return false;
        value = (h - hf) / (hg - hf) - (s - sf) / (sg - sf);
        off = std::fabs(value) * (sg - sf) / std::fabs(s);
        return std::isfinite(value) && std::isfinite(off);
    };
    const double ln_low = std::log(lowest_pressure_psia);
    const double ln_high = std::log(fitted_starts::saturated_fit_limit_psia * 0.999);
    // Below ln_p_below where that brackets the gap's sign change: at low
    // qualities the gap changes sign again above the line's entropy, where
    // the quality would be below 0.
    double crossing = 0, crossing_slope = 0;
    const bool from_table = table_crossing(h, s, ln_p_below, crossing, crossing_slope);
    if (!from_table) {
        double a = ln_low, b = std::fmin(ln_p_below, ln_high), fa = 0, fb = 0;
        if (!fitted_gap(a, fa) || !fitted_gap(b, fb)) return false;
        if (!(fa * fb < 0)) {
            b = ln_high;
            if (!fitted_gap(b, fb) || !(fa * fb < 0)) return false;
        }
        illinois_bracket bracket{a, fa, b, fb};
        for (int step = 0; step < 30 && bracket.b - bracket.a > 1e-5; ++step) {
            const double m = bracket.secant();
            double fm = 0;
            if (!fitted_gap(m, fm)) return false;
            bracket.take(m, fm);
        }
        crossing = (bracket.a + bracket.b) / 2;
    }
    // The secant's first slope is the fits' own (they follow the line's
    // shape far better than its values), so the exact values are worked out
    // at the crossing alone before the first step. Steps until s comes back
    // to 1e-12, the best trial kept.
    constexpr double closeness = 1e-12;
    double x1 = crossing, x0 = x1 + 1e-4, g0 = 0, g1 = 0, off = 0;
    double fitted_at_x1 = 0, fitted_at_x0 = 0;
    bool met = false;
    if ((from_table || (fitted_gap(x1, fitted_at_x1) && fitted_gap(x0, fitted_at_x0))) && exact_gap(x1, g1, off)) {
        g0 = g1 + (from_table ? crossing_slope * (x0 - x1) : fitted_at_x0 - fitted_at_x1);
        double best_x = x1, best_off = off;
        for (int step = 0; step < 10 && best_off > closeness; ++step) {
            if (g1 == g0) break;
            const double x2 = x1 - g1 * (x1 - x0) / (g1 - g0);
            if (!std::isfinite(x2) || !(x2 >= ln_low && x2 <= ln_high)) break;
            x0 = x1;
            g0 = g1;
            x1 = x2;
            if (!exact_gap(x1, g1, off)) break;
            if (off < best_off) {
                best_x = x1;
                best_off = off;
            }
        }
        met = best_off <= closeness;
        x1 = best_x;
    }
    if (met && calc_error.flag == 0) {
        // A quality strictly between the sides, as xpshv will find it.
        const double p = std::exp(x1);
        const double t = Tsl(p);
        double hf = 0, hg = 0;
        properties_from_ptx(p, t, 0, nullptr, &hf, nullptr);
        properties_from_ptx(p, t, vapour_quality, nullptr, &hg, nullptr);
        if (calc_error.flag == 0 && h > hf && h < hg) {
            p_found = p;
            return true;
        }
    }
    calc_error = before;
    return false;
}

// The chord of the saturation line at entropy s, between the two points of
// the table around it, and the logarithm of the higher of their pressures;
// false where s lies beyond the table. Each side's s is monotonic in p.
bool line_chord(const fitted_starts::line_point* line, double s, double& h_chord, double& ln_p_higher,
                double& ln_p_chord) {
    const int last = fitted_starts::line_point_count - 1;
    const bool rising = line[last].s > line[0].s;
    if (!(rising ? s >= line[0].s && s <= line[last].s : s <= line[0].s && s >= line[last].s)) return false;
    int low = 0, high = last;  // s lies between the points low and high
    while (high - low > 1) {
        const int middle = (low + high) / 2;
        ((line[middle].s < s) == rising ? low : high) = middle;
    }
    const fitted_starts::line_point& a = line[low];
    const fitted_starts::line_point& b = line[high];
    const double along = (s - a.s) / (b.s - a.s);
    h_chord = a.h + along * (b.h - a.h);
    ln_p_higher = b.ln_p;
    ln_p_chord = a.ln_p + along * (b.ln_p - a.ln_p);
    return std::isfinite(h_chord);
}

// Wet steam lies below the saturation line of the h-s plane (along an
// isentrope h rises with pressure, and the line bounds the wet region);
// between the entropies the two sides reach below 3050 psia, the chord
// between the liquid and the vapour of that pressure bounds it from below.
// Wet steam with entropy s also lies below the pressure where the line has
// that entropy: ln_p_below is a pressure at or above it (the upper end of
// the wet crossing's bracket).
bool plainly_wet(double h, double s, double& ln_p_below, double& liquid_ln_p) {
    using namespace fitted_starts;
    // Rounding of the table's values.
    const double rounding = 1e-9 * std::fabs(h) + 1e-9;
    double h_chord = 0;
    double ln_p_chord = 0;
    if (line_chord(liquid_line, s, h_chord, ln_p_below, ln_p_chord)) {
        if (h < h_chord - liquid_line_below_chord - rounding) return true;
        // Liquid with entropy s lies above the line's point of that entropy
        // by its enthalpy over its volume (dh = v dp along an isentrope).
        const double p_line = std::exp(ln_p_chord);
        double v_line = 0.01602, margin = 0;
        if (!fitted_saturated_value(p_line, code_volume, false, v_line, margin)) v_line = 0.01602;
        liquid_ln_p = std::log(p_line + std::fmax(h - h_chord, 0.0) / (v_line * btu_per_psia_ft3));
        return false;
    }
    if (line_chord(vapour_line, s, h_chord, ln_p_below, ln_p_chord)) return h < h_chord - vapour_line_below_chord - rounding;
    const line_point& liquid_top = liquid_line[line_point_count - 1];
    const line_point& vapour_top = vapour_line[line_point_count - 1];
    ln_p_below = liquid_top.ln_p;
    if (!(s > liquid_top.s && s < vapour_top.s)) return false;
    // There the lines rise from the liquid of 3050 psia to the critical point
    // faster than the chord to the vapour of 3050 psia (whose slope is the
    // saturation temperature, hfg = T sfg), and fall to that vapour more
    // slowly: the chord lies below the wet region's top.
    h_chord = liquid_top.h + (s - liquid_top.s) * (vapour_top.h - liquid_top.h) / (vapour_top.s - liquid_top.s);
    return h < h_chord - rounding;
}
}  // namespace

double phs(double h, double s) {
    phs_found found;
    return phs(h, s, found);
}

double phs(double h, double s, phs_found& found) {
    found = phs_found{};
    if (calc_error.flag != 0) return 0;
    if (h > saturated_vapour_enthalpy(s) && h > superheat_enthalpy_floor) {
        double p_psia = 0;
        // PHSD's own first trial as the start of the crossing.
        const double first_ln_p = std::log(superheated_start_pressure(h)) + 21738.0 * (1.9 - s) / (h + 750.0);
        if (side_by_newton(h, s, false, first_ln_p, p_psia, found)) return p_psia;
        p_psia = PHSD(h, s);
        if (calc_error.flag == 0) return p_psia;
        // A few degrees of superheat at low pressure can send PHSD's first
        // trial into the wet region, where no steam has that enthalpy: the
        // isentrope walk of PHSW reaches such states too.
        const char* routine = calc_error.routine;
        reset_calc_error();
        calc_error.routine = routine;
    }
    // Wet steam lies below the saturated-liquid line of the h-s plane (along
    // an isentrope h rises with pressure): it goes to PHSW at once.
    double p_psia = 0;
    double ln_p_below = 0, liquid_ln_p = std::nan("");
    if (plainly_wet(h, s, ln_p_below, liquid_ln_p)) return wet_by_secant(h, s, ln_p_below, p_psia) ? p_psia : PHSW(h, s);
    // Compressed liquid and dense supercritical fluid on the liquid side,
    // from the line's point of the entropy where s has one, else from the
    // middle of the pressures in ln p.
    const bool near = std::isfinite(liquid_ln_p);
    if (side_by_newton(h, s, true, near ? liquid_ln_p : std::log(1000.0), p_psia, found, near)) return p_psia;
    // Steam just above the line that the fitted saturated-vapour line h(s)
    // places below it (near the critical point).
    const double first_ln_p = std::log(superheated_start_pressure(h)) + 21738.0 * (1.9 - s) / (h + 750.0);
    if (side_by_newton(h, s, false, first_ln_p, p_psia, found)) return p_psia;
    if (wet_by_secant(h, s, std::log(highest_pressure_psia), p_psia)) return p_psia;
    return PHSW(h, s);
}

double PHSD(double h, double s) {
    constexpr double first_reference_entropy = 1.9;
    constexpr double exponent_offset = 750.0;
    constexpr double exponent_factor = 21738.0;
    constexpr double tolerance = 0.00001;

    if (calc_error.flag != 0) return 0;
    // The entropy of steam with enthalpy h at p, relative to s.
    double t_F = 0;
    auto entropy_residual = [&](double p_psia) {
        t_F = TPSHVX(p_psia, h, vapour_quality, code_enthalpy, known_pressure);
        return (property_from_ptx(p_psia, t_F, vapour_quality, code_entropy) - s) / s;
    };
    double p_psia = superheated_start_pressure(h);
    double entropy_error = first_reference_entropy - s;
    for (int pass = 1; pass <= iteration_limit; ++pass) {
        // Kept within the range of sub-region 2: a first step from a dense
        // supercritical state can land above 6000 psia.
        p_psia = within_pressure_range(
            p_psia * std::exp(exponent_factor * entropy_error / (h + exponent_offset)));
        const double r = entropy_residual(p_psia);
        entropy_error = r * s;
        if (calc_error.flag != 0) return 0;
        if (std::fabs(r) < tolerance) {
            double p_polished = p_psia;
            if (polished_single_phase(h, s, p_polished, t_F, vapour_quality)) return p_polished;
            // Else along the isenthalp, each trial a TPSHVX search.
            const double p_neighbour = within_pressure_range(p_psia * (1 + 1e-6));
            const calc_error_record before = calc_error;
            const double r_neighbour = entropy_residual(p_neighbour);
            if (calc_error.flag != 0) {
                calc_error = before;
                return p_psia;
            }
            return polished_pressure(p_neighbour, r_neighbour, p_psia, r, entropy_residual);
        }
    }
    report_no_convergence();
    return 0;
}

double PHSW(double h, double s) {
    constexpr double reference_entropy = 1.5;
    constexpr double first_t = 750.0;
    constexpr double t_settled = 10.0;
    // Not the critical pressure itself: there TPSHVX would look for wet steam
    // above 680 F just beyond the end of its temperature bracket.
    constexpr double first_trial_cap_psia = 3200.0;
    constexpr double unsettled_start_psia = 3208.23474;
    constexpr double second_trial_quality = 25.0;
    constexpr double tolerance = 0.00005;

    if (calc_error.flag != 0) return 0;

    double t = first_t;
    double x = 0;
    bool settled = false;
    for (int pass = 1; pass <= iteration_limit && !settled; ++pass) {
        x = h + t * (reference_entropy - s);
        double t_next = wet_start_t(x);
        settled = std::fabs(t_next - t) < t_settled;
        t = t_next;
    }
    // Low-entropy liquid makes the fit run away (t grows without bound):
    // such states start from the critical pressure, which the cap then
    // brings to 3200 psia like every other first trial.
    double p1 = settled ? wet_start_pressure(x) : unsettled_start_psia;
    if (!(p1 <= first_trial_cap_psia)) p1 = first_trial_cap_psia;

    double x1 = 0;
    double h1 = enthalpy_on_isentrope(p1, s, x1);
    if (calc_error.flag != 0) return 0;
    double p2 = x1 > second_trial_quality ? 0.95 * p1 : 0.75 * p1;
    double x2 = 0;
    double h2 = enthalpy_on_isentrope(p2, s, x2);
    if (calc_error.flag != 0) return 0;

    auto enthalpy_residual = [&](double p_psia) {
        double quality_pct = 0;
        return (enthalpy_on_isentrope(p_psia, s, quality_pct) - h) / h;
    };
    for (int pass = 1; pass <= iteration_limit; ++pass) {
        // Secant step in ln P; with equal enthalpies (both trials at one
        // bound) there is no secant, so step halfway in ln P instead.
        double exponent = (h - h1) / (h2 - h1);
        double p3 = std::isfinite(exponent) ? p1 * std::pow(p2 / p1, exponent) : std::sqrt(p1 * p2);
        p3 = within_pressure_range(p3);
        double x3 = 0, t3 = 0;
        double h3 = enthalpy_on_isentrope(p3, s, x3, t3);
        // From here on every inner result would be 0 and the secant void.
        if (calc_error.flag != 0) return 0;
        p1 = p2;
        h1 = h2;
        p2 = p3;
        h2 = h3;
        if (std::fabs((h - h3) / h) < tolerance) {
            // Wet steam, where P alone is unknown and the isentrope's
            // enthalpy is cheap (T is Tsl's), and whatever the Newton steps
            // cannot pin: secant steps along the isentrope.
            double p_polished = p3;
            if (!(x3 > 0 && x3 < vapour_quality) && polished_single_phase(h, s, p_polished, t3, x3))
                return p_polished;
            return polished_pressure(p1, (h1 - h) / h, p3, (h3 - h) / h, enthalpy_residual);
        }
    }
    report_no_convergence();
    return 0;
}

}  // namespace engine
