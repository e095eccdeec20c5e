// Unit table and conversion: factors against the internal English units,
// offsets for temperature.
#include "tables/units.h"

const std::array<unit_category_info, unit_category_count> unit_table{{}};

bool valid_unit(int category, int unit) {
    return category >= 0 && category < unit_category_count && unit >= 0 &&
           unit < unit_table[category].named;
}

std::string_view unit_name(int, int) { return "          "; }

std::string_view unit_name_trimmed(int, int) { return ""; }

double convert_unit(int, double value, int, int) { return value; }
