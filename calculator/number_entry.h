// Typing a number into a table field: digits, one point before the exponent,
// one exponent letter, a minus first or right after the exponent; at most
// width characters; checked against the limits with a tolerance of 0.001
// (tables/limits.h holds the check, the error numbers and their texts).
#pragma once

#include "calculator/number_format.h"
#include "tables/limits.h"

namespace quellor {

// Runs the entry in the field at (column, row), width characters, in the
// colours of show mode 4 or 5. The first key is already in
// calculator().last_key; on return it holds the key that ended the entry
// (Tab, Enter or an extended key). maximum and minimum are in the unit typed
// in; 0 is always accepted. A wrong number shows an error box (rows 15..21 for a field on
// row 12 or above, else rows 3..9) and starts the field over. "-0" is
// returned as 0.
double enter_number(double maximum, double minimum, int width, int column, int row, show_mode mode);

}  // namespace quellor
