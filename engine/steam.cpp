// Property calculation driver: fixes the state from T with P, v, h or s, from
// P with v, h or s, from h and s, or from T or P alone on the saturation line,
// then completes v, h, s, the saturation values, superheat, subcooling and
// the viscosity (F, psia, %, cuft/lbm, btu/lbm, btu/lbm/R, lbf*s/ft^2).
#include "engine/steam.h"

#include <cmath>
#include <new>

#include "engine/error.h"
#include "engine/phs.h"
#include "engine/quality.h"
#include "engine/saturation.h"
#include "engine/state.h"
#include "engine/subregion3.h"
#include "engine/tpshvx.h"
#include "engine/viscosity.h"

namespace engine {

namespace {
constexpr double lowest_pressure_psia = 0.08865;
constexpr double lowest_temperature_F = 32.018;
constexpr double saturation_closeness = 0.0001;  // relative; also the smallest superheat kept
constexpr double vapour_quality = 100.0;
constexpr double liquid_quality = 0.0;

const char* const not_enough_input_line1 =
    "There is not enough input data specified to calculate the property(s).";
const char* const not_enough_input_line2 =
    "Or, the input data is not in range with itself.  At minimum, a temperature";
const char* const not_enough_input_line3 =
    "or pressure in the saturated steam or liquid region is required.";

bool given(double value) { return value > 0; }

double saturation_temperature(double p_psia) {
    return p_psia > critical_pressure_psia ? critical_temperature_F : Tsl(p_psia);
}

double saturation_pressure(double t_F) { return t_F <= critical_temperature_F ? Psl(t_F) : 0.0; }

// A saturated state takes the quality it was given; the state routine mixes
// only qualities of 0..100, and an absent (or NaN) one means liquid.
double saturated_quality(double x_pct) {
    if (!(x_pct > liquid_quality)) return liquid_quality;
    return x_pct > vapour_quality ? vapour_quality : x_pct;
}

void report_not_enough_input() {
    calc_error.line1 = not_enough_input_line1;
    calc_error.line2 = not_enough_input_line2;
    calc_error.line3 = not_enough_input_line3;
    calc_error.flag = 1;
    calc_error.message_number = msg_not_enough_input;
}

double at_least_tiny_difference(double difference_F) {
    return difference_F < saturation_closeness ? 0.0 : difference_F;
}
}  // namespace

namespace {
// The driver's body, for both entries.
[[gnu::always_inline]] inline void drive(double& T, double& P, double& X, double& v, double& h, double& s,
                                         double& Tsat, double& Psat, double& superheat_F, double& subcooling_F,
                                         double& viscosity_lbf_s_per_ft2, std::int16_t detail_level) {
    reset_calc_error();
    const char* const caller_routine = calc_error.routine;
    calc_error.routine = "Steam";
    reset_vptx3_state();
    bool state_fixed = false;
    bool volume_kept = false, enthalpy_kept = false, entropy_kept = false;

    if (given(P) && P < lowest_pressure_psia) P = lowest_pressure_psia;
    if (given(T) && T < lowest_temperature_F) T = lowest_temperature_F;

    Tsat = given(P) ? saturation_temperature(P) : 0.0;
    Psat = given(T) ? saturation_pressure(T) : 0.0;
    // The pressure Tsat belongs to; the saturation values are those of the
    // final state, whichever pair fixed it.
    double tsat_pressure_psia = P;

    // A pressure on the saturation line of T says nothing more than T.
    if (given(T) && given(P) && given(Psat) && std::fabs(P - Psat) / Psat <= saturation_closeness)
        P = 0;

    // The saturation value of the known temperature or pressure and the
    // saturated values the quality routine finds there, worked out once for
    // the quality and the search.
    saturation_found at_saturation;
    auto saturation_known = [&](double value) {
        at_saturation = saturation_found{};
        at_saturation.saturation = value;
        at_saturation.saturation_known = calc_error.flag == 0;
    };

    if (given(T)) {
        // (T with P asks the quality routine nothing of the line but Tsat.)
        if (T <= critical_temperature_F && !given(P)) saturation_known(Psat);
        if (given(P)) {
            // Tsat is Tsl(P) from above (xpt does not get that far above the
            // critical pressure, where Tsat is 705.47).
            X = xpt_with_saturation_temperature(P, T, Tsat);
            state_fixed = true;
        } else if (given(v)) {
            X = xtshv(T, v, code_volume, at_saturation);
            P = TPSHVX(T, v, X, code_volume, known_temperature, at_saturation);
            state_fixed = volume_kept = true;
        } else if (given(h)) {
            X = xtshv(T, h, code_enthalpy, at_saturation);
            P = TPSHVX(T, h, X, code_enthalpy, known_temperature, at_saturation);
            state_fixed = enthalpy_kept = true;
        } else if (given(s)) {
            X = xtshv(T, s, code_entropy, at_saturation);
            P = TPSHVX(T, s, X, code_entropy, known_temperature, at_saturation);
            state_fixed = entropy_kept = true;
        } else if (T <= critical_temperature_F) {
            P = Psat;
            X = saturated_quality(X);
            state_fixed = true;
        }
    }
    if (calc_error.flag != 0) return;

    if (!state_fixed && given(P)) {
        at_saturation = saturation_found{};
        if (P <= critical_pressure_psia) saturation_known(Tsat);
        if (given(v)) {
            X = xpshv(P, v, code_volume, at_saturation);
            T = TPSHVX(P, v, X, code_volume, known_pressure, at_saturation);
            state_fixed = volume_kept = true;
        } else if (given(h)) {
            X = xpshv(P, h, code_enthalpy, at_saturation);
            T = TPSHVX(P, h, X, code_enthalpy, known_pressure, at_saturation);
            state_fixed = enthalpy_kept = true;
        } else if (given(s)) {
            X = xpshv(P, s, code_entropy, at_saturation);
            T = TPSHVX(P, s, X, code_entropy, known_pressure, at_saturation);
            state_fixed = entropy_kept = true;
        } else if (P <= critical_pressure_psia) {
            T = Tsat;
            X = saturated_quality(X);
            state_fixed = true;
        }
    }

    // Where phs's own last state is the one the quality routine and the
    // search at its pressure would give (or, for the liquid, one the search
    // could only trade the closeness in s for that in h), it is taken as it
    // is.
    bool volume_found = false;
    if (!state_fixed && given(h) && given(s)) {
        phs_found found;
        P = phs(h, s, found);
        enthalpy_kept = entropy_kept = true;
        if (given(P)) {
            tsat_pressure_psia = P;
            if (found.meets_enthalpy && found.plainly_on_side) {
                Tsat = found.t_sat_F;
                X = found.quality_pct;
            } else {
                Tsat = saturation_temperature(P);
                at_saturation = saturation_found{};
                if (P <= critical_pressure_psia) saturation_known(Tsat);
                X = xpshv(P, h, code_enthalpy, at_saturation);
            }
            // Above the critical pressure the search has no saturated state
            // to test: its first trial decides.
            if (calc_error.flag == 0 && found.meets_enthalpy && X == found.quality_pct &&
                (found.plainly_on_side || P > critical_pressure_psia)) {
                T = found.t_F;
                v = found.v_ft3_per_lbm;
                volume_found = true;
            } else {
                // The temperature phs's Newton steps ended at, where it meets h.
                T = TPSHVX(P, h, X, code_enthalpy, known_pressure, at_saturation, found.t_F);
            }
            state_fixed = true;
        }
    }

    if (!state_fixed) {
        report_not_enough_input();
        return;
    }

    // v, h and s in that order, as three calls of property_from_ptx would
    // give them, from one evaluation of the state (or as the search that
    // found the state handed them over: every pair with a kept value ends
    // with TPSHVX, which forgets what an earlier search handed over).
    if (!volume_found) {
        double* const v_out = volume_kept ? nullptr : &v;
        double* const h_out = enthalpy_kept ? nullptr : &h;
        double* const s_out = entropy_kept ? nullptr : &s;
        if (volume_kept || enthalpy_kept || entropy_kept) complete_properties(P, T, X, v_out, h_out, s_out);
        else properties_from_ptx(P, T, X, v_out, h_out, s_out);
        if (calc_error.flag != 0) return;
    }

    if (Tsat < lowest_temperature_F || P != tsat_pressure_psia) Tsat = saturation_temperature(P);
    if (Psat < lowest_pressure_psia) Psat = saturation_pressure(T);

    superheat_F = X == vapour_quality ? at_least_tiny_difference(T - Tsat) : 0.0;
    subcooling_F = X == liquid_quality ? at_least_tiny_difference(Tsat - T) : 0.0;

    if (detail_level > 0) viscosity_lbf_s_per_ft2 = viscosity(T, 1.0 / v);

    calc_error.routine = caller_routine;
}
}  // namespace

void Steam(double& T, double& P, double& X, double& v, double& h, double& s, double& Tsat,
           double& Psat, double& superheat_F, double& subcooling_F, double& viscosity_lbf_s_per_ft2,
           double& /*critical velocity: neither read nor written*/, std::int16_t detail_level) {
    drive(T, P, X, v, h, s, Tsat, Psat, superheat_F, subcooling_F, viscosity_lbf_s_per_ft2, detail_level);
}

void Steam_in_record(void* record, std::int16_t detail_level) {
    // The double that lies at its place in the record (a double object is
    // there, a member or a table's element; launder gives a pointer to it).
    unsigned char* const bytes = static_cast<unsigned char*>(record);
    auto value = [bytes](int place) -> double& {
        return *std::launder(reinterpret_cast<double*>(bytes + place * sizeof(double)));
    };
    drive(value(0), value(1), value(2), value(3), value(4), value(5), value(6), value(7), value(8), value(9),
          value(10), detail_level);
}

}  // namespace engine
