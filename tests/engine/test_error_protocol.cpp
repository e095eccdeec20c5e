// The error record: short-circuit on a set flag, message texts cut to their
// buffers, reset rules, and no non-finite value out of any routine.
#include <array>
#include <cmath>
#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "engine/saturation.h"
#include "engine/state.h"
#include "engine/subregion1.h"
#include "engine/subregion2.h"
#include "engine/subregion3.h"
#include "engine/viscosity.h"
#include "tests/support/engine_fixture.h"

using namespace engine;
using namespace test_support;

using error_protocol = fresh_engine;

namespace {
// Binds a routine to its arguments, so that functions with different signatures run through one
// loop; the name labels a failed check.
struct routine_call {
    const char* name;
    std::function<double()> call;
};

double slope_out = -7;  // Psl's output, checked for being left alone

// The lambdas copy p, t, v and x and so stay valid after this function returns. slope_out has
// static storage and isn't captured: Psl gets the variable itself, so a write to it shows in the
// test.
std::vector<routine_call> every_routine(double p, double t, double v, double x) {
    return {
        {"Psl", [=] { return Psl(t, slope_out); }},
        {"Tsl", [=] { return Tsl(p); }},
        {"boundary_pressure", [=] { return boundary_pressure(t); }},
        {"SHVpt1", [=] { return SHVpt1(p, t, code_volume); }},
        {"SHVpt2", [=] { return SHVpt2(p, t, code_volume); }},
        {"SHPvt3", [=] { return SHPvt3(v, t, code_pressure); }},
        {"Vptx3", [=] { return Vptx3(p, t, x); }},
        {"property_from_ptx", [=] { return property_from_ptx(p, t, x, code_enthalpy); }},
        {"viscosity", [=] { return viscosity(t, 1 / v); }},
    };
}
}  // namespace

TEST_F(error_protocol, a_set_flag_short_circuits_every_routine) {
    // Inputs that would compute, and inputs that would fail: neither runs.
    for (const auto& inputs : {std::array<double, 4>{3000, 670, 0.05, 0},
                               std::array<double, 4>{9000, 2000, 9, 100}}) {
        for (const routine_call& r : every_routine(inputs[0], inputs[1], inputs[2], inputs[3])) {
            // The resets come before the values planted below, because reset_calc_error clears the
            // flag and the texts. They also undo what the previous routine in the loop may have
            // left.
            reset_calc_error();
            reset_vptx3_state();
            // A recognisable volume marked valid: a routine that went on to compute and refreshed
            // the cache would change it.
            volume_cache.liquid_valid = 1;
            volume_cache.liquid_volume = 0.0333;
            for (auto& buffer : calc_error.message_buffers) std::strcpy(buffer, "earlier failure");
            calc_error.flag = 1;
            calc_error.message_number = 99;
            slope_out = -7;

            EXPECT_EQ(r.call(), 0) << r.name;
            EXPECT_EQ(calc_error.flag, 1) << r.name;
            EXPECT_EQ(calc_error.message_number, 99) << r.name;
            for (int i = 0; i < 3; ++i) EXPECT_EQ(message(i), "earlier failure") << r.name;
            EXPECT_EQ(slope_out, -7) << r.name;
            // Still 0 after the reset above, so Vptx3 has to return before it counts the call.
            EXPECT_EQ(vptx3_call_number, 0) << r.name;
            EXPECT_EQ(volume_cache.liquid_volume, 0.0333) << r.name;
        }
    }
}

TEST_F(error_protocol, reset_for_a_calculation_and_after_the_halt_report) {
    std::strcpy(calc_error.message_buffers[0], "old");
    calc_error.flag = 1;
    calc_error.message_number = 5;
    // Points line1 away from its buffer, so the reset must restore the pointer as well as empty
    // the text.
    calc_error.line1 = "constant";
    reset_calc_error();
    EXPECT_EQ(calc_error.flag, 0);
    EXPECT_EQ(calc_error.message_number, 0);
    for (int i = 0; i < 3; ++i) EXPECT_EQ(calc_error.message_buffers[i][0], '\0');
    // EXPECT_EQ on char pointers compares addresses, not characters: each line must point at its
    // own buffer again.
    EXPECT_EQ(calc_error.line1, calc_error.message_buffers[0]);
    EXPECT_EQ(calc_error.line2, calc_error.message_buffers[1]);
    EXPECT_EQ(calc_error.line3, calc_error.message_buffers[2]);

    const double t = 800;
    double slope = 0;
    // 800 F is above the range of Psl, which leaves a real message in the first buffer for the
    // report step to keep.
    Psl(t, slope);
    calc_error.routine = "Steam";
    // Unlike reset_calc_error, this keeps the first line's text. The flag, number, routine name
    // and other two lines are cleared.
    clear_calc_error_after_report();
    EXPECT_EQ(calc_error.flag, 0);
    EXPECT_EQ(calc_error.message_number, 0);
    EXPECT_STREQ(calc_error.routine, "");
    EXPECT_STREQ(calc_error.line2, "");
    EXPECT_STREQ(calc_error.line3, "");
    EXPECT_EQ(calc_error.line1, calc_error.message_buffers[0]);
    EXPECT_EQ(message(), "Psl -    800.000 F out of temperature range");
}

TEST_F(error_protocol, messages_are_cut_to_80_characters_whatever_the_value) {
    // With the three decimals these messages use, 1e80 alone takes more than 80 characters, so any
    // text holding it has to be cut.
    const double huge = 1e80, p = 100, t = 300, v = 0.05;
    struct row { const char* prefix; std::function<double()> call; };
    const row rows[] = {
        {"Psl - ", [&] { double s = 0; return Psl(huge, s); }},
        {"Tsl - ", [&] { return Tsl(huge); }},
        {"SHVpt1 - ", [&] { return SHVpt1(huge, t, code_volume); }},
        {"SHVpt1 - ", [&] { return SHVpt1(p, huge, code_volume); }},
        {"SHVpt2 - ", [&] { return SHVpt2(p, huge, code_volume); }},
        {"SHPvt3 - ", [&] { return SHPvt3(huge, t, code_pressure); }},
        {"SHPvt3 - ", [&] { return SHPvt3(v, -huge, code_pressure); }},
        {"Vptx3 - the pressure (", [&] { return Vptx3(huge, t, huge); }},
    };
    for (const row& r : rows) {
        reset_calc_error();
        EXPECT_EQ(r.call(), 0);
        EXPECT_EQ(calc_error.flag, 1);
        // A length of exactly 80 shows that the text was cut there and still ends in a terminator.
        EXPECT_EQ(std::strlen(calc_error.message_buffers[0]), 80u) << r.prefix;
        // rfind with start position 0 can match only at the beginning, which makes this a prefix
        // test.
        EXPECT_EQ(message().rfind(r.prefix, 0), 0u) << message();
    }

    // The three lines of the iteration limit, with a quality far too wide.
    reset_calc_error();
    const double wet_p = 2003, wet_t = 636;
    Vptx3(wet_p, wet_t, huge);
    // Stops here on another message, since the third line checked below belongs to number 13.
    ASSERT_EQ(calc_error.message_number, 13);
    EXPECT_EQ(std::strlen(calc_error.message_buffers[2]), 80u);
    // The expected beginning is 48 characters long, which leaves 32 of the 80 for the digits of
    // the quality.
    EXPECT_EQ(message(2).rfind("Temperature =     636.000 F   <===>   Quality = ", 0), 0u);
}

TEST_F(error_protocol, non_finite_inputs_get_the_routines_range_message) {
    struct row { const char* name; std::function<double(double)> call; int message_number; };
    // Valid partners for the bad argument, so that it alone decides the message number.
    const double p = 3000, t = 670, v = 0.05;
    // Calls that pass through another routine expect that routine's number: a bad temperature in
    // Vptx3 gives 11 as in SHPvt3, and a bad pressure in property_from_ptx gives 6 as in SHVpt1.
    const row rows[] = {
        {"Psl t", [](double a) { double s = 0; return Psl(a, s); }, 3},
        {"Tsl p", [](double a) { return Tsl(a); }, 4},
        {"SHVpt1 p", [&](double a) { return SHVpt1(a, t, code_enthalpy); }, 6},
        {"SHVpt1 t", [&](double a) { return SHVpt1(p, a, code_enthalpy); }, 7},
        {"SHVpt2 p", [&](double a) { return SHVpt2(a, t, code_enthalpy); }, 8},
        {"SHVpt2 t", [&](double a) { return SHVpt2(p, a, code_enthalpy); }, 9},
        {"SHPvt3 v", [&](double a) { return SHPvt3(a, t, subregion3_code::enthalpy); }, 10},
        {"SHPvt3 t", [&](double a) { return SHPvt3(v, a, subregion3_code::enthalpy); }, 11},
        {"Vptx3 p", [&](double a) { return Vptx3(a, t, 0.0); }, 12},
        {"Vptx3 t", [&](double a) { return Vptx3(p, a, 0.0); }, 11},
        {"property_from_ptx p", [&](double a) { return property_from_ptx(a, 300.0, 0.0, code_volume); }, 6},
    };
    for (const row& r : rows) {
        // NaN compares false with everything, so a check of the form "below low or above high"
        // would let it through while still catching both infinities.
        for (double bad : {not_a_number, infinity, -infinity}) {
            reset_calc_error();
            reset_vptx3_state();
            EXPECT_EQ(r.call(bad), 0) << r.name << " " << bad;
            EXPECT_EQ(calc_error.message_number, r.message_number) << r.name << " " << bad;
        }
    }
}

TEST_F(error_protocol, no_routine_hands_on_a_non_finite_value) {
    // Routines without a message of their own give 0 where there is no value.
    const double samples[] = {not_a_number, infinity, -infinity, -459.67, -1e300, 0, 1e-300, 1e300};
    // Among the samples, -459.67 F is absolute zero, where an absolute temperature becomes 0 as a
    // divisor, and 1e300 overflows when squared.
    for (double a : samples) {
        for (double b : samples) {
            reset_calc_error();
            reset_vptx3_state();
            EXPECT_TRUE(std::isfinite(boundary_pressure(a))) << a;
            EXPECT_TRUE(std::isfinite(viscosity(a, b))) << a << " " << b;
            // The sample a also serves as quality, which brings in NaN, infinite and far too large
            // qualities.
            for (double x : {0.0, 50.0, 100.0, a})
                for (property_code code : {code_entropy, code_enthalpy, code_volume}) {
                    // Without a reset for each call, one failure would leave the flag set, and the
                    // remaining calls would return a finite 0 without computing anything.
                    reset_calc_error();
                    reset_vptx3_state();
                    EXPECT_TRUE(std::isfinite(property_from_ptx(a, b, x, code))) << a << " " << b << " " << x;
                }
        }
    }
}
