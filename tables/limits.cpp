// Limit checks of typed numbers and the texts of their errors.
#include "tables/limits.h"

#include <cstdio>
#include <cstdlib>

namespace tables {

double read_typed_number(std::string_view text) {
    std::string copy(text);  // strtod needs a terminated text
    double number = std::strtod(copy.c_str(), nullptr);
    // Both zeros compare equal to 0.0, so the assignment changes nothing but the sign of a
    // negative one.
    if (number == 0.0) number = 0.0;  // -0 becomes 0
    return number;
}

std::string limit_error_message(int error, double number, double maximum, double minimum) {
    // The longest text is the minimum message: 17 + 18 + 22 + 18 = 75 characters, since %.6g needs
    // at most 13 and so stays inside its field of 18.
    char text[160];
    switch (error) {
        case error_too_many_digits:
            return "Input number exceeds number of maximum allowable digits.  Please re-enter.";
        case error_above_maximum:
            std::snprintf(text, sizeof text, "Input number ==> %18.6g <== exceeds max of %10.6g", number,
                          maximum);
            // The buffer is local; the return copies it into the std::string before it goes.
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
