#include <gtest/gtest.h>

#include <cmath>

#include "tables/properties.h"
#include "tables/units.h"

namespace {

struct conversion_case {
    int category;
    double value;
    int from, to;
    double expected;
    double tolerance;
};

// One case per category at least, values worked by hand from the factors.
const conversion_case conversions[] = {
    {cat_temperature, 212.0, 0, 2, 99.99, 1e-9},
    {cat_temperature, 99.99, 2, 0, 212.0, 1e-9},
    {cat_temperature, 100.0, 2, 3, 373.16, 1e-9},
    {cat_temperature, 273.15, 3, 2, -0.01, 1e-9},
    {cat_temperature, 32.018, 0, 2, 0.0, 1e-12},
    {cat_temperature, 0.0, 2, 0, 0.0, 0.0},  // 0 C is "not given", not 32.018 F
    {cat_temperature, 100.0, 0, 1, 559.67, 1e-9},
    {cat_temperature, 671.67, 1, 3, 373.15, 1e-9},
    {cat_pressure, 14.6959488, 0, 1, 1.0, 1e-7},
    {cat_pressure, 1.0, 2, 0, 14.503773773, 1e-6},
    {cat_pressure, 0.08865, 0, 6, 0.0062327118, 1e-10},
    {cat_quality, 50.0, 0, 0, 50.0, 0.0},
    {cat_specific_volume, 1.0, 0, 1, 1728.0, 0.0},
    {cat_specific_volume, 62.428, 5, 0, 1000.0, 1e-9},  // named but not offered
    {cat_specific_enthalpy, 1.0, 0, 5, 2.326, 1e-12},
    {cat_specific_enthalpy, 2.326, 5, 6, 0.55555556, 1e-12},
    {cat_specific_entropy, 1.0, 0, 6, 4.1868, 1e-12},
    {cat_viscosity, 1.0, 1, 5, 1000.0, 1e-9},     // 1 Pa*s is 1000 centipoise
    {cat_viscosity, 1.0, 4, 5, 100.0, 1e-9},      // 1 poise is 100 centipoise
    {cat_viscosity, 1.0, 6, 1, 1.0, 1e-12},
    {cat_velocity, 100.0, 0, 1, 30.48, 1e-12},
    {cat_ratio, 3.0, 0, 0, 3.0, 0.0},
    {cat_specific_power, 1.0, 0, 4, 0.001643995679, 1e-15},
    {cat_mass_flow, 3600.0, 0, 1, 1.0, 1e-8},
    {cat_power, 1.0, 0, 2, 0.7457, 1e-12},
    {cat_no_unit, 7.0, 0, 0, 7.0, 0.0},
    {cat_temperature_difference, 18.0, 0, 2, 10.0, 1e-8},
    {cat_temperature_difference, 10.0, 3, 1, 18.0, 1e-8},
    {cat_length, 1.0, 4, 2, 100.0, 1e-9},
    {cat_volume_flow, 1.0, 0, 2, 231.0, 0.0},
    {cat_heat_transfer_coefficient, 5.0, 0, 0, 5.0, 0.0},
};

TEST(ConvertUnit, TableOfCases) {
    for (const auto& c : conversions) {
        SCOPED_TRACE(testing::Message() << "category " << c.category << " value " << c.value
                                        << " " << c.from << "->" << c.to);
        EXPECT_NEAR(convert_unit(c.category, c.value, c.from, c.to), c.expected, c.tolerance);
    }
}

TEST(ConvertUnit, ZeroStaysZeroInEveryUnit) {
    for (int cat = 0; cat < unit_category_count; ++cat)
        for (int from = 0; from < unit_table[cat].named; ++from)
            for (int to = 0; to < unit_table[cat].named; ++to)
                EXPECT_EQ(convert_unit(cat, 0.0, from, to), 0.0) << cat << " " << from << " " << to;
}

TEST(ConvertUnit, ZeroFahrenheitOnTheWayGivesZero) {
    // 459.67 R is 0 F: treated as "not given" in every target unit.
    for (int to = 0; to < 4; ++to) EXPECT_EQ(convert_unit(cat_temperature, 459.67, 1, to), 0.0) << to;
    EXPECT_EQ(convert_unit(cat_temperature, 255.372222222222222, 3, 2), 0.0);  // 0 F in K
}

TEST(ConvertUnit, RoundTripsThroughEveryUnitKeepTheValue) {
    for (int cat = 0; cat < unit_category_count; ++cat)
        for (int u = 0; u < unit_table[cat].named; ++u) {
            double there = convert_unit(cat, 212.0, 0, u);
            EXPECT_NEAR(convert_unit(cat, there, u, 0), 212.0, 1e-9) << cat << " " << u;
        }
    // Many changes between F and C do not drift.
    double t = 212.0;
    for (int i = 0; i < 100; ++i) t = convert_unit(cat_temperature, convert_unit(cat_temperature, t, 0, 2), 2, 0);
    EXPECT_NEAR(t, 212.0, 1e-9);
}

TEST(ConvertUnit, InvalidUnitIndexLeavesTheValue) {
    EXPECT_EQ(convert_unit(cat_temperature, 5.0, 4, 0), 5.0);
    EXPECT_EQ(convert_unit(cat_velocity, 5.0, 0, 3), 5.0);  // empty slot, factor 0
    EXPECT_EQ(convert_unit(cat_pressure, 5.0, -1, 2), 5.0);
    EXPECT_EQ(convert_unit(17, 5.0, 0, 1), 5.0);
}

TEST(UnitTable, NamesAreTenWideAndCountsMatchTheNamedSlots) {
    const int offered[unit_category_count] = {4, 7, 1, 5, 7, 7, 7, 3, 1, 4, 4, 5, 1, 4, 5, 1, 1};
    const int named[unit_category_count] = {4, 7, 1, 6, 7, 7, 7, 3, 1, 5, 4, 5, 1, 4, 5, 7, 1};
    for (int cat = 0; cat < unit_category_count; ++cat) {
        const auto& c = unit_table[cat];
        EXPECT_EQ(c.offered, offered[cat]) << cat;
        EXPECT_EQ(c.named, named[cat]) << cat;
        for (int u = 0; u < units_per_category; ++u) {
            EXPECT_EQ(c.names[u].size(), 10u) << cat << " " << u;
            bool blank = c.names[u].find_first_not_of(' ') == std::string_view::npos;
            // Unused slots are blank and have factor 0; the no-unit name is blank.
            if (u >= c.named) {
                EXPECT_TRUE(blank) << cat << " " << u;
                EXPECT_EQ(c.factors[u], 0.0) << cat << " " << u;
            } else if (cat != cat_no_unit) {
                EXPECT_FALSE(blank) << cat << " " << u;
                if (cat != cat_temperature) {
                    EXPECT_GT(c.factors[u], 0.0) << cat << " " << u;
                }
            }
        }
        if (cat != cat_temperature) {
            EXPECT_EQ(c.factors[0], 1.0) << cat;
        }
    }
    EXPECT_EQ(unit_name(cat_specific_volume, 5), "cumeter/kg");
    EXPECT_EQ(unit_name_trimmed(cat_pressure, 3), "in hg abs");
    EXPECT_EQ(unit_name_trimmed(cat_no_unit, 0), "");
    EXPECT_EQ(unit_name(cat_velocity, 3), "          ");
}

TEST(PropertyTable, LabelsLimitsAndCategories) {
    for (const auto& p : property_table) EXPECT_EQ(p.label.size(), 22u) << p.label;
    for (const auto& e : equipment_table) EXPECT_EQ(e.label.size(), 32u) << e.label;
    EXPECT_EQ(property_table[prop_temperature].minimum, 32.018);
    EXPECT_EQ(property_table[prop_pressure].minimum, 0.08865);
    EXPECT_EQ(property_table[prop_specific_volume].maximum, 3400.0);
    EXPECT_EQ(property_table[prop_degrees_of_superheat].unit_category, cat_temperature_difference);
    EXPECT_EQ(property_table[prop_fluid_flow_volume].unit_category, cat_volume_flow);
    EXPECT_EQ(property_table[prop_fluid_flow_mass].maximum, 1.0E12);
    EXPECT_EQ(equipment_table[equip_tube_material_type].unit_category, cat_no_unit);
    EXPECT_EQ(equipment_table[equip_heat_transfer_coefficient].unit_category, cat_heat_transfer_coefficient);
    for (auto u : initial_property_units) EXPECT_EQ(u, 0);
    for (auto u : initial_equipment_units) EXPECT_EQ(u, 0);
}

}  // namespace
