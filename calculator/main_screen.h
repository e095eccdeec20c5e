// The calculator's main screen: the framed table of eleven properties with
// value, unit and (input rows) limits, the key line, typing into a row, and
// the Alt-T status panel. draw_main_screen is the program's
// ui::screen().redraw_screen.
// (Implemented in quellor_screen.cpp: the build leaves files named main*.cpp
// out of the library.)
#pragma once

#include "calculator/number_format.h"

namespace quellor {

// Screen rows of the table rows 0..10 (rows 12 and 17 separate the groups).
int table_screen_row(int table_row);

inline constexpr int value_column = 31;
inline constexpr int value_width = 12;
inline constexpr int unit_column = 44;
inline constexpr int minimum_column = 58;
inline constexpr int maximum_column = 69;
inline constexpr int limit_width = 7;

// Complete redraw, composed off screen and shown at once.
void draw_main_screen();

// Values, unit names and limits of the eleven rows.
void draw_property_values();

// The value of a table row at the value column: mode 4 normal, 5 highlighted
// with the cursor in the middle of the field.
void show_property_value(int table_row, show_mode mode);

// Number entry into calculator().current_row (the first key is in
// calculator().last_key), then dispatch_command on the key that ended it.
void enter_property_value();

// The status panel (Alt-T); waits for a key and redraws the main screen.
void show_status();

}  // namespace quellor
