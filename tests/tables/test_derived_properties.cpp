// Units of the derived properties: the engine's by default, then following
// the units the set shows its nearest properties in.
#include <gtest/gtest.h>

#include "tables/derived_properties.h"
#include "tables/units.h"

namespace {

// Each case is looked up twice, with the engine's units and with the chosen ones. It holds two
// names but one factor, because the factor in the engine's units is 1 for all of them.
struct unit_case {
    tables::derived_quantity q;
    const char* engine_name;
    const char* chosen_name;  // with pressure bar, volume cucm/g, enthalpy Joule/g,
                              // entropy Joule/g/K, critical velocity meter/s, superheat K
    double chosen_factor;     // of 1 in the engine's unit
};

TEST(DerivedQuantityUnit, FollowsTheNearestPropertysUnit) {
    // Zero-filled on purpose: index 0 is the engine's unit. The properties not set in the second
    // array stay at 0 too, temperature among them, so the K in the expected names can only come
    // from the superheat unit.
    std::array<std::int16_t, tables::property_count> engine_units{};
    std::array<std::int16_t, tables::property_count> chosen{};
    chosen[tables::prop_pressure] = 2;
    chosen[tables::prop_specific_volume] = 3;
    chosen[tables::prop_specific_enthalpy] = 5;
    chosen[tables::prop_specific_entropy] = 6;
    chosen[tables::prop_critical_velocity] = 1;
    chosen[tables::prop_degrees_of_superheat] = 3;
    // 1 psi is 0.0689475729 bar, so a value per psi grows by 1 / 0.0689475729 = 14.5038 when given
    // per bar. The Joule-Thomson case also turns F into K: 0.5555555556 * 14.5038 = 8.0577.
    const double per_bar = 1 / 0.0689475729;  // 1/psia in 1/bar
    const unit_case cases[] = {
        {tables::derived_quantity::density, "lbm/cuft", "g/cucm", 0.0160184634},
        {tables::derived_quantity::internal_energy, "btu/lbm", "Joule/g", 2.326},
        {tables::derived_quantity::isobaric_heat_capacity, "btu/lbm/R", "Joule/g/K", 4.1868},
        {tables::derived_quantity::isochoric_heat_capacity, "btu/lbm/R", "Joule/g/K", 4.1868},
        {tables::derived_quantity::speed_of_sound, "ft/s", "meter/s", 0.3048},
        {tables::derived_quantity::isentropic_exponent, "", "", 1.0},
        {tables::derived_quantity::isothermal_compressibility, "1/psia", "1/bar", per_bar},
        {tables::derived_quantity::volume_expansivity, "1/F", "1/K", 1.8},
        {tables::derived_quantity::joule_thomson_coefficient, "F/psia", "K/bar", 0.5555555556 * per_bar},
    };
    for (const unit_case& c : cases) {
        const tables::derived_unit e = tables::derived_quantity_unit(c.q, engine_units);
        EXPECT_EQ(e.name, c.engine_name);
        EXPECT_EQ(e.factor, 1.0) << c.engine_name;
        const tables::derived_unit u = tables::derived_quantity_unit(c.q, chosen);
        EXPECT_EQ(u.name, c.chosen_name);
        // The tolerance is relative, since the factors run from 0.016 to 14.5.
        EXPECT_NEAR(u.factor, c.chosen_factor, 1e-8 * c.chosen_factor) << c.chosen_name;
    }
}

// Index 9 lies past the volume units and -1 before the pressure units; both must fall back to
// index 0 rather than read outside the table.
TEST(DerivedQuantityUnit, AnIndexOutsideItsCategoryCountsAsTheEnginesUnit) {
    std::array<std::int16_t, tables::property_count> damaged{};
    damaged[tables::prop_specific_volume] = 9;
    damaged[tables::prop_pressure] = -1;
    EXPECT_EQ(tables::derived_quantity_unit(tables::derived_quantity::density, damaged).name, "lbm/cuft");
    EXPECT_EQ(tables::derived_quantity_unit(tables::derived_quantity::isothermal_compressibility, damaged).factor, 1.0);
}

TEST(DerivedQuantityTable, LabelsFitThePanelAndColumnsAreDistinct) {
    for (int i = 0; i < tables::derived_quantity_count; ++i) {
        EXPECT_LE(tables::derived_quantity_table[i].label.size(), 26u) << tables::derived_quantity_table[i].label;
        // With j below i each pair is compared once and no entry with itself.
        for (int j = 0; j < i; ++j) EXPECT_NE(tables::derived_quantity_table[i].column, tables::derived_quantity_table[j].column);
    }
}

}  // namespace
