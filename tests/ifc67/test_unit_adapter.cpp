// The unit adapter: values in the user's units in, the driver's table in
// engine units in between, every value back in the units asked for.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>

#include "engine/error.h"
#include "engine/steam.h"
#include "ifc67/unit_adapter.h"
#include "tables/units.h"

namespace {

// Checks the adapter against direct engine::Steam calls and the unit table on the same inputs, so
// the expected properties come from the engine itself and not from fixed figures. The first two
// tests use the form that takes unit numbers and rewrites the caller's values and units in place.
// The later ones build an exact_request, whose maps, limits and check order the adapter reaches
// through a unit_request. The batch form runs check_unit_request once, then solve_given_in_units
// for each state. engine::calc_error outlives a call, so several tests also look at what is left
// in it.
TEST(unit_adapter, solves_in_the_given_units_and_answers_in_the_result_units) {
    ifc67::property_values values{};
    ifc67::property_units units{};
    units[tables::prop_temperature] = 2;  // C
    units[tables::prop_pressure] = 2;     // bar
    values[tables::prop_temperature] = 150;
    values[tables::prop_pressure] = 10;
    values[tables::prop_specific_enthalpy] = 99;     // not an input: not read
    values[tables::prop_fluid_flow_mass] = 1000;     // passes through
    units[tables::prop_fluid_flow_mass] = 2;         // Kg/hr
    ifc67::property_units result_units = units;
    result_units[tables::prop_specific_enthalpy] = 5;  // Joule/g
    result_units[tables::prop_temperature] = 3;        // K

    const int number = ifc67::solve_in_units(values, units, result_units, {true, true}, "caller");
    ASSERT_EQ(number, 0);
    EXPECT_EQ(units, result_units);

    // Unit 0 is the engine's own unit. The comparisons below are exact, so these inputs have to go
    // through the same table conversion as the adapter's.
    double T = tables::convert_unit(tables::cat_temperature, 150, 2, 0), P = tables::convert_unit(tables::cat_pressure, 10, 2, 0);
    double X = 0, v = 0, h = 0, s = 0, Tsat = 0, Psat = 0, sh = 0, sc = 0, mu = 0, cv = 0;
    engine::Steam(T, P, X, v, h, s, Tsat, Psat, sh, sc, mu, cv, 1);
    EXPECT_EQ(values[tables::prop_specific_enthalpy], tables::convert_unit(tables::cat_specific_enthalpy, h, 0, 5));
    EXPECT_EQ(values[tables::prop_temperature], tables::convert_unit(tables::cat_temperature, T, 0, 3));
    EXPECT_EQ(values[tables::prop_saturation_temperature], Tsat);  // asked for in F
    // Compared with a tolerance because the flow goes to engine units and back, which may round.
    EXPECT_NEAR(values[tables::prop_fluid_flow_mass], 1000, 1e-9);
    EXPECT_EQ(std::string(engine::calc_error.routine), "caller");
}

TEST(unit_adapter, a_failure_keeps_the_given_rows_and_is_reported_in_engine_units) {
    ifc67::property_values values{};
    ifc67::property_units units{};
    units[tables::prop_temperature] = 2;  // C
    values[tables::prop_temperature] = 500;  // 932 F alone cannot be solved
    values[tables::prop_degrees_of_superheat] = 7;  // from an earlier calculation
    const ifc67::property_units result_units = units;

    int seen_number = 0;
    double seen_temperature = 0;
    // Starts at -1 because 0 is a real unit number: a callback that never ran would otherwise look
    // like one that saw engine units.
    std::int16_t seen_unit = -1;
    ifc67::solve_error error;
    const int number = ifc67::solve_in_units(
        values, units, result_units, {true}, "caller", {},
        [&](const ifc67::solve_error& e) {
            seen_number = e.number;
            // The callback reads the caller's own arrays in the middle of the call, while they
            // still hold engine units: 500 * 1.8 + 32.018 = 932.018. Once the call returns, the
            // same row is back at 500 C.
            seen_temperature = values[tables::prop_temperature];
            seen_unit = units[tables::prop_temperature];
        },
        &error);
    EXPECT_EQ(number, 1);
    EXPECT_EQ(seen_number, 1);
    EXPECT_NEAR(seen_temperature, 932.018, 1e-9);  // the suite's C counts from 32.018 F
    EXPECT_EQ(seen_unit, 0);
    EXPECT_EQ(error.routine, "Steam");
    EXPECT_NEAR(values[tables::prop_temperature], 500, 1e-9);
    EXPECT_EQ(units[tables::prop_temperature], 2);
    EXPECT_EQ(values[tables::prop_degrees_of_superheat], 7);  // the driver did not get that far
    EXPECT_EQ(engine::calc_error.flag, 0);            // the record is clean again
}

// Stricter than ==, which takes 0.0 and -0.0 as equal and never matches a NaN.
bool same_bits(double a, double b) { return std::memcmp(&a, &b, sizeof a) == 0; }

TEST(unit_adapter, table_unit_maps_convert_as_the_unit_table_does_bit_for_bit) {
    const double samples[] = {0.00123, 0.5, 1, 7.25, 32.018, 212, 459.67, 1000.5, 3208.23474, 123456.789, -40};
    for (int category = 0; category < tables::unit_category_count; ++category)
        for (int unit = 0; unit <= tables::unit_table[category].named; ++unit) {  // the last index is not named
            const ifc67::unit_map map = ifc67::table_unit_map(category, unit);
            for (double v : samples) {
                const double in = tables::convert_unit(category, v, unit, 0), out = tables::convert_unit(category, v, 0, unit);
                // An inbound result of exactly zero is not compared, so nothing is promised about
                // the bits of to_engine there. The outbound check has no such exception.
                if (in != 0) {
                    EXPECT_TRUE(same_bits(ifc67::to_engine(map, v), in)) << category << " " << unit << " " << v;
                }
                EXPECT_TRUE(same_bits(ifc67::from_engine(map, v), out)) << category << " " << unit << " " << v;
            }
        }
}

// The batch tool's form: exact units, limits rejected in the columns' order.
struct exact_request {
    // An offset map multiplies and then adds on the way in: 900 C becomes 1652 F. Its 32.0 differs
    // from the 32.018 of the suite's own C, so results from the two kinds of unit must not be
    // mixed.
    ifc67::unit_map celsius{ifc67::unit_map::form::offset, 1.8, 32.0};
    // A factor map counts given units per engine unit, the other way round from the 1.8 above: 100
    // MPa goes in as 100 / 0.0068948, about 14504, and an enthalpy comes out multiplied by 2.326.
    ifc67::unit_map megapascal{ifc67::unit_map::form::factor, 0.006894757293168362, 0.0};
    ifc67::unit_map kilojoule{ifc67::unit_map::form::factor, 2.326, 0.0};
    std::array<double, 11> values{};
    std::array<const ifc67::unit_map*, 12> units, result_units;
    std::array<ifc67::unit_limits, 6> limits{};
    std::array<int, 2> order{0, 1};
    // Holds views of the arrays above, and those arrays point at the maps in this same object.
    // Later changes to values or order are therefore seen by the request, but a copied
    // exact_request would still refer to the original's members.
    ifc67::unit_request request;
    exact_request(double t_C, double p_MPa) {
        units.fill(&ifc67::engine_unit);
        units[0] = &celsius;
        units[1] = &megapascal;
        // Copied after the two given units are set, so temperature and pressure come back in C and
        // MPa, and before the next two lines, which the copy would otherwise overwrite.
        result_units = units;
        result_units[4] = &kilojoule;
        result_units[6] = &celsius;
        limits[0] = ifc67::limits_in_unit(0, celsius);
        limits[1] = ifc67::limits_in_unit(1, megapascal);
        values[0] = t_C;
        values[1] = p_MPa;
        request = {.values = values, .units = units, .result_units = result_units, .limits = limits,
                   .check_order = order, .reject_outside_limits = true};
        // Has to follow the assignment above, which replaces the whole request, flags included.
        // All columns are flagged though only two are filled; the ones left at 0 do not disturb
        // the solve.
        request.inputs.fill(true);
    }
};

TEST(unit_adapter, exact_units_solve_as_the_driver_in_engine_units) {
    exact_request r(300, 10);
    ifc67::steam_table engine_values;
    ASSERT_EQ(ifc67::solve_in_units(r.request, {}, {}, nullptr, &engine_values), 0);
    // Converted afresh from the literals, because the solve has already overwritten r.values with
    // results.
    double T = ifc67::to_engine(r.celsius, 300), P = ifc67::to_engine(r.megapascal, 10);
    double X = 0, v = 0, h = 0, s = 0, Tsat = 0, Psat = 0, sh = 0, sc = 0, mu = 0, cv = 0;
    engine::Steam(T, P, X, v, h, s, Tsat, Psat, sh, sc, mu, cv, 1);
    EXPECT_TRUE(same_bits(engine_values[4], h));
    EXPECT_TRUE(same_bits(r.values[4], ifc67::from_engine(r.kilojoule, h)));
    EXPECT_TRUE(same_bits(r.values[6], ifc67::from_engine(r.celsius, Tsat)));
    EXPECT_TRUE(same_bits(r.values[3], v));  // asked for in engine units
    EXPECT_EQ(r.values[8], 0);               // no superheat: 0 in every unit
}

TEST(unit_adapter, limits_are_checked_in_the_given_order_and_unit) {
    struct row {
        double t_C, p_MPa;
        std::array<int, 2> order;
        int number;
        const char* shown;  // the value the message quotes, in its own unit
    };
    const row rows[] = {
        {900, 100, {0, 1}, 102, "900"},          // both above: the first in the order
        {900, 100, {1, 0}, 102, "100"},
        {300, 0.0001, {0, 1}, 103, "0.0001"},    // within the tolerance, far past the minimum
        {871.1115, 10, {0, 1}, 0, nullptr},      // just past 1600 F, within its rounding: solved at it
    };
    for (const row& w : rows) {
        exact_request r(w.t_C, w.p_MPa);
        // Takes effect although the request is already built, since check_order only views this
        // array.
        r.order = w.order;
        ifc67::solve_error error;
        ifc67::steam_table engine_values;
        const int number = ifc67::solve_in_units(r.request, {}, {}, &error, &engine_values);
        EXPECT_EQ(number, w.number) << w.t_C << " " << w.p_MPa;
        if (w.shown) {
            EXPECT_NE(error.message.find(w.shown), std::string::npos) << error.message;
            EXPECT_EQ(r.values[0], w.t_C);  // nothing converted
        } else {
            // 871.1115 * 1.8 + 32 is 1600.0007, yet the table holds exactly 1600: a value past the
            // limit by no more than rounding is moved onto it before solving.
            EXPECT_EQ(engine_values[0], 1600);
        }
    }
    EXPECT_EQ(engine::calc_error.flag, 0);
}

// The batch form, one request checked once and solved state after state,
// gives solve_in_units' table and error, and leaves the values as given.
TEST(unit_adapter, a_request_checked_once_solves_as_solve_in_units) {
    exact_request batch(0, 0);
    // Passes with both inputs still 0: the check concerns the shape of the request, not the state,
    // which is why one check can serve all the rows below.
    ifc67::check_unit_request(batch.request);
    const std::array<double, 2> rows[] = {{300, 10}, {900, 100}, {300, 0}, {871.1115, 10}, {100, 0.1}, {0, 0}};
    for (const auto& given : rows) {
        // A fresh request for each row, because solve_in_units writes its results over the values
        // it was given.
        exact_request single(given[0], given[1]);
        ifc67::solve_error expected, got;
        ifc67::steam_table expected_table, table;
        const int expected_number = ifc67::solve_in_units(single.request, {}, {}, &expected, &expected_table);
        batch.values[0] = given[0];
        batch.values[1] = given[1];
        // Viscosity is requested because the loop below compares the whole table, including
        // whatever solve_in_units fills in by default.
        const int number = ifc67::solve_given_in_units(batch.request, table, {.viscosity = true}, &got);
        EXPECT_EQ(number, expected_number) << given[0] << " " << given[1];
        if (number == 0) {
            for (int p = 0; p < ifc67::table_value_count; ++p) EXPECT_TRUE(same_bits(table[p], expected_table[p])) << p;
        } else {
            EXPECT_EQ(got.number, expected.number);
            EXPECT_EQ(std::string(got.message), std::string(expected.message));
            EXPECT_EQ(std::string(got.routine), std::string(expected.routine));
        }
        EXPECT_EQ(batch.values[0], given[0]);
        EXPECT_EQ(batch.values[1], given[1]);
        // The enthalpy column must stay 0. All columns are flagged as inputs, so a result written
        // here would be taken as a given value for the next row.
        EXPECT_EQ(batch.values[4], 0);
        EXPECT_EQ(engine::calc_error.flag, 0);
    }
    exact_request bad_order(300, 10);
    // There are six limits, numbered 0 to 5, so 6 is the first column number out of range.
    bad_order.order = {0, 6};
    EXPECT_THROW(ifc67::check_unit_request(bad_order.request), std::invalid_argument);
}

TEST(unit_adapter, a_request_whose_spans_do_not_fit_is_refused) {
    exact_request too_few(300, 10);
    too_few.request.values = std::span<double>(too_few.values.data(), 5);
    EXPECT_THROW(ifc67::solve_in_units(too_few.request), std::invalid_argument);
    exact_request bad_order(300, 10);
    bad_order.order = {0, 6};
    // Left unset on purpose: the call has to throw, and nothing reads the array afterwards.
    std::array<double, 6> taken;
    EXPECT_THROW(ifc67::given_to_engine(bad_order.request, taken), std::invalid_argument);
    exact_request few_results(300, 10);
    // Three maps cannot cover the result columns; enthalpy alone is column 4. A misshapen request
    // throws, whereas a state that cannot be solved returns an error number.
    few_results.request.result_units = std::span<const ifc67::unit_map* const>(few_results.result_units.data(), 3);
    EXPECT_THROW(ifc67::solve_in_units(few_results.request), std::invalid_argument);
}

}  // namespace
