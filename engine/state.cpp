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
// Sub-region 3 gives the volume from p and t; s and h then follow from v and t.
double subregion3_side(const double& p_psia, const double& t_F, const double& x_percent,
                       property_code code) {
    const double v = Vptx3(p_psia, t_F, x_percent);
    return code == code_volume ? v : SHPvt3(v, t_F, code);
}
}  // namespace

double property_from_ptx(const double& p_psia, const double& t_F, const double& x_percent,
                         property_code code) {
    if (calc_error.flag != 0) return 0;
    static constexpr double all_vapour = 100, all_liquid = 0;

    // The vapour side leaves sub-region 2 at the boundary line, the liquid
    // side leaves sub-region 1 at 662 F, each on its own.
    double vapour = 0;
    if (x_percent > 0) {
        if (boundary_pressure(t_F) >= p_psia)
            vapour = SHVpt2(p_psia, t_F, code);
        else
            vapour = subregion3_side(p_psia, t_F, all_vapour, code);
    }
    double liquid = 0;
    if (x_percent < 100) {
        if (t_F <= 662)
            liquid = SHVpt1(p_psia, t_F, code);
        else
            liquid = subregion3_side(p_psia, t_F, all_liquid, code);
    }
    const double vapour_part = x_percent > 0 ? (x_percent / 100) * vapour : 0;
    const double liquid_part = x_percent < 100 ? ((100 - x_percent) / 100) * liquid : 0;
    const double mixture = liquid_part + vapour_part;
    // Callers keep x within 0..100; a quality without a value must still not
    // turn into a NaN here.
    return std::isfinite(mixture) ? mixture : 0;
}

}  // namespace engine
