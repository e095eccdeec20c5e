// The columns of the batch tool: which properties a CSV header names and in
// which units, the columns passed through unchanged, the limits of each
// input column in its own unit, and the output columns with their units.
#pragma once

#include <array>
#include <string>
#include <string_view>
#include <vector>

#include "tools/ifc67_csv.h"
#include "tools/ifc67_solve.h"
#include "tools/ifc67_units.h"

namespace ifc67_tool {

// The properties of a solved row, in the order of the output block. The
// first six can be read from an input column.
struct property_column {
    std::string_view name;                      // header name: "T", "Tsat"
    std::array<std::string_view, 3> long_names;  // also accepted, case ignored: "temperature"
    quantity measures;
    int value_index;  // in solved_state::values
    bool readable;
};
inline constexpr int property_column_count = 11;
extern const std::array<property_column, property_column_count> property_columns;

// The quality written for a single-phase state: empty (the default), or a
// fixed number (0, 100 or -1; written as a fraction in an x column).
struct quality_convention {
    bool written = false;
    double value_pct = 0.0;
};

// The derived-property columns (--properties) by their names in
// tables/derived_properties.h (rho, u, cp, cv, w, kappa, kappa_T, alpha,
// mu_JT), and the saturation columns (--saturation).
inline constexpr int saturation_column_count = 9;
inline constexpr std::array<std::string_view, saturation_column_count> saturation_column_names{
    "vf", "vfg", "vg", "hf", "hfg", "hg", "sf", "sfg", "sg"};

// "all", or names separated by commas (case ignored), into indices of the
// derived-property table in the order given. False, with a message naming
// the fault, for an unknown or repeated name or an empty list.
bool parse_property_list(std::string_view list, std::vector<int>& chosen, std::string& error);

struct batch_options {
    const unit_system* system = nullptr;  // --units: every column in it; nullptr: as the header's units
    csv_dialect dialect;
    quality_convention single_phase_quality;
    std::vector<int> derived_properties;  // --properties: columns after the properties, in this order
    bool saturation = false;              // --saturation: the f, fg and g columns after those
};

struct input_column {
    bool property = false;  // false: passed through
    int index = 0;          // property value index (0..5)
    const batch_unit* unit = nullptr;
    // The limits in the column's own unit, and in engine units.
    double minimum = 0.0, maximum = 0.0;
    double engine_minimum = 0.0, engine_maximum = 0.0;
};

enum class output_kind { property, derived, saturation, pass_through, error, message };

struct output_column {
    output_kind kind;
    int index;  // property value index, derived or saturation index, or the input column passed through
    const batch_unit* unit;  // of a property or a saturation value
    std::string header;
    double factor = 1.0;  // of a derived property: value written = engine value * factor
};

struct column_layout {
    std::vector<input_column> inputs;  // in header order
    std::vector<output_column> outputs;
    csv_dialect dialect;
    quality_convention single_phase_quality;
    bool wants_derived = false;       // some output column is a derived property
    bool wants_saturation = false;    // some output column is a saturation value
    // The input column of each readable property, -1 when not given.
    std::array<int, 6> column_of_property{-1, -1, -1, -1, -1, -1};
    // The units of every given and every output value, for the engine call.
    solve_units units;
};

// Reads a header such as "id,T[degC],P[MPa],note". A property column is a
// name or long name of property_columns (case ignored where that is
// unambiguous; x is the quality as a fraction, X in per cent; rho or
// density the specific volume as its reciprocal), optionally with a unit of
// its quantity in brackets. Every other column is passed through. Returns
// false with a message naming the fault (an unknown unit, a property named
// twice, no property at all).
bool parse_header(std::string_view header, const batch_options& options, column_layout& layout,
                  std::string& error);

// The output header line (no line end): every column with its unit.
std::string output_header(const column_layout& layout);

}  // namespace ifc67_tool
