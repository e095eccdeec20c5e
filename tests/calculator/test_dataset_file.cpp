// Saving the report file, the save-before-exit prompt and reading saved or
// edited files back.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>

#include "calculator/calculator_state.h"
#include "calculator/dataset_file.h"
#include "calculator/main_screen.h"
#include "calculator/number_format.h"
#include "calculator/quellor.h"
#include "calculator/report.h"
#include "quellor_fixture.h"
#include "tables/properties.h"
#include "tables/units.h"
#include "tests/support/file_bytes.h"
#include "tests/support/file_size_limit.h"

using namespace quellor;

namespace {

using test_support::file_bytes;
using test_support::write_bytes;

namespace fs = std::filesystem;

// Names are compared whole, trailing blanks included, so callers pass the padded form such as "bar
// ". An unknown name marks the test as failed, and the 0 returned merely lets it run on.
int unit_index(int category, std::string_view name) {
    for (int u = 0; u < tables::unit_table[category].named; ++u)
        if (tables::unit_table[category].names[u] == name) return u;
    ADD_FAILURE() << "no unit " << name;
    return 0;
}

// Entries of the scratch directory other than the fixture's help file.
std::vector<std::string> saved_files() {
    std::vector<std::string> out;
    for (auto& e : fs::directory_iterator("."))
        if (e.path().filename() != "ZANTHERM.HLP") out.push_back(e.path().filename().string());
    // Directory order is unspecified, so the names are sorted for comparison. The order is by
    // byte, which puts capitals before small letters: 890721AB.QUE comes before 890721aa.que.
    std::sort(out.begin(), out.end());
    return out;
}

// Seven lines, as many as stand before the first property in a saved report. They end in a bare
// newline while the property lines added later end in CR LF, so the reader meets both endings in
// one file.
const std::string header_of_edited_file = "\n  QUELLOR\n\n          c\n\n  Steam Table Calculator\n\n";

struct dataset_file_test : quellor_test {
    dataset_file_test() {
        // The clock decides the saved names and the date in the report: 21 July 1989 gives 890721
        // plus two letters, and 13:05 prints as 1:05 pm.
        m.screen.clock = {1989, 7, 21, 13, 5, 0};
        start();
    }
};

// The file is compared byte for byte, so a change in spacing, line ending, number format or row
// order shows up here.
TEST_F(dataset_file_test, GoWritesTheReportBytesAndClearsOnlyTheChangedFlag) {
    props().values[tables::prop_temperature] = 250;
    props().values[tables::prop_pressure] = 29.92;
    props().units[tables::prop_pressure] = static_cast<std::int16_t>(unit_index(tables::cat_pressure, "in hg abs "));
    calculator().dataset.comment = "Boiler feed 100% load";
    calculator().dataset.dataset_changed = true;

    // Enter takes the menu's first choice, Go, and Escape then leaves the menu, so save_menu()
    // returns normally instead of running out of keys.
    with_keys({ui::key::enter, ui::key::escape}, [] { save_menu(); });

    std::string expected =
        "\r\n"
        "   QUELLOR 3.0 (081289) (C) 1986-1989 Zantherm Software  7/21/1989   1:05 pm \r\n"
        "\r\n"
        "          Boiler feed 100% load\r\n"
        "\r\n"
        "                             Steam Table Calculator\r\n"
        "\r\n"
        "               Temperature            =          250 F         \r\n"
        "               Pressure               =        29.92 in hg abs \r\n";
    // The remaining nine rows hold 0 in unit 0 and are built from the table. Each is 63
    // characters: 15 of indent, 22 of label, 16 for the equals sign and number, 10 of unit.
    for (int p = 2; p < 11; ++p) {
        std::string line = "               " + std::string(tables::property_table[p].label) + " =            0 " +
                           std::string(tables::unit_name(tables::property_table[p].unit_category, 0));
        EXPECT_EQ(line.size(), 63u);
        expected += line + "\r\n";
    }
    EXPECT_EQ(saved_files(), (std::vector<std::string>{"890721AA.QUE"}));
    EXPECT_EQ(file_bytes("890721AA.QUE"), expected);
    EXPECT_FALSE(calculator().dataset.dataset_changed);
    EXPECT_EQ(props().values[tables::prop_pressure], 29.92);
    // Back on the main screen.
    EXPECT_EQ(text(5, 6, 22), "Temperature           ");
}

TEST_F(dataset_file_test, NamesOfTheDayPassOverTakenOnesAndQuitWritesNothing) {
    with_keys({'Q'}, [] { save_menu(); });
    EXPECT_TRUE(saved_files().empty());

    // A name in small letters still counts as taken, even where the file system tells the cases
    // apart. The first Go therefore skips AA and writes AB, and the second writes AC.
    write_bytes("890721aa.que", "made by hand");
    with_keys({ui::key::enter, ui::key::enter, ui::key::escape}, [] { save_menu(); });
    EXPECT_EQ(saved_files(), (std::vector<std::string>{"890721AB.QUE", "890721AC.QUE", "890721aa.que"}));
    EXPECT_EQ(file_bytes("890721aa.que"), "made by hand");
    // The year keeps its last two digits, and each part is padded with a zero: 2003, 1, 2 becomes
    // 030102.
    EXPECT_EQ(free_dataset_file_name({2003, 1, 2, 0, 0, 0}), "030102AA.QUE");
}

TEST_F(dataset_file_test, AllNamesTakenShowsTheBoxAndOverwritesNothing) {
    // Two letters give 26 times 26, or 676 names, and all of them are used up here.
    for (char a = 'A'; a <= 'Z'; ++a)
        for (char b = 'A'; b <= 'Z'; ++b)
            write_bytes(std::string("890721") + a + b + ".QUE", "kept");
    // An empty name is the sign that no name is left for the day. The save menu turns it into the
    // 9000 box checked below.
    EXPECT_EQ(free_dataset_file_name(m.screen.clock), "");
    calculator().dataset.dataset_changed = true;

    with_keys({ui::key::enter}, [] { save_menu(); });  // the box waits for its key
    EXPECT_EQ(text(11, 17, 38), "Attempted to create file: 890721ZZ.QUE");
    EXPECT_EQ(text(11, 21, 47), "write the file to the disk.  Error number 9000.");
    // One file is checked for its contents and the count below shows that no extra file appeared.
    // The changed flag stays set because nothing was saved.
    EXPECT_EQ(file_bytes("890721ZZ.QUE"), "kept");
    EXPECT_TRUE(calculator().dataset.dataset_changed);
    EXPECT_EQ(saved_files().size(), 676u);
}

TEST_F(dataset_file_test, AfterThe9000BoxTheSaveMenuStandsOverTheMainScreen) {
    for (char a = 'A'; a <= 'Z'; ++a)
        for (char b = 'A'; b <= 'Z'; ++b)
            write_bytes(std::string("890721") + a + b + ".QUE", "kept");
    // The space answers the box and the keys run out at the menu's next wait, so the screen
    // checked is the one redrawn after the box closed.
    with_keys({ui::key::enter, ui::key::space}, [] { save_menu(); });
    EXPECT_EQ(text(16, 14, 11), " Save Menu ");
    EXPECT_EQ(text(11, 21, 19), "Current Directory: ");
    EXPECT_EQ(text(5, 6, 22), "Temperature           ");
    EXPECT_EQ(text(11, 16, 17), "Go  Comment  Quit");
}

TEST_F(dataset_file_test, ASaveThatCannotBeWrittenWholeLeavesNoFile) {
    calculator().dataset.dataset_changed = true;
    // Starts as true so that the check below passes only if save_dataset() returned false. Had it
    // run out of keys instead, the value would still be true.
    bool written = true;
    {
        // The report is about 1000 bytes: the disk fills up half way.
        test_support::file_size_limit limit(200);
        with_keys({ui::key::space}, [&] { written = save_dataset(); });
    }

    EXPECT_FALSE(written);
    EXPECT_EQ(text(16, 14, 11), " Save Menu ");  // the box was shown and closed
    // The limit of 200 bytes lets the first part of the report through, so the partial file has to
    // be removed again for this to hold.
    EXPECT_TRUE(saved_files().empty());
    EXPECT_TRUE(calculator().dataset.dataset_changed);
}

TEST_F(dataset_file_test, CommentEditAndALongCurrentDirectoryInsideTheFrame) {
    // The 60 letters alone are wider than the 43 columns left for the path after the 19 of
    // "Current Directory: " in a 62-column field.
    fs::path deep = fs::current_path() / std::string(60, 'd') / "tail_of_the_path";
    fs::create_directories(deep);
    fs::current_path(deep);
    m.screen.push_keys({'C'});
    m.screen.type("Run 7");
    // These keys go behind the queued C and comment text. Enter ends the comment, and the menu
    // then waits with an empty queue, which leaves it on the screen.
    with_keys({ui::key::enter}, [] { save_menu(); });  // back in the menu, waiting
    EXPECT_EQ(calculator().dataset.comment, "Run 7");
    EXPECT_TRUE(calculator().dataset.dataset_changed);
    EXPECT_EQ(text(11, 19, 6), "Run 7 ");
    std::string shown = text(11, 21, 62);
    // A long path is cut at its front: three dots follow the label and the end of the path fills
    // the last columns. The field covers columns 11 to 72, so column 73 must still hold the frame.
    EXPECT_EQ(shown.substr(0, 22), "Current Directory: ...");
    EXPECT_EQ(shown.substr(62 - 16), "tail_of_the_path");
    EXPECT_EQ(ch(73, 21), 0xB3);  // the frame is untouched
}

TEST_F(dataset_file_test, SaveThenReadGivesBackValuesAndUnitsAsShown) {
    const int in_hg = unit_index(tables::cat_pressure, "in hg abs ");
    const int ft_h2o = unit_index(tables::cat_pressure, "ft H2O    ");
    // 1164.1234567 has more digits than the file's number field shows. The comparison below is
    // therefore made on both values formatted to 12 columns, not on the doubles.
    props().values = {250, 29.921, 0, 26.799, 1164.1234567, 1.7567, 212.0, 33.9, 38, 0, 8.4e-6, 0, 0, 0};
    props().units[tables::prop_pressure] = static_cast<std::int16_t>(in_hg);
    props().units[tables::prop_saturation_pressure] = static_cast<std::int16_t>(ft_h2o);
    props().units[tables::prop_temperature] = 1;
    property_set saved = props();
    ASSERT_TRUE(save_dataset());

    // Values and units are overwritten so that a reader that does nothing cannot pass. The 99 also
    // identifies the restore copy at the end of the test.
    props().values.fill(99);
    props().units.fill(0);
    int copies = calculator().dataset.copies_in_use;
    calculator().dataset.dataset_changed = true;
    ASSERT_TRUE(read_dataset_file("890721AA.QUE"));
    for (int p = 0; p < 11; ++p) {
        EXPECT_EQ(format_number(props().values[p], 12), format_number(saved.values[p], 12)) << p;
        EXPECT_EQ(props().units[p], saved.units[p]) << p;
    }
    // This held 99 after the fill, so the 0 has to come from the read.
    EXPECT_EQ(props().values[tables::prop_critical_velocity], 0);
    EXPECT_TRUE(calculator().dataset.dataset_changed);  // reading does not touch it
    EXPECT_EQ(calculator().dataset.copies_in_use, copies + 1);
    // The copy taken before reading holds what was shown before.
    EXPECT_EQ(calculator().dataset.restore_copies[copies]->property_sets[0].values[tables::prop_temperature], 99);
}

TEST_F(dataset_file_test, ReaderOnEditedFiles) {
    const int bar = unit_index(tables::cat_pressure, "bar       ");
    props().units[tables::prop_temperature] = 1;  // stays: the edited line lost its unit's blanks
    // Set to bar so that the in hg abs found later must have come from the file.
    props().units[tables::prop_pressure] = static_cast<std::int16_t>(bar);
    props().values[tables::prop_saturation_temperature] = 300;
    working_equipment().values[tables::equip_number_of_tubes] = 7;
    // The lines cover what an edited file may contain: labels with and without indent, a second
    // value on a line, an unknown line, numbers that are not finite, missing units and an empty
    // line between sets.
    write_bytes(
        "EDITED.QUE",
        header_of_edited_file +
            "               Temperature            =          250 F\r\n"
            "               Pressure               =        29.92 in hg abs     300 psia      \r\n"
            "a line of no property\r\n"
            "Quality of Steam       =          nan %         \r\n"
            "Specific Volume        =        1e999 cuft/lbm  \r\n"
            "Specific Enthalpy      =         -inf btu/lbm   \r\n"
            "Number of Tubes                  =   250\r\n"
            "Inside Diameter of Tubes         =   1.5 in          2.5 cm        \r\n"
            "Specific Entropy       =   1.25\r\n"
            "\r\n"
            "Viscosity              =   5\r\n");
    ASSERT_TRUE(read_dataset_file("EDITED.QUE"));
    EXPECT_EQ(props().values[tables::prop_temperature], 250);
    EXPECT_EQ(props().units[tables::prop_temperature], 1);
    // The property keeps the first of the two values on its line, with that value's unit, and 300
    // psia is passed over. The tube diameter below does the opposite and ends with its second
    // value.
    EXPECT_EQ(props().values[tables::prop_pressure], 29.92);
    EXPECT_EQ(props().units[tables::prop_pressure], unit_index(tables::cat_pressure, "in hg abs "));
    // The nan here, the 1e999 too large for a double and the -inf all end as 0, so nothing
    // non-finite enters the table.
    EXPECT_EQ(props().values[tables::prop_quality], 0);
    EXPECT_EQ(props().values[tables::prop_specific_volume], 0);
    EXPECT_EQ(props().values[tables::prop_specific_enthalpy], 0);
    // A line that stops after its number still gives its value; a unit is not required.
    EXPECT_EQ(props().values[tables::prop_specific_entropy], 1.25);
    EXPECT_EQ(props().values[tables::prop_viscosity], 0);  // after the empty line: a second set, which does not exist
    EXPECT_EQ(props().values[tables::prop_saturation_temperature], 0);  // not in the file: zeroed
    EXPECT_EQ(working_equipment().values[tables::equip_number_of_tubes], 250);
    EXPECT_EQ(working_equipment().values[tables::equip_inside_diameter], 2.5);  // the later value wins
    EXPECT_EQ(working_equipment().units[tables::equip_inside_diameter], unit_index(tables::cat_length, "cm        "));

    // A file that ends in its header leaves a blank table.
    write_bytes("SHORT.QUE", "\r\n  QUELLOR\r\n");
    // Ending inside the header is not an error: the read succeeds, the values are zeroed and the
    // units stay as they were.
    ASSERT_TRUE(read_dataset_file("SHORT.QUE"));
    EXPECT_EQ(props().values[tables::prop_temperature], 0);
    EXPECT_EQ(props().units[tables::prop_temperature], 1);
}

TEST_F(dataset_file_test, AFileThatCannotBeOpenedChangesNothing) {
    props().values[tables::prop_temperature] = 212;
    int copies = calculator().dataset.copies_in_use;
    EXPECT_FALSE(read_dataset_file("GONE.QUE"));
    // A directory is a different case from a missing file, because on Linux opening one for
    // reading can succeed and fail only at the first read. Both must return false before a restore
    // copy is taken or a value is zeroed.
    fs::create_directory("DIR.QUE");
    EXPECT_FALSE(read_dataset_file("DIR.QUE"));
    EXPECT_EQ(props().values[tables::prop_temperature], 212);
    EXPECT_EQ(calculator().dataset.copies_in_use, copies);
}

TEST_F(dataset_file_test, SaveBeforeExitAnswers) {
    struct row { std::initializer_list<int> keys; int answer; bool main_screen_after; };
    const row rows[] = {
        {{'N'}, 1, false},
        {{ui::key::escape}, -1, true},  // backs out like Cancel
        {{'C'}, 2, true},
        {{ui::key::enter, 'Q'}, 0, true},  // Yes runs the Save Menu, Quit leaves it
    };
    for (const row& r : rows) {
        draw_main_screen();
        // 99 is none of the expected answers, so a prompt that runs out of keys without returning
        // is caught.
        int answer = 99;
        with_keys(r.keys, [&] { answer = confirm_exit(); });
        EXPECT_EQ(answer, r.answer);
        // The text is the prompt's first line. After No the box may stay, as the program is
        // ending; the other answers must bring the main screen back.
        EXPECT_EQ(text(21, 5, 39) != "Do you want to save the current dataset", r.main_screen_after) << r.answer;
    }
    EXPECT_TRUE(saved_files().empty());
}

// The exit prompt on a changed dataset: the program ends only when nothing
// is lost, after a file was really written or an explicit No. Every other
// way out of the prompt or of the Save Menu behind Yes comes back to the
// table with the dataset still marked as changed.
TEST_F(dataset_file_test, F10OnAChangedDatasetEndsOnlyAfterASaveOrNo) {
    using namespace ui::key;
    struct row {
        const char* answer;
        std::vector<int> keys;
        bool every_name_taken;  // makes Go fail with the 9000 box
        bool ends;
        std::size_t files;      // dataset files written
    };
    const row rows[] = {
        {"Yes, Go, Quit", {enter, 'G', escape}, false, true, 1},
        {"Yes, Quit", {enter, 'Q'}, false, false, 0},
        {"Yes, Escape", {enter, escape}, false, false, 0},
        {"Yes, failed Go, Quit", {enter, 'G', ' ', 'Q'}, true, false, 0},
        {"No", {'N'}, false, true, 0},
        {"Cancel", {'C'}, false, false, 0},
        {"Escape", {escape}, false, false, 0},
    };
    for (const row& r : rows) {
        // Holds the names made beforehand, so that the file count below can tell them from files
        // the save wrote.
        std::vector<std::string> taken;
        if (r.every_name_taken)
            for (char a = 'A'; a <= 'Z'; ++a)
                for (char b = 'A'; b <= 'Z'; ++b) {
                    taken.push_back(std::string("890721") + a + b + ".QUE");
                    write_bytes(taken.back(), "");
                }
        // The flag outlives main_loop(), so a row that ended the program would otherwise affect
        // the next one.
        calculator().exit_requested = false;
        m.screen.push_keys({'1', '0', '0', enter, f10});  // typing a number changes the dataset
        for (int k : r.keys) m.screen.keys.push_back(k);
        // F3 is a marker behind the answers. If the loop ends it stays unread and one key is left;
        // if the loop goes on it is read and zeroes the table.
        m.screen.keys.push_back(f3);
        run();
        EXPECT_EQ(calculator().exit_requested, r.ends) << r.answer;
        EXPECT_EQ(m.screen.keys.size(), r.ends ? 1u : 0u) << r.answer;  // the loop went on unless it ended
        EXPECT_EQ(saved_files().size(), taken.size() + r.files) << r.answer;
        // Answering No ends the program but leaves the flag set, and in the rows that go on it is
        // still set after the F3.
        EXPECT_EQ(calculator().dataset.dataset_changed, r.files == 0) << r.answer;  // only a written file clears it
        if (!r.ends) {
            // Back in the table, whole, and the typed 100 zeroed by the F3 after it.
            EXPECT_EQ(text(5, 6, 22), "Temperature           ") << r.answer;
            EXPECT_EQ(text(21, 5, 39).find("Do you want"), std::string::npos) << r.answer;
            EXPECT_EQ(props().values[tables::prop_temperature], 0) << r.answer;
        }
        // Each row needs a directory with no dataset files, or the counts and the free names of
        // the next row would be wrong. The key queue is emptied for the same reason, as a row that
        // ended leaves its F3 behind.
        for (const std::string& f : saved_files()) fs::remove(f);
        m.screen.keys.clear();
    }
}

}  // namespace
