// Restore copies (F6 walks every kept state and back), zeroing, and the
// allocation halt boxes.
#include <gtest/gtest.h>

#include <ostream>

#include <vector>

#include "calculator/calculator_state.h"
#include "calculator/dataset.h"
#include "calculator/quellor.h"
#include "quellor_fixture.h"
#include "settings/program_settings.h"

using namespace quellor;

namespace {

// The dataset as start-up leaves it, without a screen: sets 0 allocated,
// ten copies, none taken yet.
struct dataset_test : ::testing::Test {
    dataset_test() {
        calculator().reset();
        EXPECT_TRUE(allocate_property_set(0, false));
        EXPECT_TRUE(allocate_equipment_set(0, false));
        working_equipment().first_property_set = 0;
        working_equipment().property_set_count = 1;
        EXPECT_TRUE(allocate_restore_copies());
    }
    double& temperature() { return working_properties().values[tables::prop_temperature]; }

    // Temperatures the working set shows on successive F6 presses.
    std::vector<double> f6_temperatures(int presses) {
        std::vector<double> seen;
        for (int i = 0; i < presses; ++i) {
            restore_dataset();
            seen.push_back(temperature());
        }
        return seen;
    }
};

TEST_F(dataset_test, f6_brings_back_the_empty_start_up_table_then_the_typed_then_the_calculated) {
    take_restore_copy();                    // start-up: the empty table
    temperature() = 212;                    // typed
    working_properties().units[tables::prop_pressure] = 2;
    working_equipment().values[tables::equip_inside_diameter] = 0.75;  // the equipment set travels too
    working_equipment().units[tables::equip_inside_diameter] = 2;
    take_restore_copy();                    // F2 keeps the typed state
    working_properties().values[tables::prop_pressure] = 0.987;  // calculated
    working_equipment().values[tables::equip_inside_diameter] = 0.5;
    working_equipment().units[tables::equip_inside_diameter] = 4;
    calculator().dataset.just_calculated = true;

    restore_dataset();
    EXPECT_EQ(temperature(), 0);
    EXPECT_EQ(working_properties().units[tables::prop_pressure], 0);  // units travel with the state
    EXPECT_EQ(working_equipment().values[tables::equip_inside_diameter], 0);
    EXPECT_EQ(working_equipment().units[tables::equip_inside_diameter], 0);
    restore_dataset();
    EXPECT_EQ(temperature(), 212);
    EXPECT_EQ(working_properties().values[tables::prop_pressure], 0);
    EXPECT_EQ(working_equipment().values[tables::equip_inside_diameter], 0.75);
    EXPECT_EQ(working_equipment().units[tables::equip_inside_diameter], 2);
    restore_dataset();
    EXPECT_EQ(working_properties().values[tables::prop_pressure], 0.987);
    EXPECT_EQ(working_properties().units[tables::prop_pressure], 2);
    EXPECT_EQ(working_equipment().values[tables::equip_inside_diameter], 0.5);
    EXPECT_EQ(working_equipment().units[tables::equip_inside_diameter], 4);
    // And round again: a cycle of the two copies and the working data.
    EXPECT_EQ(f6_temperatures(3), (std::vector<double>{0, 212, 212}));
    EXPECT_EQ(working_properties().values[tables::prop_pressure], 0.987);
}

TEST_F(dataset_test, taking_a_copy_clears_just_calculated) {
    calculator().dataset.just_calculated = true;
    take_restore_copy();
    EXPECT_FALSE(calculator().dataset.just_calculated);
}

TEST_F(dataset_test, past_ten_copies_the_oldest_is_replaced_and_f6_cycles_eleven_states) {
    for (int t = 1; t <= 12; ++t) {
        temperature() = t;
        take_restore_copy();
    }
    temperature() = 13;
    EXPECT_EQ(calculator().dataset.copies_in_use, 10);
    // Copies 1 and 2 are gone; 3..12 come back oldest first, then the working data.
    EXPECT_EQ(f6_temperatures(11), (std::vector<double>{3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13}));
}

TEST_F(dataset_test, the_eleventh_copy_replaces_the_oldest_by_age_not_the_next_by_rank) {
    for (int t = 1; t <= 10; ++t) {
        temperature() = t;
        take_restore_copy();
    }
    temperature() = 11;
    restore_dataset();  // working 1; the slot of copy 1 now holds 11, ranked last but still oldest
    EXPECT_EQ(temperature(), 1);
    take_restore_copy();  // replaces the oldest slot (holding 11), not copy 2 (lowest rank)
    temperature() = 99;
    EXPECT_EQ(f6_temperatures(11), (std::vector<double>{2, 3, 4, 5, 6, 7, 8, 9, 10, 1, 99}));
}

TEST_F(dataset_test, zeroing_set_0_keeps_units_and_leaves_the_equipment_alone) {
    working_properties().values.fill(7.5);
    working_properties().units[tables::prop_temperature] = 2;
    working_equipment().values.fill(3.0);
    zero_sets(0, 0, -1, -1);
    for (double v : working_properties().values) EXPECT_EQ(v, 0);
    EXPECT_EQ(working_properties().units[tables::prop_temperature], 2);
    for (double v : working_equipment().values) EXPECT_EQ(v, 3.0);
    zero_sets(0, 0, 0, 0);
    for (double v : working_equipment().values) EXPECT_EQ(v, 0);
}

TEST_F(dataset_test, new_sets_start_in_the_initial_units) {
    settings::initial_units().property[tables::prop_pressure] = 2;
    settings::initial_units().equipment[tables::equip_inside_diameter] = 4;
    ASSERT_TRUE(allocate_property_set(0, false));
    ASSERT_TRUE(allocate_equipment_set(0, false));
    EXPECT_EQ(working_properties().units[tables::prop_pressure], 2);
    EXPECT_EQ(working_equipment().units[tables::equip_inside_diameter], 4);
    settings::initial_units().reset();
}

// An allocation failure at start-up shows its halt box, waits for a key and
// ends the program with a failure status.
struct halt_case {
    allocation_failure failure;
    const char* row13;
    const char* row15;
    const char* name;
};
void PrintTo(const halt_case& c, std::ostream* os) { *os << c.name; }


class allocation_halt_test : public quellor_test, public ::testing::WithParamInterface<halt_case> {};

TEST_P(allocation_halt_test, shows_the_halt_box_and_ends_with_a_failure_status) {
    calculator().injected_allocation_failure = GetParam().failure;
    m.screen.push_keys({' '});
    EXPECT_NE(run_quellor(false, ""), 0);
    EXPECT_TRUE(m.screen.keys.empty());  // the box waited for the key
    EXPECT_TRUE(m.screen.execs.empty());  // no ZANTHERM after a halt
    EXPECT_EQ(text(15, 12, 54), "The program has halted while allocating memory for the");
    EXPECT_EQ(text(15, 13, 40), std::string(GetParam().row13) + std::string(40 - std::string(GetParam().row13).size(), ' '));
    EXPECT_EQ(text(15, 15, 35), GetParam().row15);
    EXPECT_EQ(ch(10, 10), 218);                    // single frame over 10..70, 10..17
    EXPECT_EQ(ch(70, 17), 217);
    EXPECT_EQ(text(18, 10, 7), " Error ");
    EXPECT_EQ(attr(40, 14), 0x70);                 // background 0 on error 7
}

INSTANTIATE_TEST_SUITE_P(
    start_up, allocation_halt_test,
    ::testing::Values(halt_case{{0, -1, -1}, "Properties or Equipments array # 0.", "The error message number is   5101.", "property_set_0"},
                      halt_case{{-1, 0, -1}, "Properties or Equipments array # 0.", "The error message number is   5101.", "equipment_set_0"},
                      halt_case{{-1, -1, 3}, "restore numbers array # 3.", "The error message number is   5001.", "restore_copy_3"}),
    [](const ::testing::TestParamInfo<halt_case>& info) { return std::string(info.param.name); });

}  // namespace
