// The derived properties of a solved state and the saturation record, over
// the engine's derivatives (engine/derivatives.h), with the library's input
// checks and its errors.
#include <cmath>

#include "engine/constants.h"
#include "engine/derivatives.h"
#include "engine/error.h"
#include "engine/subregion3.h"
#include "ifc67/ifc67.h"
#include "ifc67/table.h"
#include "tables/properties.h"

namespace ifc67 {

// Computes derived properties and saturation records by running the engine's derivative routines
// and copying their results into the public types. Each entry point first turns away input it
// can't use, then calls start_engine_calculation, then the engine, and last converts the record or
// the error. The engine reports failure through an error record shared by all calculations in a
// thread, so it is reset before each run and again once a failure has been copied out. A state for
// which the question has no meaning, such as wet steam for derived properties, gives an empty
// result without an error.
static_assert(triple_point_temperature_F == engine::triple_point_temperature_F &&
                  triple_point_pressure_psia == engine::triple_point_pressure_psia &&
                  critical_temperature_F == engine::critical_temperature_F &&
                  critical_pressure_psia == engine::critical_pressure_psia,
              "the public header's ends of the saturation line are the engine's");

namespace {

// Set in the engine's error record, from which engine_error takes the routine name for the caller.
constexpr const char* library_routine = "ifc67";

derived_properties from_engine(const engine::derived_properties& d) {
    derived_properties r;
    r.density_lbm_per_cuft = d.density_lbm_per_ft3;
    r.internal_energy_btu_per_lbm = d.internal_energy_btu_per_lbm;
    r.cp_btu_per_lbm_R = d.cp_btu_per_lbm_R;
    r.cv_btu_per_lbm_R = d.cv_btu_per_lbm_R;
    r.speed_of_sound_ft_per_s = d.speed_of_sound_ft_per_s;
    r.isentropic_exponent = d.isentropic_exponent;
    r.isothermal_compressibility_per_psi = d.isothermal_compressibility_per_psi;
    r.volume_expansivity_per_R = d.volume_expansivity_per_R;
    r.joule_thomson_F_per_psi = d.joule_thomson_F_per_psi;
    return r;
}

saturated_phase from_engine(const engine::saturated_phase& p) {
    saturated_phase r;
    r.volume_cuft_per_lbm = p.v_ft3_per_lbm;
    r.enthalpy_btu_per_lbm = p.h_btu_per_lbm;
    r.entropy_btu_per_lbm_R = p.s_btu_per_lbm_R;
    // Stays empty where the engine gives no derivatives for this phase, so readers must test it.
    if (p.derived) r.derived = from_engine(*p.derived);
    return r;
}

// A calculation of its own in this thread, started as the driver starts one.
void start_engine_calculation() {
    // A flag left by an earlier failure would spoil this run: engine functions such as viscosity
    // return 0 at once while it is set.
    engine::reset_calc_error();
    engine::reset_vptx3_state();
    engine::calc_error.routine = library_routine;
}

// When ok is false the record is not read, and the values keep their defaults.
saturation_result saturation_from(bool ok, const engine::saturation_record& record) {
    saturation_result r;
    if (!ok) {
        // The copy has to come before the reset, which wipes the record it reads.
        engine_error(r.error);
        engine::reset_calc_error();  // the thread's record left clean for the next calculation
        return r;
    }
    r.values.temperature_F = record.t_F;
    r.values.pressure_psia = record.p_psia;
    r.values.liquid = from_engine(record.liquid);
    r.values.vapour = from_engine(record.vapour);
    r.values.evaporation_volume_cuft_per_lbm = record.vfg_ft3_per_lbm;
    r.values.evaporation_enthalpy_btu_per_lbm = record.hfg_btu_per_lbm;
    r.values.evaporation_entropy_btu_per_lbm_R = record.sfg_btu_per_lbm_R;
    return r;
}

}  // namespace

// Uses only temperature, pressure and quality; the other values of the state are not looked at or
// checked for agreement.
derived_result derived_properties_of(const state& solved) {
    derived_result r;
    const double t = solved.temperature_F, p = solved.pressure_psia, x = solved.quality_pct;
    // Comes before the wet test because a NaN quality fails both of its comparisons and would go
    // on to the engine.
    if (!std::isfinite(t) || !std::isfinite(p) || !std::isfinite(x)) {
        r.error.number = error_not_a_number;
        r.error.routine = "derived_properties_of";
        r.error.message = "the state holds a value that is not a finite number";
        return r;
    }
    // Wet steam has no single-phase properties: no value, and no error.
    if (x > 0 && x < 100) return r;
    start_engine_calculation();
    engine::derived_properties d;
    if (!engine::derived_properties_at(p, t, x, d)) {
        engine_error(r.error);
        engine::reset_calc_error();
        return r;
    }
    r.properties = from_engine(d);
    return r;
}

// Three outcomes: values for a state on the saturation line, an error, or neither for a state off
// the line.
state_saturation_result saturation_of(const state& solved) {
    state_saturation_result r;
    const double t = solved.temperature_F, p = solved.pressure_psia;
    if (!std::isfinite(t) || !std::isfinite(p)) {
        r.error.number = error_not_a_number;
        r.error.routine = "saturation_of";
        r.error.message = "the state holds a value that is not a finite number";
        return r;
    }
    // Zero superheat and zero subcooling are not enough by themselves, as the line ends at the
    // critical temperature. The comparisons with 0 are exact, so the smallest superheat counts as
    // off the line.
    const bool on_line = solved.superheat_F == 0 && solved.subcooling_F == 0 && t <= critical_temperature_F;
    if (!on_line) return r;
    start_engine_calculation();
    engine::saturation_record record;
    const bool ok = engine::saturation_at_state(t, p, record);
    saturation_result s = saturation_from(ok, record);
    if (ok)
        r.values = std::move(s.values);
    else
        r.error = std::move(s.error);
    return r;
}

saturation_result saturation_at_temperature(double temperature_F) {
    // The saturation line's own checks and errors (limits, the critical
    // temperature, NaN), and the value they take within the tolerance.
    const value_result line = saturation_pressure_psia(temperature_F);
    // Only the verdict of this call is used; its pressure is dropped, and the engine finds the
    // whole record from the temperature below.
    if (!line.ok()) return {.values = {}, .error = line.error};
    // The check lets through a temperature slightly past either end, within the tolerance. It is
    // moved to the end itself here, so the engine is not asked for a point outside the line.
    const double t_F = std::fmin(std::fmax(temperature_F, tables::property_table[tables::prop_temperature].minimum),
                                 engine::critical_temperature_F);
    // The check above ran an engine calculation of its own in this thread, so the record is set up
    // afresh.
    start_engine_calculation();
    engine::saturation_record record;
    const bool ok = engine::saturation_at_temperature(t_F, record);
    return saturation_from(ok, record);
}

// The mirror of saturation_at_temperature: the opposite line function does the checking, and the
// pressure is held between the table's minimum and the critical pressure.
saturation_result saturation_at_pressure(double pressure_psia) {
    const value_result line = saturation_temperature_F(pressure_psia);
    if (!line.ok()) return {.values = {}, .error = line.error};
    const double p_psia = std::fmin(std::fmax(pressure_psia, tables::property_table[tables::prop_pressure].minimum),
                                    engine::critical_pressure_psia);
    start_engine_calculation();
    engine::saturation_record record;
    const bool ok = engine::saturation_at_pressure(p_psia, record);
    return saturation_from(ok, record);
}

}  // namespace ifc67
