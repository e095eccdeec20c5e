// ifc67: water and steam properties by the 1967 IFC formulation for
// industrial use (the equations behind the 1967 ASME steam tables).
//
// Engine units throughout, one in every name: F, psia, quality in per cent
// (0 liquid, 100 vapour), cuft/lbm, btu/lbm, btu/lbm/R, lbf*s/ft^2. The
// ifc67::si namespace below takes and gives the standard SI units instead.
//
//     ifc67::inputs in;
//     in.temperature_F = 1000;
//     in.pressure_psia = 1000;
//     ifc67::result r = ifc67::solve(in);
//     if (r.ok())
//         std::printf("h = %.2f btu/lbm\n", r.state.enthalpy_btu_per_lbm);
//     else
//         std::printf("error %d in %s: %s\n", r.error.number, r.error.routine.c_str(),
//                     r.error.message.c_str());
//
// Every function is reentrant: calculations in different threads at once
// give exactly the results they give one after another. Nothing is thrown
// for a state that cannot be solved; the error is part of the result, and a
// result that is not ok() carries no values (they are all 0, never NaN).
// Link with -lifc67 (pkg-config ifc67; CMake: find_package(ifc67), target
// ifc67::ifc67). The C interface is <ifc67/ifc67_c.h>.
#pragma once

#include <cstddef>
#include <iosfwd>
#include <optional>
#include <span>
#include <string>
#include <string_view>

#include "ifc67/ifc67_version.h"

#if defined(__GNUC__)
#define IFC67_API __attribute__((visibility("default")))
#else
#define IFC67_API
#endif

namespace ifc67 {

// "MAJOR.MINOR.PATCH" of the library actually linked (the header's own is
// IFC67_VERSION_STRING).
IFC67_API const char* version();

// What is known of a state. An empty field is not given. A state is fixed
// by one of these combinations, tried in this order:
//   T and P; T and v, h or s; T alone (saturated, at most 705.47 F);
//   P and v, h or s; P alone (saturated, at most 3208.23474 psia); h and s.
// With T or P alone the quality says where on the saturation line (absent:
// saturated liquid); in every other combination it is computed and a given
// one is not used. A pressure within 0.01 % of the saturation pressure of
// the given temperature counts as not given (the state is saturated at T).
// Limits (each with 0.001 of slack): T 32.018..1600 F, P 0.08865..6000 psia,
// quality 0..100 %, v 0.016..3400 cuft/lbm, h 0..1860 btu/lbm, s 0..3
// btu/lbm/R; T, P, v, h and s must be greater than 0. A value outside them,
// NaN or infinite, is an error (numbers 102, 103 and 104 below).
struct inputs {
    std::optional<double> temperature_F = std::nullopt;
    std::optional<double> pressure_psia = std::nullopt;
    std::optional<double> quality_pct = std::nullopt;
    std::optional<double> volume_cuft_per_lbm = std::nullopt;
    std::optional<double> enthalpy_btu_per_lbm = std::nullopt;
    std::optional<double> entropy_btu_per_lbm_R = std::nullopt;
};

enum class phase : int {
    liquid = 0,         // compressed or saturated liquid (quality 0)
    wet = 1,            // 0 < quality < 100
    vapour = 2,         // saturated or superheated steam (quality 100)
    supercritical = 3,  // above 705.47 F and 3208.23474 psia (quality 100)
};

// A completed state.
struct state {
    double temperature_F = 0;
    double pressure_psia = 0;
    double quality_pct = 0;
    double volume_cuft_per_lbm = 0;
    double enthalpy_btu_per_lbm = 0;
    double entropy_btu_per_lbm_R = 0;
    double saturation_temperature_F = 0;  // 705.47 above the critical pressure
    double saturation_pressure_psia = 0;  // 0 above 705.47 F: there is none
    double superheat_F = 0;               // T - Tsat for vapour, else 0
    double subcooling_F = 0;              // Tsat - T for liquid, else 0
    double viscosity_lbf_s_per_ft2 = 0;   // 0 when not asked for (options)
    ifc67::phase phase = ifc67::phase::liquid;
};

// A text of an error record: at most 80 characters, held in the record
// itself, so that a result that is solved costs no string to make or free.
// It reads as a std::string does: c_str(), data(), size(), empty(), find(),
// substr(), ==, <<, +, and it converts to std::string and std::string_view.
class error_text {
public:
    static constexpr std::size_t capacity = 80;
    static constexpr std::size_t npos = std::string_view::npos;

    error_text() noexcept { text_[0] = '\0'; }
    error_text(std::string_view text) noexcept { assign(text); }
    error_text(const char* text) noexcept { assign(text ? std::string_view(text) : std::string_view()); }
    error_text(const std::string& text) noexcept { assign(text); }
    error_text& operator=(std::string_view text) noexcept { return assign(text); }
    error_text& operator=(const char* text) noexcept { return assign(text ? std::string_view(text) : std::string_view()); }
    error_text& operator=(const std::string& text) noexcept { return assign(text); }

    const char* c_str() const noexcept { return text_; }
    const char* data() const noexcept { return text_; }
    std::size_t size() const noexcept { return std::char_traits<char>::length(text_); }
    std::size_t length() const noexcept { return size(); }
    bool empty() const noexcept { return text_[0] == '\0'; }
    void clear() noexcept { text_[0] = '\0'; }
    std::string_view view() const noexcept { return std::string_view(text_, size()); }
    operator std::string_view() const noexcept { return view(); }
    std::string str() const { return std::string(view()); }
    operator std::string() const { return str(); }
    std::size_t find(std::string_view part, std::size_t from = 0) const noexcept { return view().find(part, from); }
    std::size_t find(char c, std::size_t from = 0) const noexcept { return view().find(c, from); }
    std::string substr(std::size_t from = 0, std::size_t count = npos) const { return std::string(view().substr(from, count)); }

    friend bool operator==(const error_text& a, std::string_view b) noexcept { return a.view() == b; }
    friend std::string operator+(const error_text& a, std::string_view b) { return a.str().append(b); }
    friend std::string operator+(std::string_view a, const error_text& b) { return std::string(a).append(b.view()); }
    friend std::string operator+(const error_text& a, const char* b) { return a + std::string_view(b); }
    friend std::string operator+(const char* a, const error_text& b) { return std::string_view(a) + b; }
    friend std::string operator+(const error_text& a, const std::string& b) { return a + std::string_view(b); }
    friend std::string operator+(const std::string& a, const error_text& b) { return std::string_view(a) + b; }
    template <typename Char, typename Traits>
    friend std::basic_ostream<Char, Traits>& operator<<(std::basic_ostream<Char, Traits>& out, const error_text& t) {
        return out << t.view();
    }

private:
    // Every text the library writes fits; a longer one is cut at the limit.
    error_text& assign(std::string_view text) noexcept {
        const std::size_t n = text.size() < capacity ? text.size() : capacity;
        std::char_traits<char>::copy(text_, text.data(), n);
        text_[n] = '\0';
        return *this;
    }
    char text_[capacity + 1];
};

// Why a state was not solved. The texts are empty when number is 0.
struct solve_error {
    // 0: solved. The engine's message numbers:
    //   1 not enough input (or the inputs do not fit together)
    //   3 Psl, temperature above 705.57 F     4 Tsl, pressure out of range
    //   5 Tsl, no convergence                 6, 7 sub-region 1: P, T out of range
    //   8, 9 sub-region 2: P, T out of range  10, 11 sub-region 3: v, T out of range
    //   12 Vptx3, pressure out of range       13 Vptx3, 100 iterations
    //   14 TPSHVX, 100 iterations
    // and those of the input checks, made before the engine is entered:
    //   102 a value above its maximum, 103 below its minimum,
    //   104 a value that is not a finite number (NaN, infinite).
    int number = 0;
    error_text routine;  // where the calculation stopped ("Steam", "xpshv", "Vptx3", ...)
    error_text message;  // the first message line
    error_text line2;    // further lines, often empty
    error_text line3;
};

// The ends of the saturation line in engine units: the triple point (the
// lowest temperature and pressure the formulation takes) and the critical
// point.
inline constexpr double triple_point_temperature_F = 32.018;
inline constexpr double triple_point_pressure_psia = 0.08865;
inline constexpr double critical_temperature_F = 705.47;
inline constexpr double critical_pressure_psia = 3208.23474;

inline constexpr int error_not_enough_input = 1;
inline constexpr int error_above_maximum = 102;
inline constexpr int error_below_minimum = 103;
inline constexpr int error_not_a_number = 104;

// The properties of a single-phase state beside v, h and s, from the exact
// derivatives of the formulation's own equations for that state's
// sub-region (no differences): u = h - P v, cp = (dh/dT) at constant P,
// cv = (du/dT) at constant v, w the speed of sound, the isentropic exponent
// w^2/(P v), -(1/v)(dv/dP) at constant T, (1/v)(dv/dT) at constant P, and
// the Joule-Thomson coefficient (dT/dP) at constant h. Wet steam has none.
struct derived_properties {
    double density_lbm_per_cuft = 0;
    double internal_energy_btu_per_lbm = 0;
    double cp_btu_per_lbm_R = 0;
    double cv_btu_per_lbm_R = 0;
    double speed_of_sound_ft_per_s = 0;
    double isentropic_exponent = 0;
    double isothermal_compressibility_per_psi = 0;
    double volume_expansivity_per_R = 0;
    double joule_thomson_F_per_psi = 0;
};

// Error number for a phase the formulation makes unstable (its isotherm
// rising, dP/dv > 0): it happens on the saturation line within about 0.17 F
// below the critical temperature, where cp would come out negative.
inline constexpr int error_no_stable_phase = 15;

struct result {
    ifc67::state state;
    solve_error error;
    // With options::derived_properties: the solved state's derived
    // properties; empty for wet steam and where the phase is not stable.
    std::optional<ifc67::derived_properties> derived;
    bool ok() const { return error.number == 0; }
};

// Choices of a calculation; new fields keep today's behaviour as their default.
struct options {
    bool viscosity = true;  // false saves about a third of a T-P solve
    // Threads solve_many shares its states among: 1 solves them in the
    // calling thread, 0 takes one thread per core. The results are the same
    // bit for bit whatever the number.
    unsigned threads = 1;
    // solve also fills result::derived (about half a T-P solve more).
    bool derived_properties = false;
};

// Completes one state (the second form with the default options).
IFC67_API result solve(const inputs& given, const options& how);
IFC67_API result solve(const inputs& given);

// Completes states[i] from given[i] for every i and writes its error number
// (0 when solved) into error_numbers[i]; a failed state is all 0. Returns
// the number of states that failed. The three spans must have one size
// (std::invalid_argument otherwise); error_numbers may be empty when the
// numbers are not wanted.
IFC67_API std::size_t solve_many(std::span<const inputs> given, std::span<state> states,
                                 std::span<int> error_numbers, const options& how = {});

// A value that may not exist.
struct value_result {
    double value = 0;
    solve_error error;
    bool ok() const { return error.number == 0; }
};

// The saturation line: pressure at 32.018..705.47 F, temperature at
// 0.08865..3208.23474 psia. Outside: error 102/103 (104 for NaN).
IFC67_API value_result saturation_pressure_psia(double temperature_F);
IFC67_API value_result saturation_temperature_F(double pressure_psia);

// The derived properties of a state solve completed (its temperature,
// pressure and quality are what count): ok with an empty value for wet
// steam; error 15 where the phase is not stable; the engine's error for a
// state outside its sub-region's range.
struct derived_result {
    std::optional<ifc67::derived_properties> properties;
    solve_error error;
    bool ok() const { return error.number == 0; }
};
IFC67_API derived_result derived_properties_of(const state& solved);

// A state on the saturation line: the saturated liquid (f), the saturated
// vapour (g) and the evaporation values (fg = g - f), the f and g values of
// v, h and s exactly as solve gives them for the temperature (or pressure)
// alone with quality 0 and 100. Each phase's derived properties are empty
// where the phase is not stable (from about 705.30 F up).
struct saturated_phase {
    double volume_cuft_per_lbm = 0;
    double enthalpy_btu_per_lbm = 0;
    double entropy_btu_per_lbm_R = 0;
    std::optional<ifc67::derived_properties> derived;
};
struct saturation {
    double temperature_F = 0;
    double pressure_psia = 0;
    saturated_phase liquid, vapour;
    double evaporation_volume_cuft_per_lbm = 0;   // vfg
    double evaporation_enthalpy_btu_per_lbm = 0;  // hfg
    double evaporation_entropy_btu_per_lbm_R = 0; // sfg
};
struct saturation_result {
    ifc67::saturation values;
    solve_error error;
    bool ok() const { return error.number == 0; }
};
// At 32.018..705.47 F, or at 0.08865..3208.23474 psia; outside, the errors
// of saturation_pressure_psia and saturation_temperature_F.
IFC67_API saturation_result saturation_at_temperature(double temperature_F);
IFC67_API saturation_result saturation_at_pressure(double pressure_psia);

// The saturation values of a state solve completed on the saturation line
// (no superheat, no subcooling, at most 705.47 F: saturated liquid, wet
// steam, saturated vapour) at that state's own temperature and pressure, so
// that its v, h and s are the f, g or mixed values among them; empty (and
// ok) for a state off the line. For a state that is not solve's, the
// engine's error where it has no value.
struct state_saturation_result {
    std::optional<ifc67::saturation> values;
    solve_error error;
    bool ok() const { return error.number == 0; }
};
IFC67_API state_saturation_result saturation_of(const state& solved);

// The same calculations in standard SI units, converted with exact factors
// (0 C = 32 F = 273.15 K, 1 lbm = 0.45359237 kg, 1 ft = 0.3048 m,
// 1 btu = 1055.05585262 J, 1 lbf = 4.4482216152605 N). Quality stays in
// per cent. Limits, phases and error numbers are those above, the limits
// converted (a value in error is reported in engine units).
namespace si {

struct inputs {
    std::optional<double> temperature_C = std::nullopt;
    std::optional<double> pressure_MPa = std::nullopt;
    std::optional<double> quality_pct = std::nullopt;
    std::optional<double> volume_m3_per_kg = std::nullopt;
    std::optional<double> enthalpy_kJ_per_kg = std::nullopt;
    std::optional<double> entropy_kJ_per_kg_K = std::nullopt;
};

struct state {
    double temperature_C = 0;
    double pressure_MPa = 0;
    double quality_pct = 0;
    double volume_m3_per_kg = 0;
    double enthalpy_kJ_per_kg = 0;
    double entropy_kJ_per_kg_K = 0;
    double saturation_temperature_C = 0;
    double saturation_pressure_MPa = 0;  // 0 above the critical temperature
    double superheat_K = 0;
    double subcooling_K = 0;
    double viscosity_Pa_s = 0;
    ifc67::phase phase = ifc67::phase::liquid;
};

struct result {
    si::state state;
    solve_error error;
    bool ok() const { return error.number == 0; }
};

IFC67_API ifc67::inputs to_engine(const si::inputs& given);
IFC67_API si::state from_engine(const ifc67::state& state);
IFC67_API si::result solve(const si::inputs& given, const options& how = {});

}  // namespace si

}  // namespace ifc67
