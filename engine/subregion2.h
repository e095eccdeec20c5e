// Sub-region 2 (superheated steam) of the 1967 IFC formulation: s, h or v from p and t.
#pragma once

#include "engine/constants.h"
#include "engine/gibbs_slopes.h"

namespace engine {

// code 1: entropy btu/(lbm R), 2: enthalpy btu/lbm, 3: volume ft3/lbm.
// Message 8 for p outside 0.08865..6000 psia, 9 for t outside -200..1600 F.
double SHVpt2(double p_psia, double t_F, property_code code);

// The terms that entropy, enthalpy and volume share at one p and t (powers
// of X and beta, the term 6..8 denominators, the boundary terms), so that the
// three properties of one state are evaluated from one set of them.
// SHVpt2 is subregion2_prepare followed by subregion2_property.
struct subregion2_terms {
    double beta, theta;
    double Xp[55];  // X^0 .. X^54
    double bp[8];   // beta^0 .. beta^7
    double D[9], G[9];  // terms 6..8
    double J, Rr;
    double ln_theta, ln_beta;  // the entropy's logarithms
};

// SHVpt2's range tests and shared terms: false, with message 8 or 9 set,
// where SHVpt2 fails whatever the property. The caller tests the flag first.
bool subregion2_prepare(double p_psia, double t_F, subregion2_terms& terms);

// One property from prepared terms; message 9 and 0 for a non-finite result.
double subregion2_property(const subregion2_terms& terms, double t_F, property_code code);

// Volume, enthalpy and entropy, in that order, each as subregion2_property
// gives it; once the record holds a failure the rest are 0. A null pointer
// skips that property.
void subregion2_properties(const subregion2_terms& terms, double t_F, double* v_ft3_per_lbm,
                           double* h_btu_per_lbm, double* s_btu_per_lbm_R);

// The same with the exact temperature derivatives of the volume's and the
// enthalpy's expressions at constant pressure, in one pass over the terms
// False, with message 9, where one
// of them is not finite.
bool subregion2_properties_with_slopes(const subregion2_terms& terms, double t_F, gibbs_state_slopes& out);

// (d2v/dT2)_p from prepared terms, the second derivative of the volume's
// expression (ft3/(lbm R^2)).
double subregion2_volume_temperature_curvature(const subregion2_terms& terms);

}  // namespace engine
