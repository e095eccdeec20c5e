// The main loop and command table: row movement, which keys start an entry,
// F3, F6, F10 and the hand-over to ZANTHERM with the first argument.
#include <gtest/gtest.h>

#include <ostream>
#include <sys/stat.h>

#include <algorithm>
#include <fstream>

#include "calculator/calculator_state.h"
#include "calculator/commands.h"
#include "calculator/help_keys.h"
#include "calculator/main_screen.h"
#include "quellor_fixture.h"
#include "settings/program_settings.h"
#include "ui/screen.h"

using namespace quellor;

namespace {

using namespace ui::key;

// Feeds key codes to the main loop and checks what they leave behind: the current row, the values
// and flags in the calculator state, and the cells of the memory screen. Most tests call start()
// first and then send keys. Those for the hand-over queue F10 and call run_quellor instead, which
// goes through start-up, loop and ending in one call, with the backend recording the program
// start. Row movement and command-line arguments run from tables of cases, the first of them made
// of a starting row, a key and the row expected after it.
struct move_case {
    int from_row;
    int key;
    int to_row;
};
// GoogleTest finds this by the type's namespace and uses it in failure messages; without it a case
// would be printed as raw bytes.
void PrintTo(const move_case& c, std::ostream* os) { *os << "row " << c.from_row << " key " << c.key; }


// The fixture is an ordinary one, so the parameter interface is added beside it to make GetParam
// available.
class row_movement_test : public quellor_test, public ::testing::WithParamInterface<move_case> {};

TEST_P(row_movement_test, moves_the_highlight) {
    start();
    calculator().current_row = GetParam().from_row;
    // The row was set behind the screen's back. Drawing now puts the highlight on the starting
    // row, so the check afterwards also shows that the old row lost it.
    draw_main_screen();
    keys({GetParam().key});
    EXPECT_EQ(calculator().current_row, GetParam().to_row);
    // Only the current row is highlighted (background on number).
    for (int r = 0; r < table_rows; ++r) {
        // Table rows 0 to 5 stand on screen rows 6 to 11, rows 6 to 9 on 13 to 16, and row 10
        // alone on 18. Row 7, for example, gives 13 + 7 - 6 = 14.
        const int y = r < 6 ? 6 + r : r < 10 ? 13 + r - 6 : 18;
        // Column 42 is the last cell of the value field that starts at 31. 0x70 is black on light
        // grey, 0x0F bright white on black.
        EXPECT_EQ(attr(42, y), r == GetParam().to_row ? 0x70 : 0x0F) << "table row " << r;
    }
}

// Up from row 0 and Down or Enter from row 10 wrap round. Home and Page Up go to the first row,
// End and Page Down to the last, and Tab or a letter leaves the row alone.
INSTANTIATE_TEST_SUITE_P(keys, row_movement_test,
                         ::testing::Values(move_case{0, up, 10}, move_case{10, down, 0}, move_case{10, enter, 0},
                                           move_case{3, enter, 4}, move_case{3, down, 4}, move_case{4, up, 3},
                                           move_case{7, home, 0}, move_case{7, page_up, 0}, move_case{2, end, 10},
                                           move_case{2, page_down, 10}, move_case{5, tab, 5},
                                           move_case{5, 'x', 5}));

TEST_F(quellor_test, digits_point_and_minus_start_an_entry_but_e_and_plus_do_not) {
    start();
    type("e+");
    EXPECT_EQ(props().values[tables::prop_temperature], 0);
    EXPECT_FALSE(calculator().dataset.dataset_changed);
    // The prompt checked next shows that the minus sign opened the entry and that the refused
    // number left it open.
    type("-40\r");  // the entry starts with "-"; -40 F is below the limit
    EXPECT_EQ(text(3, 17, 16), "Input number ==>");
    type("\x1b""\r");  // the box's key, then Escape and Enter clear the field
    EXPECT_EQ(props().values[tables::prop_temperature], 0);
    calculator().current_row = 2;
    type(".5\r");
    EXPECT_EQ(props().values[tables::prop_quality], 0.5);
}

TEST_F(quellor_test, a_typed_number_is_stored_in_the_current_row_and_enter_moves_on) {
    start();
    calculator().current_row = 1;
    type("100\r");
    EXPECT_EQ(props().values[tables::prop_pressure], 100);
    EXPECT_EQ(calculator().current_row, 2);
    EXPECT_TRUE(calculator().dataset.dataset_changed);
    EXPECT_EQ(text(31, 7, 12), "         100");
}

// Rows 6, 7 and 10 hold results. The digit is dropped there, so the Enter after it acts as a plain
// row movement and wraps from 10 to 0.
TEST_F(quellor_test, a_digit_on_a_result_row_changes_nothing) {
    start();
    for (int row : {6, 7, 10}) {
        calculator().current_row = row;
        type("5\r");
        EXPECT_EQ(props().values[row], 0) << row;
        EXPECT_EQ(calculator().current_row, row == 10 ? 0 : row + 1) << row;  // no entry, no error box: Enter moved on
        EXPECT_EQ(text(31, table_screen_row(row), 12), "           0") << row;
    }
    EXPECT_FALSE(calculator().dataset.dataset_changed);
}

TEST_F(quellor_test, f3_zeroes_the_values_keeps_the_units_and_f6_brings_them_back) {
    start();
    type("300\r");
    // Set directly after the temperature was typed, so that F3 has both a value to clear and a
    // unit to keep.
    props().units[tables::prop_pressure] = 2;
    keys({f3});
    EXPECT_EQ(props().values[tables::prop_temperature], 0);
    EXPECT_EQ(props().units[tables::prop_pressure], 2);
    EXPECT_EQ(text(31, 6, 12), "           0");
    EXPECT_TRUE(calculator().dataset.dataset_changed);  // F3 leaves the flag as it was
    keys({f6});  // the empty start-up table
    // A zero here looks the same as the table F3 left; it is the second F6 that proves the tables
    // are being stepped through.
    EXPECT_EQ(props().values[tables::prop_temperature], 0);
    keys({f6});  // the table before F3
    EXPECT_EQ(props().values[tables::prop_temperature], 300);
    EXPECT_EQ(text(31, 6, 12), "         300");
}

TEST_F(quellor_test, the_configuration_file_sets_colours_and_the_units_the_table_starts_in) {
    // The file must be complete before start(), which takes its settings from it. The temporary
    // stream closes at the end of this statement. The second line holds the colours, the third the
    // unit numbers, beginning with 2 for temperature and 2 for pressure.
    std::ofstream("ZANTHERM.CNF") << "ZANTHERM2.1(07/21/89)\r\n1 14 15 7 4\r\n"
                                     "2 2 0 0 0 0 0 0 0 0 0 0 0 0 \r\n"
                                     "0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 \r\n";
    start();
    EXPECT_EQ(props().units[tables::prop_temperature], 2);
    EXPECT_EQ(props().units[tables::prop_pressure], 2);
    EXPECT_EQ(text(44, 6, 10), "C         ");
    EXPECT_EQ(text(58, 7, 7), "0.00611");  // the limits in bar
    EXPECT_EQ(attr(5, 6), 0x1E);           // text 14 on background 1
    // The empty start-up copy carries the configured units too.
    keys({f6});
    EXPECT_EQ(props().units[tables::prop_pressure], 2);
    // These units are held outside the fixture; clearing them keeps C and bar out of the tests
    // that run later.
    settings::initial_units().reset();
}

// The hand-over to ZANTHERM: argument 0 "ZANTHERM.EXE", argument 1 the
// calculator's own first argument unchanged, "BIOS" in any case selecting
// BIOS writing.
struct argument_case {
    // Tells a missing argument from an empty one: the first passes nothing on, the second passes
    // an empty string as argument 1.
    bool has_argument;
    const char* argument;
    bool direct_video;
    std::vector<std::string> argv;
};
void PrintTo(const argument_case& c, std::ostream* os) { *os << (c.has_argument ? "\"" + std::string(c.argument) + "\"" : std::string("none")); }


class argument_test : public quellor_test, public ::testing::WithParamInterface<argument_case> {};

TEST_P(argument_test, selects_the_writing_and_passes_the_argument_on) {
    { std::ofstream("ZANTHERM.EXE") << "#!/bin/sh\n"; }
    // The program has to be found as an executable file, though the backend merely records the
    // start and runs nothing.
    chmod("ZANTHERM.EXE", 0755);
    m.screen.push_keys({f10});
    EXPECT_EQ(run_quellor(GetParam().has_argument, GetParam().argument), 0);
    EXPECT_EQ(ui::screen().direct_video, GetParam().direct_video);
    // Stops the test here if nothing was started, because the lines below index the first record.
    ASSERT_EQ(m.screen.execs.size(), 1u);
    EXPECT_EQ(std::filesystem::path(m.screen.execs[0].path).filename(), "ZANTHERM.EXE");
    EXPECT_EQ(m.screen.execs[0].argv, GetParam().argv);
    // The text is 17 cells wide from column 1, which leaves the cursor at 18.
    EXPECT_EQ(text(1, 12, 17), "Please wait .... ");
    EXPECT_EQ(m.screen.cursor_x(), 18);
    EXPECT_EQ(m.screen.cursor_y(), 12);
}

// The whole word has to match: BiOs selects BIOS writing, BIOSX does not.
INSTANTIATE_TEST_SUITE_P(
    command_line, argument_test,
    ::testing::Values(argument_case{false, "", true, {"ZANTHERM.EXE"}},
                      argument_case{true, "bios", false, {"ZANTHERM.EXE", "bios"}},
                      argument_case{true, "BiOs", false, {"ZANTHERM.EXE", "BiOs"}},
                      argument_case{true, "BIOSX", true, {"ZANTHERM.EXE", "BIOSX"}},
                      argument_case{true, "", true, {"ZANTHERM.EXE", ""}}));

TEST_F(quellor_test, zantherm_that_cannot_be_started_ends_the_calculator_with_a_reason) {
    { std::ofstream("zantherm") << "#!/bin/sh\n"; }
    chmod("zantherm", 0755);
    // Makes the recorded start fail, although the file, here with a lower-case name, was found.
    m.screen.exec_result = -1;
    m.screen.push_keys({f10});
    EXPECT_NE(run_quellor(false, ""), 0);
    // One attempt was made, so the failure comes from the start itself and not from the search for
    // the file.
    EXPECT_EQ(m.screen.execs.size(), 1u);
    EXPECT_NE(calculator().end_failure.find("ZANTHERM"), std::string::npos);
}

TEST_F(quellor_test, f10_with_an_unchanged_dataset_ends_at_once) {
    start();
    // F3 is queued as a witness: it must still be waiting when the loop has ended.
    keys({f10, f3});
    EXPECT_TRUE(calculator().exit_requested);
    EXPECT_EQ(m.screen.keys.size(), 1u);  // the loop ended after F10
}

TEST_F(quellor_test, the_f1_list_entry_for_f10_acts_as_f10) {
    start();
    // The position is looked up rather than written down, so the test survives a reordered list.
    const auto entries = calculator_help_entries();
    const int index = static_cast<int>(
        std::find_if(entries.begin(), entries.end(), [](const calculator_command* c) { return c->key == f10; }) -
        entries.begin());
    // find_if returns the end when no entry has the key, which would make the index equal to the
    // size.
    ASSERT_LT(index, static_cast<int>(entries.size()));
    // These keys wait in the queue until keys() adds Enter and runs the loop, so F1, the Downs and
    // Enter are read in one go.
    m.screen.push_keys({f1});
    for (int i = 0; i < index; ++i) m.screen.push_keys({down});
    keys({enter});
    EXPECT_TRUE(calculator().exit_requested);
}

TEST_F(quellor_test, f2_pressed_in_the_f1_list_calculates_and_escape_does_nothing) {
    start();
    type("212\r");
    keys({f1, escape});
    EXPECT_EQ(props().values[tables::prop_pressure], 0);
    // The pressure was still 0 after Escape, so the 14.696 psia that belongs to 212 F can come
    // only from this F2.
    keys({f1, f2});
    EXPECT_NEAR(props().values[tables::prop_pressure], 14.696, 0.001);
}

}  // namespace
