// Long runs of random keys through ZANTHERM's menu and Setup: every screen
// the keys reach, Save included. The program must take them all without a
// crash or a hang and leave colours and units inside their lists.
#include <gtest/gtest.h>

#include <random>

#include "settings/program_settings.h"
#include "access_fixture.h"
#include "tables/units.h"
#include "tests/ui/fault_injection.h"
#include "settings/config.h"

using namespace zantherm;

using namespace ui;
using namespace settings;

TEST_F(access_test, thousands_of_random_keys_leave_sound_settings) {
    program_file("QUELLOR.exe");
    help_file();
    m.screen.exec_result = -1;  // a started program fails: the menu comes back
    const int pool[] = {'S', 'S', 'C', 'P', 'E', 'N', 'T', 'B', 'R', 'Q', 'X', 'e', 'z', '1',
                        key::enter, key::enter, key::escape, key::escape, key::space, key::backspace,
                        key::tab, key::up, key::down, key::left, key::right, key::home, key::end,
                        key::page_up, key::page_down, key::f1, key::f10, 256 + 89};
    std::mt19937 random(7);
    std::uniform_int_distribution<std::size_t> pick(0, std::size(pool) - 1);
    for (int k = 0; k < 20000; ++k) m.screen.keys.push_back(pool[pick(random)]);
    const char* argv[] = {"zantherm"};
    // Exit ends the program; it is started over on the keys that are left.
    while (!m.screen.keys.empty()) {
        try {
            run_zantherm(1, argv);
        } catch (const platform::keys_exhausted&) {
        }
    }
    for (int c : {screen().colors.background, screen().colors.text, screen().colors.number, screen().colors.border,
                  screen().colors.error}) {
        EXPECT_GE(c, 0);
        EXPECT_LE(c, 15);
    }
    for (int i = 0; i < tables::property_count; ++i)
        EXPECT_TRUE(tables::valid_unit(tables::property_table[i].unit_category, settings::initial_units().property[i])) << i;
    for (int i = 0; i < tables::equipment_count; ++i)
        EXPECT_TRUE(tables::valid_unit(tables::equipment_table[i].unit_category, settings::initial_units().equipment[i])) << i;
    // A Save was reached, and the file reads back as the very values it
    // was written from.
    ASSERT_TRUE(std::filesystem::exists(config_file_name));
    const config_values saved = read_config_file(config_file_name, configured_unit_lengths());
    std::string expected;
    for (char c : config_file_text(saved)) expected += c == '\n' ? std::string("\r\n") : std::string(1, c);
    EXPECT_EQ(faults::file_bytes(config_file_name), expected);
    EXPECT_FALSE(m.screen.execs.empty());
}
