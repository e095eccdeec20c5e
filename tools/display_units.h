// The units a table or chart is shown in: one unit of each property, taken
// from a unit system of the batch tool, with conversions from and to the
// engine's units.
#pragma once

#include <array>
#include <string_view>

namespace ifc67 {

// The tables' unit systems, by unit index of the calculator's unit table:
// "engine" (F, psia, %, cuft/lbm, btu/lbm, btu/lbm/R, lbf*s/ft^2) and "si"
// (C, bar, %, cumeter/kg, Joule/g, Joule/g/K, Pa*s), in property order.
// (The batch calculator's own systems, with the standard SI units, are
// those of tools/ifc67_units.h.)
struct unit_system {
    std::string_view name;
    std::array<int, 11> units;
};
extern const std::array<unit_system, 2> unit_systems;
const unit_system* find_unit_system(std::string_view name);

struct display_units {
    int temperature = 0, pressure = 0, volume = 0, enthalpy = 0, entropy = 0, temperature_difference = 0;

    double T(double T_F) const;
    double P(double P_psia) const;
    double v(double v_ft3_per_lbm) const;
    double h(double h_btu_per_lbm) const;
    double s(double s_btu_per_lbm_R) const;
    double dT(double difference_F) const;
    double T_to_F(double T) const;
    double P_to_psia(double P) const;
    double h_to_btu(double h) const;
    double s_to_btu(double s) const;

    std::string_view T_name() const;
    std::string_view P_name() const;
    std::string_view v_name() const;
    std::string_view h_name() const;
    std::string_view s_name() const;
    std::string_view dT_name() const;
};

display_units units_of(const unit_system& system);

}  // namespace ifc67
