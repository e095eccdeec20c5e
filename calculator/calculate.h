// F2: the property set is completed by the steam property engine, in engine
// units, between two conversions from and back to the units the user chose.
#pragma once

#include <cstdint>

// Converts set set_index into engine units, runs Steam on its first twelve
// values, shows the halt report when the engine failed, and converts every
// value back into its own unit (after a failure too).
void calculate_quellor_properties(std::int16_t set_index);

// The F2 command: busy, a restore copy, the calculation on set 0, marked as
// just calculated, the values redrawn, ready.
void calculate_command();
