// Inverse of property_from_ptx in T or P: proportional steps with an adaptive
// factor, secant steps once the error falls fast or changes sign.
#include "engine/tpshvx.h"

#include <cmath>

#include "engine/error.h"
#include "engine/saturation.h"
#include "engine/state.h"
#include "engine/subregion3.h"

namespace engine {

namespace {
constexpr double liquid_low_temperature_F = 32.018;
constexpr double vapour_high_temperature_F = 1600.0;
constexpr double liquid_high_pressure_psia = 6000.0;
constexpr double vapour_low_pressure_psia = 0.08865;

constexpr double first_step_factor = 0.5;
constexpr double clamped_step_factor = 1.0;
constexpr double step_factor_growth = 1.5;
constexpr double step_factor_shrink = 0.67;
constexpr double fast_convergence_ratio = 0.3;
constexpr double tolerance = 0.00001;
constexpr int iteration_limit = 100;

double saturation_value(double known_value, known_variable_code known_variable) {
    if (known_variable == known_pressure)
        return known_value < critical_pressure_psia ? Tsl(known_value) : critical_temperature_F;
    if (known_value < critical_temperature_F) {
        double slope_psia_per_F = 0;
        return Psl(known_value, slope_psia_per_F);
    }
    return critical_pressure_psia;
}

double property_at_trial(double known_value, double trial, double quality_pct,
                         property_code code, known_variable_code known_variable) {
    // Each trial computes its sub-region 3 volumes afresh.
    clear_volume_cache();
    if (known_variable == known_pressure)
        return property_from_ptx(known_value, trial, quality_pct, code);
    return property_from_ptx(trial, known_value, quality_pct, code);
}

void report_iteration_limit(double known_value, double trial, double property_value,
                            double quality_pct, known_variable_code known_variable) {
    set_calc_error(msg_tpshvx_iterations, "TPSHVX - 100 iteration maximum limit exceeded");
    if (known_variable == known_pressure)
        format_message_buffer(1, "Calculated temperature = %9.2f F....Input pressure = %9.2f psia",
                              trial, known_value);
    else
        format_message_buffer(1, "Calculated pressure = %9.2f psia....Input temperature = %9.2f F",
                              trial, known_value);
    format_message_buffer(2, "Steam Quality = %9.2f %%....Property = %12.6f", quality_pct,
                          property_value);
}
}  // namespace

double TPSHVX(double known_value, double property_value,
              double quality_pct, property_code code, known_variable_code known_variable) {
    if (calc_error.flag != 0) return 0;
    const double saturation = saturation_value(known_value, known_variable);

    // Wet steam lies on the saturation line.
    if (quality_pct > 0 && quality_pct < 100) return saturation;

    const double y = property_value;
    const bool liquid = quality_pct == 0;

    // The liquid enthalpy rises with pressure below about 490 F, against the
    // direction the search assumes, so saturated liquid given by T and h
    // would be chased to 6000 psia: try the saturation pressure first.
    if (known_variable == known_temperature && liquid && code == code_enthalpy) {
        double yc = property_at_trial(known_value, saturation, quality_pct, code, known_variable);
        if (calc_error.flag != 0) return 0;
        if (std::fabs((yc - y) / y) < tolerance) return saturation;
    }

    double low, high;
    if (known_variable == known_pressure) {
        low = liquid ? liquid_low_temperature_F : saturation;
        high = liquid ? saturation : vapour_high_temperature_F;
    } else {
        low = liquid ? saturation : vapour_low_pressure_psia;
        high = liquid ? liquid_high_pressure_psia : saturation;
    }

    double g = (low + high) / 2;
    double f = first_step_factor;
    double g_prev = 0, yc_prev = 0, err_prev = 0;
    for (int iteration = 1;; ++iteration) {
        if (iteration > iteration_limit) {
            report_iteration_limit(known_value, g, property_value, quality_pct, known_variable);
            return 0;
        }
        if (g > high) {
            g = high;
            f = clamped_step_factor;
        }
        if (g < low) {
            g = low;
            f = clamped_step_factor;
        }

        double yc = property_at_trial(known_value, g, quality_pct, code, known_variable);
        if (calc_error.flag != 0) return 0;

        // Positive when g must grow: T raises the property, P lowers it.
        double err = known_variable == known_pressure ? (y - yc) / y : (yc - y) / y;
        if (std::fabs(err) < tolerance) return g;

        double dg;
        if (iteration == 1) {
            dg = g * err * f;
        } else {
            bool same_sign = err_prev * err > 0;
            bool slow = same_sign && std::fabs(err) > std::fabs(fast_convergence_ratio * err_prev);
            if (!same_sign) f = step_factor_shrink * f;
            if (slow) {
                f = step_factor_growth * f;
                dg = g * err * f;
            } else {
                // Two trials with the same property (clamped at one end of the
                // bracket) give no secant: take the proportional step instead.
                double denominator = yc - yc_prev;
                dg = denominator != 0 ? (g - g_prev) * (y - yc) / denominator : g * err * f;
            }
        }
        // A step that overflows is cut back to the bracket end it points to;
        // one without a value (NaN from a NaN property) is not taken.
        if (std::isnan(dg)) dg = 0;
        else if (std::isinf(dg)) dg = (dg > 0 ? high : low) - g;

        g_prev = g;
        yc_prev = yc;
        err_prev = err;
        g = g + dg;
    }
}

}  // namespace engine
