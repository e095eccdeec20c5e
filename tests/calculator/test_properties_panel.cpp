// The Alt-P properties panel cell by cell: a single-phase state in engine and
// in chosen units, saturated and wet states with their f, fg and g values,
// the heat capacity near the critical point, no calculated state, and any key
// bringing the main screen back.
#include <gtest/gtest.h>

#include <string>

#include "calculator/number_format.h"
#include "engine/derivatives.h"
#include "engine/error.h"
#include "engine/subregion3.h"
#include "platform/keys.h"
#include "quellor_fixture.h"
#include "tables/properties.h"
#include "tables/units.h"

using namespace quellor;

namespace {

using namespace ui::key;

// Types a state into the table, lets F2 calculate it, opens the panel with Alt-P and reads the
// memory screen back cell by cell. The expected numbers come from calling the engine directly for
// the same state and passing the results through format_number; a few literal strings stand beside
// them, so a fault shared by engine and panel still shows. The order matters: the units are chosen
// before the values are given, F2 comes before the expected values are read from the table, and
// the panel is opened last.
std::string blanks(int n) { return std::string(static_cast<std::size_t>(n), ' '); }
// Tests that the panel blanks the rest of a field as well as writing the word. The text must not
// be longer than n: a negative count would become a huge size_t in blanks and std::string would
// throw. "Isothermal Compressibility" has exactly 26 characters and so gets no blanks in the
// 26-wide label field.
std::string padded(const std::string& s, int n) { return s + blanks(n - static_cast<int>(s.size())); }

// Rows 7..15 of the panel: label, "=", value (12 wide at column 36), unit.
constexpr int first_row = 7;
// The order is that of the screen rows and must match the values and units arrays of the tests.
// Entry 2, the isobaric heat capacity, lands on row 7 + 2 = 9, which is why the tests read row 9
// for cp.
const char* const labels[] = {"Density",
                              "Internal Energy",
                              "Isobaric Heat Capacity",
                              "Isochoric Heat Capacity",
                              "Speed of Sound",
                              "Isentropic Exponent",
                              "Isothermal Compressibility",
                              "Volume Expansivity",
                              "Joule-Thomson Coefficient"};

// Holds the expectations the tests share: what the engine says about the state, and where the
// panel must put it.
struct properties_panel : quellor_test {
    // The state F2 left in set 0, in engine units (every unit 0).
    engine::derived_properties expected_derived(double x) {
        engine::reset_calc_error();
        // Puts the engine back to its reset state, so the expected values do not depend on what
        // the F2 calculation left there.
        engine::reset_vptx3_state();
        engine::derived_properties d;
        // Pressure and temperature go in exactly as the table holds them, so this helper fits only
        // tests that keep unit 0. The quality x is in percent: 100 for steam, 0 for liquid.
        EXPECT_TRUE(engine::derived_properties_at(props().values[tables::prop_pressure], props().values[tables::prop_temperature], x, d));
        // Clears the flag again, so that a check of it after the panel has been drawn speaks of
        // the panel's own calculation.
        engine::reset_calc_error();
        return d;
    }
    // The array references fix the length at nine; a list with a row too few does not compile.
    // Labels fill columns 7 to 32, the equals sign stands at 34, values at 36 to 47 and units at
    // 49 to 60.
    void expect_derived_rows(const double (&values)[9], const char* const (&units)[9]) {
        for (int i = 0; i < 9; ++i) {
            const int row = first_row + i;
            EXPECT_EQ(text(7, row, 26), padded(labels[i], 26)) << row;
            EXPECT_EQ(text(34, row, 1), "=") << row;
            // Both sides are compared after formatting, so they need to agree in the digits shown,
            // not to the last bit of the double.
            EXPECT_EQ(text(36, row, 12), format_number(values[i], 12)) << labels[i];
            EXPECT_EQ(text(49, row, 12), padded(units[i], 12)) << labels[i];
        }
    }
    void expect_panel_frame() {
        // 218 and 217 are code page 437's upper left and lower right single-line corners, so the
        // box spans columns 5 to 76 and rows 3 to 21.
        EXPECT_EQ(ch(5, 3), 218);
        EXPECT_EQ(ch(76, 21), 217);
        EXPECT_EQ(text(12, 3, 12), " Properties ");
    }
};

TEST_F(properties_panel, steam_in_engine_units_and_any_key_closes_it) {
    // Ties the code the platform gives for Alt with the letter P to the key constant used in the
    // rest of these tests.
    EXPECT_EQ(platform::alt_letter_code('p'), alt_p);
    start();
    give(tables::prop_temperature, 1000);
    give(tables::prop_pressure, 1000);
    keys({f2});
    // Taken after F2 and before Alt-P: it needs the calculated table, and its resets must not come
    // after the panel's own work.
    const engine::derived_properties d = expected_derived(100);
    keys({alt_p});
    expect_panel_frame();
    EXPECT_EQ(text(7, 5, 30), padded("Steam, one phase", 30));
    const double values[9] = {d.density_lbm_per_ft3,
                              d.internal_energy_btu_per_lbm,
                              d.cp_btu_per_lbm_R,
                              d.cv_btu_per_lbm_R,
                              d.speed_of_sound_ft_per_s,
                              d.isentropic_exponent,
                              d.isothermal_compressibility_per_psi,
                              d.volume_expansivity_per_R,
                              d.joule_thomson_F_per_psi};
    const char* const units[9] = {"lbm/cuft", "btu/lbm", "btu/lbm/R", "btu/lbm/R", "ft/s", "",
                                  "1/psia",   "1/F",     "F/psia"};
    expect_derived_rows(values, units);
    EXPECT_EQ(text(36, 9, 12), "      0.5659");  // cp of steam at 1000 psia 1000 F
    EXPECT_EQ(text(7, 17, 60), blanks(60));      // no saturation values for one phase
    // The heat capacity row must have the same colours as the row below it.
    EXPECT_EQ(attr(7, 9), attr(7, 10));

    // The flag was cleared in expected_derived, so this shows that opening the panel raised no
    // engine error.
    EXPECT_EQ(engine::calc_error.flag, 0);
}

TEST_F(properties_panel, any_key_brings_the_main_screen_back) {
    start();
    give(tables::prop_temperature, 1000);
    give(tables::prop_pressure, 1000);
    // F2 calculates, Alt-P opens the panel and the x is used up closing it.
    keys({f2, alt_p, 'x'});
    // 0xCD is the double horizontal line of code page 437. These twelve cells held the panel's
    // title, so finding the line here proves the frame was redrawn over it.
    EXPECT_EQ(text(12, 3, 12), std::string(12, '\xCD'));  // the table's double frame again
    EXPECT_EQ(text(5, 6, 22), "Temperature           ");
    EXPECT_EQ(text(5, 7, 22), "Pressure              ");
    EXPECT_EQ(text(5, 8, 22), "Quality of Steam      ");
    EXPECT_EQ(text(36, 9, 12).find("0.5659"), std::string::npos);  // no panel value left
}

// Most panel rows have no unit of their own in the table and borrow one: density from specific
// volume, heat capacities from entropy, internal energy from enthalpy, sound from critical
// velocity, and temperature differences from degrees of superheat.
TEST_F(properties_panel, liquid_in_the_units_of_its_nearest_properties) {
    start();
    property_set& set = props();
    set.units[tables::prop_temperature] = 2;        // C
    set.units[tables::prop_pressure] = 2;           // bar
    set.units[tables::prop_specific_volume] = 3;    // cucm/g: density in g/cucm
    set.units[tables::prop_specific_enthalpy] = 5;  // Joule/g
    set.units[tables::prop_specific_entropy] = 6;   // Joule/g/K
    set.units[tables::prop_critical_velocity] = 1;  // meter/s
    set.units[tables::prop_degrees_of_superheat] = 3;  // K
    give(tables::prop_temperature, 150);
    give(tables::prop_pressure, 100);
    keys({f2});
    // The engine works in F and psia: 150 C is 150 * 1.8 + 32 = 302 F and 100 bar is about 1450.4
    // psia. expected_derived would hand over the bare 150 and 100, so the engine is called
    // directly here.
    const double t_F = tables::convert_unit(tables::cat_temperature, 150, 2, 0), p_psia = tables::convert_unit(tables::cat_pressure, 100, 2, 0);
    engine::reset_vptx3_state();
    engine::derived_properties d;
    ASSERT_TRUE(engine::derived_properties_at(p_psia, t_F, 0, d));
    keys({alt_p});
    EXPECT_EQ(text(7, 5, 30), padded("Liquid, one phase", 30));
    // The factor turns psi into bar, about 0.0689, so its inverse is the roughly 14.5 psi in one
    // bar. A quantity per psi is multiplied by it to become one per bar.
    const double per_bar = 1 / tables::unit_table[tables::cat_pressure].factors[2];
    // The temperature steps here are differences, so 1 F counts as 0.5555555556 K with no offset
    // of 32. Expansivity is per degree and is divided by that factor, while the Joule-Thomson
    // coefficient has degrees on top and is multiplied by it, then by per_bar.
    const double values[9] = {d.density_lbm_per_ft3 * tables::unit_table[tables::cat_density].factors[3],
                              d.internal_energy_btu_per_lbm * 2.326,
                              d.cp_btu_per_lbm_R * 4.1868,
                              d.cv_btu_per_lbm_R * 4.1868,
                              d.speed_of_sound_ft_per_s * 0.3048,
                              d.isentropic_exponent,
                              d.isothermal_compressibility_per_psi * per_bar,
                              d.volume_expansivity_per_R / 0.5555555556,
                              d.joule_thomson_F_per_psi * 0.5555555556 * per_bar};
    const char* const units[9] = {"g/cucm", "Joule/g", "Joule/g/K", "Joule/g/K", "meter/s", "",
                                  "1/bar",  "1/K",     "K/bar"};
    expect_derived_rows(values, units);
    EXPECT_EQ(text(36, 9, 12), "      4.2808");  // cp of water at 150 C and 100 bar, J/(g K)
}

TEST_F(properties_panel, saturated_liquid_shows_f_fg_and_g_beside_its_properties) {
    start();
    give(tables::prop_temperature, 212);
    keys({f2});
    // With the temperature alone, F2 settles on quality 0. The rest of the test relies on that,
    // because it compares with the liquid side of the saturation record.
    ASSERT_EQ(props().values[tables::prop_quality], 0);
    engine::saturation_record r;
    ASSERT_TRUE(engine::saturation_at_temperature(212, r));
    keys({alt_p});
    expect_panel_frame();
    EXPECT_EQ(text(7, 5, 30), padded("Saturated liquid", 30));
    EXPECT_EQ(text(36, 9, 12), format_number(r.liquid.derived->cp_btu_per_lbm_R, 12));
    EXPECT_EQ(text(36, 9, 12), "      1.0069");
    // Three headings of 12 cells with one blank between them start at columns 35, 48 and 61, the
    // same columns as the values below.
    EXPECT_EQ(text(35, 17, 38), "  Liquid (f)   Evap. (fg)   Vapour (g)");
    struct row {
        int y;
        const char* label;
        const char* unit;
        double f, fg, g;
    };
    const row rows[] = {
        {18, "Specific Volume", "cuft/lbm  ", r.liquid.v_ft3_per_lbm, r.vfg_ft3_per_lbm, r.vapour.v_ft3_per_lbm},
        {19, "Specific Enthalpy", "btu/lbm   ", r.liquid.h_btu_per_lbm, r.hfg_btu_per_lbm, r.vapour.h_btu_per_lbm},
        {20, "Specific Entropy", "btu/lbm/R ", r.liquid.s_btu_per_lbm_R, r.sfg_btu_per_lbm_R, r.vapour.s_btu_per_lbm_R},
    };
    for (const row& w : rows) {
        // A blank between the longest label and its unit.
        EXPECT_EQ(text(7, w.y, 18), padded(w.label, 18));
        // The unit strings carry their blanks to ten cells, columns 25 to 34, and so end right
        // before the first value at 35.
        EXPECT_EQ(text(25, w.y, 10), w.unit);
        EXPECT_EQ(text(35, w.y, 12), format_number(w.f, 12)) << w.label;
        EXPECT_EQ(text(48, w.y, 12), format_number(w.fg, 12)) << w.label;
        EXPECT_EQ(text(61, w.y, 12), format_number(w.g, 12)) << w.label;
    }
    EXPECT_EQ(text(48, 19, 12), "      970.31");  // hfg at 212 F
}

TEST_F(properties_panel, wet_steam_has_saturation_values_and_no_single_phase_properties) {
    start();
    give(tables::prop_temperature, 300);
    give(tables::prop_quality, 50);
    keys({f2});
    keys({alt_p});
    EXPECT_EQ(text(7, 5, 65), "Wet steam: heat capacities and the rest belong to one phase only.");
    // The whole width is checked, so labels and equals signs must be gone too, not just the
    // numbers.
    for (int y = first_row; y < first_row + 9; ++y) EXPECT_EQ(text(7, y, 68), blanks(68)) << y;
    EXPECT_EQ(text(7, 18, 15), "Specific Volume");
    EXPECT_NE(text(35, 18, 12), blanks(12));
}

TEST_F(properties_panel, near_the_critical_point_the_heat_capacity_is_large_and_shown) {
    start();
    give(tables::prop_temperature, 705.4);
    give(tables::prop_pressure, 3208);
    keys({f2});
    const engine::derived_properties d = expected_derived(props().values[tables::prop_quality]);
    // Guards the premise: without a large heat capacity the checks below would pass without
    // testing anything special. Steam at 1000 psia and 1000 F has about 0.57.
    ASSERT_GT(d.cp_btu_per_lbm_R, 50);
    keys({alt_p});
    EXPECT_EQ(text(36, 9, 12), format_number(d.cp_btu_per_lbm_R, 12));
    for (int y = first_row; y < first_row + 9; ++y) {
        const std::string value = text(36, y, 12);
        // The large value must still fit its 12 cells as a plain number, with no fill marks in
        // place of digits.
        EXPECT_EQ(value.find_first_of("*#"), std::string::npos) << value;
        EXPECT_EQ(value.find("nan"), std::string::npos) << value;
        EXPECT_EQ(value.find("inf"), std::string::npos) << value;
    }
}

TEST_F(properties_panel, at_the_critical_point_the_saturated_phase_has_no_values_but_f_fg_g) {
    start();
    give(tables::prop_temperature, 705.47);
    keys({f2});
    keys({alt_p});
    EXPECT_EQ(text(7, 5, 30), padded("Saturated liquid", 30));
    EXPECT_EQ(text(7, 7, 66), "So close to the critical point the phase is not stable: no values.");
    // Starts one row lower than in the wet steam test, because the message takes the first
    // property row.
    for (int y = first_row + 1; y < first_row + 9; ++y) EXPECT_EQ(text(7, y, 68), blanks(68)) << y;
    EXPECT_EQ(text(7, 18, 15), "Specific Volume");
    EXPECT_EQ(text(35, 18, 12), "     0.05078");
}

TEST_F(properties_panel, without_a_calculated_state_it_says_so) {
    start();
    give(tables::prop_temperature, 1000);
    give(tables::prop_pressure, 1000);
    keys({alt_p});  // typed values, no F2 yet
    expect_panel_frame();
    EXPECT_EQ(text(7, 5, 51), "No calculated state: F2 calculates the table first.");
    // Runs on to row 20, the last inside the frame, so the f, fg and g block must be missing as
    // well.
    for (int y = first_row; y <= 20; ++y) EXPECT_EQ(text(7, y, 68), blanks(68)) << y;
    keys({escape});

    // Makes the state valid first, so the message that follows can come only from the value typed
    // afterwards.
    keys({f2});
    type("500\r");  // typing over the result makes it stale again
    keys({alt_p});
    EXPECT_EQ(text(7, 5, 51), "No calculated state: F2 calculates the table first.");
}

}  // namespace
