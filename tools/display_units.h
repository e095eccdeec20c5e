// The units a table or chart is shown in: one unit of each property, taken
// from a unit system of the batch tool (tools/ifc67_units.h), with
// conversions from and to the engine's units.
#pragma once

#include <string_view>

#include "tools/ifc67_units.h"

namespace ifc67_tool {

struct display_units {
    using unit = ifc67_tool::batch_unit;
    using quantity = ifc67_tool::quantity;
    const unit* temperature = &ifc67_tool::engine_unit(quantity::temperature);
    const unit* pressure = &ifc67_tool::engine_unit(quantity::pressure);
    const unit* volume = &ifc67_tool::engine_unit(quantity::specific_volume);
    const unit* enthalpy = &ifc67_tool::engine_unit(quantity::specific_enthalpy);
    const unit* entropy = &ifc67_tool::engine_unit(quantity::specific_entropy);
    const unit* temperature_difference = &ifc67_tool::engine_unit(quantity::temperature_difference);

    double T(double T_F) const { return ifc67_tool::from_engine(*temperature, T_F); }
    double P(double P_psia) const { return ifc67_tool::from_engine(*pressure, P_psia); }
    double v(double v_ft3_per_lbm) const { return ifc67_tool::from_engine(*volume, v_ft3_per_lbm); }
    double h(double h_btu_per_lbm) const { return ifc67_tool::from_engine(*enthalpy, h_btu_per_lbm); }
    double s(double s_btu_per_lbm_R) const { return ifc67_tool::from_engine(*entropy, s_btu_per_lbm_R); }
    double dT(double difference_F) const { return ifc67_tool::from_engine(*temperature_difference, difference_F); }
    double T_to_F(double value) const { return ifc67_tool::to_engine(*temperature, value); }
    double P_to_psia(double value) const { return ifc67_tool::to_engine(*pressure, value); }
    double s_to_btu(double value) const { return ifc67_tool::to_engine(*entropy, value); }

    std::string_view T_name() const { return temperature->name; }
    std::string_view P_name() const { return pressure->name; }
    std::string_view v_name() const { return volume->name; }
    std::string_view h_name() const { return enthalpy->name; }
    std::string_view s_name() const { return entropy->name; }
    std::string_view dT_name() const { return temperature_difference->name; }

    // Kelvin-sized degrees (C, degC, K): round steps of 25 or 50 there,
    // of 50 or 100 in F and R.
    bool kelvin_degrees() const;
};

display_units units_of(const ifc67_tool::unit_system& system);

}  // namespace ifc67_tool
