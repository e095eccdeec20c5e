// F2: the property set is completed by the steam property engine, in engine
// units, between two conversions from and back to the units the user chose.
#pragma once

#include <array>
#include <cstdint>

#include "calculator/dataset.h"
#include "tables/properties.h"

namespace quellor {

// Which of the six input rows F2 gives the engine, the set's values being in
// engine units (a value counts only above 0). Only rows typed since the last
// F3 (or read from a file) are inputs, never rows a calculation filled in.
// Of those, the most recently typed row goes with the most recent other one
// that completes a pair the driver fixes a state from; older typed rows are
// recomputed. A typed quality goes along with temperature and pressure, which
// use it when they lie on the saturation line. When no two typed rows make a
// pair: the most recent typed temperature or pressure alone; failing that,
// every typed row, and the engine says what is missing.
std::array<bool, tables::input_property_count> calculation_inputs(const property_set& set_in_engine_units);

// The heading of the halt report an engine failure shows.
inline constexpr const char* property_halt_heading = "++++ PROGRAM HALT IN WATER PROPERTIES CALCULATION PROCEDURES ++++";

// Converts set set_index into engine units, runs Steam on its first twelve
// values with only the calculation_inputs given, shows the halt report when
// the engine failed, and converts every value back into its own unit (after
// a failure too). After a success the rows that were not inputs are results
// (no longer typed); a failure leaves the six input rows as they were.
void calculate_quellor_properties(std::int16_t set_index);

// The F2 command: busy, a restore copy, the calculation on set 0, marked as
// just calculated, the values redrawn, ready.
void calculate_command();

}  // namespace quellor
