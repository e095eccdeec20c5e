// The units of the batch tool: every unit name a column may carry, the
// quantity it measures, its exact map to the engine's unit, and the two unit
// systems (--units engine, --units si). Tools that write steam values in
// columns (ifc67's batch, tables, charts) name and convert units through
// this header only, so they all accept and print the same names.
//
// Two families of names:
//  - the calculator's own (F, R, C, psia, atm, Joule/g, cumeter/kg, ...) with
//    the calculator's factors; its C is reckoned from 32.018 F, so that 0 C
//    is the triple point, as on the calculator's screen;
//  - standard names with exact factors: degC (0 degC = 32 F), K
//    (273.15 K = 32 F), kPa, MPa, bar, kJ/kg, kJ/(kg*K), m3/kg, kg/m3,
//    lbm/cuft, Pa*s. bar and Pa*s are also calculator names; here they are
//    exact (1 bar = 100 kPa; 1 lbf*s/ft^2 = 47.88025898 Pa*s), which differs
//    from the calculator's factors in the tenth digit.
#pragma once

#include <array>
#include <span>
#include <string>
#include <string_view>

#include "ifc67/unit_map.h"

namespace ifc67_tool {

// What a column measures. Specific volume and density share one quantity:
// a density unit reads and writes 1/v.
enum class quantity : int {
    temperature,
    temperature_difference,
    pressure,
    quality,
    specific_volume,
    specific_enthalpy,
    specific_entropy,
    viscosity,
};
inline constexpr int quantity_count = 8;

// Which unit system a unit belongs to: the engine's English units or the
// metric ones; neutral units (%, the fraction) belong to both.
enum class unit_family : int { english, metric, neutral };

// One unit, with its map onto the engine's unit (the unit adapter's form:
// a factor, a reciprocal for a density, or a temperature scale's degree and
// offset).
struct batch_unit {
    std::string_view name;  // as written in headers: "degC", "kJ/(kg*K)", "cuft/lbm"
    quantity measures;
    unit_family family;
    ifc67::unit_map map;
    bool reciprocal() const { return map.kind == ifc67::unit_map::form::reciprocal; }
};

// Every unit of every quantity; the first of each quantity is the engine's.
std::span<const batch_unit> all_units();

// The engine's unit of q (F, F difference, psia, %, cuft/lbm, btu/lbm,
// btu/lbm/R, lbf*s/ft^2).
const batch_unit& engine_unit(quantity q);

// The unit of quantity q named name: an exact match first; otherwise the one
// unit whose name matches ignoring case, and names written other ways
// ("kJ/kg/K" for kJ/(kg*K), "cP" for centipoise). nullptr when there is none
// or the name matches several units without regard to case.
const batch_unit* find_unit(quantity q, std::string_view name);

// The names offered for q, comma separated (for messages and --help).
std::string unit_names(quantity q);

// Conversions of a value; 0 is not special here (the caller decides what
// "not given" is).
inline double to_engine(const batch_unit& unit, double value) { return ifc67::to_engine(unit.map, value); }
inline double from_engine(const batch_unit& unit, double engine_value) {
    return ifc67::from_engine(unit.map, engine_value);
}

// The unit of a temperature difference that goes with a temperature unit
// (F and R: F; C: the calculator's C difference; K and degC: K).
const batch_unit& difference_unit_for(const batch_unit& temperature_unit);

// A unit system: one unit per quantity.
struct unit_system {
    std::string_view name;
    std::array<const batch_unit*, quantity_count> units;
    const batch_unit& unit(quantity q) const { return *units[static_cast<int>(q)]; }
};

// "engine" (F, psia, %, cuft/lbm, btu/lbm, btu/lbm/R, lbf*s/ft^2) and "si"
// (degC, MPa, %, m3/kg, kJ/kg, kJ/(kg*K), Pa*s; differences in K).
const unit_system& engine_system();
const unit_system& si_system();
// nullptr for a name that is neither (case is ignored).
const unit_system* find_unit_system(std::string_view name);

// True when a and b are equal ignoring ASCII case.
bool same_ignoring_case(std::string_view a, std::string_view b);

}  // namespace ifc67_tool
