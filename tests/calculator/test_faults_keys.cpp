// Long runs of random keys through the calculator's main loop: every menu,
// box, entry, save, retrieve and print the keys reach. The program must take
// them all without a crash or a hang and keep its state sound.
#include <gtest/gtest.h>

#include <cmath>
#include <random>

#include "calculator/calculator_state.h"
#include "calculator/dataset.h"
#include "quellor_fixture.h"
#include "tables/properties.h"
#include "tables/units.h"

using namespace quellor;

namespace {

// Keys a user presses, the command keys weighted up so that menus and boxes
// are entered often.
const int key_pool[] = {
    '0', '1', '2', '3', '5', '7', '9', '.', '-', 'e', 'E', 'a', 'G', 'C', 'Q', 'P', 'L', 'Y', 'N',
    ui::key::enter, ui::key::enter, ui::key::tab, ui::key::escape, ui::key::escape, ui::key::space,
    ui::key::backspace, ui::key::f1, ui::key::f2, ui::key::f2, ui::key::f3, ui::key::f4, ui::key::f5,
    ui::key::f5, ui::key::f6, ui::key::f10, ui::key::up, ui::key::down, ui::key::left, ui::key::right,
    ui::key::home, ui::key::end, ui::key::page_up, ui::key::page_down, ui::key::alt_r, ui::key::alt_s,
    ui::key::alt_t, 256 + 59 + 30 /* an extended key nothing uses */, 1, 255,
};

}  // namespace

TEST_F(quellor_test, thousands_of_random_keys_leave_a_sound_program) {
    start();
    m.screen.printer_answers.assign(3000, 0x90);
    m.screen.printer_answers.push_back(0x20);  // one print runs out of paper
    for (unsigned seed : {1u, 2u, 3u}) {
        SCOPED_TRACE(seed);
        std::mt19937 random(seed);
        std::uniform_int_distribution<std::size_t> pick(0, std::size(key_pool) - 1);
        for (int k = 0; k < 8000; ++k) m.screen.keys.push_back(key_pool[pick(random)]);
        // F10 ends the loop (after the save question when the data changed);
        // the program is then started over on the keys that are left.
        while (!m.screen.keys.empty()) {
            calculator().exit_requested = false;
            run();
        }
        for (int r = 0; r < tables::property_count; ++r) {
            EXPECT_TRUE(std::isfinite(props().values[r])) << r;
            EXPECT_TRUE(tables::valid_unit(tables::property_table[r].unit_category, props().units[r])) << r;
        }
        EXPECT_GE(calculator().current_row, 0);
        EXPECT_LE(calculator().current_row, 10);
        EXPECT_GE(calculator().dataset.copies_in_use, 0);
        EXPECT_LE(calculator().dataset.copies_in_use, 10);
        EXPECT_EQ(std::filesystem::current_path(), dir) << "Retrieve gave the starting directory back";
    }
    // The keys did reach the printer and the Save Menu's Go.
    EXPECT_FALSE(m.screen.printed.empty());
    int saved = 0;
    for (auto& e : std::filesystem::directory_iterator(dir)) saved += e.path().extension() == ".QUE";
    EXPECT_GT(saved, 0);
}
