// Quality from (P, T), (P, s|h|v) or (T, s|h|v), by comparison with the
// saturated liquid and vapour values at the known pressure or temperature.
#include "engine/quality.h"

#include "engine/error.h"
#include "engine/saturation.h"
#include "engine/state.h"

namespace engine {

namespace {
constexpr double liquid_quality = 0.0;
constexpr double vapour_quality = 100.0;

// Quality of a value between the saturated liquid and vapour values; the
// vapour value is tested first, so a value equal to it is vapour.
double quality_between(double p_psia, double t_F, double value,
                       property_code code, saturation_found& found) {
    double vapour_value = property_from_ptx(p_psia, t_F, vapour_quality, code);
    found.vapour = vapour_value;
    found.vapour_known = calc_error.flag == 0;
    if (value >= vapour_value) return vapour_quality;
    double liquid_value = property_from_ptx(p_psia, t_F, liquid_quality, code);
    found.liquid = liquid_value;
    found.liquid_known = calc_error.flag == 0;
    // value < vapour_value here, so the difference below is positive.
    if (value > liquid_value) return 100.0 * (value - liquid_value) / (vapour_value - liquid_value);
    return liquid_quality;
}
}  // namespace

namespace {
template <typename saturation_temperature>
double quality_from_pt(double p_psia, double t_F, saturation_temperature t_sat) {
    if (calc_error.flag != 0) return 0;
    if (t_F > critical_temperature_F) return vapour_quality;
    if (p_psia > critical_pressure_psia) return liquid_quality;
    const double t_sat_F = t_sat();
    if (t_F > t_sat_F) return vapour_quality;
    // On the line itself (the driver never sends such a pair): liquid.
    return liquid_quality;
}
}  // namespace

double xpt(double p_psia, double t_F) {
    return quality_from_pt(p_psia, t_F, [&] { return Tsl(p_psia); });
}

double xpt_with_saturation_temperature(double p_psia, double t_F,
                                       double t_sat_F) {
    return quality_from_pt(p_psia, t_F, [&] { return t_sat_F; });
}

double xpshv(double p_psia, double value, property_code code) {
    saturation_found found;
    return xpshv(p_psia, value, code, found);
}

double xpshv(double p_psia, double value, property_code code, saturation_found& found) {
    if (calc_error.flag != 0) return 0;
    calc_error.routine = "xpshv";
    if (p_psia <= critical_pressure_psia) {
        if (!found.saturation_known) {
            found.saturation = Tsl(p_psia);
            found.saturation_known = calc_error.flag == 0;
        }
        return quality_between(p_psia, found.saturation, value, code, found);
    }
    // Above the critical pressure there is no wet steam: the liquid at the
    // critical temperature divides liquid from vapour.
    double critical_value = property_from_ptx(p_psia, critical_temperature_F, liquid_quality, code);
    return value < critical_value ? liquid_quality : vapour_quality;
}

double xtshv(double t_F, double value, property_code code) {
    saturation_found found;
    return xtshv(t_F, value, code, found);
}

double xtshv(double t_F, double value, property_code code, saturation_found& found) {
    if (calc_error.flag != 0) return 0;
    if (t_F > critical_temperature_F) return vapour_quality;
    if (!found.saturation_known) {
        double slope_psia_per_F = 0;
        found.saturation = Psl(t_F, slope_psia_per_F);
        found.saturation_known = calc_error.flag == 0;
    }
    return quality_between(found.saturation, t_F, value, code, found);
}

}  // namespace engine
