// The columns of the batch tool: which properties a CSV header names and in
// which units, the columns passed through unchanged, the limits of each
// input column in its own unit, and the output columns with their units.
#pragma once

#include <array>
#include <string>
#include <string_view>
#include <vector>

#include "tools/ifc67_csv.h"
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

struct batch_options {
    const unit_system* system = nullptr;  // --units: every column in it; nullptr: as the header's units
    csv_dialect dialect;
    quality_convention single_phase_quality;
};

struct input_column {
    bool property = false;  // false: passed through
    int index = 0;          // property value index (0..5)
    const batch_unit* unit = nullptr;
    // The limits in the column's own unit, and in engine units.
    double minimum = 0.0, maximum = 0.0;
    double engine_minimum = 0.0, engine_maximum = 0.0;
};

enum class output_kind { property, pass_through, error, message };

struct output_column {
    output_kind kind;
    int index;  // property value index, or the input column passed through
    const batch_unit* unit;  // of a property
    std::string header;
};

struct column_layout {
    std::vector<input_column> inputs;  // in header order
    std::vector<output_column> outputs;
    csv_dialect dialect;
    quality_convention single_phase_quality;
    bool last_input_unnamed = false;  // a trailing delimiter in the header
    // The input column of each readable property, -1 when not given.
    std::array<int, 6> column_of_property{-1, -1, -1, -1, -1, -1};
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
