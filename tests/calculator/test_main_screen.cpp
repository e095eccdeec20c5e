// The main screen cell by cell, the unit change dialog, the status panel
// and the halt report as the calculator shows them.
#include <gtest/gtest.h>

#include <ostream>

#include <cstdlib>
#include <fstream>
#include <string>

#include "calculator/calculator_state.h"
#include "calculator/main_screen.h"
#include "calculator/number_format.h"
#include "quellor_fixture.h"
#include "tables/properties.h"
#include "tables/units.h"
#include "ui/screen.h"

using namespace quellor;

namespace {

using namespace ui::key;

constexpr unsigned char normal_number = 0x0F;  // number 15 on background 0
constexpr unsigned char highlighted = 0x70;    // background 0 on number (15 AND 7)
constexpr unsigned char plain_text = 0x07;     // text 7 on background 0
// This has the same value as highlighted, because a background keeps three bits and 15 comes out
// as 7. With the default colours a check cannot tell the two apart; the test with five different
// colours can.
constexpr unsigned char reversed = 0x70;       // background 0 on text 7

int screen_row(int table_row) { return table_screen_row(table_row); }
// The screen shows exactly this text from (x, y) on.
::testing::AssertionResult shows(const quellor_test& t, int x, int y, const std::string& expected) {
    // Only as many cells as expected has characters are read, so text further right on the row
    // goes unchecked. Pad expected with blanks where leftovers matter.
    const std::string actual = t.text(x, y, static_cast<int>(expected.size()));
    if (actual == expected) return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << "at (" << x << ", " << y << "): \"" << actual << "\", expected \"" << expected << "\"";
}
std::string blanks(int n) { return std::string(static_cast<size_t>(n), ' '); }
// Reads a value back from the screen. strtod skips the blanks that right-align it, so "
// 212" gives 212. The result carries the display's rounding, hence the tolerances in the checks,
// and a field without a number gives 0.
double number_at(const quellor_test& t, int table_row) {
    return std::strtod(t.text(31, screen_row(table_row), 12).c_str(), nullptr);
}

TEST_F(quellor_test, start_up_screen_layout) {
    start();
    EXPECT_TRUE(shows(*this, 1, 1, "QUELLOR 3.0 (081289)"));
    EXPECT_TRUE(shows(*this, 76, 1, "Ready"));
    // Double frame over 3..78, 3..22.
    EXPECT_EQ(ch(3, 3), 201);
    // These are code page 437 frame characters: 201, 187, 200 and 188 are the double corners, 205
    // and 186 the double lines across and down. The halt report and the status panel use 218 and
    // 217, the single top left and bottom right corners.
    EXPECT_EQ(ch(78, 3), 187);
    EXPECT_EQ(ch(3, 22), 200);
    EXPECT_EQ(ch(78, 22), 188);
    EXPECT_EQ(ch(40, 22), 205);
    EXPECT_EQ(ch(78, 12), 186);
    EXPECT_TRUE(shows(*this, 5, 4, "       PROPERTY                                      MINIMUM    MAXIMUM"));
    EXPECT_EQ(text(4, 12, 74), blanks(74));  // the rows between the groups stay empty
    EXPECT_EQ(text(4, 17, 74), blanks(74));

    // Right-aligned to seven characters, in the order of the input rows. The loop may index these
    // arrays only while r is below input_rows; the result rows would run past their ends.
    const char* minimum[] = {" 32.018", "0.08865", "      0", "  0.016", "      0", "      0"};
    const char* maximum[] = {"   1600", "   6000", "    100", "   3400", "   1860", "      3"};
    for (int r = 0; r < table_rows; ++r) {
        SCOPED_TRACE("table row " + std::to_string(r));
        const int y = screen_row(r);
        EXPECT_EQ(text(5, y, 22), tables::property_table[r].label);
        EXPECT_EQ(ch(29, y), '=');
        EXPECT_EQ(text(31, y, 12), "           0");
        EXPECT_EQ(attr(42, y), r == 0 ? highlighted : normal_number);
        EXPECT_EQ(text(44, y, 10), tables::unit_name(tables::property_table[r].unit_category, 0));
        if (r < input_rows) {
            EXPECT_EQ(text(58, y, 7), minimum[r]);
            EXPECT_EQ(text(69, y, 7), maximum[r]);
            EXPECT_EQ(attr(64, y), normal_number);
        } else {
            EXPECT_EQ(text(58, y, 18), blanks(18));  // result rows have no limits
        }
    }
    EXPECT_EQ(m.screen.cursor_x(), 31 + 6);  // the cursor in the middle of the highlighted field
    EXPECT_EQ(m.screen.cursor_y(), 6);

    EXPECT_EQ(text(1, 25, 80), "F1help  F2calculate  F3zero  F4print  F5units  F6restore  F10quit" + blanks(15));
    // Each column is where a command word begins, right after its key name: F1 takes 1 and 2, so
    // help starts at 3; F10 takes 59 to 61, so quit starts at 62. The cell before it is the key
    // name's last character.
    struct word { int column; int length; } words[] = {{3, 4}, {11, 9}, {24, 4}, {32, 5}, {41, 5}, {50, 7}, {62, 4}};
    for (const word& w : words) {
        EXPECT_EQ(attr(w.column - 1, 25), plain_text) << "key name before column " << w.column;
        for (int x = w.column; x < w.column + w.length; ++x) EXPECT_EQ(attr(x, 25), reversed) << "column " << x;
    }
}

// Saturated liquid at 212 F has the pressure of one standard atmosphere, 14.696 psia, with quality
// 0 and neither superheat nor subcooling, so one typed temperature is enough input.
TEST_F(quellor_test, after_212_and_f2_the_table_shows_the_saturated_liquid) {
    start();
    m.screen.type("212");
    keys({f2});  // ends the entry and calculates
    EXPECT_TRUE(shows(*this, 76, 1, "Ready"));
    EXPECT_TRUE(shows(*this, 31, 6, "         212"));
    EXPECT_NEAR(number_at(*this, tables::prop_pressure), 14.696, 0.001);
    EXPECT_EQ(text(31, screen_row(tables::prop_quality), 12), "           0");
    EXPECT_NEAR(number_at(*this, tables::prop_specific_volume), 0.01672, 0.00001);
    EXPECT_NEAR(number_at(*this, tables::prop_specific_enthalpy), 180.2, 0.2);
    EXPECT_NEAR(number_at(*this, tables::prop_specific_entropy), 0.3121, 0.0005);
    EXPECT_NEAR(number_at(*this, tables::prop_saturation_temperature), 212, 0.001);
    EXPECT_NEAR(number_at(*this, tables::prop_saturation_pressure), 14.696, 0.001);
    EXPECT_EQ(text(31, screen_row(tables::prop_degrees_of_superheat), 12), "           0");
    EXPECT_EQ(text(31, screen_row(tables::prop_degrees_of_subcooling), 12), "           0");
    EXPECT_GT(number_at(*this, tables::prop_viscosity), 0);
    for (int r = 0; r < table_rows; ++r) {
        // Comparing with format_number of the stored value ties the screen to the dataset, also
        // for the rows that have no reference figure above.
        EXPECT_EQ(text(31, screen_row(r), 12), format_number(props().values[r], 12)) << "table row " << r;
        EXPECT_EQ(attr(35, screen_row(r)), r == 0 ? highlighted : normal_number) << "table row " << r;
    }
}

TEST_F(quellor_test, halt_report_for_not_enough_input) {
    start();
    keys({f2});  // the report waits for its key
    EXPECT_TRUE(shows(*this, 76, 1, "Error"));
    EXPECT_EQ(ch(2, 5), 218);
    EXPECT_EQ(ch(79, 17), 217);
    EXPECT_TRUE(shows(*this, 10, 5, " Error "));
    EXPECT_TRUE(shows(*this, 27, 17, " Press Any Key To Continue "));
    EXPECT_TRUE(shows(*this, 8, 7, "++++ PROGRAM HALT IN WATER PROPERTIES CALCULATION PROCEDURES ++++"));
    EXPECT_TRUE(shows(*this, 13, 9, "++++ Error occured calling from routine Steam ++++"));
    EXPECT_TRUE(shows(*this, 4, 11, "There is not enough input data specified to calculate the property(s)."));
    EXPECT_TRUE(shows(*this, 4, 12, "Or, the input data is not in range with itself.  At minimum, a temperature"));
    EXPECT_TRUE(shows(*this, 4, 13, "or pressure in the saturated steam or liquid region is required."));
    EXPECT_TRUE(shows(*this, 23, 15, "The error message number is     1."));
    EXPECT_EQ(attr(30, 15), 0x70);  // background 0 on error 7
}

TEST_F(quellor_test, after_the_halt_report_the_table_is_back_and_the_record_clean) {
    start();
    keys({f2, ' '});
    EXPECT_TRUE(shows(*this, 76, 1, "Ready"));
    EXPECT_TRUE(shows(*this, 5, 4, "       PROPERTY"));
    EXPECT_EQ(engine::calc_error.flag, 0);
    EXPECT_EQ(engine::calc_error.message_number, 0);
}

TEST_F(quellor_test, unit_dialog_over_pressure) {
    start();
    keys({down, f5});  // the dialog waits in its list
    // The frame grows with the number of units: entries start at row 8, so 7 of them fill rows 8
    // to 14 and the bottom edge falls on row 7 + 8 = 15.
    const int n = tables::unit_table[tables::cat_pressure].offered;  // 7
    EXPECT_EQ(ch(4, 5), 201);
    EXPECT_EQ(ch(29, 5), 187);
    EXPECT_EQ(ch(4, 7), 199);  // the separator under the title
    EXPECT_EQ(ch(29, 7), 182);
    EXPECT_EQ(ch(4, n + 8), 200);
    EXPECT_EQ(ch(29, n + 8), 188);
    EXPECT_TRUE(shows(*this, 6, 6, "Please choose new unit"));
    for (int u = 0; u < n; ++u) EXPECT_EQ(text(12, 8 + u, 10), tables::unit_name(tables::cat_pressure, u));
    EXPECT_EQ(attr(12, 8), plain_text);  // entry 0 current: swapped colours
    EXPECT_EQ(attr(12, 9), reversed);
}

TEST_F(quellor_test, the_unit_list_offers_only_the_offered_units_and_a_key_it_hands_back_changes_nothing) {
    start();
    // The row is set directly, so the typed value lands in specific volume without arrow keys.
    // Enter then moves on a row, which is why Up comes before F5.
    calculator().current_row = tables::prop_specific_volume;
    type("2\r");
    keys({up, f5});
    // Five of the six named units: "cumeter/kg" is not offered.
    EXPECT_EQ(text(12, 12, 10), "liter/kg  ");
    EXPECT_EQ(ch(4, 13), 200);  // the frame closes under the fifth
    EXPECT_EQ(text(5, 13, 24), std::string(24, '\xCD'));
    // Taken before F2 is pressed; an equal count afterwards shows that the key made no new copy of
    // the dataset.
    const int copies = calculator().dataset.copies_in_use;
    keys({f5, f2});  // F2 ends the list without a choice, and calculates nothing
    EXPECT_EQ(props().units[tables::prop_specific_volume], 0);
    EXPECT_EQ(props().values[tables::prop_specific_volume], 2);
    EXPECT_EQ(calculator().dataset.copies_in_use, copies);
    EXPECT_EQ(text(44, 9, 10), "cuft/lbm  ");
    EXPECT_EQ(text(5, 9, 22), tables::property_table[tables::prop_specific_volume].label);  // the dialog is gone
}

TEST_F(quellor_test, pressure_in_bar_shows_the_limits_in_bar) {
    start();
    calculator().current_row = 1;
    type("100\r");
    keys({up, f5, down, down, enter});
    EXPECT_EQ(props().units[tables::prop_pressure], 2);
    // 100 psi times 0.0689475729 is 6.89475729 bar. The limits change by the same factor: 0.08865
    // becomes 0.0061122, cut to seven characters as 0.00611, and 6000 becomes about 413.685, shown
    // as 413.69.
    EXPECT_NEAR(props().values[tables::prop_pressure], 6.89475729, 1e-9);
    const int y = screen_row(tables::prop_pressure);
    EXPECT_EQ(text(31, y, 12), "      6.8948");
    EXPECT_EQ(text(44, y, 10), "bar       ");
    EXPECT_EQ(text(58, y, 7), "0.00611");
    EXPECT_EQ(text(69, y, 7), " 413.69");
    EXPECT_EQ(attr(35, y), highlighted);
    EXPECT_TRUE(shows(*this, 76, 1, "Ready"));
}

// Zero stands for no value, so the change to Celsius must not turn it into -17.8, and a new unit
// on an empty row does not count as a change to the dataset.
TEST_F(quellor_test, escape_in_the_unit_list_changes_nothing_and_zero_stays_zero) {
    start();
    keys({f5, escape});
    EXPECT_EQ(props().units[tables::prop_temperature], 0);
    keys({f5, down, down, enter});  // Celsius
    EXPECT_EQ(props().units[tables::prop_temperature], 2);
    EXPECT_EQ(props().values[tables::prop_temperature], 0);
    EXPECT_TRUE(shows(*this, 58, 6, "      0"));  // 32.018 F is 0 Celsius
    EXPECT_FALSE(calculator().dataset.dataset_changed);
}

// With five different colours every cell shows which colour it was given:
// frame in border, words in text, numbers in number, reversed parts in
// background on text (or on number, or on error).
TEST_F(quellor_test, every_part_of_the_screen_and_its_boxes_in_its_own_colour) {
    // The second line gives background 1, text 14, number 15, border 11 and error 4. The temporary
    // stream closes at the end of this statement, so the file is complete before start() runs.
    std::ofstream("ZANTHERM.CNF") << "ZANTHERM2.1(07/21/89)\r\n1 14 15 11 4\r\n"
                                     "0 0 0 0 0 0 0 0 0 0 0 0 0 0 \r\n"
                                     "0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 \r\n";
    // The second argument is the background and keeps three bits: 14 becomes 6 and 15 becomes 7.
    // The six attributes still differ, so a cell drawn in the wrong pair of colours fails its
    // check.
    const unsigned char border = ui::make_attribute(11, 1), words = ui::make_attribute(14, 1),
                        number = ui::make_attribute(15, 1), current = ui::make_attribute(1, 15),
                        on_text = ui::make_attribute(1, 14), on_error = ui::make_attribute(1, 4);
    start();
    EXPECT_EQ(attr(3, 3), border);
    EXPECT_EQ(attr(40, 22), border);
    EXPECT_EQ(attr(78, 12), border);
    EXPECT_EQ(attr(12, 4), words);  // header
    EXPECT_EQ(attr(62, 4), words);
    EXPECT_EQ(attr(5, 7), words);   // label
    EXPECT_EQ(attr(29, 7), words);  // "="
    EXPECT_EQ(attr(44, 7), words);  // unit name
    EXPECT_EQ(attr(42, 6), current);
    EXPECT_EQ(attr(42, 7), number);
    EXPECT_EQ(attr(64, 7), number);  // minimum
    EXPECT_EQ(attr(75, 7), number);  // maximum
    EXPECT_EQ(attr(1, 25), words);   // key name
    EXPECT_EQ(attr(3, 25), on_text); // its command word

    keys({down, f5});
    EXPECT_EQ(attr(4, 5), on_text);   // frame
    EXPECT_EQ(attr(6, 6), on_text);   // "Please choose new unit"
    EXPECT_EQ(attr(12, 9), on_text);  // an entry that is not the current one
    keys({escape});

    calculator().dataset.comment = "x";
    keys({alt_t});
    EXPECT_EQ(attr(5, 8), on_text);
    EXPECT_EQ(attr(7, 10), on_text);
    EXPECT_EQ(attr(15, 19), words);  // the comment field
    keys({' '});

    // Down has made pressure the current row. Its field is on row 7, so the error box goes below,
    // on rows 15 to 21, with the message on 17 and its number on 19.
    type("9999\r");  // above 6000 psia: the error box
    EXPECT_EQ(attr(1, 15), on_error);
    EXPECT_EQ(attr(3, 17), on_error);
    EXPECT_EQ(attr(21, 19), on_error);
    // The space closes the error box, Escape clears the entry and Enter ends it empty.
    keys({' ', escape, enter});
}

// One run of the status panel test. bios and changed set the program up, and row14 and row17 are
// the texts that must follow from them. row14 is given without padding, while row17 fills its 68
// columns.
struct status_case {
    const char* name;
    bool bios;
    bool changed;
    const char* row14;
    const char* row17;
};
// GoogleTest finds this by argument-dependent lookup, so it has to stay in the namespace of
// status_case. Without it a failing case is printed as the raw bytes of the struct, pointers
// included.
void PrintTo(const status_case& c, std::ostream* os) { *os << c.name; }


class status_panel_test : public quellor_test, public ::testing::WithParamInterface<status_case> {};

TEST_P(status_panel_test, shows_the_counts_memory_changed_flag_writing_and_comment) {
    const status_case& c = GetParam();
    // A count held in 32 bits would wrap at 4294967296 and show 705032704 instead.
    m.screen.system.free_memory_bytes = 5000000000ull;  // past 32 bits
    start(c.bios ? "bios" : "", c.bios);
    // Assigned directly and not entered by key, so it leaves the changed flag alone; the unchanged
    // case relies on that.
    calculator().dataset.comment = "Boiler feed";
    // The entry is what sets dataset_changed. 50 lies within the temperature limits, so no error
    // box opens before Alt-T.
    if (c.changed) type("50\r");
    keys({alt_t});
    EXPECT_EQ(ch(5, 8), 218);
    EXPECT_EQ(ch(76, 21), 217);
    EXPECT_TRUE(shows(*this, 12, 8, " Status "));
    EXPECT_TRUE(shows(*this, 7, 10, "Properties used:                                   1 out of        1"));
    EXPECT_TRUE(shows(*this, 7, 11, "Equipments used:                                   1 out of        1"));
    EXPECT_TRUE(shows(*this, 7, 12, "Memory available to the program:                    5000000000 Bytes"));
    // The message without "not" has 49 characters against 53 and is padded with 4 blanks, so
    // remains of the longer text would be caught.
    EXPECT_EQ(text(7, 14, 53), std::string(c.row14) + blanks(53 - static_cast<int>(std::string(c.row14).size())));
    EXPECT_TRUE(shows(*this, 7, 16, "80x87 Mathematical CoProcessor                             Installed"));
    // 68 columns from 7 on end at 74, where the word is right-aligned: Bios has two more blanks
    // before it than Direct.
    EXPECT_EQ(text(7, 17, 68), c.row17);
    EXPECT_TRUE(shows(*this, 7, 19, "Comment"));
    EXPECT_EQ(text(15, 19, 60), "Boiler feed" + blanks(49));
    EXPECT_EQ(attr(40, 19), plain_text);  // the comment looks like a field
    EXPECT_EQ(attr(7, 10), reversed);
}

// The last argument names each test after its case, so the names must be unique and made of
// letters and digits.
INSTANTIATE_TEST_SUITE_P(
    alt_t, status_panel_test,
    ::testing::Values(
        status_case{"unchanged", false, false, "The dataset has not been changed since the last SAVE.",
                    "Method of writing to the screen                               Direct"},
        status_case{"changed", false, true, "The dataset has been changed since the last SAVE.",
                    "Method of writing to the screen                               Direct"},
        status_case{"bios", true, false, "The dataset has not been changed since the last SAVE.",
                    "Method of writing to the screen                                 Bios"}),
    [](const ::testing::TestParamInfo<status_case>& info) { return std::string(info.param.name); });

}  // namespace
