#include "access/setup.h"
#include "settings/program_settings.h"
#include "tests/access/access_fixture.h"
#include "tests/support/file_bytes.h"

using namespace zantherm;

using namespace ui;
using namespace settings;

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
    EXPECT_EQ(settings::initial_units().property[0], 2);
    EXPECT_EQ(text(40, 6, 10), "C         ");
    EXPECT_EQ(text(5, 5, 26), " Please select a Property ");

    // Esc in the unit list and an extended key in the item list change nothing.
    m.screen.push_keys({key::f1, key::down, key::enter, key::down, key::escape, key::escape});
    choose_units(unit_items::properties);
    EXPECT_EQ(settings::initial_units().property[1], 0);

    m.screen.push_keys({key::end, key::enter, key::end, key::enter, key::escape});
    choose_units(unit_items::equipment);
    EXPECT_EQ(settings::initial_units().equipment[16], 0);  // no unit: one choice
    m.screen.push_keys({key::down, key::down, key::down, key::enter, key::end, key::enter, key::escape});
    choose_units(unit_items::equipment);
    EXPECT_EQ(settings::initial_units().equipment[3], 4);  // Thermal Load: MBtu/hr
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
    EXPECT_EQ(settings::initial_units().property[13], 0);
}

TEST_F(access_test, save_writes_the_edited_colours_and_makes_them_current) {
    settings::initial_units().property[1] = 2;
    // Colors, Text, Right (LtGray to LtBlue on black), Enter, Esc back to Setup, Save, Esc.
    m.screen.push_keys({'C', 'T', key::right, key::enter, key::escape, 'S', key::escape});
    run_setup();
    EXPECT_EQ(screen().colors.text, 9);
    EXPECT_EQ(test_support::file_bytes("ZANTHERM.CNF").substr(0, 37),
              "ZANTHERM2.1(07/21/89)\r\n0 9 15 7 7\r\n0 ");
    EXPECT_EQ(settings::read_config(configured_unit_lengths()).property_units[1], 2);
}

TEST_F(access_test, colour_edits_without_save_are_dropped_and_normalize_resets) {
    m.screen.push_keys({'C', 'T', key::right, key::enter, key::escape, key::escape});
    run_setup();
    EXPECT_EQ(screen().colors.text, 7);

    screen().colors = colours(1, 14, 15, 7, 4);
    settings::initial_units().equipment[5] = 3;
    m.screen.push_keys({'N', key::escape});
    run_setup();
    EXPECT_EQ(screen().colors.background, 0);
    EXPECT_EQ(screen().colors.error, 7);
    EXPECT_EQ(settings::initial_units().equipment[5], 0);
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

TEST_F(access_test, colors_screen_layout_and_colours) {
    screen().colors = colours(1, 14, 15, 12, 4);
    // Colors, Text, Right (14 to 15), Enter: the Colors screen again, the sample in the edited colours.
    m.screen.push_keys({'C', 'T', key::right, key::enter});
    EXPECT_THROW(run_setup(), platform::keys_exhausted);

    EXPECT_EQ(text(3, 2, 46), "Text  Number  Window Border  Error  Background");
    EXPECT_EQ(text(3, 3, 56), "Change the color used to print all text on the screen   ");
    const std::pair<int, const char*> lines[] = {
        {6, "Press <Esc> to quit without making any changes."},
        {7, "Press <Enter> to quit and retain changes."},
        {8, "Press <Space Bar> or cursor keys to select colors."},
        {9, "Conflicting colors cannot be selected."},
    };
    for (auto [y, s] : lines) {
        EXPECT_EQ(text(3, y, static_cast<int>(std::string(s).size())), s);
        EXPECT_EQ(attr(3, y), 0x1E) << y;
    }
    EXPECT_EQ(text(5, 10, 51), "\xDA" + repeated(196, 49) + "\xBF");
    EXPECT_EQ(text(5, 13, 51), "\xC0" + repeated(196, 49) + "\xD9");
    EXPECT_EQ(ch(5, 11), 179);
    EXPECT_EQ(ch(55, 12), 179);
    EXPECT_EQ(attr(5, 10), 0x1C);  // border colour
    EXPECT_EQ(text(7, 11, 47), "The screen colors will not be changed until the");
    EXPECT_EQ(text(7, 12, 42), "    user saves the new configuration file.");

    // Palette: names on rows 19 and 24, swatches of colour k on rows 16-17 and k + 8 on rows 21-22.
    for (int k = 0; k < 8; ++k) {
        SCOPED_TRACE(k);
        EXPECT_EQ(text(9 * k + 5, 19, 9), colour_names[k]);
        EXPECT_EQ(text(9 * k + 5, 24, 9), colour_names[k + 8]);
        EXPECT_EQ(attr(9 * k + 5, 24), 0x1E);
        for (int y : {16, 17, 21, 22}) {
            EXPECT_EQ(text(9 * k + 7, y, 5), repeated(219, 5));
            EXPECT_EQ(attr(9 * k + 7, y), 0x10 + k + (y > 20 ? 8 : 0));
            EXPECT_EQ(attr(9 * k + 11, y), 0x10 + k + (y > 20 ? 8 : 0));
            EXPECT_EQ(ch(9 * k + 6, y), ' ');
            EXPECT_EQ(ch(9 * k + 12, y), ' ');
        }
    }

    // Sample window on 59..77 x 6..14: double frame, single line on row 8, edited colours (text 15).
    EXPECT_EQ(text(59, 6, 19), "\xC9" + repeated(205, 17) + "\xBB");
    EXPECT_EQ(text(59, 8, 19), "\xC7" + repeated(196, 17) + "\xB6");
    EXPECT_EQ(text(59, 14, 19), "\xC8" + repeated(205, 17) + "\xBC");
    EXPECT_EQ(attr(59, 6), 0x1C);
    EXPECT_EQ(text(61, 7, 15), " SAMPLE WINDOW ");
    EXPECT_EQ(attr(61, 7), 0x1E);  // in the colours in use, not the sample's
    const std::tuple<int, const char*, unsigned char> sample[] = {
        {9, "  TEXT  ", 0x1F}, {10, "  TEXT  ", 0x71}, {11, " NUMBER ", 0x1F}, {12, " NUMBER ", 0x71}, {13, " ERROR  ", 0x41},
    };
    for (auto [y, s, a] : sample) {
        EXPECT_EQ(text(64, y, 8), s) << y;
        EXPECT_EQ(attr(64, y), a) << y;
        EXPECT_EQ(attr(71, y), a) << y;
        EXPECT_EQ(attr(63, y), 0x10) << y;
    }
    EXPECT_EQ(text(76, 1, 5), "Ready");
}

TEST_F(access_test, unit_lists_layout) {
    screen().colors = colours(1, 14, 15, 12, 4);
    draw_main_frame();
    settings::initial_units().property[1] = 1;
    // Temperature chosen: its four units listed beside the item list.
    m.screen.push_keys({key::enter});
    EXPECT_THROW(choose_units(unit_items::properties), platform::keys_exhausted);
    EXPECT_EQ(text(1, 5, 52), "\xDA\xC4\xC4\xC4 Please select a Property " + repeated(196, 5) + "\xBF\xDA Current Unit \xBF");
    EXPECT_EQ(text(1, 20, 52), "\xC0" + repeated(196, 34) + "\xD9\xC0" + repeated(196, 14) + "\xD9");
    EXPECT_EQ(text(8, 6, 11), "Temperature");
    EXPECT_EQ(text(8, 19, 19), "Fluid Flow (volume)");
    EXPECT_EQ(text(40, 6, 10), "F         ");
    EXPECT_EQ(text(40, 7, 10), "atm       ");  // the current unit of each item
    EXPECT_EQ(attr(1, 5), 0x1C);
    EXPECT_EQ(attr(5, 5), 0x1E);
    EXPECT_EQ(attr(8, 7), 0x1E);
    EXPECT_EQ(attr(8, 6), 0x61);  // the chosen item stays highlighted
    EXPECT_EQ(text(53, 5, 28), "\xDA\xC4\xC4 Please select a Unit " + repeated(196, 2) + "\xBF");
    EXPECT_EQ(text(53, 10, 28), "\xC0" + repeated(196, 26) + "\xD9");  // four units: down to row 10
    EXPECT_EQ(text(61, 6, 1), "F");
    EXPECT_EQ(attr(61, 6), 0x61);
    EXPECT_EQ(text(61, 9, 1), "K");
    EXPECT_EQ(attr(61, 9), 0x1E);

    // Esc in the unit list: the unit box is cleared and the outer frame mended.
    m.screen.keys.clear();
    m.screen.push_keys({key::enter, key::escape});
    EXPECT_THROW(choose_units(unit_items::properties), platform::keys_exhausted);
    EXPECT_EQ(text(53, 6, 27), repeated(' ', 27));
    EXPECT_EQ(ch(80, 6), 179);
    EXPECT_EQ(ch(80, 5), 191);
    EXPECT_EQ(text(53, 10, 27), repeated(' ', 27));
}
