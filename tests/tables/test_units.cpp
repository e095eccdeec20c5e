/*
 * Pins the unit and property tables and the conversion that runs on them. A unit is a category
 * plus an index, and index 0 is the engine's own unit, which the other factors are relative to.
 * The conversion tests compare results worked by hand, then the rules for zero, for round trips
 * and for bad indices. The table tests fix the widths, names and counts, and check the factors
 * against physical relations, so a wrong entry shows even where no conversion case uses it. Zero
 * has a meaning of its own throughout: it stands for a value not given.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <string_view>
#include <vector>

#include "tables/properties.h"
#include "tables/units.h"

namespace {

// The tolerance is absolute, in the target unit, and 0.0 asks for the exact result. The
// temperature rows show the scale in use: 0 C lies at 32.018 F, so 212 F is (212 - 32.018) / 1.8 =
// 99.99 C, and K is C + 273.16.
struct conversion_case {
    int category;
    double value;
    int from, to;
    double expected;
    double tolerance;
};

// One case per category at least, values worked by hand from the factors.
const conversion_case conversions[] = {
    {tables::cat_temperature, 212.0, 0, 2, 99.99, 1e-9},
    {tables::cat_temperature, 99.99, 2, 0, 212.0, 1e-9},
    {tables::cat_temperature, 100.0, 2, 3, 373.16, 1e-9},
    {tables::cat_temperature, 273.15, 3, 2, -0.01, 1e-9},
    {tables::cat_temperature, 32.018, 0, 2, 0.0, 1e-12},
    {tables::cat_temperature, 0.0, 2, 0, 0.0, 0.0},  // 0 C is "not given", not 32.018 F
    {tables::cat_temperature, 100.0, 0, 1, 559.67, 1e-9},
    {tables::cat_temperature, 671.67, 1, 3, 373.15, 1e-9},
    {tables::cat_pressure, 14.6959488, 0, 1, 1.0, 1e-7},
    {tables::cat_pressure, 1.0, 2, 0, 14.503773773, 1e-6},
    {tables::cat_pressure, 0.08865, 0, 6, 0.0062327118, 1e-10},
    {tables::cat_quality, 50.0, 0, 0, 50.0, 0.0},
    {tables::cat_specific_volume, 1.0, 0, 1, 1728.0, 0.0},
    {tables::cat_specific_volume, 62.428, 5, 0, 1000.0, 1e-9},  // named but not offered
    {tables::cat_specific_enthalpy, 1.0, 0, 5, 2.326, 1e-12},
    {tables::cat_specific_enthalpy, 2.326, 5, 6, 0.55555556, 1e-12},
    {tables::cat_specific_entropy, 1.0, 0, 6, 4.1868, 1e-12},
    {tables::cat_viscosity, 1.0, 1, 5, 1000.0, 1e-9},     // 1 Pa*s is 1000 centipoise
    {tables::cat_viscosity, 1.0, 4, 5, 100.0, 1e-9},      // 1 poise is 100 centipoise
    {tables::cat_viscosity, 1.0, 6, 1, 1.0, 1e-12},
    {tables::cat_velocity, 100.0, 0, 1, 30.48, 1e-12},
    {tables::cat_ratio, 3.0, 0, 0, 3.0, 0.0},
    {tables::cat_specific_power, 1.0, 0, 4, 0.001643995679, 1e-15},
    {tables::cat_mass_flow, 3600.0, 0, 1, 1.0, 1e-8},
    {tables::cat_power, 1.0, 0, 2, 0.7457, 1e-12},
    {tables::cat_no_unit, 7.0, 0, 0, 7.0, 0.0},
    {tables::cat_temperature_difference, 18.0, 0, 2, 10.0, 1e-8},
    {tables::cat_temperature_difference, 10.0, 3, 1, 18.0, 1e-8},
    {tables::cat_length, 1.0, 4, 2, 100.0, 1e-9},
    {tables::cat_volume_flow, 1.0, 0, 2, 231.0, 0.0},
    {tables::cat_heat_transfer_coefficient, 5.0, 0, 0, 5.0, 0.0},
};

// Apart from temperature, a conversion is a ratio of factors: 3600 lbm/hr times 1/3600 gives 1
// lbm/s. Temperature needs an offset as well, which is why it has the most rows.
TEST(ConvertUnit, TableOfCases) {
    for (const auto& c : conversions) {
        SCOPED_TRACE(testing::Message() << "category " << c.category << " value " << c.value
                                        << " " << c.from << "->" << c.to);
        EXPECT_NEAR(tables::convert_unit(c.category, c.value, c.from, c.to), c.expected, c.tolerance);
    }
}

// Temperature is the category where this is not plain arithmetic, since 0 C would otherwise become
// 32.018 F. The loops run over the named units, so those not offered are covered too.
TEST(ConvertUnit, ZeroStaysZeroInEveryUnit) {
    for (int cat = 0; cat < tables::unit_category_count; ++cat)
        for (int from = 0; from < tables::unit_table[cat].named; ++from)
            for (int to = 0; to < tables::unit_table[cat].named; ++to)
                EXPECT_EQ(tables::convert_unit(cat, 0.0, from, to), 0.0) << cat << " " << from << " " << to;
}

// Temperatures pass through F on their way, so a value that lands on 0 F there is taken as not
// given. This holds even from R to R, where the input would otherwise come back as 459.67.
TEST(ConvertUnit, ZeroFahrenheitOnTheWayGivesZero) {
    // 459.67 R is 0 F: treated as "not given" in every target unit.
    for (int to = 0; to < 4; ++to) EXPECT_EQ(tables::convert_unit(tables::cat_temperature, 459.67, 1, to), 0.0) << to;
    // Plain arithmetic would give 255.3722 - 273.16, about -17.79 C; the result must be exactly 0
    // instead.
    EXPECT_EQ(tables::convert_unit(tables::cat_temperature, 255.372222222222222, 3, 2), 0.0);  // 0 F in K
}

TEST(ConvertUnit, RoundTripsThroughEveryUnitKeepTheValue) {
    for (int cat = 0; cat < tables::unit_category_count; ++cat)
        for (int u = 0; u < tables::unit_table[cat].named; ++u) {
            // 212 is a start that no unit turns into 0: as a temperature it is 671.67 R, 99.99 C
            // or 373.15 K. A start that became 0 on the way would come back as 0 and fail.
            double there = tables::convert_unit(cat, 212.0, 0, u);
            EXPECT_NEAR(tables::convert_unit(cat, there, u, 0), 212.0, 1e-9) << cat << " " << u;
        }
    // Many changes between F and C do not drift.
    double t = 212.0;
    // The inner call goes from F to C and the outer one back, and each result feeds the next turn.
    // Rounding errors would add up over the 200 conversions, yet the total must stay within the
    // tolerance of a single round trip.
    for (int i = 0; i < 100; ++i) t = tables::convert_unit(tables::cat_temperature, tables::convert_unit(tables::cat_temperature, t, 0, 2), 2, 0);
    EXPECT_NEAR(t, 212.0, 1e-9);
}

// Temperature has units 0 to 3, so 4 is the first index past them. A bad index on either side, or
// a bad category, returns the input unchanged.
TEST(ConvertUnit, InvalidUnitIndexLeavesTheValue) {
    EXPECT_EQ(tables::convert_unit(tables::cat_temperature, 5.0, 4, 0), 5.0);
    // Velocity names three units, but slot 3 exists in the array. Multiplying by its factor would
    // turn 5 into 0, so staying inside the array is not enough of a check.
    EXPECT_EQ(tables::convert_unit(tables::cat_velocity, 5.0, 0, 3), 5.0);  // empty slot, factor 0
    EXPECT_EQ(tables::convert_unit(tables::cat_pressure, 5.0, -1, 2), 5.0);
    EXPECT_EQ(tables::convert_unit(tables::unit_category_count, 5.0, 0, 1), 5.0);
}

// The two lists are indexed by category number and differ at 3, 9, 15 and 17, where some units
// have a name and factor but are not offered. Volume flow, number 15, offers one of its seven. A
// category added to the table needs an entry in both lists, or its missing counts read as 0.
TEST(UnitTable, NamesAreTenWideAndCountsMatchTheNamedSlots) {
    const int offered[tables::unit_category_count] = {4, 7, 1, 5, 7, 7, 7, 3, 1, 4, 4, 5, 1, 4, 5, 1, 1, 5};
    const int named[tables::unit_category_count] = {4, 7, 1, 6, 7, 7, 7, 3, 1, 5, 4, 5, 1, 4, 5, 7, 1, 6};
    for (int cat = 0; cat < tables::unit_category_count; ++cat) {
        const auto& c = tables::unit_table[cat];
        EXPECT_EQ(c.offered, offered[cat]) << cat;
        EXPECT_EQ(c.named, named[cat]) << cat;
        // Runs over all slots and not just the named ones, so the unused ones are held to the same
        // width.
        for (int u = 0; u < tables::units_per_category; ++u) {
            EXPECT_EQ(c.names[u].size(), 10u) << cat << " " << u;
            bool blank = c.names[u].find_first_not_of(' ') == std::string_view::npos;
            // Unused slots are blank and have factor 0; the no-unit name is blank.
            if (u >= c.named) {
                EXPECT_TRUE(blank) << cat << " " << u;
                EXPECT_EQ(c.factors[u], 0.0) << cat << " " << u;
            } else if (cat != tables::cat_no_unit) {
                // The no-unit category is left out because its single named unit is blank by
                // design.
                EXPECT_FALSE(blank) << cat << " " << u;
                // Temperature factors are not checked here, because a factor alone does not
                // describe a scale with an offset.
                if (cat != tables::cat_temperature) {
                    EXPECT_GT(c.factors[u], 0.0) << cat << " " << u;
                }
            }
        }
        if (cat != tables::cat_temperature) {
            // Index 0 is the unit the other factors start from, so anything but 1 here would shift
            // each conversion in the category.
            EXPECT_EQ(c.factors[0], 1.0) << cat;
        }
    }
    EXPECT_EQ(tables::unit_name(tables::cat_specific_volume, 5), "cumeter/kg");
    // Trimming takes off the padding at the end but keeps the blanks inside the name. The
    // untrimmed form below gives ten blanks for an unused slot, not an empty text.
    EXPECT_EQ(tables::unit_name_trimmed(tables::cat_pressure, 3), "in hg abs");
    EXPECT_EQ(tables::unit_name_trimmed(tables::cat_no_unit, 0), "");
    EXPECT_EQ(tables::unit_name(tables::cat_velocity, 3), "          ");
}

TEST(PropertyTable, LabelsLimitsAndCategories) {
    // Labels are padded to one width, 22 for properties and 32 for equipment, so a shorter new
    // label needs trailing blanks.
    for (const auto& p : tables::property_table) EXPECT_EQ(p.label.size(), 22u) << p.label;
    for (const auto& e : tables::equipment_table) EXPECT_EQ(e.label.size(), 32u) << e.label;
    EXPECT_EQ(tables::property_table[tables::prop_temperature].minimum, 32.018);
    EXPECT_EQ(tables::property_table[tables::prop_pressure].minimum, 0.08865);
    EXPECT_EQ(tables::property_table[tables::prop_specific_volume].maximum, 3400.0);
    // Superheat is a difference, so it scales without the offset: 18 F of superheat is 10 K,
    // whereas a temperature of 18 F would also be shifted by 32.018.
    EXPECT_EQ(tables::property_table[tables::prop_degrees_of_superheat].unit_category, tables::cat_temperature_difference);
    EXPECT_EQ(tables::property_table[tables::prop_fluid_flow_volume].unit_category, tables::cat_volume_flow);
    EXPECT_EQ(tables::property_table[tables::prop_fluid_flow_mass].maximum, 1.0E12);
    EXPECT_EQ(tables::equipment_table[tables::equip_tube_material_type].unit_category, tables::cat_no_unit);
    EXPECT_EQ(tables::equipment_table[tables::equip_heat_transfer_coefficient].unit_category, tables::cat_heat_transfer_coefficient);
}

}  // namespace

namespace {

// Unit names are what the screen shows and what a dataset file is read by
// (compared 10 wide), so every one is pinned, inner and trailing blanks too.
TEST(UnitTable, EveryNamedUnitExactly) {
    // The outer position is the category number and the inner one the unit index. Swapping two
    // units therefore fails here even if both names are still present.
    const std::vector<std::vector<std::string_view>> names = {
        {"F         ", "R         ", "C         ", "K         "},
        {"psia      ", "atm       ", "bar       ", "in hg abs ", "ft H2O    ", "cm HG     ", "kgf/cm^2  "},
        {"%         "},
        {"cuft/lbm  ", "cuin/lbm  ", "USgal/lbm ", "cucm/g    ", "liter/kg  ", "cumeter/kg"},
        {"btu/lbm   ", "ft*lbf/lbm", "hp*hr/lbm ", "kgf*m/g   ", "kcal/g    ", "Joule/g   ", "cal/g     "},
        {"btu/lbm/R ", "ftlbf/lbmR", "kwhr/lbm/R", "barcm^3/gK", "kcal/g/K  ", "kgf*m/g/K ", "Joule/g/K "},
        {"lbf*s/ft^2", "Pa*s      ", "lbm/ft/s  ", "lbm/hr/ft ", "g/cm/s    ", "centipoise", "kg/m/s    "},
        {"ft/s      ", "meter/s   ", "mile/hr   "},
        {": 1       "},
        {"HP/lbm    ", "KBtu/hrlbm", "MW/lbm    ", "KW/Kg     ", "MW/Kg     "},
        {"lbm/hr    ", "lbm/s     ", "Kg/hr     ", "Kg/s      "},
        {"HP        ", "KBtu/hr   ", "KW        ", "MW        ", "MBtu/hr   "},
        {"          "},
        {"F         ", "R         ", "C         ", "K         "},
        {"in        ", "ft        ", "cm        ", "dm        ", "meter     "},
        {"USgpm     ", "cucm/min  ", "cuin/min  ", "liter/min ", "liter/sec ", "cuft/min  ", "cuft/sec  "},
        {"btu/ft2hrF"},
        {"lbm/cuft  ", "lbm/cuin  ", "lbm/USgal ", "g/cucm    ", "kg/liter  ", "kg/cumeter"},
    };
    // ASSERT rather than EXPECT, here and in the loop: a size that differs must end the test
    // before the list is read past its end.
    ASSERT_EQ(names.size(), static_cast<std::size_t>(tables::unit_category_count));
    for (int cat = 0; cat < tables::unit_category_count; ++cat) {
        ASSERT_EQ(tables::unit_table[cat].named, static_cast<int>(names[cat].size())) << cat;
        for (int u = 0; u < tables::unit_table[cat].named; ++u) EXPECT_EQ(tables::unit_name(cat, u), names[cat][u]) << cat << " " << u;
    }
}

// Every factor against another unit of its category, by the physical
// relation between the two, so that a wrong digit anywhere shows. The
// tolerance allows for the table's older constants (a horsepower of 2545.1
// Btu/hr, the liter of 1901).
TEST(UnitTable, FactorsAgreeWithEachOther) {
    // A factor counts how many of its unit make one engine unit, so the ratio is how many of the
    // first unit make one of the other: for feet against inches, 1/12.
    struct relation {
        int category, unit, other;
        double ratio;  // factor[unit] / factor[other]
    };
    // Some units are checked through another one: liter/kg against cucm/g, and that against
    // cuft/lbm. Categories with a single unit have nothing to compare, and temperature is absent
    // because of its offset.
    const relation relations[] = {
        {tables::cat_pressure, 1, 2, 1 / 1.01325},      // atm per bar
        {tables::cat_pressure, 6, 2, 1 / 0.980665},     // kgf/cm^2 per bar
        {tables::cat_pressure, 3, 2, 29.52999},         // in Hg per bar
        {tables::cat_pressure, 5, 2, 75.00617},         // cm Hg per bar
        {tables::cat_pressure, 4, 2, 33.5127},          // ft of water (at 60 F) per bar
        {tables::cat_pressure, 2, 0, 1 / 14.5037738},   // bar per psia
        {tables::cat_pressure, 1, 0, 1 / 14.6959488},   // atm per psia
        {tables::cat_specific_volume, 1, 0, 1728},      // cubic inches in a cubic foot
        {tables::cat_specific_volume, 2, 1, 1 / 231.0}, // a US gallon is 231 cubic inches
        {tables::cat_specific_volume, 3, 0, 28316.846592 / 453.59237},  // cm^3/g per ft^3/lb
        {tables::cat_specific_volume, 4, 3, 1 / 1.000028},  // the liter of 1901
        {tables::cat_specific_volume, 5, 3, 1 / 1000.0},
        {tables::cat_specific_enthalpy, 6, 5, 1 / 4.1868},  // cal per Joule
        {tables::cat_specific_enthalpy, 4, 6, 1 / 1000.0},
        {tables::cat_specific_enthalpy, 3, 5, 1 / 9.80665},
        {tables::cat_specific_enthalpy, 1, 0, 778.169262},
        {tables::cat_specific_enthalpy, 2, 1, 1 / 1980000.0},  // ft*lbf in a hp*hr
        {tables::cat_specific_entropy, 6, 4, 4186.8},
        {tables::cat_specific_entropy, 3, 6, 10.0},            // bar*cm^3 is 0.1 Joule
        {tables::cat_specific_entropy, 5, 6, 1 / 9.80665},
        {tables::cat_specific_entropy, 1, 0, 778.169262},
        {tables::cat_specific_entropy, 2, 1, 1 / 2655223.7},   // ft*lbf in a kWh
        {tables::cat_viscosity, 6, 1, 1.0},
        {tables::cat_viscosity, 4, 1, 10.0},
        {tables::cat_viscosity, 5, 1, 1000.0},
        {tables::cat_viscosity, 1, 2, 1.488164},               // Pa*s per lbm/ft/s
        {tables::cat_viscosity, 3, 2, 3600.0},
        {tables::cat_velocity, 1, 0, 0.3048},
        {tables::cat_velocity, 2, 1, 3600 / 1609.344},
        {tables::cat_specific_power, 2, 0, 745.7e-6},          // a horsepower is 745.7 W
        {tables::cat_specific_power, 1, 2, 3.41214e3},         // kBtu/hr per MW
        {tables::cat_specific_power, 3, 2, 1000 / 0.45359},    // kW/kg against MW/lbm
        {tables::cat_specific_power, 4, 3, 1 / 1000.0},
        {tables::cat_mass_flow, 1, 0, 1 / 3600.0},
        {tables::cat_mass_flow, 2, 0, 0.45359237},
        {tables::cat_mass_flow, 3, 2, 1 / 3600.0},
        {tables::cat_power, 2, 0, 0.7457},
        {tables::cat_power, 1, 2, 3.41214},                    // kBtu/hr per kW
        {tables::cat_power, 3, 2, 1 / 1000.0},
        {tables::cat_power, 4, 1, 1 / 1000.0},
        {tables::cat_temperature_difference, 3, 2, 1.0},
        {tables::cat_temperature_difference, 2, 0, 1 / 1.8},
        {tables::cat_length, 1, 0, 1 / 12.0},
        {tables::cat_length, 2, 0, 2.54},
        {tables::cat_length, 3, 2, 1 / 10.0},
        {tables::cat_length, 4, 2, 1 / 100.0},
        {tables::cat_volume_flow, 2, 0, 231.0},
        {tables::cat_volume_flow, 1, 2, 16.387064},
        {tables::cat_volume_flow, 5, 2, 1 / 1728.0},
        {tables::cat_volume_flow, 6, 5, 1 / 60.0},
        {tables::cat_volume_flow, 4, 3, 1 / 60.0},
        {tables::cat_density, 3, 0, 453.59237 / 28316.846592},  // g/cm^3 per lbm/ft^3
        {tables::cat_density, 5, 3, 1000.0},
        {tables::cat_density, 1, 0, 1 / 1728.0},
    };
    // A density unit is the reciprocal of the volume unit of the same index.
    for (int u = 0; u < tables::unit_table[tables::cat_density].named; ++u)
        EXPECT_NEAR(tables::unit_table[tables::cat_density].factors[u] * tables::unit_table[tables::cat_specific_volume].factors[u], 1.0, 1e-15) << u;
    for (const relation& r : relations) {
        const auto& f = tables::unit_table[r.category].factors;
        // The tolerance scales with the ratio, as ratios run from about 5e-7 to 4186.8. For
        // kBtu/hr per kW, the table's horsepower gives 2.5451 / 0.7457 = 3.4130 against 3.4121, a
        // gap of 0.0009 where 0.0017 is allowed.
        EXPECT_NEAR(f[r.unit] / f[r.other], r.ratio, 5e-4 * r.ratio)
            << tables::unit_table[r.category].category_name << ": " << tables::unit_name(r.category, r.unit) << " against "
            << tables::unit_name(r.category, r.other);
    }
}

}  // namespace
