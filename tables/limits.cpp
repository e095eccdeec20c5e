// Limit checks of typed numbers and the texts of their errors.
#include "tables/limits.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>

namespace tables {

double read_typed_number(std::string_view text) {
    std::string copy(text);  // strtod needs a terminated text
    double number = std::strtod(copy.c_str(), nullptr);
    if (number == 0.0) number = 0.0;  // -0 becomes 0
    return number;
}

int limit_error(double number, double maximum, double minimum) {
    if (number == 0.0) return 0;
    int error = 0;
    if (number - limit_tolerance > maximum) error = error_above_maximum;
    if (number + limit_tolerance < minimum) error = error_below_minimum;
    return error;
}

namespace {

// A limit of 0 has no share to speak of: there the check's tolerance is the
// rounding, as for a quality of -0.0005 (as fraction) that is 0.
bool within_rounding(double excess, double limit) {
    return limit == 0 || excess <= limit_rounding_share * std::fabs(limit);
}

}  // namespace

double engine_value_within_limits(double engine_value, double engine_maximum, double engine_minimum) {
    if (engine_value > engine_maximum && within_rounding(engine_value - engine_maximum, engine_maximum))
        return engine_maximum;
    if (engine_value < engine_minimum && within_rounding(engine_minimum - engine_value, engine_minimum))
        return engine_minimum;
    return engine_value;
}

std::string limit_error_message(int error, double number, double maximum, double minimum) {
    char text[160];
    switch (error) {
        case error_too_many_digits:
            return "Input number exceeds number of maximum allowable digits.  Please re-enter.";
        case error_above_maximum:
            std::snprintf(text, sizeof text, "Input number ==> %18.6g <== exceeds max of %10.6g", number,
                          maximum);
            return text;
        case error_below_minimum:
            std::snprintf(text, sizeof text, "Input number ==> %18.6g <== less than min of %18.6g", number,
                          minimum);
            return text;
        default:
            return {};
    }
}

std::string error_number_text(int error) {
    char text[64];
    std::snprintf(text, sizeof text, "The error message number is %6d.", error);
    return text;
}

}  // namespace tables
