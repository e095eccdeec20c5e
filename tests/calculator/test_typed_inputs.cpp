// F2 computes from what the user gave: only rows typed (or read from a
// file) since the last F3 are inputs, the most recently typed pair wins, and
// the rows a calculation filled in are results at the next F2.
#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <vector>

#include "calculator/calculate.h"
#include "calculator/calculator_state.h"
#include "calculator/dataset_file.h"
#include "quellor_fixture.h"
#include "tables/properties.h"

using namespace quellor;

namespace {

using namespace ui::key;

// The typed rows, oldest first, each with a value above 0; rows not named
// hold a value too, as results of an earlier calculation do.
struct choice_case {
    const char* name;
    std::vector<int> typed;
    std::vector<int> inputs;
};
void PrintTo(const choice_case& c, std::ostream* os) { *os << c.name; }

class input_choice_test : public ::testing::TestWithParam<choice_case> {};

TEST_P(input_choice_test, takes_the_most_recently_typed_pair_the_driver_accepts) {
    property_set set;
    for (int p = 0; p < tables::input_property_count; ++p) set.values[p] = 1.0 + p;  // all filled in
    for (int p : GetParam().typed) {
        set.typed_order[p] = 0;
        mark_typed(set, p);
    }
    std::array<bool, tables::input_property_count> expected{};
    for (int p : GetParam().inputs) expected[p] = true;
    EXPECT_EQ(calculation_inputs(set), expected);
}

constexpr int T = tables::prop_temperature, P = tables::prop_pressure, X = tables::prop_quality, v = tables::prop_specific_volume,
              h = tables::prop_specific_enthalpy, s = tables::prop_specific_entropy;

INSTANTIATE_TEST_SUITE_P(
    f2, input_choice_test,
    ::testing::Values(
        choice_case{"nothing_typed_gives_no_input", {}, {}},
        choice_case{"temperature_alone", {T}, {T}},
        choice_case{"temperature_and_pressure", {T, P}, {T, P}},
        choice_case{"the_last_typed_enthalpy_pairs_with_pressure_and_temperature_is_recomputed", {T, P, h}, {P, h}},
        choice_case{"the_partner_is_the_most_recent_that_completes_a_pair", {T, v, h}, {T, h}},
        choice_case{"entropy_last_pairs_with_enthalpy", {T, v, h, s}, {h, s}},
        choice_case{"quality_last_makes_a_saturated_state_at_the_pressure", {T, P, X}, {P, X}},
        choice_case{"quality_rides_with_temperature_and_pressure", {X, T, P}, {T, P, X}},
        choice_case{"quality_does_not_ride_with_a_volume", {X, T, v}, {T, v}},
        choice_case{"retyped_temperature_wins_again", {T, v, P, T}, {T, P}},
        choice_case{"no_pair_and_no_temperature_or_pressure_gives_every_typed_row", {v, h}, {v, h}},
        choice_case{"a_lone_pressure_after_an_unpairable_row", {X, P}, {P, X}}),
    [](const ::testing::TestParamInfo<choice_case>& info) { return std::string(info.param.name); });

TEST(input_choice, values_of_zero_and_below_are_not_given_even_when_typed) {
    property_set set;
    set.values[tables::prop_temperature] = 212;
    mark_typed(set, tables::prop_temperature);
    set.values[tables::prop_pressure] = 20;
    mark_typed(set, tables::prop_pressure);
    set.values[tables::prop_pressure] = -1;  // counts as absent, as in the engine
    std::array<bool, tables::input_property_count> expected{};
    expected[tables::prop_temperature] = true;
    EXPECT_EQ(calculation_inputs(set), expected);
    set.values[tables::prop_quality] = 0;
    mark_typed(set, tables::prop_quality);  // typing 0 clears a row
    EXPECT_EQ(set.typed_order[tables::prop_quality], 0u);
}

struct typed_inputs : quellor_test {
    typed_inputs() { start(); }
    void type_into(int row, const std::string& number) {
        calculator().current_row = row;
        type(number + "\t");  // Tab ends the entry and keeps the row
    }
};

// The first example of the fault: the second F2 put back the enthalpy the
// first one had started from.
TEST_F(typed_inputs, an_enthalpy_typed_over_a_result_is_kept) {
    type_into(tables::prop_pressure, "100");
    type_into(tables::prop_specific_enthalpy, "1000");
    keys({f2});
    EXPECT_NEAR(props().values[tables::prop_quality], 78.9, 0.05);
    const double wet_temperature = props().values[tables::prop_temperature];

    type_into(tables::prop_specific_enthalpy, "1100");
    keys({f2});
    EXPECT_EQ(props().values[tables::prop_specific_enthalpy], 1100);
    EXPECT_NEAR(props().values[tables::prop_pressure], 100, 1e-9);
    EXPECT_GT(props().values[tables::prop_quality], 85);  // more enthalpy, more vapour
    EXPECT_NEAR(props().values[tables::prop_temperature], wet_temperature, 1e-6);  // still at the saturation line of 100 psia

    // A third F2 computes from the same two typed values: nothing moves.
    const auto before = props().values;
    keys({f2});
    for (int p = 0; p < tables::input_property_count; ++p) EXPECT_NEAR(props().values[p], before[p], 1e-9 * before[p]) << p;
}

// The second example: three rows typed, the last pair (pressure and
// enthalpy) wins and the temperature typed first is recomputed.
TEST_F(typed_inputs, the_last_typed_pair_wins_and_the_older_row_is_recomputed) {
    props().units[tables::prop_temperature] = 2;        // C
    props().units[tables::prop_pressure] = 2;           // bar
    props().units[tables::prop_specific_enthalpy] = 5;  // Joule/g
    type_into(tables::prop_temperature, "200");
    type_into(tables::prop_pressure, "10");
    type_into(tables::prop_specific_enthalpy, "500");
    keys({f2});
    EXPECT_EQ(props().values[tables::prop_specific_enthalpy], 500);
    EXPECT_NEAR(props().values[tables::prop_pressure], 10, 1e-9);
    EXPECT_NEAR(props().values[tables::prop_temperature], 119.0, 0.3);  // liquid at 10 bar with 500 J/g
    EXPECT_EQ(props().values[tables::prop_quality], 0);
    EXPECT_EQ(props().typed_order[tables::prop_temperature], 0u);  // a result now
    EXPECT_GT(props().typed_order[tables::prop_specific_enthalpy], props().typed_order[tables::prop_pressure]);
    EXPECT_GT(props().typed_order[tables::prop_pressure], 0u);

    // Typing the temperature again makes it the newest: now T and h, wet
    // steam at 100 C.
    type_into(tables::prop_temperature, "100");
    keys({f2});
    EXPECT_NEAR(props().values[tables::prop_temperature], 100, 1e-9);
    EXPECT_EQ(props().values[tables::prop_specific_enthalpy], 500);
    EXPECT_NEAR(props().values[tables::prop_pressure], 1.013, 0.002);
    EXPECT_NEAR(props().values[tables::prop_quality], 3.6, 0.1);
    EXPECT_EQ(props().typed_order[tables::prop_pressure], 0u);
}

// A typed quality goes with temperature and pressure: on the saturation line
// it is used and stays typed; off the line the driver computes the quality,
// which is then a result like any other.
TEST_F(typed_inputs, a_quality_typed_before_temperature_and_pressure) {
    type_into(tables::prop_quality, "50");
    type_into(tables::prop_temperature, "212");
    type_into(tables::prop_pressure, "14.696");  // within 0.01 % of the saturation pressure
    keys({f2});
    EXPECT_EQ(props().values[tables::prop_quality], 50);
    EXPECT_GT(props().typed_order[tables::prop_quality], 0u);
    EXPECT_GT(props().values[tables::prop_specific_volume], 10);  // wet steam, half vapour

    type_into(tables::prop_pressure, "100");  // compressed water at 212 F
    keys({f2});
    EXPECT_EQ(props().values[tables::prop_quality], 0);
    EXPECT_EQ(props().typed_order[tables::prop_quality], 0u);
    EXPECT_GT(props().typed_order[tables::prop_temperature], 0u);
}

// Nothing given is lost by a failed calculation, and the rows stay typed.
TEST_F(typed_inputs, a_failed_calculation_keeps_the_typed_rows_and_their_marks) {
    type_into(tables::prop_temperature, "300");
    keys({f2});
    type_into(tables::prop_pressure, "100");
    type_into(tables::prop_specific_enthalpy, "1859");  // beyond what 100 psia reaches below 1600 F
    const auto values = props().values;
    const auto typed = props().typed_order;
    keys({f2, ' '});
    ASSERT_EQ(engine::calc_error.flag, 0);  // the halt report was shown and cleared
    for (int p = 0; p < tables::input_property_count; ++p) EXPECT_EQ(props().values[p], values[p]) << p;
    EXPECT_EQ(props().typed_order, typed);
}

// F6 brings back which rows were typed with the values; F3 forgets them.
TEST_F(typed_inputs, restore_copies_carry_the_typed_rows_and_zero_clears_them) {
    type_into(tables::prop_pressure, "100");
    type_into(tables::prop_specific_enthalpy, "1000");
    keys({f2});  // the copy taken here holds P and h as typed, nothing computed
    const auto typed_at_f2 = props().typed_order;
    type_into(tables::prop_temperature, "400");
    keys({f2});
    ASSERT_NE(props().typed_order, typed_at_f2);

    keys({f6, f6, f6});  // empty table, P and h typed, then the first results
    EXPECT_EQ(props().typed_order, typed_at_f2);
    EXPECT_NEAR(props().values[tables::prop_quality], 78.9, 0.05);
    keys({f2});  // computes from P and h again, not from the results
    EXPECT_NEAR(props().values[tables::prop_quality], 78.9, 0.05);

    keys({f3});
    EXPECT_EQ(props().typed_order, (std::array<std::uint32_t, properties_in_set>{}));
    keys({f6});  // the state F3 replaced, with its marks
    EXPECT_GT(props().typed_order[tables::prop_specific_enthalpy], 0u);
}

// A retrieved dataset's non-zero values count as typed, in the order of the
// file's lines; the file format is the one Save writes.
TEST_F(typed_inputs, retrieved_values_count_as_typed_in_the_file_order) {
    std::ofstream("890812AA.QUE", std::ios::binary)
        << "\r\n  QUELLOR\r\n\r\n          c\r\n\r\n  Steam Table Calculator\r\n\r\n"
        << "               Specific Enthalpy      =         1000 btu/lbm   \r\n"
        << "               Temperature            =            0 F         \r\n"
        << "               Pressure               =          100 psia      \r\n"
        << "               Saturation Temperature =          300 F         \r\n";
    ASSERT_TRUE(read_dataset_file("890812AA.QUE"));
    const auto& typed = props().typed_order;
    EXPECT_EQ(typed[tables::prop_temperature], 0u);  // 0: not given
    EXPECT_GT(typed[tables::prop_specific_enthalpy], 0u);
    EXPECT_GT(typed[tables::prop_pressure], typed[tables::prop_specific_enthalpy]);
    EXPECT_EQ(typed[tables::prop_saturation_temperature], 0u);  // never an input
    keys({f2});
    EXPECT_NEAR(props().values[tables::prop_quality], 78.9, 0.05);
}

}  // namespace
