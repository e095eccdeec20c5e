// Sub-region 3 (near-critical states) of the 1967 IFC formulation: s, h or p
// from v and t, and its inverse, v from p and t by a secant iteration.
#pragma once

#include <cstdint>

#include "engine/constants.h"

namespace engine {

// code 1: entropy btu/(lbm R), 2: enthalpy btu/lbm, 3: pressure psia.
// Message 10 for v outside 0.0207..0.143 ft3/lbm, 11 for t outside 636..1124.45 F.
double SHPvt3(const double& v_ft3_per_lbm, const double& t_F, property_code code);

// Specific volume (ft3/lbm) at p_psia and t_F on the liquid side (x_percent 0)
// or the vapour side (any other x). Message 12 for p outside 2002.78..6000 psia,
// 13 after 100 passes.
double Vptx3(const double& p_psia, const double& t_F, const double& x_percent);

// The last volume per side, returned again for the same pressure, temperature
// and side until the driver or TPSHVX clears it.
struct vptx3_volume_cache {
    std::int16_t liquid_valid = 0;
    std::int16_t vapour_valid = 0;
    double liquid_volume = 0;
    double vapour_volume = 0;
    double liquid_p_psia = 0, liquid_t_F = 0;  // the state the liquid volume belongs to
    double vapour_p_psia = 0, vapour_t_F = 0;
};

extern std::int16_t vptx3_call_number;  // counts the calls that pass the flag test
extern vptx3_volume_cache volume_cache;

// Start of every calculation: call number and both cache marks to 0.
void reset_vptx3_state();

// Before each trial state of TPSHVX: both cache marks to 0.
void clear_volume_cache();

}  // namespace engine
