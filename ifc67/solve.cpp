// The library's calculations over the Steam driver: the given values checked
// against the input limits, the driver run on its twelve-value table, the
// error record copied into the result.
#include <algorithm>
#include <cmath>
#include <cstddef>
#include <stdexcept>
#include <thread>
#include <type_traits>
#include <vector>

#include "engine/constants.h"
#include "engine/error.h"
#include "engine/saturation.h"
#include "engine/steam.h"
#include "ifc67/ifc67.h"
#include "ifc67/table.h"
#include "tables/limits.h"
#include "tables/properties.h"

namespace ifc67 {

namespace {

// The routine name the engine's record carries while the library drives it;
// Steam puts it back when it completes a state.
constexpr const char* library_routine = "ifc67";

const char* const field_names[input_value_count] = {"temperature_F",        "pressure_psia",
                                                    "quality_pct",          "volume_cuft_per_lbm",
                                                    "enthalpy_btu_per_lbm", "entropy_btu_per_lbm_R"};

void set_error(solve_error* error, int number, const char* routine, std::string message) {
    if (!error) return;
    error->number = number;
    error->routine = routine;
    error->message = std::move(message);
    error->line2.clear();
    error->line3.clear();
}

// One given value against its property's limits. Every value but the
// quality must be above 0, since the engine reads 0 and below as not given.
// The test that passes is written out inline; the message only on failure.
int value_error(int property, double value, solve_error* error) {
    const char* name = field_names[property];
    int number = error_not_a_number;
    std::string message;
    const tables::property_info& limits = tables::property_table[property];
    if (!std::isfinite(value)) {
        message = std::string(name) + " is not a finite number";
    } else if ((number = tables::limit_error(value, limits.maximum, limits.minimum)) != 0) {
        message = tables::limit_error_message(number, value, limits.maximum, limits.minimum);
    } else {
        number = error_below_minimum;
        message = std::string(name) + " must be greater than 0 (0 reads as not given)";
    }
    set_error(error, number, name, std::move(message));
    return number;
}

inline bool value_accepted(int property, double value) {
    const tables::property_info& limits = tables::property_table[property];
    // NaN fails both comparisons; an infinite value fails one.
    const bool within = value - tables::limit_tolerance <= limits.maximum && value + tables::limit_tolerance >= limits.minimum;
    return within && (property == tables::prop_quality || value > 0);
}

inline int check_value(int property, double value, solve_error* error) {
    return value_accepted(property, value) ? 0 : value_error(property, value, error);
}

// A given value outside the limits themselves: taken within their
// tolerance (one just past a limit, within its rounding, as that limit),
// else the error. Out of line: the common path has no use for it.
[[gnu::noinline]] int take_outside_limits(int property, double value, double& place, solve_error* error) {
    if (!value_accepted(property, value)) return value_error(property, value, error);
    const tables::property_info& limits = tables::property_table[property];
    place = tables::engine_value_within_limits(value, limits.maximum, limits.minimum);
    return 0;
}

// The driver runs on the state itself (engine::Steam_in_record): its first
// eleven members are the driver's values, in the driver's order, as doubles
// one after another.
static_assert(std::is_standard_layout_v<state>);
static_assert(offsetof(state, temperature_F) == 0 * sizeof(double) &&
              offsetof(state, pressure_psia) == 1 * sizeof(double) &&
              offsetof(state, quality_pct) == 2 * sizeof(double) &&
              offsetof(state, volume_cuft_per_lbm) == 3 * sizeof(double) &&
              offsetof(state, enthalpy_btu_per_lbm) == 4 * sizeof(double) &&
              offsetof(state, entropy_btu_per_lbm_R) == 5 * sizeof(double) &&
              offsetof(state, saturation_temperature_F) == 6 * sizeof(double) &&
              offsetof(state, saturation_pressure_psia) == 7 * sizeof(double) &&
              offsetof(state, superheat_F) == 8 * sizeof(double) &&
              offsetof(state, subcooling_F) == 9 * sizeof(double) &&
              offsetof(state, viscosity_lbf_s_per_ft2) == 10 * sizeof(double) &&
              engine::steam_record_values == 11);

// A given value, checked, into its place in the state, which holds 0 there.
// Nearly every state is given a temperature or a pressure, few the others:
// the code for the usual case runs straight through.
template <int property>
[[gnu::always_inline]] inline int take_input(const std::optional<double>& field, double& place, solve_error* error) {
    if constexpr (property == tables::prop_temperature || property == tables::prop_pressure) {
        if (!field.has_value()) [[unlikely]]
            return 0;
    } else {
        if (!field.has_value()) [[likely]]
            return 0;
    }
    const double value = *field;
    const tables::property_info& limits = tables::property_table[property];
    // Within the limits themselves, the common case, the value is taken as
    // it is (the tests below would pass and leave it so): two comparisons,
    // the lower one "above 0" where the minimum is 0 but 0 means not given,
    // and NaN failing the lower one.
    const bool above_minimum = property == tables::prop_quality || limits.minimum > 0 ? value >= limits.minimum
                                                                                       : value > 0;
    if (above_minimum && !(value > limits.maximum)) [[likely]] {
        place = value;
        return 0;
    }
    return take_outside_limits(property, value, place, error);
}

// The driver's values of a caller's state to 0, field by field (a
// whole-record assignment compiles to a string instruction, slow to start).
// The phase is written after the driver, or the state cleared whole.
[[gnu::always_inline]] inline void clear_values(state& out) {
    out.temperature_F = 0;
    out.pressure_psia = 0;
    out.quality_pct = 0;
    out.volume_cuft_per_lbm = 0;
    out.enthalpy_btu_per_lbm = 0;
    out.entropy_btu_per_lbm_R = 0;
    out.saturation_temperature_F = 0;
    out.saturation_pressure_psia = 0;
    out.superheat_F = 0;
    out.subcooling_F = 0;
    out.viscosity_lbf_s_per_ft2 = 0;
}

// The given values into a state of 0 (the driver's other values stay 0); the
// first value that is not accepted stops it (and leaves the state part
// written, for the caller to clear).
[[gnu::always_inline]] inline int take_inputs(const inputs& given, state& out, solve_error* error) {
    int number = take_input<tables::prop_temperature>(given.temperature_F, out.temperature_F, error);
    if (number == 0) number = take_input<tables::prop_pressure>(given.pressure_psia, out.pressure_psia, error);
    if (number == 0) number = take_input<tables::prop_quality>(given.quality_pct, out.quality_pct, error);
    if (number == 0)
        number = take_input<tables::prop_specific_volume>(given.volume_cuft_per_lbm, out.volume_cuft_per_lbm, error);
    if (number == 0)
        number = take_input<tables::prop_specific_enthalpy>(given.enthalpy_btu_per_lbm, out.enthalpy_btu_per_lbm,
                                                            error);
    if (number == 0)
        number = take_input<tables::prop_specific_entropy>(given.entropy_btu_per_lbm_R, out.entropy_btu_per_lbm_R,
                                                           error);
    return number;
}

void copy_engine_error(solve_error& error) {
    const engine::calc_error_record& record = engine::calc_error;
    error.number = record.message_number != 0 ? record.message_number : error_not_enough_input;
    error.routine = record.routine ? record.routine : "";
    error.message = record.line1 ? record.line1 : "";
    error.line2 = record.line2 ? record.line2 : "";
    error.line3 = record.line3 ? record.line3 : "";
}

// The phase of a completed state, from its quality: 0 liquid, below 100
// wet, else (100, or NaN) vapour or, above the critical point,
// supercritical. Vapour is tested first, in two comparisons and no branch
// for the critical point.
phase phase_of(double quality_pct, double temperature_F, double pressure_psia) {
    if (!(quality_pct < 100)) {
        const bool above_critical_point =
            (temperature_F > engine::critical_temperature_F) & (pressure_psia > engine::critical_pressure_psia);
        return above_critical_point ? phase::supercritical : phase::vapour;
    }
    return quality_pct == 0 ? phase::liquid : phase::wet;
}

std::int16_t detail_level(const options& how) { return how.viscosity ? 1 : 0; }

// The driver on the given values in the state, which it completes; then the
// phase. The error number, and the record left for the caller to copy; a
// failure leaves the state part written, for the caller to clear. The
// engine's record names the library as the caller already: Steam puts that
// name back when it completes a state.
[[gnu::always_inline]] inline int complete_state(state& out, std::int16_t detail) {
    engine::Steam_in_record(&out, detail);
    if (engine::calc_error.flag != 0)
        return engine::calc_error.message_number != 0 ? engine::calc_error.message_number : error_not_enough_input;
    out.phase = phase_of(out.quality_pct, out.temperature_F, out.pressure_psia);
    return 0;
}

}  // namespace

const char* version() { return IFC67_VERSION_STRING; }

int solve_table(steam_table& table, const options& how, const char* caller_routine) {
    engine::calc_error.routine = caller_routine;
    // The driver on the table itself: one address instead of twelve
    // references (the twelfth value, critical velocity, it leaves alone).
    static_assert(std::tuple_size_v<steam_table> >= engine::steam_record_values);
    engine::Steam_in_record(table.data(), how.viscosity ? 1 : 0);
    if (engine::calc_error.flag == 0) return 0;
    return engine::calc_error.message_number != 0 ? engine::calc_error.message_number : error_not_enough_input;
}

state state_from_table(const steam_table& table) {
    state s;
    s.temperature_F = table[0];
    s.pressure_psia = table[1];
    s.quality_pct = table[2];
    s.volume_cuft_per_lbm = table[3];
    s.enthalpy_btu_per_lbm = table[4];
    s.entropy_btu_per_lbm_R = table[5];
    s.saturation_temperature_F = table[6];
    s.saturation_pressure_psia = table[7];
    s.superheat_F = table[8];
    s.subcooling_F = table[9];
    s.viscosity_lbf_s_per_ft2 = table[10];
    s.phase = phase_of(s.quality_pct, s.temperature_F, s.pressure_psia);
    return s;
}

void engine_error(solve_error& error) { copy_engine_error(error); }

namespace {
// Out of line, for failures: the compiler makes it a string instruction,
// slow to start.
[[gnu::noinline]] void clear(state& s) { s = state{}; }

// Out of the way of the common path, which has no use for its temporaries.
[[gnu::noinline]] void add_derived_properties(result& r) { r.derived = derived_properties_of(r.state).properties; }
}  // namespace

namespace {
[[gnu::always_inline]] inline result solve_state(const inputs& given, const options& how) {
    result r;
    if (take_inputs(given, r.state, &r.error)) {
        clear(r.state);  // a result that is not ok carries no values
        return r;
    }
    engine::calc_error.routine = library_routine;
    if (complete_state(r.state, detail_level(how))) {
        clear(r.state);
        copy_engine_error(r.error);
        return r;
    }
    if (how.derived_properties) add_derived_properties(r);
    return r;
}
}  // namespace

result solve(const inputs& given, const options& how) { return solve_state(given, how); }

// The default choices known here, where they cost no tests.
result solve(const inputs& given) { return solve_state(given, options{}); }

namespace {
// The states one after another; with_numbers: each error number written too
// (two forms, so that the common loop has no test for it).
template <bool with_numbers>
std::size_t solve_each(std::span<const inputs> given, std::span<state> states, int* number_out,
                       const options& how) {
    const std::int16_t detail = detail_level(how);
    state* out = states.data();
    std::size_t failed = 0;
    engine::calc_error.routine = library_routine;
    for (const inputs& in : given) {
        clear_values(*out);
        int number = take_inputs(in, *out, nullptr);
        if (number == 0) number = complete_state(*out, detail);
        if (number != 0) [[unlikely]] {
            clear(*out);  // a failed state is all 0
            engine::calc_error.routine = library_routine;
            ++failed;
        }
        if constexpr (with_numbers) *number_out++ = number;
        ++out;
    }
    return failed;
}

std::size_t solve_range(std::span<const inputs> given, std::span<state> states, std::span<int> error_numbers,
                        const options& how) {
    return error_numbers.empty() ? solve_each<false>(given, states, nullptr, how)
                                 : solve_each<true>(given, states, error_numbers.data(), how);
}
}  // namespace

std::size_t solve_many(std::span<const inputs> given, std::span<state> states, std::span<int> error_numbers,
                       const options& how) {
    if (states.size() != given.size() || (!error_numbers.empty() && error_numbers.size() != given.size()))
        throw std::invalid_argument("ifc67::solve_many: the spans differ in size");
    std::size_t threads = how.threads != 0 ? how.threads : std::max(1u, std::thread::hardware_concurrency());
    // A thread is worth starting for a few hundred states at least.
    constexpr std::size_t least_per_thread = 256;
    threads = std::min(threads, std::max<std::size_t>(1, given.size() / least_per_thread));
    if (threads <= 1) return solve_range(given, states, error_numbers, how);

    // Contiguous shares, one per thread; each thread's engine record and
    // volume cache are its own.
    std::vector<std::size_t> failed(threads, 0);
    std::vector<std::thread> workers;
    workers.reserve(threads - 1);
    const std::size_t share = (given.size() + threads - 1) / threads;
    auto run = [&](std::size_t t) {
        const std::size_t begin = t * share, count = std::min(share, given.size() - std::min(given.size(), begin));
        if (count == 0) return;
        failed[t] = solve_range(given.subspan(begin, count), states.subspan(begin, count),
                                error_numbers.empty() ? error_numbers : error_numbers.subspan(begin, count), how);
    };
    for (std::size_t t = 1; t < threads; ++t) workers.emplace_back(run, t);
    run(0);
    for (std::thread& w : workers) w.join();
    std::size_t total = 0;
    for (std::size_t f : failed) total += f;
    return total;
}

value_result saturation_pressure_psia(double temperature_F) {
    value_result r;
    // The line ends at the critical temperature; below 32.018 F there is ice.
    if (check_value(tables::prop_temperature, temperature_F, &r.error)) return r;
    if (temperature_F > engine::critical_temperature_F + tables::limit_tolerance) {
        set_error(&r.error, error_above_maximum, field_names[tables::prop_temperature],
                  tables::limit_error_message(error_above_maximum, temperature_F, engine::critical_temperature_F,
                                      tables::property_table[tables::prop_temperature].minimum));
        return r;
    }
    engine::reset_calc_error();
    engine::calc_error.routine = library_routine;
    double slope_psia_per_F = 0;
    const double t_F = std::fmin(std::fmax(temperature_F, tables::property_table[tables::prop_temperature].minimum),
                                 engine::critical_temperature_F);
    const double p = engine::Psl(t_F, slope_psia_per_F);
    if (engine::calc_error.flag != 0) {
        copy_engine_error(r.error);
        return r;
    }
    r.value = p;
    return r;
}

value_result saturation_temperature_F(double pressure_psia) {
    value_result r;
    if (check_value(tables::prop_pressure, pressure_psia, &r.error)) return r;
    if (pressure_psia > engine::critical_pressure_psia + tables::limit_tolerance) {
        set_error(&r.error, error_above_maximum, field_names[tables::prop_pressure],
                  tables::limit_error_message(error_above_maximum, pressure_psia, engine::critical_pressure_psia,
                                      tables::property_table[tables::prop_pressure].minimum));
        return r;
    }
    engine::reset_calc_error();
    engine::calc_error.routine = library_routine;
    const double p_psia = std::fmin(std::fmax(pressure_psia, tables::property_table[tables::prop_pressure].minimum),
                                    engine::critical_pressure_psia);
    const double t = engine::Tsl(p_psia);
    if (engine::calc_error.flag != 0) {
        copy_engine_error(r.error);
        return r;
    }
    r.value = t;
    return r;
}

}  // namespace ifc67
