// Typing a number into a table field: digits, one point before the exponent,
// one exponent letter, a minus first or right after the exponent; at most
// width characters; checked against the limits with a tolerance of 0.001.
#pragma once

// Error numbers of number entry.
inline constexpr int error_too_many_digits = 101;
inline constexpr int error_above_maximum = 102;
inline constexpr int error_below_minimum = 103;

// The tolerance of the limit checks, absolute, in the unit the user types in.
inline constexpr double entry_tolerance = 0.001;

// Runs the entry in the field at (column, row), width characters, in the
// colours of show mode 4 or 5. The first key is already in last_key; on
// return last_key holds the key that ended the entry (Tab, Enter or an
// extended key). maximum and minimum are in the unit typed in; 0 is always
// accepted. A wrong number shows an error box and starts the field over.
// "-0" is returned as 0.
double enter_number(double maximum, double minimum, int width, int column, int row, int mode);

// The checks of a finished entry text, for callers outside the screen (the
// batch tool): the number the text reads as (longest valid prefix, "" or
// "-" give 0, a negative zero gives 0), and the error number the limits give
// (0 when accepted).
double entry_text_value(const char* text);
int entry_limit_error(double number, double maximum, double minimum);
