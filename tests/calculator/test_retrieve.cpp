// The Retrieve panel: what it lists, how it scrolls, entering directories,
// reading a file back, and the directory it leaves current.
#include <gtest/gtest.h>
#include <utime.h>

#include <cstdio>
#include <ctime>
#include <filesystem>
#include <fstream>

#include "calculator/calculator_state.h"
#include "calculator/dataset_file.h"
#include "calculator/main_screen.h"
#include "calculator/number_format.h"
#include "calculator/retrieve.h"
#include "quellor_fixture.h"
#include "tables/properties.h"

using namespace quellor;

namespace {

namespace fs = std::filesystem;

// Writes small dataset files and directories into the current directory, runs the Retrieve panel
// over a list of keys and reads the rows it drew. Each entry takes two screen rows, so eight fit
// between rows 5 and 20 and entry n of the window begins on row 3 + 2n. Some tests call
// list_dataset_files or dataset_file_entry directly, where the list or its text matters more than
// the screen. The panel changes the process's current directory while it is open, so several tests
// compare that directory before and after.
const std::string standard_title = "                             Steam Table Calculator";

void make_dataset_file(const std::string& name, const std::string& comment, const std::string& title = standard_title) {
    std::ofstream(name, std::ios::binary)
        << "\r\n   QUELLOR 3.0 (081289) (C) 1986-1989 Zantherm Software  7/21/1989   1:05 pm \r\n\r\n"
        << "          " << comment << "\r\n\r\n"
        << title << "\r\n\r\n"
        << "               Temperature            =          250 F         \r\n";
}

// Takes local time. tm counts years from 1900 and months from 0, and tm_isdst = -1 leaves daylight
// saving to mktime. A failed ASSERT leaves this helper but not the test that called it.
void set_mtime(const std::string& name, int year, int month, int day, int hour, int minute, int second) {
    std::tm tm{};
    tm.tm_year = year - 1900; tm.tm_mon = month - 1; tm.tm_mday = day;
    tm.tm_hour = hour; tm.tm_min = minute; tm.tm_sec = second; tm.tm_isdst = -1;
    utimbuf t{std::mktime(&tm), std::mktime(&tm)};
    ASSERT_EQ(::utime(name.c_str(), &t), 0);
}

// The size follows from the comment and title written, so it is asked from the file system instead
// of being spelled out; six cells, right-aligned.
std::string size_field(const std::string& name) {
    char text[16];
    std::snprintf(text, sizeof text, "%6llu", static_cast<unsigned long long>(fs::file_size(name)));
    return text;
}

// Starts the calculator before each test and remembers the directory it began in, which the tests
// use as the place to return to.
struct retrieve_test : quellor_test {
    std::string origin;
    retrieve_test() {
        start();
        origin = fs::current_path().string();
    }
    // Opens the panel over the keys; it stays open when they run out.
    void panel(const std::vector<int>& codes) {
        with_keys(codes, [] { retrieve_dataset(); });
    }
    // Column 3 is index 0 of the string, so an offset in the checks is the screen column less 3.
    std::string row(int y) const { return m.screen.text(3, y, 77); }
    // The selected entry is the one in the ordinary text colours. The first cell of the row stands
    // for the whole row.
    bool highlighted(int y) const {
        return attr(3, y) == ui::make_attribute(ui::screen().colors.text, ui::screen().colors.background);
    }
};

TEST_F(retrieve_test, ListsDatasetFilesNumberedThenDirectories) {
    make_dataset_file("890721AA.QUE", "First run");
    make_dataset_file("890721ab.que", "Second run");
    // Longer than its field in name, comment and title at once, with a percent sign in the name.
    make_dataset_file("A_VERY_LONG_NAME_100%s.QUE", std::string(80, 'c'), "  " + std::string(30, 't'));
    std::ofstream("OTHER.QUE") << "\r\n  some other program\r\n";
    std::ofstream("SHORT.QUE") << "\r\n  QUELLOR\r\n\r\n  x\r\n";  // no title, line 4 too short
    std::ofstream("NOTES.TXT") << "\r\n  QUELLOR\r\n";
    fs::create_directory("beta");
    fs::create_directory("Alpha");
    fs::create_directory(".hidden");
    set_mtime("890721AA.QUE", 1989, 7, 21, 13, 5, 42);

    panel({});
    // The fields add up to 76: number 3, name 12, date 10, time 8, with two blanks after each,
    // then a title field of 23, the size in 6 and " Bytes".
    EXPECT_EQ(row(5).substr(0, 76), "001  890721AA.QUE  07-21-1989  13:05:42  Steam Table Calculator " +
                          size_field("890721AA.QUE") + " Bytes");
    // The comment field is 67 wide: 9 letters and 58 blanks here, 67 letters for the long comment
    // further down.
    EXPECT_EQ(row(6), "Comment: " + std::string("First run") + std::string(58, ' ') + ' ');
    EXPECT_TRUE(highlighted(5));
    EXPECT_FALSE(highlighted(7));
    EXPECT_EQ(row(7).substr(0, 18), "002  890721ab.que ");
    // A long name, title and comment are clipped to their fields; "%" is text.
    EXPECT_EQ(row(9).substr(0, 19), "003  A_VERY_LONG_  ");
    EXPECT_EQ(row(9).substr(41, 23), std::string(23, 't'));
    EXPECT_EQ(row(10), "Comment: " + std::string(67, 'c') + ' ');
    EXPECT_EQ(m.screen.read_cell(80, 10).ch, 0xB3);  // the frame at column 80 is whole
    // Names are right-aligned in 12 cells, so the nine characters of SHORT.QUE get three extra
    // blanks in front.
    EXPECT_EQ(row(11).substr(0, 19), "004     SHORT.QUE  ");
    EXPECT_EQ(row(11).substr(41, 23), std::string(23, ' '));  // no title
    EXPECT_EQ(row(12).substr(0, 10), "Comment:  ");
    EXPECT_EQ(row(13).substr(0, 76), "..           : Above-Directory                                              ");
    EXPECT_EQ(row(14).substr(0, 76), "Move to the above directory and search for more dataset files               ");
    EXPECT_EQ(row(15).substr(0, 30), "Alpha        : Sub-Directory  ");
    EXPECT_EQ(row(16).substr(0, 30), "Move to the below directory an");
    EXPECT_EQ(row(17).substr(0, 30), "beta         : Sub-Directory  ");
    // Four files, the parent and two directories make seven entries, which fill rows 5 to 18.
    EXPECT_EQ(row(19).substr(0, 10), std::string(10, ' '));  // nothing more: OTHER, NOTES, .hidden
    EXPECT_EQ(m.screen.text(5, 22, 20), " Current Directory: ");
    EXPECT_EQ(m.screen.text(5, 23, 23), " Orginating Directory: ");
}

// Names and comments come from the disk and must reach the screen unchanged; used as a printf
// format, %s and %n would ask for arguments that are not there.
TEST_F(retrieve_test, PercentSignsInNamesAndCommentsAreText) {
    make_dataset_file("%s%n%d.QUE", "%s%n 100%");
    fs::create_directory("%n%s%x");
    panel({});
    EXPECT_EQ(row(5).substr(0, 17), "001    %s%n%d.QUE");
    EXPECT_EQ(row(6).substr(0, 19), "Comment: %s%n 100% ");
    EXPECT_EQ(row(9).substr(0, 30), "%n%s%x       : Sub-Directory  ");
}

TEST_F(retrieve_test, Utf8NamesShowInTheScreensCodePage) {
    // Six bytes but four characters. Padding counted in bytes would pull the colon two cells to
    // the left.
    fs::create_directory("d\xc3\xa4t\xc3\xa4");  // "dätä"
    panel({});
    // 0x84 is code page 437's a-umlaut: one cell per character.
    EXPECT_EQ(row(7).substr(0, 28), "d\x84t\x84" + std::string(8, ' ') + " : Sub-Directory");
}

// A date packs the years since 1980, the month in 4 bits and the day in 5; a time packs the hour,
// the minute in 6 bits and half the seconds in 5. So 9 means 1989, 21 means 42 seconds, and 29
// gives 58.
TEST_F(retrieve_test, PackedDateAndTime) {
    platform::dir_entry file{"X.QUE", 1234, 0, 0, false};
    struct row { std::uint16_t date, time; const char* shown; };
    const row rows[] = {
        {(9 << 9) | (7 << 5) | 21, (13 << 11) | (5 << 5) | 21, "07-21-1989  13:05:42"},
        {(46 << 9) | (12 << 5) | 22, (23 << 11) | (59 << 5) | 29, "12-22-2026  23:59:58"},
        {(0 << 9) | (1 << 5) | 1, 0, "01-01-1980  00:00:00"},
    };
    for (const row& r : rows) {
        file.dos_date = r.date;
        file.dos_time = r.time;
        // Date and time begin at offset 19, after the number, the name and their blanks, and take
        // 10 + 2 + 8 = 20 cells.
        EXPECT_EQ(dataset_file_entry(1, file, "T", "").listing.substr(19, 20), r.shown);
    }
    // The packing functions must arrive at the same words as the shifts written out by hand above.
    EXPECT_EQ(platform::pack_dos_date(1989, 7, 21), rows[0].date);
    EXPECT_EQ(platform::pack_dos_time(13, 5, 42), rows[0].time);
}

TEST_F(retrieve_test, AHundredEntriesAtMostWithTheDirectoriesKeptAndTheRestCounted) {
    auto name = [](int i) {
        char text[16];
        std::snprintf(text, sizeof text, "F%03d.QUE", i);
        return std::string(text);
    };
    // With ".." and the one directory these make 107 entries. The two ways out keep their places,
    // 98 files fill the rest up to 100, and 105 - 98 = 7 are left out.
    for (int i = 0; i < 105; ++i) make_dataset_file(name(i), "");
    fs::create_directory("sub");
    std::vector<retrieve_entry> list;
    int left_out = 0;
    ASSERT_EQ(list_dataset_files(list, &left_out), 100);
    EXPECT_EQ(left_out, 7);
    // Files would push the ways out of the list: "..", then the
    // directories come first, then the files numbered from 001.
    EXPECT_EQ(list[0].name, "..");
    EXPECT_EQ(list[1].name, "sub");
    EXPECT_EQ(list[2].name, "F000.QUE");
    EXPECT_EQ(list[2].listing.substr(0, 3), "001");
    EXPECT_EQ(list.back().name, "F097.QUE");
    EXPECT_EQ(list.back().listing.substr(0, 3), "098");

    // The panel says how many were left out, on its bottom line.
    panel({});
    EXPECT_NE(m.screen.row_text(21).find(" 7 dataset files not listed "), std::string::npos) << m.screen.row_text(21);

    // At 100 or fewer nothing moves and nothing is said.
    for (int i = 98; i < 105; ++i) fs::remove(name(i));
    ASSERT_EQ(list_dataset_files(list, &left_out), 100);
    // The variable still held 7 from the first call, so a 0 shows that the count is written even
    // when nothing is left out.
    EXPECT_EQ(left_out, 0);
    EXPECT_EQ(list[0].name, "F000.QUE");
    EXPECT_EQ(list[98].name, "..");
    panel({});
    EXPECT_EQ(m.screen.row_text(21).find("not listed"), std::string::npos);
}

TEST_F(retrieve_test, ScrollingKeysMoveTheSelectionAndTheWindow) {
    for (int i = 1; i <= 20; ++i) {
        char name[16];
        std::snprintf(name, sizeof name, "F%03d.QUE", i);
        make_dataset_file(name, "");
    }
    // 20 files and ".." make 21 entries, numbered files first.
    struct step { std::vector<int> keys; const char* first_shown; int highlighted_row; };
    // Counting from 0, the selection starts at 0 in each step because the panel is opened anew.
    // Space moves down like Down, so the first step ends on entry 2, row 5 + 2 * 2 = 9. The window
    // shifts just far enough to show the selection: Page Down to 8 shows entries 1 to 8, beginning
    // with file 002. End selects 20 and shows 13 to 20. Movement stops at both ends instead of
    // wrapping.
    const step steps[] = {
        {{ui::key::down, ui::key::space}, "001", 9},
        {{ui::key::up}, "001", 5},
        {{ui::key::page_down}, "002", 19},             // selection 8 becomes the window's last
        {{ui::key::page_down, ui::key::page_up}, "001", 5},
        {{ui::key::end}, "014", 19},                   // ".." is the last entry
        {{ui::key::end, ui::key::page_up}, "013", 5},  // 20 - 8 = 12 leaves the window upward
        {{ui::key::end, ui::key::home}, "001", 5},
        {{ui::key::end, ui::key::page_down}, "014", 19},
        {{'x', ui::key::f1}, "001", 5},
    };
    for (const step& r : steps) {
        panel(r.keys);
        EXPECT_EQ(row(5).substr(0, 3), r.first_shown) << r.highlighted_row;
        // Checks the first row of all eight entries, so a highlight left behind on an old
        // selection fails too.
        for (int y = 5; y <= 19; y += 2) EXPECT_EQ(highlighted(y), y == r.highlighted_row) << r.first_shown << " row " << y;
    }
}

TEST_F(retrieve_test, ParentThenEscapeRestoresTheOrigin) {
    fs::create_directory("sub");
    make_dataset_file("sub/SUB.QUE", "in sub");
    make_dataset_file("TOP.QUE", "on top");
    // The test begins inside the subdirectory, so the directory to be restored differs from the
    // one the panel moves to.
    fs::current_path("sub");
    std::string sub = fs::current_path().string();

    // SUB.QUE is the first entry here and ".." the second, hence one Down before Enter.
    panel({ui::key::down, ui::key::enter});  // "..", then the parent's list waits
    EXPECT_EQ(fs::current_path().string(), sub);  // restored even though the panel was left by force
    EXPECT_EQ(row(5).substr(0, 17), "001       TOP.QUE");
    EXPECT_EQ(row(9).substr(0, 20), "sub          : Sub-D");
    EXPECT_TRUE(highlighted(5));
    // Compares the last 20 characters of the path, which leaves room for a long one to be cut at
    // the front. The path must have at least 20 characters, or the subtraction wraps and substr
    // throws.
    EXPECT_NE(m.screen.text(5, 22, 74).find(origin.substr(origin.size() - 20)), std::string::npos);

    panel({ui::key::down, ui::key::enter, ui::key::escape});
    EXPECT_EQ(fs::current_path().string(), sub);
    EXPECT_EQ(text(5, 6, 22), "Temperature           ");  // the main screen again
    EXPECT_EQ(props().values[tables::prop_temperature], 0);       // nothing read
}

TEST_F(retrieve_test, SaveThenRetrieveReadsTheFileBack) {
    props().values[tables::prop_temperature] = 250;
    props().values[tables::prop_pressure] = 33.9;
    props().units[tables::prop_pressure] = 4;  // "ft H2O    "
    ASSERT_TRUE(save_dataset());
    // Values and units are wiped after saving, so whatever is back in the table afterwards was
    // read from the file.
    props().values.fill(0);
    props().units.fill(0);
    panel({ui::key::enter});
    EXPECT_EQ(props().values[tables::prop_temperature], 250);
    // An exact comparison: 33.9 written as text must read back as the same double.
    EXPECT_EQ(props().values[tables::prop_pressure], 33.9);
    EXPECT_EQ(props().units[tables::prop_pressure], 4);
    EXPECT_EQ(text(44, 7, 10), "ft H2O    ");  // shown on the redrawn main screen
}

TEST_F(retrieve_test, AnEmptyListShowsNothingAndOnlyEscapeCloses) {
    // A directory removed while current lists nothing, not even "..".
    fs::create_directory("gone");
    fs::current_path("gone");
    // Uses the full path, since a relative one would be looked up inside the directory being
    // removed.
    fs::remove(fs::path(origin) / "gone");
    // With no entries, Enter has nothing to open and the movement keys have nowhere to go; the
    // panel must stay open and blank through all four.
    panel({ui::key::enter, ui::key::down, ui::key::end, ui::key::enter});
    for (int y = 5; y <= 20; ++y) EXPECT_EQ(row(y), std::string(77, ' ')) << y;
    panel({ui::key::enter, ui::key::escape});
    EXPECT_EQ(text(5, 6, 22), "Temperature           ");
    // The current directory no longer exists, so the test moves back before anything else asks for
    // it.
    fs::current_path(origin);
}

TEST_F(retrieve_test, MemoryErrorBoxHoldsItsLinesAndTheOriginIsRestored) {
    fs::create_directory("sub");
    calculator().injected_list_allocation_failure = true;
    panel({});
    EXPECT_EQ(m.screen.text(23, 14, 49), "file retrieve function again.  Error number 9002.");
    EXPECT_EQ(m.screen.read_cell(73, 14).ch, 0xB3);  // the box's right edge at column 73
    EXPECT_EQ(m.screen.text(74, 14, 1), " ");     // the panel's fill beside it

    // Set again because the first panel used the failure up; it works for one listing.
    calculator().injected_list_allocation_failure = true;
    // The space answers the error box. The panel then gives up, and both the directory and the
    // main screen must be back as they were.
    panel({ui::key::space});
    EXPECT_EQ(fs::current_path().string(), origin);
    EXPECT_EQ(text(5, 6, 22), "Temperature           ");
}

}  // namespace
