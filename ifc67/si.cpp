// Standard SI units around the engine's, with exact factors.
#include "ifc67/ifc67.h"

namespace ifc67::si {

namespace {
// Wraps the solver for callers working in SI units: solve converts the given values with
// to_engine, runs the ordinary solve, and converts a good state back with from_engine. Both
// directions share the factors below, each the size of one engine unit in SI, so input is divided
// by them and output multiplied.
constexpr double kg_per_lbm = 0.45359237;
constexpr double m_per_ft = 0.3048;
constexpr double J_per_btu = 1055.05585262;  // the International Table btu
constexpr double N_per_lbf = 4.4482216152605;
// For temperature differences; a temperature reading also needs the 32 degree offset.
constexpr double K_per_R = 1 / 1.8;
constexpr double F_at_0_C = 32;

constexpr double m3_per_kg_per_cuft_per_lbm = m_per_ft * m_per_ft * m_per_ft / kg_per_lbm;
// Works out at 2.326 kJ/kg for 1 btu/lbm; per degree, below, it becomes 2.326 * 1.8 = 4.1868.
constexpr double kJ_per_kg_per_btu_per_lbm = J_per_btu / 1000 / kg_per_lbm;
constexpr double kJ_per_kg_K_per_btu_per_lbm_R = kJ_per_kg_per_btu_per_lbm / K_per_R;
constexpr double MPa_per_psia = N_per_lbf / (0.0254 * 0.0254) / 1e6;
constexpr double Pa_s_per_lbf_s_per_ft2 = N_per_lbf / (m_per_ft * m_per_ft);

// The offset comes off before scaling: 212 F gives 180 / 1.8 = 100 C.
double C_from_F(double t_F) { return (t_F - F_at_0_C) * K_per_R; }
double F_from_C(double t_C) { return t_C / K_per_R + F_at_0_C; }

// An absent value stays absent rather than becoming a converted 0, which for a temperature would
// read as 32 F.
template <typename T>
std::optional<double> scaled(const std::optional<double>& value, T scale) {
    if (!value) return std::nullopt;
    return scale(*value);
}
}  // namespace

ifc67::inputs to_engine(const si::inputs& given) {
    ifc67::inputs in;
    in.temperature_F = scaled(given.temperature_C, F_from_C);
    in.pressure_psia = scaled(given.pressure_MPa, [](double p) { return p / MPa_per_psia; });
    in.quality_pct = given.quality_pct;
    in.volume_cuft_per_lbm = scaled(given.volume_m3_per_kg, [](double v) { return v / m3_per_kg_per_cuft_per_lbm; });
    in.enthalpy_btu_per_lbm = scaled(given.enthalpy_kJ_per_kg, [](double h) { return h / kJ_per_kg_per_btu_per_lbm; });
    in.entropy_btu_per_lbm_R =
        scaled(given.entropy_kJ_per_kg_K, [](double s) { return s / kJ_per_kg_K_per_btu_per_lbm_R; });
    return in;
}

si::state from_engine(const ifc67::state& s) {
    si::state out;
    out.temperature_C = C_from_F(s.temperature_F);
    out.pressure_MPa = s.pressure_psia * MPa_per_psia;
    out.quality_pct = s.quality_pct;
    out.volume_m3_per_kg = s.volume_cuft_per_lbm * m3_per_kg_per_cuft_per_lbm;
    out.enthalpy_kJ_per_kg = s.enthalpy_btu_per_lbm * kJ_per_kg_per_btu_per_lbm;
    out.entropy_kJ_per_kg_K = s.entropy_btu_per_lbm_R * kJ_per_kg_K_per_btu_per_lbm_R;
    out.saturation_temperature_C = C_from_F(s.saturation_temperature_F);
    out.saturation_pressure_MPa = s.saturation_pressure_psia * MPa_per_psia;
    // A difference, so scaled without the offset: 18 F of superheat is 10 K.
    out.superheat_K = s.superheat_F * K_per_R;
    out.subcooling_K = s.subcooling_F * K_per_R;
    out.viscosity_Pa_s = s.viscosity_lbf_s_per_ft2 * Pa_s_per_lbf_s_per_ft2;
    out.phase = s.phase;
    return out;
}

si::result solve(const si::inputs& given, const options& how) {
    ifc67::result r = ifc67::solve(to_engine(given), how);
    si::result out;
    // A failed state holds zeros, and converting them would turn 0 F into about -17.8 C, so the SI
    // state keeps its defaults.
    if (r.ok()) out.state = from_engine(r.state);
    // Passed on unconverted: limit messages name the engine's fields and units, such as
    // temperature_F.
    out.error = std::move(r.error);
    return out;
}

}  // namespace ifc67::si
