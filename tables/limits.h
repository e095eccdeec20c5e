// The check of a typed number against a property's limits, shared by number
// entry on screen and the batch calculator: the tolerance, the error numbers
// and their message texts.
#pragma once

#include <cmath>
#include <string>
#include <string_view>

namespace tables {

inline constexpr int error_too_many_digits = 101;
inline constexpr int error_above_maximum = 102;
inline constexpr int error_below_minimum = 103;

// Absolute, in the unit the number is typed in.
inline constexpr double limit_tolerance = 0.001;

// The number a typed text reads as: the longest valid decimal prefix ("",
// "-" and "." give 0). A negative zero ("-0", "-0.0") is returned as 0, so
// that it never shows or saves as "-0".
double read_typed_number(std::string_view text);

// 0 when number is accepted, else 102 (above maximum) or 103 (below
// minimum; when both apply, 103). 0 (not given) is always accepted.
// (Inline, as the next: the batch tool tests every given value of a row.)
inline int limit_error(double number, double maximum, double minimum) {
    if (number == 0.0) return 0;
    int error = 0;
    if (number - limit_tolerance > maximum) error = error_above_maximum;
    if (number + limit_tolerance < minimum) error = error_below_minimum;
    return error;
}

// How far, as a share of a limit, an accepted number may lie beyond it and
// still be that limit (a limit of 0: as far as the tolerance): the limits
// show cut to seven characters and the values rounded to five digits, so
// what the user sees as the limit lies within this. The tolerance alone
// would not do: in a large unit such as kcal/g/K it spans a third of the
// range, in MPa more than the whole minimum pressure.
inline constexpr double limit_rounding_share = 1e-3;

// The value the engine is given for an accepted number (both in engine
// units): a limit itself where the number lies beyond it within its
// rounding, since the engine takes nothing past its limits; anything else
// as it is, for the engine to judge.
inline double engine_value_within_limits(double engine_value, double engine_maximum, double engine_minimum) {
    // A limit of 0 has no share to speak of: there the check's tolerance is
    // the rounding, as for a quality of -0.0005 (as fraction) that is 0.
    auto within_rounding = [](double excess, double limit) {
        return limit == 0 || excess <= limit_rounding_share * std::fabs(limit);
    };
    if (engine_value > engine_maximum && within_rounding(engine_value - engine_maximum, engine_maximum))
        return engine_maximum;
    if (engine_value < engine_minimum && within_rounding(engine_minimum - engine_value, engine_minimum))
        return engine_minimum;
    return engine_value;
}

// The message line of error 101, 102 or 103 ("" for any other number).
std::string limit_error_message(int error, double number, double maximum, double minimum);

// "The error message number is %6d."
std::string error_number_text(int error);

}  // namespace tables
