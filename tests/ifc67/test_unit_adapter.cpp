// The unit adapter: values in the user's units in, the driver's table in
// engine units in between, every value back in the units asked for.
#include <gtest/gtest.h>

#include <cmath>

#include "engine/error.h"
#include "engine/steam.h"
#include "ifc67/unit_adapter.h"
#include "tables/units.h"

namespace {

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

    double T = tables::convert_unit(tables::cat_temperature, 150, 2, 0), P = tables::convert_unit(tables::cat_pressure, 10, 2, 0);
    double X = 0, v = 0, h = 0, s = 0, Tsat = 0, Psat = 0, sh = 0, sc = 0, mu = 0, cv = 0;
    engine::Steam(T, P, X, v, h, s, Tsat, Psat, sh, sc, mu, cv, 1);
    EXPECT_EQ(values[tables::prop_specific_enthalpy], tables::convert_unit(tables::cat_specific_enthalpy, h, 0, 5));
    EXPECT_EQ(values[tables::prop_temperature], tables::convert_unit(tables::cat_temperature, T, 0, 3));
    EXPECT_EQ(values[tables::prop_saturation_temperature], Tsat);  // asked for in F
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
    std::int16_t seen_unit = -1;
    ifc67::solve_error error;
    const int number = ifc67::solve_in_units(
        values, units, result_units, {true}, "caller", {},
        [&](const ifc67::solve_error& e) {
            seen_number = e.number;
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

}  // namespace
