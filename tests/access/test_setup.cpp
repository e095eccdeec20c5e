#include <fstream>
#include <sstream>

#include "access/settings.h"
#include "access/setup.h"
#include "tests/access/access_fixture.h"

using namespace ui;

namespace {

color_set colours(int background, int text, int number, int border, int error) {
    color_set c;
    c.background = background;
    c.text = text;
    c.number = number;
    c.border = border;
    c.error = error;
    return c;
}

}  // namespace

TEST(palette, colour_rules) {
    const color_set black = colours(0, 7, 15, 7, 7), blue = colours(1, 7, 15, 7, 7),
                    error4 = colours(0, 7, 15, 7, 4), free_bg = colours(0, 1, 2, 3, 4);
    struct {
        colour_member m;
        color_set working;
        int from, key, to;
    } cases[] = {
        {colour_member::text, black, 7, key::right, 9},   // skips Gray on black
        {colour_member::text, black, 9, key::left, 7},
        {colour_member::text, black, 6, key::space, 7},
        {colour_member::text, black, 15, key::right, 1},  // wraps past Black
        {colour_member::text, black, 3, key::up, 11},
        {colour_member::text, black, 12, key::down, 4},
        {colour_member::text, black, 5, key::home, 1},
        {colour_member::number, colours(7, 7, 15, 7, 7), 5, key::end, 14},
        {colour_member::border, black, 4, 'x', 4},        // other keys change nothing
        {colour_member::error, blue, 2, key::left, 0},
        {colour_member::error, black, 7, key::right, 1},  // 0..7 only, Black skipped
        {colour_member::error, black, 3, key::up, 3},
        {colour_member::error, black, 3, key::down, 3},
        {colour_member::background, error4, 3, key::right, 5},
        {colour_member::background, error4, 6, key::right, 0},
        {colour_member::background, error4, 2, key::up, 2},
        {colour_member::background, error4, 2, key::down, 2},
        {colour_member::background, error4, 0, key::end, 6},    // 7 is the text's
        {colour_member::background, free_bg, 0, key::end, 7},
        {colour_member::background, free_bg, 6, key::home, 0},
        {colour_member::background, colours(0, 0, 8, 1, 2), 7, key::home, 3},
    };
    for (const auto& c : cases)
        EXPECT_EQ(palette_step(c.m, c.from, c.key, c.working), c.to)
            << "member " << static_cast<int>(c.m) << " from " << c.from << " key " << c.key;
}

TEST_F(access_test, a_unit_chosen_for_an_item) {
    // Temperature (item 0): Enter, then Celsius, the third unit.
    m.screen.push_keys({key::enter, key::down, key::down, key::enter, key::escape});
    choose_units(unit_items::properties);
    EXPECT_EQ(initial_property_units[0], 2);
    EXPECT_EQ(text(40, 6, 10), "C         ");
    EXPECT_EQ(text(5, 5, 26), " Please select a Property ");

    // Esc in the unit list and an extended key in the item list change nothing.
    m.screen.push_keys({key::f1, key::down, key::enter, key::down, key::escape, key::escape});
    choose_units(unit_items::properties);
    EXPECT_EQ(initial_property_units[1], 0);

    m.screen.push_keys({key::end, key::enter, key::end, key::enter, key::escape});
    choose_units(unit_items::equipment);
    EXPECT_EQ(initial_equipment_units[16], 0);  // no unit: one choice
    m.screen.push_keys({key::down, key::down, key::down, key::enter, key::end, key::enter, key::escape});
    choose_units(unit_items::equipment);
    EXPECT_EQ(initial_equipment_units[3], 4);  // Thermal Load: MBtu/hr
}

TEST_F(access_test, fluid_flow_volume_has_a_single_unit) {
    m.screen.push_keys({key::end, key::enter, key::end, key::down});
    EXPECT_THROW(choose_units(unit_items::properties), platform::keys_exhausted);
    EXPECT_EQ(ch(53, 7), 192);  // the unit box holds one row
    EXPECT_EQ(text(61, 6, 10), "USgpm     ");
    EXPECT_EQ(text(61, 7, 10), std::string(1, static_cast<char>(196)) + std::string(9, static_cast<char>(196)));
    m.screen.keys.clear();
    m.screen.push_keys({key::end, key::enter, key::end, key::enter, key::escape});
    choose_units(unit_items::properties);
    EXPECT_EQ(initial_property_units[13], 0);
}

TEST_F(access_test, save_writes_the_edited_colours_and_makes_them_current) {
    initial_property_units[1] = 2;
    // Colors, Text, Right (LtGray to LtBlue on black), Enter, Esc back to Setup, Save, Esc.
    m.screen.push_keys({'C', 'T', key::right, key::enter, key::escape, 'S', key::escape});
    run_setup();
    EXPECT_EQ(screen_colors.text, 9);
    std::ifstream in("ZANTHERM.CNF", std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    EXPECT_EQ(s.str().substr(0, 37), "ZANTHERM2.1(07/21/89)\r\n0 9 15 7 7\r\n0 ");
    EXPECT_EQ(ui::read_config(configured_unit_lengths()).property_units[1], 2);
}

TEST_F(access_test, colour_edits_without_save_are_dropped_and_normalize_resets) {
    m.screen.push_keys({'C', 'T', key::right, key::enter, key::escape, key::escape});
    run_setup();
    EXPECT_EQ(screen_colors.text, 7);

    screen_colors = colours(1, 14, 15, 7, 4);
    initial_equipment_units[5] = 3;
    m.screen.push_keys({'N', key::escape});
    run_setup();
    EXPECT_EQ(screen_colors.background, 0);
    EXPECT_EQ(screen_colors.error, 7);
    EXPECT_EQ(initial_equipment_units[5], 0);
}

TEST_F(access_test, palette_screen_shows_marker_and_sample) {
    m.screen.push_keys({'C', 'E', key::right});
    EXPECT_THROW(run_setup(), platform::keys_exhausted);
    // Right from LtGray (7) for the error colour wraps to Black, the background, so Blue (1).
    EXPECT_EQ(ch(14, 15), 218);         // marker of colour 1: columns 14..22, rows 15..18
    EXPECT_EQ(ch(22, 18), 217);
    EXPECT_EQ(ch(68, 15), ' ');         // the marker of 7 is gone
    EXPECT_EQ(attr(64, 13), 0x10);      // " ERROR  " in the candidate: black on blue
    EXPECT_EQ(text(61, 7, 15), " SAMPLE WINDOW ");
    EXPECT_EQ(text(5, 19, 9), "  Black  ");
    EXPECT_EQ(text(68, 24, 9), "  White  ");
}
