// The public interfaces: the same results as the driver bit for bit, every
// kind of bad input as an error with its number (never a NaN value), the
// batch call, the C records, the SI helper.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstring>
#include <limits>
#include <sstream>
#include <string>
#include <vector>

#include "engine/error.h"
#include "engine/steam.h"
#include "ifc67/ifc67.h"
#include "ifc67/ifc67_c.h"

// Puts the same inputs through several entrances to the steam calculation and compares the
// answers: the engine's Steam call, the C++ solve, the batch call, the C records and the SI
// helper. Many expected values come from another of these paths and are compared by bits, so a
// change in the last digit shows up. Failures must give an error number and values of 0. This
// prototype is written by hand and must match the definition in the C file, because with C linkage
// the linker does not compare parameter types.
extern "C" int c_interface_solve(double temperature_F, double pressure_psia, double* enthalpy_btu_per_lbm,
                                 char* message, int message_size);

namespace {

constexpr double nan = std::numeric_limits<double>::quiet_NaN();
constexpr double inf = std::numeric_limits<double>::infinity();

// The arguments of Steam in their order: 0 to 5 are T, P, X, v, h and s, and 6 to 11 start at 0
// and are filled by the call.
struct table12 {
    double v[12] = {};
};

// Runs the engine directly, with 0 for a value that is not given. Steam writes its results over
// its arguments, so the inputs and the answers share one table. A failure does not show in the
// returned table; the caller has to look at engine::calc_error.flag.
table12 steam(double T, double P, double X, double v, double h, double s) {
    table12 t;
    t.v[0] = T, t.v[1] = P, t.v[2] = X, t.v[3] = v, t.v[4] = h, t.v[5] = s;
    engine::Steam(t.v[0], t.v[1], t.v[2], t.v[3], t.v[4], t.v[5], t.v[6], t.v[7], t.v[8], t.v[9], t.v[10],
                  t.v[11], 1);
    return t;
}

// Stricter than ==: 0.0 and -0.0 are different here, and a NaN matches a NaN with the same bits.
bool same_bits(double a, double b) { return std::memcmp(&a, &b, sizeof a) == 0; }

// Every value bit for bit and the same phase; the bytes after the phase are
// padding, which a copy need not carry.
bool same_state(const ifc67::state& a, const ifc67::state& b) {
    // The byte count reaches up to phase, so this relies on the value fields standing ahead of it.
    // A value added behind phase would not be compared.
    return std::memcmp(&a, &b, offsetof(ifc67::state, phase)) == 0 && a.phase == b.phase;
}

// An unset field in the library's inputs corresponds to a 0 in the engine's columns. The row of
// 300 F at quality 50, for instance, runs the engine with T = 300, X = 50 and 0 for P, v, h and s.
TEST(ifc67_solve, gives_the_drivers_values_bit_for_bit_for_every_input_row) {
    struct row {
        // The same input twice, once for each side. A change to one has to be made in the other,
        // or the row compares two different states.
        ifc67::inputs in;
        double T, P, X, v, h, s;
    };
    const row rows[] = {
        {{.temperature_F = 1000, .pressure_psia = 1000}, 1000, 1000, 0, 0, 0, 0},
        {{.temperature_F = 300, .pressure_psia = 1000}, 300, 1000, 0, 0, 0, 0},
        {{.temperature_F = 690, .pressure_psia = 3000}, 690, 3000, 0, 0, 0, 0},
        {{.temperature_F = 800, .pressure_psia = 4000}, 800, 4000, 0, 0, 0, 0},
        {{.temperature_F = 212}, 212, 0, 0, 0, 0, 0},
        {{.temperature_F = 300, .quality_pct = 50}, 300, 0, 50, 0, 0, 0},
        {{.temperature_F = 400, .volume_cuft_per_lbm = 2}, 400, 0, 0, 2, 0, 0},
        {{.pressure_psia = 100, .enthalpy_btu_per_lbm = 1200}, 0, 100, 0, 0, 1200, 0},
        {{.pressure_psia = 100, .entropy_btu_per_lbm_R = 1.7}, 0, 100, 0, 0, 0, 1.7},
        {{.pressure_psia = 14.696, .quality_pct = 100}, 0, 14.696, 100, 0, 0, 0},
        {{.enthalpy_btu_per_lbm = 1400, .entropy_btu_per_lbm_R = 1.6}, 0, 0, 0, 0, 1400, 1.6},
    };
    for (const row& r : rows) {
        const table12 t = steam(r.T, r.P, r.X, r.v, r.h, r.s);
        // Read before solve is called, so that the flag speaks of the direct Steam call alone.
        ASSERT_EQ(engine::calc_error.flag, 0) << r.T << " " << r.P;
        const ifc67::result res = ifc67::solve(r.in);
        ASSERT_TRUE(res.ok()) << res.error.message;
        const ifc67::state& s = res.state;
        // The order has to follow the indices of table12: got[6] is the saturation temperature
        // because t.v[6] is. The last entry, t.v[11], has no counterpart in the state and is not
        // compared.
        const double got[11] = {s.temperature_F,
                                s.pressure_psia,
                                s.quality_pct,
                                s.volume_cuft_per_lbm,
                                s.enthalpy_btu_per_lbm,
                                s.entropy_btu_per_lbm_R,
                                s.saturation_temperature_F,
                                s.saturation_pressure_psia,
                                s.superheat_F,
                                s.subcooling_F,
                                s.viscosity_lbf_s_per_ft2};
        // EXPECT goes on after a mismatch, so one run lists all the differing values of a row.
        for (int p = 0; p < 11; ++p) EXPECT_TRUE(same_bits(got[p], t.v[p])) << "value " << p << " of row T " << r.T;
    }
}

// At 1000 psia water boils near 545 F, so 300 F is liquid and 1000 F is vapour. The last state
// lies above both the critical temperature, 705.47 F, and the critical pressure, about 3208 psia.
TEST(ifc67_solve, tells_the_phase) {
    EXPECT_EQ(ifc67::solve({.temperature_F = 300, .pressure_psia = 1000}).state.phase, ifc67::phase::liquid);
    EXPECT_EQ(ifc67::solve({.temperature_F = 300, .quality_pct = 50}).state.phase, ifc67::phase::wet);
    EXPECT_EQ(ifc67::solve({.temperature_F = 1000, .pressure_psia = 1000}).state.phase, ifc67::phase::vapour);
    EXPECT_EQ(ifc67::solve({.temperature_F = 800, .pressure_psia = 4000}).state.phase, ifc67::phase::supercritical);
}

TEST(ifc67_solve, leaves_out_the_viscosity_when_asked) {
    const ifc67::result r = ifc67::solve({.temperature_F = 1000, .pressure_psia = 1000}, {.viscosity = false});
    ASSERT_TRUE(r.ok());
    // A viscosity that was not asked for reads as exactly 0, while the enthalpy shows that the
    // other values are still worked out.
    EXPECT_EQ(r.state.viscosity_lbf_s_per_ft2, 0);
    EXPECT_NEAR(r.state.enthalpy_btu_per_lbm, 1505.44, 0.005);
}

// Every kind of bad input: its number, where it is named, and a result that
// carries no values at all.
struct bad_input {
    // Becomes the last part of the test's name, so it has to be unique and made of letters, digits
    // and underscores.
    const char* name;
    ifc67::inputs in;
    int number;
    // For a value refused by the input check this is the name of the field, such as temperature_F;
    // for a failure in the engine it is the name of the routine, such as xpshv.
    const char* routine;
    // Only a part of the text is looked for, so the limits printed in a message need not be
    // repeated in the table.
    const char* message_part;
};
// The test library finds this through the argument's type, so it has to stay in the namespace of
// bad_input. Without it a failing case would be printed as raw bytes.
void PrintTo(const bad_input& c, std::ostream* os) { *os << c.name; }

class ifc67_error_path : public ::testing::TestWithParam<bad_input> {};

TEST_P(ifc67_error_path, is_an_error_with_its_number_and_no_values) {
    const bad_input& c = GetParam();
    const ifc67::result r = ifc67::solve(c.in);
    EXPECT_FALSE(r.ok());
    EXPECT_EQ(r.error.number, c.number);
    EXPECT_EQ(r.error.routine, c.routine);
    EXPECT_NE(r.error.message.find(c.message_part), std::string::npos) << r.error.message;
    EXPECT_LE(r.error.message.size(), 80u);
    const ifc67::state& s = r.state;
    // Nothing of the input is echoed back either: for 300 F with an infinite pressure, the
    // temperature in the result is 0 and not 300.
    for (double value : {s.temperature_F, s.pressure_psia, s.quality_pct, s.volume_cuft_per_lbm,
                         s.enthalpy_btu_per_lbm, s.entropy_btu_per_lbm_R, s.saturation_temperature_F,
                         s.saturation_pressure_psia, s.superheat_F, s.subcooling_F, s.viscosity_lbf_s_per_ft2})
        EXPECT_EQ(value, 0);

    // The batch and the C interface give the same number.
    ifc67::state state;
    // No case expects -1, so a number that the batch fails to write cannot pass.
    int number = -1;
    // The batch returns how many states failed, which is 1 for this batch of one.
    EXPECT_EQ(ifc67::solve_many({&c.in, 1}, {&state, 1}, {&number, 1}), 1u);
    EXPECT_EQ(number, c.number);
}

// Numbers 102, 103 and 104 mean above the maximum, below the minimum and not finite, found one
// value at a time. Numbers 1 and 14 come from the engine, when each value is in range but they do
// not lead to a state together, such as 1850 Btu/lbm at 6000 psia. A temperature of 800 F alone
// fails where 212 F alone is solved, because above 705.47 F there is no saturation line to place
// it on. A given 0 is refused with 103 and is not taken as a value left out.
INSTANTIATE_TEST_SUITE_P(
    api, ifc67_error_path,
    ::testing::Values(
        bad_input{"nothing_given", {}, 1, "Steam", "not enough input"},
        bad_input{"temperature_alone_above_critical", {.temperature_F = 800}, 1, "Steam", "not enough input"},
        bad_input{"pressure_alone_above_critical", {.pressure_psia = 4000}, 1, "Steam", "not enough input"},
        bad_input{"quality_alone", {.quality_pct = 50}, 1, "Steam", "not enough input"},
        bad_input{"temperature_nan", {.temperature_F = nan, .pressure_psia = 100}, 104, "temperature_F",
                  "not a finite number"},
        bad_input{"pressure_infinite", {.temperature_F = 300, .pressure_psia = inf}, 104, "pressure_psia",
                  "not a finite number"},
        bad_input{"entropy_nan", {.pressure_psia = 100, .entropy_btu_per_lbm_R = nan}, 104,
                  "entropy_btu_per_lbm_R", "not a finite number"},
        bad_input{"temperature_above_1600", {.temperature_F = 1700, .pressure_psia = 100}, 102, "temperature_F",
                  "exceeds max of"},
        bad_input{"pressure_below_minimum", {.temperature_F = 300, .pressure_psia = 0.05}, 103, "pressure_psia",
                  "less than min of"},
        bad_input{"temperature_zero", {.temperature_F = 0, .pressure_psia = 100}, 103, "temperature_F",
                  "greater than 0"},
        bad_input{"temperature_negative", {.temperature_F = -40, .pressure_psia = 100}, 103, "temperature_F",
                  "less than min of"},
        bad_input{"enthalpy_zero", {.pressure_psia = 100, .enthalpy_btu_per_lbm = 0}, 103, "enthalpy_btu_per_lbm",
                  "greater than 0"},
        bad_input{"quality_above_100", {.temperature_F = 300, .quality_pct = 150}, 102, "quality_pct",
                  "exceeds max of"},
        bad_input{"volume_above_maximum", {.pressure_psia = 100, .volume_cuft_per_lbm = 5000}, 102,
                  "volume_cuft_per_lbm", "exceeds max of"},
        bad_input{"enthalpy_out_of_reach_at_pressure", {.pressure_psia = 6000, .enthalpy_btu_per_lbm = 1850}, 14,
                  "xpshv", "TPSHVX - 100 iteration maximum limit exceeded"},
        bad_input{"entropy_out_of_reach_at_temperature", {.temperature_F = 40, .entropy_btu_per_lbm_R = 2.9}, 14,
                  "Steam", "TPSHVX - 100 iteration maximum limit exceeded"},
        bad_input{"enthalpy_and_entropy_that_do_not_fit", {.enthalpy_btu_per_lbm = 100, .entropy_btu_per_lbm_R = 2.5},
                  1, "xpshv", "not enough input"}),
    [](const ::testing::TestParamInfo<bad_input>& info) { return std::string(info.param.name); });

// The record's texts live in the record: a copy outlives the thread's next
// calculation, and they read, compare and convert as strings do.
TEST(ifc67_solve_error, texts_read_as_strings_and_belong_to_the_record) {
    // Above the critical temperature a temperature alone does not fix a state, so this fails in
    // the engine and fills the texts.
    const ifc67::result failed = ifc67::solve({.temperature_F = 1000});
    ASSERT_EQ(failed.error.number, ifc67::error_not_enough_input);
    // Copied before the next calculation, so the checks below would notice a text that still
    // pointed into shared storage.
    const ifc67::result copy = failed;
    // A successful calculation on the same thread, after which any shared text would be
    // overwritten or emptied.
    ASSERT_TRUE(ifc67::solve({.temperature_F = 300, .pressure_psia = 1000}).ok());
    const std::string message = copy.error.message;
    EXPECT_EQ(message, "There is not enough input data specified to calculate the property(s).");
    EXPECT_EQ(copy.error.routine, "Steam");
    // The string stands on the left here and the record's text on the left in the check above, so
    // both orders of comparison have to compile.
    EXPECT_TRUE(std::string("Steam") == copy.error.routine);
    EXPECT_STREQ(copy.error.line3.c_str(), "or pressure in the saturated steam or liquid region is required.");
    EXPECT_EQ(copy.error.routine + ": " + copy.error.message, "Steam: " + message);
    std::ostringstream shown;
    shown << copy.error.routine;
    EXPECT_EQ(shown.str(), "Steam");
    EXPECT_EQ(copy.error.message.substr(0, 8), "There is");
    EXPECT_EQ(copy.error.message.find("input"), message.find("input"));

    const ifc67::result solved = ifc67::solve({.temperature_F = 300, .pressure_psia = 1000});
    // Success leaves all four texts empty, not just the number at 0.
    EXPECT_TRUE(solved.error.routine.empty() && solved.error.message.empty() && solved.error.line2.empty() &&
                solved.error.line3.empty());
    // A text longer than a message line is cut at 80 characters, not past its end.
    ifc67::solve_error own;
    own.message = std::string(100, 'x');
    EXPECT_EQ(own.message.size(), ifc67::error_text::capacity);
}

TEST(ifc67_solve, a_value_just_past_a_limit_is_solved_at_that_limit) {
    // Accepted by the limit check (0.001), so not left for the engine to
    // refuse (it took 1600.0009 F as error 9, 6000.0009 psia as error 8).
    struct edge_case {
        ifc67::inputs in;
        // What the solved state has to report, in place of the value that was given.
        double temperature_F, pressure_psia;
    };
    // Each input is outside its limit by less than 0.001: 1600.0009 is 0.0009 too high, and
    // 0.088649 is 0.000001 below 0.08865.
    const edge_case cases[] = {
        {{.temperature_F = 1600.0009, .pressure_psia = 1000}, 1600, 1000},
        {{.temperature_F = 1000, .pressure_psia = 6000.0009}, 1000, 6000},
        {{.temperature_F = 300, .pressure_psia = 0.088649}, 300, 0.08865},
    };
    for (const edge_case& c : cases) {
        const ifc67::result r = ifc67::solve(c.in);
        ASSERT_TRUE(r.ok()) << r.error.message;
        // Exact equality is meant: an answer of 1600.0009 would show that the input was let
        // through without being moved to the limit.
        EXPECT_EQ(r.state.temperature_F, c.temperature_F);
        EXPECT_EQ(r.state.pressure_psia, c.pressure_psia);
    }
}

TEST(ifc67_solve_many, gives_what_solve_gives_for_each_state) {
    std::vector<ifc67::inputs> given;
    // 17 temperatures from 40 to 1592 F and 12 pressures from 0.1 to about 5560 psia make 204
    // states. The pressure grows by a factor, so low pressures get as many points as high ones.
    for (double T = 40; T < 1600; T += 97)
        for (double P = 0.1; P < 6000; P *= 2.7) given.push_back({.temperature_F = T, .pressure_psia = P});
    // Two certain failures follow the grid, one stopped by the input check and one by the engine,
    // which is why at least 2 are expected below.
    given.push_back({.temperature_F = nan, .pressure_psia = 1});
    given.push_back({.temperature_F = 900});
    std::vector<ifc67::state> states(given.size());
    std::vector<int> numbers(given.size(), -1);
    const std::size_t failed = ifc67::solve_many(given, states, numbers);
    std::size_t expected_failures = 0;
    for (std::size_t i = 0; i < given.size(); ++i) {
        const ifc67::result r = ifc67::solve(given[i]);
        // Adds 1 for each failure. The expected count is taken from solve, so it does not matter
        // here whether points of the grid fail as well.
        expected_failures += !r.ok();
        EXPECT_EQ(numbers[i], r.error.number) << i;
        // Failed states are compared too: the batch has to write the same empty record that solve
        // returns, not skip the slot.
        EXPECT_TRUE(same_state(states[i], r.state)) << i;
    }
    EXPECT_EQ(failed, expected_failures);
    EXPECT_GE(failed, 2u);

    // Room for one state against more than 200 inputs has to be refused with an exception; solving
    // only as many as fit would hide the mistake.
    std::vector<ifc67::state> short_buffer(1);
    EXPECT_THROW(ifc67::solve_many(given, short_buffer, {}), std::invalid_argument);
    EXPECT_EQ(ifc67::solve_many(given, states, {}), failed);  // numbers not wanted
}

// The driver completes each state in the caller's buffer: whatever the
// buffer held before (here values the driver would read as given, a
// viscosity that the second pass does not compute) plays no part.
TEST(ifc67_solve_many, a_buffer_holding_other_values_gives_what_solve_gives) {
    const std::vector<ifc67::inputs> given = {
        {.temperature_F = 1000, .pressure_psia = 1000},
        {.temperature_F = 300, .pressure_psia = 1000},
        {.temperature_F = 300, .quality_pct = 50},
        {.temperature_F = 212},
        {.pressure_psia = 100, .enthalpy_btu_per_lbm = 1200},
        {.enthalpy_btu_per_lbm = 1400, .entropy_btu_per_lbm_R = 1.6},
        {.temperature_F = 800},                                       // the engine fails
        {.temperature_F = 300, .pressure_psia = nan},                 // the input check fails
    };
    // Both settings are needed. With the viscosity off, solve reports 0, so the 1.5 already in the
    // buffer has to be replaced even though no viscosity is computed.
    for (bool viscosity : {true, false}) {
        ifc67::state held;
        // Any value other than 0 counts as given in the engine's table, so a leftover 1.5 would
        // change the question and not only the answer.
        for (double* v : {&held.temperature_F, &held.pressure_psia, &held.quality_pct, &held.volume_cuft_per_lbm,
                          &held.enthalpy_btu_per_lbm, &held.entropy_btu_per_lbm_R, &held.saturation_temperature_F,
                          &held.saturation_pressure_psia, &held.superheat_F, &held.subcooling_F,
                          &held.viscosity_lbf_s_per_ft2})
            *v = 1.5;
        // A wrong phase to start from: the first input, 1000 F at 1000 psia, has to turn it into
        // vapour.
        held.phase = ifc67::phase::supercritical;
        std::vector<ifc67::state> states(given.size(), held);
        std::vector<int> numbers(given.size(), -1);
        ifc67::solve_many(given, states, numbers, {.viscosity = viscosity});
        for (std::size_t i = 0; i < given.size(); ++i) {
            const ifc67::result r = ifc67::solve(given[i], {.viscosity = viscosity});
            EXPECT_EQ(numbers[i], r.error.number) << i << " viscosity " << viscosity;
            EXPECT_TRUE(same_state(states[i], r.state)) << i << " viscosity " << viscosity;
        }
    }
}

TEST(ifc67_solve_many, shared_among_threads_gives_the_one_thread_results_bit_for_bit) {
    std::vector<ifc67::inputs> given;
    // With the pressure and enthalpy grid below, this makes about 13,000 states, so 8 threads
    // would have more than 1,600 each in an even split.
    for (double T = 33; T < 1600; T += 3.1)
        for (double P = 0.1; P < 6000; P *= 1.6) given.push_back({.temperature_F = T, .pressure_psia = P});
    for (double P = 1; P < 6000; P *= 1.3)
        for (double h = 30; h < 1700; h += 60) given.push_back({.pressure_psia = P, .enthalpy_btu_per_lbm = h});
    // Failures of the engine and of the input checks among them.
    for (std::size_t i = 0; i < given.size(); i += 97) given[i] = {.pressure_psia = 6000, .enthalpy_btu_per_lbm = 1850};
    // The steps 97, 101 and 211 are primes with different starting points, so the failures are
    // scattered without a common rhythm. Where two loops hit the same index, the later one decides
    // what stands there.
    for (std::size_t i = 5; i < given.size(); i += 101) given[i] = {.temperature_F = 800};
    for (std::size_t i = 9; i < given.size(); i += 211) given[i] = {.temperature_F = nan};
    std::vector<ifc67::state> one(given.size()), many(given.size());
    std::vector<int> one_numbers(given.size()), many_numbers(given.size());
    // The run without a threads option is the reference for all the runs below.
    const std::size_t failed = ifc67::solve_many(given, one, one_numbers);
    EXPECT_GT(failed, 0u);
    // A count of 0 has to be accepted as well and give the same results. The number of states does
    // not divide evenly by 3 threads or by 8, so the shares cannot all be equal.
    for (unsigned threads : {8u, 3u, 0u}) {
        EXPECT_EQ(ifc67::solve_many(given, many, many_numbers, {.threads = threads}), failed) << threads;
        EXPECT_EQ(many_numbers, one_numbers) << threads;
        // Position by position, so a right answer stored in another state's place fails.
        EXPECT_TRUE(std::equal(many.begin(), many.end(), one.begin(), same_state)) << threads;
    }
}

TEST(ifc67_saturation, line_values_and_the_ends_of_the_line) {
    // 212 F and 14.696 psia are the boiling point of water at atmospheric pressure. The two
    // functions are each other's inverse, so the pair is checked in both directions.
    const ifc67::value_result p = ifc67::saturation_pressure_psia(212);
    ASSERT_TRUE(p.ok());
    EXPECT_NEAR(p.value, 14.696, 0.001);
    const ifc67::value_result t = ifc67::saturation_temperature_F(14.696);
    ASSERT_TRUE(t.ok());
    EXPECT_NEAR(t.value, 212, 0.01);
    // The ends belong to the line: the critical temperature and the critical pressure are
    // accepted, while 720 F and 3300 psia are refused.
    EXPECT_TRUE(ifc67::saturation_pressure_psia(705.47).ok());
    EXPECT_TRUE(ifc67::saturation_temperature_F(3208.23474).ok());

    EXPECT_EQ(ifc67::saturation_pressure_psia(720).error.number, 102);
    EXPECT_EQ(ifc67::saturation_pressure_psia(20).error.number, 103);
    EXPECT_EQ(ifc67::saturation_pressure_psia(nan).error.number, 104);
    EXPECT_EQ(ifc67::saturation_temperature_F(3300).error.number, 102);
    EXPECT_EQ(ifc67::saturation_temperature_F(0.01).error.number, 103);
    // Minus infinity counts as not finite and not as too small, so the test for a finite number
    // has to come before the limits.
    EXPECT_EQ(ifc67::saturation_temperature_F(-inf).error.number, 104);
    EXPECT_EQ(ifc67::saturation_temperature_F(3300).value, 0);
}

TEST(ifc67_c, records_carry_the_same_state_and_error) {
    ifc67_inputs in{};
    in.temperature_F = 1000;
    in.pressure_psia = 1000;
    in.enthalpy_btu_per_lbm = 5;  // not marked as given: not read
    in.given = IFC67_GIVEN_TEMPERATURE | IFC67_GIVEN_PRESSURE;
    ifc67_state st;
    ifc67_error err;
    ASSERT_EQ(ifc67_solve(&in, &st, &err), 0);
    EXPECT_EQ(err.number, 0);
    EXPECT_STREQ(err.message, "");
    const ifc67::result r = ifc67::solve({.temperature_F = 1000, .pressure_psia = 1000});
    EXPECT_TRUE(same_bits(st.enthalpy_btu_per_lbm, r.state.enthalpy_btu_per_lbm));
    EXPECT_TRUE(same_bits(st.viscosity_lbf_s_per_ft2, r.state.viscosity_lbf_s_per_ft2));
    EXPECT_EQ(st.phase, IFC67_VAPOUR);

    // The pressure of 1000 is still in the record, but without its bit it must not be read. That
    // leaves 1000 F alone, which is not enough input.
    in.given = IFC67_GIVEN_TEMPERATURE;  // 1000 F alone
    EXPECT_EQ(ifc67_solve(&in, &st, &err), 1);
    EXPECT_STREQ(err.routine, "Steam");
    EXPECT_STREQ(err.message, "There is not enough input data specified to calculate the property(s).");
    EXPECT_STREQ(err.line2, "Or, the input data is not in range with itself.  At minimum, a temperature");
    // st still held the solved state from the first call, so a 0 here shows that a failure clears
    // the caller's record.
    EXPECT_EQ(st.temperature_F, 0);
    EXPECT_EQ(ifc67_solve(&in, &st, nullptr), 1);  // the error record is optional

    EXPECT_EQ(ifc67_solve(nullptr, &st, &err), IFC67_ERROR_NULL_ARGUMENT);
    // The state record is required even when no error record is passed to explain the refusal.
    EXPECT_EQ(ifc67_solve(&in, nullptr, nullptr), IFC67_ERROR_NULL_ARGUMENT);
    // The return value is otherwise a count of failed states, so a refused call answers with -1,
    // which no count can be.
    EXPECT_EQ(ifc67_solve_many(3, nullptr, &st, nullptr), -1);
    // With a count of 0 no array is needed, and null pointers are accepted.
    EXPECT_EQ(ifc67_solve_many(0, nullptr, nullptr, nullptr), 0);
    double value = 0;
    EXPECT_EQ(ifc67_saturation_pressure_psia(212, &value, &err), 0);
    EXPECT_NEAR(value, 14.696, 0.001);
    EXPECT_EQ(ifc67_saturation_temperature_F(9000, &value, &err), 102);
    // For a value outside the limits the routine text holds the name of the input, as in the C++
    // record.
    EXPECT_STREQ(err.routine, "pressure_psia");
    EXPECT_EQ(ifc67_saturation_temperature_F(100, nullptr, &err), IFC67_ERROR_NULL_ARGUMENT);
    // Compares the text built into the library with the macro of the header, so a header that
    // belongs to another version fails here.
    EXPECT_STREQ(ifc67_version(), IFC67_VERSION_STRING);
}

TEST(ifc67_c, solve_many_over_more_states_than_one_block) {
    std::vector<ifc67_inputs> in(1000);
    // Temperatures from 100 to 1099 F at 500 psia, where water boils near 467 F, so the array
    // passes from liquid to vapour. Each index has its own temperature, and a record stored in the
    // wrong place shows.
    for (std::size_t i = 0; i < in.size(); ++i) {
        in[i].temperature_F = 100 + static_cast<double>(i);
        in[i].pressure_psia = 500;
        in[i].given = IFC67_GIVEN_TEMPERATURE | IFC67_GIVEN_PRESSURE;
    }
    in[700].given = 0;  // nothing given
    std::vector<ifc67_state> out(in.size());
    std::vector<int> numbers(in.size(), -1);
    EXPECT_EQ(ifc67_solve_many(in.size(), in.data(), out.data(), numbers.data()), 1);
    EXPECT_EQ(numbers[700], 1);
    std::vector<ifc67_state> shared(in.size());
    std::vector<int> shared_numbers(in.size(), -1);
    EXPECT_EQ(ifc67_solve_many_threads(in.size(), in.data(), shared.data(), shared_numbers.data(), 3), 1);
    EXPECT_EQ(shared_numbers, numbers);
    // Whole records are compared here, including any padding bytes. Both vectors start out zeroed,
    // so they can differ only by what the two calls write.
    EXPECT_EQ(std::memcmp(shared.data(), out.data(), out.size() * sizeof out[0]), 0);
    // The first and last states, and the neighbours on either side of index 256, where a slip in
    // the step from one block to the next would show.
    for (std::size_t i : {0u, 255u, 256u, 999u}) {
        EXPECT_EQ(numbers[i], 0);
        const ifc67::result r = ifc67::solve({.temperature_F = in[i].temperature_F, .pressure_psia = 500});
        EXPECT_TRUE(same_bits(out[i].entropy_btu_per_lbm_R, r.state.entropy_btu_per_lbm_R)) << i;
    }
}

TEST(ifc67_c, the_header_compiles_and_works_as_c) {
    double h = 0;
    // Room for a message of 80 characters and its terminator.
    char message[81] = "unchanged";
    EXPECT_EQ(c_interface_solve(1000, 1000, &h, message, sizeof message), 0);
    EXPECT_NEAR(h, 1505.44, 0.005);
    // The C function treats a pressure of 0 as not given, so 1000 F stands alone and the answer is
    // error 1.
    EXPECT_EQ(c_interface_solve(1000, 0, &h, message, sizeof message), 1);
    EXPECT_NE(std::string(message).find("not enough input"), std::string::npos);
}

TEST(ifc67_si, converts_with_exact_factors_both_ways) {
    // 100 C and 0.101325 MPa are 212 F and 14.6959... psia.
    const ifc67::inputs in = ifc67::si::to_engine({.temperature_C = 100, .pressure_MPa = 0.101325});
    // 100 * 1.8 + 32 = 212.
    EXPECT_DOUBLE_EQ(*in.temperature_F, 212);
    // 0.101325 MPa divided by 0.006894757 MPa per psi gives 14.695949 psia.
    EXPECT_NEAR(*in.pressure_psia, 14.695949, 1e-6);
    // A value left out stays left out; turned into a 0, it would count as a given quality.
    EXPECT_FALSE(in.quality_pct.has_value());

    const ifc67::si::result r = ifc67::si::solve({.temperature_C = 300, .pressure_MPa = 10});
    ASSERT_TRUE(r.ok()) << r.error.message;
    // The same state solved in engine units, so the checks below test the conversion of the
    // results and not the steam values.
    const ifc67::result e = ifc67::solve(ifc67::si::to_engine({.temperature_C = 300, .pressure_MPa = 10}));
    // One Btu/lbm is exactly 2.326 kJ/kg, and one Btu/(lbm R) is exactly 4.1868 kJ/(kg K).
    EXPECT_DOUBLE_EQ(r.state.enthalpy_kJ_per_kg, e.state.enthalpy_btu_per_lbm * 2.326);
    EXPECT_DOUBLE_EQ(r.state.entropy_kJ_per_kg_K, e.state.entropy_btu_per_lbm_R * 4.1868);
    // The temperature goes in as 300 * 1.8 + 32 = 572 F and comes back, so a little rounding is
    // allowed.
    EXPECT_NEAR(r.state.temperature_C, 300, 1e-12);
    EXPECT_NEAR(r.state.enthalpy_kJ_per_kg, 1343, 3);  // compressed water near 1343 kJ/kg
    EXPECT_NEAR(r.state.viscosity_Pa_s, 8.6e-5, 0.3e-5);
    EXPECT_EQ(r.state.phase, ifc67::phase::liquid);

    const ifc67::si::result bad = ifc67::si::solve({.temperature_C = 500});  // 932 F alone
    EXPECT_EQ(bad.error.number, 1);
    // Converting the empty record's 0 F would give (0 - 32) / 1.8 = -17.8 C, so a failed result
    // has to skip the conversion.
    EXPECT_EQ(bad.state.temperature_C, 0);  // no values, not -17.8
}

}  // namespace
