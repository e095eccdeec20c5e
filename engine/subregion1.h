// Sub-region 1 (compressed water) of the 1967 IFC formulation: s, h or v from p and t.
#pragma once

#include "engine/constants.h"
#include "engine/gibbs_slopes.h"

namespace engine {

// code 1: entropy btu/(lbm R), 2: enthalpy btu/lbm, 3: volume ft3/lbm.
// Message 6 for p outside 0.08865..6000 psia, 7 for t outside 32.018..682 F
// (or a hot state far below saturation, where the formulation has no value).
double SHVpt1(double p_psia, double t_F, property_code code);

// The terms that entropy, enthalpy and volume share at one p and t, so that
// the three properties of one state are evaluated from one set of them.
// SHVpt1 is subregion1_prepare followed by subregion1_property.
struct subregion1_terms {
    double beta, theta, theta2, Y, dY, Z, Zm, d9, d10;
    double theta10, theta11, theta17, theta18, theta19, theta20;
    double D7, D8, D10, beta2, beta3, beta4, Q, R;
};

// SHVpt1's range tests and shared terms: false, with message 6 or 7 set,
// where SHVpt1 fails whatever the property. The caller tests the flag first.
bool subregion1_prepare(double p_psia, double t_F, subregion1_terms& terms);

// One property from prepared terms; message 7 and 0 for a non-finite result.
double subregion1_property(const subregion1_terms& terms, double t_F, property_code code);

// Volume, enthalpy and entropy, in that order, each as subregion1_property
// gives it; once the record holds a failure the rest are 0. A null pointer
// skips that property.
void subregion1_properties(const subregion1_terms& terms, double t_F, double* v_ft3_per_lbm,
                           double* h_btu_per_lbm, double* s_btu_per_lbm_R);

// Volume, enthalpy and entropy as subregion1_properties gives them, with the
// exact temperature derivatives of the volume's and the enthalpy's
// expressions at constant pressure (cp; (ds/dT)_p is cp/T), in one pass
// over the terms. False, with message 7, where one of them is not finite.
bool subregion1_properties_with_slopes(const subregion1_terms& terms, double t_F, gibbs_state_slopes& out);

// Bounds of the volume's second derivatives over sub-region 1, for the
// terms of second order of a step in pressure: |d2v/dp2| <= curvature
// (dv/dp)^2 / v and |d2v/dT dp| <= cross curvature times |dv/dp| (both
// largest next to the line at 662 F, 13.6 and 0.064 per R on a grid of
// 700 x 200 states; here with a margin of two or more).
inline constexpr double subregion1_volume_curvature = 30;
inline constexpr double subregion1_volume_cross_curvature_per_R = 0.15;

// The same with (dv/dp) at constant temperature, the exact derivative of the
// volume's expression by pressure, in place of cp (NaN): what a Newton step
// in p needs ((dh/dp)_T = v - T (dv/dT)_p, (ds/dp)_T = -(dv/dT)_p). False,
// with message 7, where one of them is not finite.
bool subregion1_properties_with_pressure_slopes(const subregion1_terms& terms, double t_F, gibbs_state_slopes& out);
// (d2v/dT2)_p from prepared terms, the second derivative of the volume's
// expression (ft3/(lbm R^2)).
double subregion1_volume_temperature_curvature(const subregion1_terms& terms);

}  // namespace engine
