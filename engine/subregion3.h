// Sub-region 3 (near-critical states) of the 1967 IFC formulation: s, h or p
// from v and t, and its inverse, v from p and t by a secant iteration.
#pragma once

#include <cstdint>

#include "engine/constants.h"

namespace engine {

// code 1: entropy btu/(lbm R), 2: enthalpy btu/lbm, 3: pressure psia.
// Message 10 for v outside 0.0207..0.143 ft3/lbm, 11 for t outside 636..1124.45 F.
double SHPvt3(double v_ft3_per_lbm, double t_F, subregion3_code code);

// SHPvt3 in parts, so that a state's enthalpy and entropy share one
// evaluation and Vptx3 takes the terms in t alone once per iteration.
struct subregion3_temperature_terms {
    double theta, tau, tau2, tau3, y, ln_theta, theta_m23;
    double g, dg;             // sum Gj theta^-j and sum j Gj theta^-(j+1)
    double h_sum, dh_sum;     // sum Hk tau^k and its theta-derivative
    double y2, y3, y4, y31, y32;  // powers of y for the correction (0 when not asked for)
};
// No range test: SHPvt3's tests come with the volume.
void subregion3_temperature(double t_F, bool with_correction,
                            subregion3_temperature_terms& terms);
// SHPvt3(v, t, 3) from terms prepared for t with the correction: range
// tests (messages 10, 11) and the pressure. The caller tests the flag first.
double subregion3_pressure(const subregion3_temperature_terms& terms, double v_ft3_per_lbm,
                           double t_F);
// The same with its slope (dp/dv)_T in psia per ft3/lbm, worked out in the
// same pass; the pressure has the same bits as subregion3_pressure's.
double subregion3_pressure(const subregion3_temperature_terms& terms, double v_ft3_per_lbm,
                           double t_F, double& dp_dv);
// The terms in t alone that the pressure takes, with the correction's
// powers (ln theta and the sums in tau alone 0): the same numbers as
// subregion3_temperature's for the pressure, without its logarithm.
void subregion3_pressure_temperature(double t_F, subregion3_temperature_terms& terms);
// SHPvt3(v, t, 3) with its slope (dp/dt)_v in psia per F, for steps in t at
// a known volume; the pressure has the same bits as subregion3_pressure's.
double subregion3_pressure_by_temperature(const subregion3_temperature_terms& terms, double v_ft3_per_lbm,
                                          double t_F, double& dp_dt);

// The terms in t alone for one temperature, worked out on first use (with
// the correction's powers) and then shared, within one evaluation of a
// state, by the Vptx3 iterations and SHPvt3's enthalpy and entropy at that t.
class subregion3_temperature_once {
public:
    explicit subregion3_temperature_once(double t_F) : t_F_(t_F) {}
    const subregion3_temperature_terms& terms() {
        if (!ready_) {
            subregion3_temperature(t_F_, true, terms_);
            ready_ = true;
        }
        return terms_;
    }

private:
    double t_F_;
    bool ready_ = false;
    subregion3_temperature_terms terms_;
};

// The Helmholtz function and its two derivatives at one v and t.
struct subregion3_terms {
    double chi, theta, psi, psi_theta, psi_chi;
};
// SHPvt3's range tests (false, with message 10 or 11 set) and the derivatives,
// with the terms in t alone from `temperature` (made for the same t).
bool subregion3_prepare(double v_ft3_per_lbm, double t_F,
                        subregion3_temperature_once& temperature, subregion3_terms& terms);
// The same with the pressure's slope (dp/dv)_T in psia per ft3/lbm, worked
// out in the same pass (the terms have the same bits either way).
bool subregion3_prepare(double v_ft3_per_lbm, double t_F, subregion3_temperature_once& temperature,
                        subregion3_terms& terms, double& dp_dv);
// One of SHPvt3's results from prepared terms.
double subregion3_property(const subregion3_terms& terms, subregion3_code code);

// Specific volume (ft3/lbm) at p_psia and t_F on the liquid side (x_percent 0)
// or the vapour side (any other x). Message 12 for p outside 2002.78..6000 psia,
// 13 after 100 passes.
double Vptx3(double p_psia, double t_F, double x_percent);
// The same, with the terms in t alone from `temperature` (made for the same t).
double Vptx3(double p_psia, double t_F, double x_percent,
             subregion3_temperature_once& temperature);

// The last volume per side, returned again for the same pressure, temperature
// and side until the driver or TPSHVX clears it.
struct vptx3_volume_cache {
    std::int16_t liquid_valid = 0;
    std::int16_t vapour_valid = 0;
    double liquid_volume = 0;
    double vapour_volume = 0;
    double liquid_p_psia = 0, liquid_t_F = 0;  // the state the liquid volume belongs to
    double vapour_p_psia = 0, vapour_t_F = 0;
    // (dp/dv)_T at the volume from the last two pressures worked out on the
    // way to it, for a search that goes on to a neighbouring temperature;
    // 0 where there were not two, and possibly without a value.
    double liquid_dp_dv = 0, vapour_dp_dv = 0;
};

// One of each per thread, like the error record: a calculation's cache and
// call count belong to the thread that runs it.
extern constinit thread_local std::int16_t vptx3_call_number;  // counts the calls that pass the flag test
extern constinit thread_local vptx3_volume_cache volume_cache;

// Start of every calculation: call number and both cache marks to 0.
void reset_vptx3_state();

// Before each trial state of TPSHVX: both cache marks to 0.
void clear_volume_cache();

// The volume for (p, t) on one side put in the cache as Vptx3's own, with
// its slope (dp/dv)_T (0 where there is none).
void store_volume(bool liquid, double v_ft3_per_lbm, double p_psia, double t_F, double dp_dv);

}  // namespace engine
