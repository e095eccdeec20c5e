// The columns of the ifc67 batch calculator: which properties a CSV header
// names and in which units, the unit systems --units offers, and the output
// header.
#pragma once

#include <array>
#include <string>
#include <string_view>
#include <vector>

namespace ifc67 {

// Input columns are properties 0..5 (T, P, X, v, h, s); the output carries
// properties 0..10 (those, then Tsat, Psat, superheat, subcooling, viscosity).
inline constexpr int input_property_count = 6;
inline constexpr int output_value_count = 11;

// The column names, in property order.
inline constexpr std::array<std::string_view, output_value_count> column_names{
    "T", "P", "X", "v", "h", "s", "Tsat", "Psat", "superheat", "subcooling", "viscosity"};

// One unit per output property, by unit index in the property's category.
struct unit_system {
    std::string_view name;
    std::array<int, output_value_count> units;
};

// "engine" (F, psia, %, cuft/lbm, btu/lbm, btu/lbm/R, lbf*s/ft^2; the
// default) and "si" (C, bar, %, cumeter/kg, Joule/g, Joule/g/K, Pa*s).
extern const std::array<unit_system, 2> unit_systems;
const unit_system* find_unit_system(std::string_view name);

struct input_column {
    int property;  // 0..5
    int unit;      // unit index in the property's category
};

struct column_layout {
    std::vector<input_column> columns;                    // in header order
    std::array<int, output_value_count> output_units{};  // unit each output value is written in
};

// Reads a header such as "T[C],P[bar],h". A name is T, P, X, v, h or s,
// optionally followed by a unit of the unit table in brackets, matched
// case-sensitively with or without its trailing blanks. A column without a
// unit is read in the system's unit. Output units: with system_for_output
// every value is written in the system's units; otherwise a column of the
// header is written back in its own unit and every other value in the
// system's. Returns false with a message naming the fault.
bool parse_header(std::string_view header, const unit_system& system, bool system_for_output,
                  column_layout& layout, std::string& error);

// "T,P,X,...,viscosity,error,message", a unit in brackets after every name
// whose output unit is not the engine's.
std::string output_header(const column_layout& layout);

// A field with surrounding blanks, a carriage return and enclosing double
// quotes removed.
std::string_view trim_field(std::string_view field);

// Splits a line at its commas.
void split_fields(std::string_view line, std::vector<std::string_view>& fields);

}  // namespace ifc67
