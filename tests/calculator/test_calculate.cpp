// F2: conversions around the engine, the halt report's routine, what a
// failure leaves, and the restore copies around a calculation.
#include <gtest/gtest.h>

#include <ostream>

#include <array>
#include <cmath>

#include "calculator/calculate.h"
#include "calculator/calculator_state.h"
#include "engine/steam.h"
#include "quellor_fixture.h"
#include "tables/properties.h"
#include "tables/units.h"

using namespace quellor;

namespace {

using namespace ui::key;

// The same compressed water state is computed twice, once by calling the engine directly in unit
// index 0 and once through F2 with other units chosen. The two agree only if F2 converts the
// inputs on the way in and the results on the way out.
TEST_F(quellor_test, a_state_typed_in_celsius_and_bar_comes_back_in_celsius_and_bar) {
    start();
    property_set& set = props();
    set.units = {};
    set.units[tables::prop_temperature] = 2;             // C
    set.units[tables::prop_pressure] = 2;                // bar
    set.units[tables::prop_specific_enthalpy] = 5;       // Joule/g
    set.units[tables::prop_saturation_temperature] = 3;  // K
    set.units[tables::prop_viscosity] = 5;               // centipoise
    set.units[tables::prop_fluid_flow_mass] = 2;         // Kg/hr, passes through untouched
    give(tables::prop_temperature, 150);
    give(tables::prop_pressure, 10);
    // Assigned directly instead of through give(), so the flow is not marked as typed. It must
    // come out of F2 as the same 1000 in the same unit.
    set.values[tables::prop_fluid_flow_mass] = 1000;
    // A copy is needed because set refers to the working set that F2 works on; comparing set with
    // itself would prove nothing.
    const auto chosen = set.units;

    // The same state computed in engine units.
    std::array<double, tables::property_count> ref{};
    ref[tables::prop_temperature] = tables::convert_unit(tables::cat_temperature, 150, 2, 0);
    ref[tables::prop_pressure] = tables::convert_unit(tables::cat_pressure, 10, 2, 0);
    // The ten elements after temperature and pressure go in as 0, and the loop below reads the
    // results from this same array.
    engine::Steam(ref[0], ref[1], ref[2], ref[3], ref[4], ref[5], ref[6], ref[7], ref[8], ref[9], ref[10], ref[11], 1);
    ASSERT_EQ(engine::calc_error.flag, 0);

    keys({f2});
    EXPECT_EQ(set.units, chosen);
    EXPECT_NEAR(set.values[tables::prop_temperature], 150, 1e-9);
    EXPECT_NEAR(set.values[tables::prop_pressure], 10, 1e-9);
    EXPECT_NEAR(set.values[tables::prop_fluid_flow_mass], 1000, 1e-9);
    for (int p = 0; p <= tables::prop_viscosity; ++p) {
        const double expected = tables::convert_unit(tables::property_table[p].unit_category, ref[p], 0, chosen[p]);
        // The relative part scales with the result, about 6e-7 for 633. The fixed 1e-12 keeps the
        // limit above zero when the expected value is 0.
        EXPECT_NEAR(set.values[p], expected, 1e-9 * std::fabs(expected) + 1e-12) << tables::property_table[p].label;
    }
    // An enthalpy left in btu/lbm would be about 272 and fail here, so this check does not depend
    // on convert_unit being right.
    EXPECT_GT(set.values[tables::prop_specific_enthalpy], 600);  // about 633 J/g of compressed water
    EXPECT_TRUE(calculator().dataset.just_calculated);
    EXPECT_FALSE(calculator().dataset.dataset_changed);
    EXPECT_EQ(text(44, 7, 10), "bar       ");
    EXPECT_EQ(text(31, 6, 12), "         150");
}

struct failure_case {
    const char* name;
    // The index doubles as the property number passed to give(), so the order must stay that of
    // the property table.
    std::array<double, 6> inputs;  // T, P, X, v, h, s in engine units
    const char* routine;
    int message_number;
};
void PrintTo(const failure_case& c, std::ostream* os) { *os << c.name; }


class halt_routine_test : public quellor_test, public ::testing::WithParamInterface<failure_case> {};

// The queue holds F2 alone, so the wait in the halt report throws keys_exhausted. run() catches it
// and the box stays on the screen to be read.
TEST_P(halt_routine_test, names_the_routine_where_the_calculation_stopped) {
    start();
    for (int p = 0; p < 6; ++p) give(p, GetParam().inputs[p]);
    keys({f2});  // the report waits for its key
    const std::string heading = "++++ PROGRAM HALT IN WATER PROPERTIES CALCULATION PROCEDURES ++++";
    EXPECT_EQ(text(8, 7, static_cast<int>(heading.size())), heading);
    const std::string routine_line = std::string("++++ Error occured calling from routine ") + GetParam().routine + " ++++";
    EXPECT_EQ(text(13, 9, static_cast<int>(routine_line.size())), routine_line);
    char number[40];
    // The number is padded to five columns: 1 gives four blanks before it, 14 gives three. The
    // whole text is 34 characters and fits the buffer.
    std::snprintf(number, sizeof number, "The error message number is %5d.", GetParam().message_number);
    EXPECT_EQ(text(23, 15, static_cast<int>(std::string(number).size())), number);
}

INSTANTIATE_TEST_SUITE_P(
    f2, halt_routine_test,
    ::testing::Values(failure_case{"temperature_alone_above_critical", {800, 0, 0, 0, 0, 0}, "Steam", 1},
                      failure_case{"pressure_and_enthalpy_out_of_reach", {0, 100, 0, 0, 5000, 0}, "xpshv", 14}),
    [](const ::testing::TestParamInfo<failure_case>& info) { return std::string(info.param.name); });

TEST_F(quellor_test, a_failed_calculation_keeps_the_values_the_engine_did_not_write_in_their_units) {
    start();
    property_set& set = props();
    set.units[tables::prop_temperature] = 2;  // C
    give(tables::prop_temperature, 500);  // 932 F alone cannot be solved
    set.units[tables::prop_viscosity] = 5;
    // Neither this value nor the superheat below is marked as typed. They stand for old results
    // that a failed run must hand back unchanged, still in their own units.
    set.values[tables::prop_viscosity] = 0.28;       // from an earlier calculation
    set.values[tables::prop_degrees_of_superheat] = 7;
    // The space answers the halt report, so the checks below see the table after F2 has finished,
    // not the box.
    keys({f2, ' '});
    EXPECT_EQ(set.units[tables::prop_temperature], 2);
    EXPECT_NEAR(set.values[tables::prop_temperature], 500, 1e-9);
    EXPECT_EQ(set.units[tables::prop_viscosity], 5);
    EXPECT_NEAR(set.values[tables::prop_viscosity], 0.28, 1e-12);
    EXPECT_EQ(set.values[tables::prop_degrees_of_superheat], 7);
    EXPECT_EQ(text(31, 6, 12), "         500");
    EXPECT_EQ(text(44, 6, 10), "C         ");
    EXPECT_EQ(engine::calc_error.flag, 0);
}

TEST_F(quellor_test, restore_copies_before_calculating_and_before_the_first_digit_after_it) {
    start();
    EXPECT_EQ(calculator().dataset.copies_in_use, 1);  // the empty start-up table
    // This only queues the digits. The next line adds F2 and runs the loop once over both, so F2
    // has to take in a number not ended by Enter.
    m.screen.type("212");
    keys({f2});
    EXPECT_EQ(calculator().dataset.copies_in_use, 2);  // the typed 212
    calculator().current_row = 7;
    type("5");  // a digit on a result row: no entry, but the results are kept
    EXPECT_EQ(calculator().dataset.copies_in_use, 3);
    EXPECT_FALSE(calculator().dataset.just_calculated);
    calculator().current_row = 1;
    type("20\r");
    EXPECT_EQ(calculator().dataset.copies_in_use, 3);  // no calculation in between: no copy

    // F6 walks them: empty, typed, calculated, then the working data again.
    keys({f6});
    // Three copies and the working data make a cycle of four, so the fourth F6 below shows the
    // pressure of 20 again.
    EXPECT_EQ(props().values[tables::prop_temperature], 0);
    keys({f6});
    EXPECT_EQ(props().values[tables::prop_temperature], 212);
    EXPECT_EQ(props().values[tables::prop_pressure], 0);
    keys({f6});
    EXPECT_NEAR(props().values[tables::prop_pressure], 14.696, 0.001);
    keys({f6});
    EXPECT_EQ(props().values[tables::prop_pressure], 20);
}

}  // namespace
