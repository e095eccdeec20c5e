// Entropy, enthalpy or volume of a state given by pressure, temperature and
// quality: chooses the sub-region of each side and mixes them by quality.
#pragma once

#include "engine/constants.h"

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

}  // namespace engine
