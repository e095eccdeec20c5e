// Quality from (P, T), (P, s|h|v) or (T, s|h|v), by comparison with the
// saturated liquid and vapour values at the known pressure or temperature.
#include "engine/quality.h"

#include <cmath>

#include "engine/error.h"
#include "engine/fitted_starts.h"
#include "engine/saturation.h"
#include "engine/state.h"

namespace engine {

namespace {
constexpr double liquid_quality = 0.0;
constexpr double vapour_quality = 100.0;
// v, h or s of the liquid at the critical point (sub-region 3 at 705.47 F
// and 3208.23474 psia: 0.05078, 906.014, 1.06117), rounded. Below the
// critical point the saturated liquid's values lie below these (by 2.7 % at
// least, also at 705 F) and the vapour's above (by 2.3 %): a value at or
// below the critical one is never plainly vapour, one above it never
// plainly liquid, and the quality tests look up only that side's fitted
// saturated value.
double critical_value_of(property_code code) {
    return code == code_enthalpy ? 906.0 : code == code_entropy ? 1.0612 : 0.0508;
}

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

double xpt(double p_psia, double t_F) {
    return quality_from_pt(p_psia, t_F, [&] { return Tsl(p_psia); });
}

bool fitted_saturated_value(double p_psia, property_code code, bool vapour, double& value,
                            double& margin) {
    using namespace fitted_starts;
    if (!(p_psia < saturated_fit_limit_psia && p_psia >= triple_point_pressure_psia)) return false;
    // Four times the largest error the generator found on its grid.
    constexpr double safety = 4;
    // The volume's, fitted in ln v, relative: e^x - 1 <= x (1 + x) while x is small.
    constexpr double vapour_volume_margin = safety * vapour_volume_saturated_error * (1 + safety * vapour_volume_saturated_error);
    constexpr double liquid_volume_margin = safety * liquid_volume_saturated_error * (1 + safety * liquid_volume_saturated_error);
    const int piece = side_piece_of(p_psia);
    switch (code) {
    case code_enthalpy:
        value = vapour ? bracket_end_value(vapour_enthalpy[piece], p_psia, false)
                       : bracket_end_value(liquid_enthalpy[piece], p_psia, true);
        margin = safety * (vapour ? vapour_enthalpy_saturated_error : liquid_enthalpy_saturated_error);
        return true;
    case code_entropy:
        value = vapour ? bracket_end_value(vapour_entropy[piece], p_psia, false)
                       : bracket_end_value(liquid_entropy[piece], p_psia, true);
        margin = safety * (vapour ? vapour_entropy_saturated_error : liquid_entropy_saturated_error);
        return true;
    default:
        // The liquid's volume is fitted from 45 F only: below 0.25 psia its
        // pieces are empty, and exp(0) would pose as a saturated volume of 1.
        if (!vapour && liquid_volume[piece].inverse_half_width == 0) return false;
        value = std::exp(vapour ? bracket_end_value(vapour_volume[piece], p_psia, false)
                                : bracket_end_value(liquid_volume[piece], p_psia, true));
        margin = value * (vapour ? vapour_volume_margin : liquid_volume_margin);
        return true;
    }
}

namespace {
// fitted_saturated_value, kept in `found` for TPSHVX.
bool fitted_side_value(double p_psia, property_code code, bool vapour, saturation_found& found,
                       double& value, double& margin) {
    const bool known = fitted_saturated_value(p_psia, code, vapour, value, margin);
    (vapour ? found.vapour_fitted_known : found.liquid_fitted_known) = known;
    (vapour ? found.vapour_fitted : found.liquid_fitted) = value;
    (vapour ? found.vapour_margin : found.liquid_margin) = margin;
    return known;
}
}  // namespace

namespace {
// The saturated liquid or vapour value at t_F below the critical temperature
// from the known-temperature tables (the end of their pressure bracket on the
// line) in their piece of t_F (-1: none), with a margin of four times the
// largest error the generator found in that piece (at least 1e-12 of the
// value): false where there is none (the liquid's entropy below 50 F, its
// enthalpy below 550 F).
int saturated_piece_of(double t_F) {
    using namespace fitted_starts;
    if (!(t_F >= temperature_bounds[0] && t_F < critical_temperature_F)) return -1;
    return temperature_piece_of(t_F);
}
bool fitted_saturated_value_at_temperature(double t_F, int piece, property_code code, bool vapour, double& value,
                                           double& margin) {
    using namespace fitted_starts;
    if (piece < 0) return false;
    constexpr double safety = 4;
    const split_table* table = nullptr;
    const double* errors = nullptr;
    switch (code) {
    case code_enthalpy:
        table = vapour ? &pressure_vapour_enthalpy : &pressure_liquid_enthalpy;
        errors = vapour ? pressure_vapour_enthalpy_saturated_error : pressure_liquid_enthalpy_saturated_error;
        break;
    case code_entropy:
        table = vapour ? &pressure_vapour_entropy : &pressure_liquid_entropy;
        errors = vapour ? pressure_vapour_entropy_saturated_error : pressure_liquid_entropy_saturated_error;
        break;
    default:
        table = vapour ? &pressure_vapour_volume : &pressure_liquid_volume;
        errors = vapour ? pressure_vapour_volume_saturated_error : pressure_liquid_volume_saturated_error;
        break;
    }
    const double error = safety * errors[piece];
    if (!(error > 0 && error < 1)) return false;
    // The liquid's bracket starts on the line, the steam's ends there.
    const double y = vapour ? bracket_end_value(table->parts[pressure_split_count - 1][piece], t_F, true)
                            : bracket_end_value(table->parts[0][piece], t_F, false);
    constexpr double least_relative_margin = 1e-12;
    if (code == code_volume) {
        // Fitted in ln v: e^e - 1 <= e (1 + e) while e is small.
        value = std::exp(y);
        const double relative = error * (1 + error);
        margin = value * (relative > least_relative_margin ? relative : least_relative_margin);
    } else {
        value = y;
        const double least = least_relative_margin * std::fabs(value);
        margin = error > least ? error : least;
    }
    return std::isfinite(value);
}

// The same, kept in `found` for TPSHVX: from the known-temperature tables
// where they have it, else from the known-pressure ones at the saturation
// pressure p_psia of t_F.
bool fitted_side_value_at_temperature(double t_F, int piece, double p_psia, property_code code, bool vapour,
                                      saturation_found& found, double& value, double& margin) {
    const bool known = fitted_saturated_value_at_temperature(t_F, piece, code, vapour, value, margin) ||
                       fitted_saturated_value(p_psia, code, vapour, value, margin);
    (vapour ? found.vapour_fitted_known : found.liquid_fitted_known) = known;
    (vapour ? found.vapour_fitted : found.liquid_fitted) = value;
    (vapour ? found.vapour_margin : found.liquid_margin) = margin;
    return known;
}

// The same at a known pressure p_psia whose saturation temperature is t_sat_F:
// from the known-pressure tables up to their last pressure, and from there
// to the critical point from the known-temperature ones at t_sat_F (up to
// 703 F within a thousandth of the value or closer, then with a wide margin),
// which spares the two exact saturated states next to the critical point.
bool fitted_side_value_at_pressure(double p_psia, double t_sat_F, property_code code, bool vapour,
                                   saturation_found& found, double& value, double& margin) {
    if (fitted_side_value(p_psia, code, vapour, found, value, margin)) return true;
    if (!(p_psia >= fitted_starts::saturated_fit_limit_psia)) return false;
    return fitted_side_value_at_temperature(t_sat_F, saturated_piece_of(t_sat_F), p_psia, code, vapour, found,
                                            value, margin);
}

// The liquid's h, s or v at 705.47 F above the critical pressure, from the fits.
bool fitted_critical_isotherm_value(double p_psia, property_code code, double& value, double& margin) {
    using namespace fitted_starts;
    // Beyond 6000 psia the sub-regions have no value, and the exact
    // evaluation reports it.
    if (!(p_psia >= critical_isotherm_fit_from_psia && p_psia <= 6000)) return false;
    constexpr double safety = 4;
    const int piece = side_piece_of(p_psia);
    switch (code) {
    case code_enthalpy:
        value = bracket_end_value(liquid_enthalpy[piece], p_psia, true);
        margin = safety * liquid_enthalpy_critical_isotherm_error;
        return true;
    case code_entropy:
        value = bracket_end_value(liquid_entropy[piece], p_psia, true);
        margin = safety * liquid_entropy_critical_isotherm_error;
        return true;
    default:  // fitted in ln v
        value = std::exp(bracket_end_value(liquid_volume[piece], p_psia, true));
        margin = value * std::expm1(safety * liquid_volume_critical_isotherm_error);
        return true;
    }
}
}  // namespace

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
        // Plainly outside the wet region: no saturated value is needed to
        // tell, and the exact comparison below would give the same answer.
        double fitted = 0, margin = 0;
        if (calc_error.flag != 0) return quality_between(p_psia, found.saturation, value, code, found);
        // (Only the side of the critical value, as at a known temperature.)
        if (value > critical_value_of(code)) {
            if (fitted_side_value_at_pressure(p_psia, found.saturation, code, true, found, fitted, margin) &&
                value > fitted + margin)
                return vapour_quality;
        } else if (fitted_side_value_at_pressure(p_psia, found.saturation, code, false, found, fitted, margin) &&
                   value < fitted - margin) {
            return liquid_quality;
        }
        return quality_between(p_psia, found.saturation, value, code, found);
    }
    // Above the critical pressure there is no wet steam: the liquid at the
    // critical temperature divides liquid from vapour (its fitted value
    // serves where the given value is plainly to one side).
    double fitted = 0, margin = 0;
    if (fitted_critical_isotherm_value(p_psia, code, fitted, margin)) {
        if (value < fitted - margin) return liquid_quality;
        if (value > fitted + margin) return vapour_quality;
    }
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
    // Plainly outside the wet region, as at a known pressure (one side only).
    double fitted = 0, margin = 0;
    if (calc_error.flag == 0 && found.saturation_known) {
        const int piece = saturated_piece_of(t_F);
        if (value > critical_value_of(code)) {
            if (fitted_side_value_at_temperature(t_F, piece, found.saturation, code, true, found, fitted, margin) &&
                value > fitted + margin)
                return vapour_quality;
        } else if (fitted_side_value_at_temperature(t_F, piece, found.saturation, code, false, found, fitted,
                                                    margin) &&
                   value < fitted - margin) {
            return liquid_quality;
        }
    }
    return quality_between(found.saturation, t_F, value, code, found);
}

}  // namespace engine
