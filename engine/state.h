// Entropy, enthalpy or volume of a state given by pressure, temperature and
// quality: chooses the sub-region of each side and mixes them by quality.
#pragma once

#include "engine/constants.h"
#include "engine/gibbs_slopes.h"

namespace engine {

// x_percent 0 (all liquid) .. 100 (all vapour); code 1 s, 2 h, 3 v.
// Sets no message of its own; the sub-region routines report.
double property_from_ptx(double p_psia, double t_F, double x_percent,
                         property_code code);

// The same, with sub-region 3's terms in t alone as a search has worked them
// out already for t_F (or not yet: then on first use, as above).
class subregion3_temperature_once;
double property_from_ptx(double p_psia, double t_F, double x_percent, property_code code,
                         const subregion3_temperature_once& temperature);

// Volume, enthalpy and entropy of one state, in that order, each exactly as
// property_from_ptx gives it (the same calls, flag tests and results), with
// each side's sub-region terms evaluated once for the three. A null pointer
// skips that property.
void properties_from_ptx(double p_psia, double t_F, double x_percent,
                         double* v_ft3_per_lbm, double* h_btu_per_lbm, double* s_btu_per_lbm_R);

// Sub-region 3's terms at (v, t) on one side (x_percent 0 the liquid, else
// the vapour), worked out by a search whose root they are: the next
// evaluation of that side at this volume and temperature takes them as its
// own (the same numbers it would work out).
struct subregion3_terms;
void keep_subregion3_terms(double x_percent, double v_ft3_per_lbm, double t_F, const subregion3_terms& terms);

// One side of a state (x_percent 0 the liquid, 100 the vapour) where it lies
// in sub-region 1 (the liquid up to 662 F) or 2 (the vapour up to the
// boundary line): v, h and s as properties_from_ptx gives them, with their
// temperature derivatives at constant pressure, from one pass over the
// terms (which are kept for a completion of the same state). elsewhere,
// with nothing done, for any other side or sub-region; failed, with the
// sub-region's message, where it has no value.
enum class gibbs_side { elsewhere, failed, found };
gibbs_side gibbs_side_with_slopes(double p_psia, double t_F, double x_percent, gibbs_state_slopes& out);
// The liquid in sub-region 1 (up to 662 F) alike, with (dv/dp)_T in place of
// cp, for a search in pressure at a known temperature.
gibbs_side liquid_with_pressure_slopes(double p_psia, double t_F, gibbs_state_slopes& out);
// (d2v/dT2)_p of the side gibbs_side_with_slopes has just found at the same
// p, t and x, from its kept terms; NaN for any other state.
double gibbs_side_volume_curvature(double p_psia, double t_F, double x_percent);

// A search that ends with the v, h and s of its state in hand, without
// evaluating them there (found by first order from its last trial, or that
// trial's own), hands them over to the completion that follows: the state
// (p, t, x) and the three values. Only the next complete_properties takes
// them, and only for that very state; property_from_ptx and
// properties_from_ptx never do.
void hand_over_state(double p_psia, double t_F, double x_percent, double v_ft3_per_lbm, double h_btu_per_lbm,
                     double s_btu_per_lbm_R);
void forget_handed_over_state();

// The completion of a state a search has just found: the values handed over
// for it where p, t and x are those handed over, else properties_from_ptx.
// Either way nothing stays handed over.
void complete_properties(double p_psia, double t_F, double x_percent, double* v_ft3_per_lbm,
                         double* h_btu_per_lbm, double* s_btu_per_lbm_R);

}  // namespace engine
