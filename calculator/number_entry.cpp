// Number entry in a table field.
#include "calculator/number_entry.h"

double enter_number(double, double, int, int, int, int) { return 0.0; }

double entry_text_value(const char*) { return 0.0; }

int entry_limit_error(double, double, double) { return 0; }
