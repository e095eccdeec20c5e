// Where the Save Menu, the save-before-exit prompt, the Print Menu, the
// Retrieve panel and their error boxes stand, and in which colours. The
// colours are all different here, so that text drawn in the panel colour
// instead of the error colour (or with fg and bg swapped) shows.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "calculator/calculator_state.h"
#include "calculator/dataset_file.h"
#include "calculator/main_screen.h"
#include "calculator/printing.h"
#include "calculator/retrieve.h"
#include "quellor_fixture.h"
#include "tests/support/file_size_limit.h"

using namespace quellor;

namespace {

namespace fs = std::filesystem;

// background, text, number, border, error
const ui::color_set distinct{1, 3, 14, 5, 4};
// These repeat the background, text and error entries of distinct, so a change there must be made
// here too. A panel is filled with the text colour and written in the background colour, which is
// why most checks pass bg, panel, and an entry with swapped colours passes panel, bg.
constexpr int bg = 1, panel = 3, error = 4;

struct layout_test : quellor_test {
    layout_test() {
        // Dataset names are built from this clock: 1989, 7, 21 becomes 890721, and the first name
        // of the day ends in AA. Without a fixed clock the file names expected below would change
        // from day to day.
        m.screen.clock = {1989, 7, 21, 13, 5, 0};
        start();
        ui::screen().colors = distinct;
        // The main screen is drawn again because the colours were replaced after start(), and
        // cells already on the screen keep the attributes they were drawn with.
        draw_main_screen();
    }
    // s at (x, y), every cell in fg on b.
    void expect_text(int x, int y, const std::string& s, int fg, int b) {
        // Trailing blanks in s count, so leftovers of a longer text on the same row are caught. A
        // wrong colour stops only this helper, at the first bad cell, and the calling test goes
        // on.
        EXPECT_EQ(text(x, y, static_cast<int>(s.size())), s) << "at " << x << "," << y;
        for (int i = 0; i < static_cast<int>(s.size()); ++i)
            ASSERT_EQ(attr(x + i, y), ui::make_attribute(fg, b)) << "colour at " << x + i << "," << y;
    }
    // A single-line frame over x1..x2, y1..y2 in fg on b, filled inside
    // with the colour b.
    void expect_frame(int x1, int y1, int x2, int y2, int fg, int b) {
        // Besides the corners, one cell of each side is sampled, just below the top and just above
        // the bottom. The top and bottom edges are left out because titles and key hints are
        // written over them.
        const struct { int x, y; unsigned char ch; } corners[] = {
            {x1, y1, 0xDA}, {x2, y1, 0xBF}, {x1, y2, 0xC0}, {x2, y2, 0xD9}, {x1, y1 + 1, 0xB3}, {x2, y2 - 1, 0xB3}};
        for (const auto& c : corners) {
            EXPECT_EQ(ch(c.x, c.y), c.ch) << "frame at " << c.x << "," << c.y;
            EXPECT_EQ(attr(c.x, c.y), ui::make_attribute(fg, b)) << "frame colour at " << c.x << "," << c.y;
        }
        // The upper four bits of an attribute are the background, so 1 on 3 is 0x31 and gives 3.
        // The foreground of these cells is not compared.
        EXPECT_EQ(attr(x1 + 1, y2 - 1) >> 4, b) << "fill";
        EXPECT_EQ(attr(x2 - 1, y2 - 1) >> 4, b) << "fill";
    }
    void expect_error_frame(int x1, int y1, int x2, int y2, int fg, int b) {
        expect_frame(x1, y1, x2, y2, fg, b);
        expect_text(x1 + 8, y1, " Error ", fg, b);
        // The hint is 27 characters wide, 13 on each side of its middle. For columns 8 to 72 it
        // starts at 8 + 32 - 13 = 27 and ends at 53, centred on 40. An odd span rounds to the
        // left: 20 to 73 starts at 33.
        expect_text(x1 + (x2 - x1) / 2 - 13, y2, " Press Any Key To Continue ", fg, b);
    }
    // resize also cuts, and it cuts the end, while the Retrieve panel keeps the end of a long
    // path. A path passed here must therefore fit the width.
    std::string padded(std::string s, std::size_t width) {
        s.resize(width, ' ');
        return s;
    }
};

TEST_F(layout_test, SaveMenuAndItsMessages) {
    calculator().dataset.comment = "Run 7";
    // With no key queued the menu stays on the screen as first drawn, and that is what the checks
    // read.
    with_keys({}, [] { save_menu(); });
    expect_frame(8, 14, 73, 23, bg, panel);
    expect_text(16, 14, " Save Menu ", bg, panel);
    expect_text(11, 16, "Go", panel, bg);  // the current entry, colours swapped
    expect_text(15, 16, "Comment", bg, panel);
    expect_text(24, 16, "Quit", bg, panel);
    expect_text(11, 17, "Write the dataset to a file                        ", bg, panel);
    expect_text(11, 19, padded("Run 7", 60), panel, bg);
    expect_text(11, 21, "Current Directory: " + fs::current_path().string(), bg, panel);

    // Right walks the entries; each shows its description.
    const char* const descriptions[] = {"Input a comment for printing below the print header",
                                        "Return to the program                              "};
    // Each pass opens a new menu, which starts on Go, so pass i needs i + 1 presses of Right: one
    // reaches Comment, two reach Quit.
    for (int i = 0; i < 2; ++i) {
        for (int k = 0; k <= i; ++k) m.screen.keys.push_back(ui::key::right);
        with_keys({}, [] { save_menu(); });
        expect_text(11, 17, descriptions[i], bg, panel);
    }

    with_keys({ui::key::enter}, [] { save_menu(); });
    expect_text(11, 22, "Now writing the dataset to file: 890721AA.QUE", bg, panel);
}

TEST_F(layout_test, SaveErrorBox) {
    // No byte can be written: the save fails and shows its box.
    {
        // The limit lives only in the inner block, so it is gone before the checks run. Enter is
        // used up by Go, which leaves the box without a key and still standing.
        test_support::file_size_limit limit(0);
        with_keys({ui::key::enter}, [] { save_menu(); });  // the box waits for its key
    }

    expect_error_frame(8, 15, 72, 23, bg, error);
    expect_text(11, 17, "Attempted to create file: 890721AA.QUE", bg, error);
    expect_text(11, 19, "There is not enough room on your disk to create the file or", bg, error);
    expect_text(11, 20, "there are too many files on the disk.  The program will not", bg, error);
    expect_text(11, 21, "write the file to the disk.  Error number 9000.", bg, error);
}

TEST_F(layout_test, SaveBeforeExitPrompt) {
    with_keys({}, [] { confirm_exit(); });
    expect_frame(17, 3, 63, 10, bg, panel);
    expect_text(21, 5, "Do you want to save the current dataset", bg, panel);
    expect_text(26, 6, "before exiting the program ?", bg, panel);
    expect_text(33, 8, "Yes", panel, bg);
    expect_text(38, 8, "No", bg, panel);
    expect_text(42, 8, "Cancel", bg, panel);
}

TEST_F(layout_test, PrintMenuAndPrinterErrorBox) {
    calculator().dataset.comment = "Pump 3";
    with_keys({}, [] { print_menu(); });
    expect_frame(8, 15, 73, 22, bg, panel);
    expect_text(35, 15, " Print Menu ", bg, panel);
    expect_text(10, 17, "Go", panel, bg);
    expect_text(14, 17, "Page", bg, panel);
    expect_text(20, 17, "Line", bg, panel);
    expect_text(26, 17, "Comment", bg, panel);
    expect_text(35, 17, "Quit", bg, panel);
    expect_text(10, 18, "Print the dataset on the printer                   ", bg, panel);
    expect_text(11, 20, padded("Pump 3", 60), panel, bg);
    const char* const descriptions[] = {"Advance the printer to the end of the page         ",
                                        "Advance the printer by one line                    ",
                                        "Input a comment for printing below the print header",
                                        "Return to the program                              "};
    // descriptions[0] belongs to Page, the entry after Go, so again i + 1 presses are needed; four
    // reach Quit.
    for (int i = 0; i < 4; ++i) {
        for (int k = 0; k <= i; ++k) m.screen.keys.push_back(ui::key::right);
        with_keys({}, [] { print_menu(); });
        expect_text(10, 18, descriptions[i], bg, panel);
    }
    // Moving through the entries must not carry any of them out, so no byte may have reached the
    // printer yet.
    EXPECT_TRUE(m.screen.printed.empty());

    // The comment is edited where it is shown.
    m.screen.push_keys({'C'});
    // C picks Comment without Enter, and the typed text replaces "Pump 3" instead of being added
    // to it. The Enter passed to with_keys comes after these queued keys and ends the editing.
    m.screen.type("Pump 4");
    with_keys({ui::key::enter}, [] { print_menu(); });
    expect_text(11, 20, padded("Pump 4", 60), panel, bg);

    // One answer is used for each byte sent. The status of a carriage return is not judged, so the
    // failing answer has to come second to raise the box.
    m.screen.printer_answers = {0x90, 0x08};  // the first line feed, after its carriage return
    with_keys({ui::key::enter}, [] { print_menu(); });  // the box waits for its key
    expect_error_frame(20, 3, 60, 9, bg, error);
    expect_text(23, 5, "Printer is not on line", bg, error);
    expect_text(23, 7, "The error message number is   112.", bg, error);
    EXPECT_EQ(text(76, 1, 5), "Error");
}

TEST_F(layout_test, RetrievePanelAndItsMemoryErrorBox) {
    fs::create_directory("sub");
    // The temporary stream closes at the end of this statement, so the whole file is there before
    // the panel lists it.
    std::ofstream("890721AA.QUE") << "\r\n   QUELLOR 3.0\r\n\r\n          c\r\n\r\n   Steam Table Calculator\r\n";
    std::string here = fs::current_path().string();
    with_keys({}, [] { retrieve_dataset(); });

    expect_frame(1, 4, 80, 21, bg, panel);
    expect_text(10, 4, " Retrieve A Dataset File ", bg, panel);
    EXPECT_EQ(attr(2, 22) >> 4, panel);
    EXPECT_EQ(attr(79, 23) >> 4, panel);
    expect_text(5, 22, " Current Directory: " + padded(here, 50) + " ", bg, panel);
    expect_text(5, 23, " Orginating Directory: " + padded(here, 50) + " ", bg, panel);
    // The selected entry in text on background, the others reversed.
    EXPECT_EQ(text(3, 5, 17), "001  890721AA.QUE");
    // A dataset entry takes two rows, so the selection covers rows 5 and 6 across the full list
    // width, blanks included.
    for (int x = 3; x <= 78; ++x) {
        ASSERT_EQ(attr(x, 5), ui::make_attribute(panel, bg)) << x;
        ASSERT_EQ(attr(x, 6), ui::make_attribute(panel, bg)) << x;
        ASSERT_EQ(attr(x, 7), ui::make_attribute(bg, panel)) << x;
        ASSERT_EQ(attr(x, 8), ui::make_attribute(bg, panel)) << x;
    }
    expect_text(3, 7, "..           : Above-Directory", bg, panel);
    EXPECT_EQ(m.screen.cursor_x(), 3);
    EXPECT_EQ(m.screen.cursor_y(), 5);

    // A long path keeps its end inside the 50 columns, "..." in front.
    fs::path deep = fs::current_path() / std::string(60, 'd') / "tail_of_the_path";
    fs::create_directories(deep);
    fs::current_path(deep);
    with_keys({}, [] { retrieve_dataset(); });
    // Three dots and the last 47 characters fill the 50 columns: 30 of the d's, a slash and the 16
    // letters of the last name. The result does not depend on where the test directory lies. Both
    // lines show it because the panel is opened from the deep directory.
    std::string shown = "..." + deep.string().substr(deep.string().size() - 47);
    expect_text(5, 22, " Current Directory: " + shown + " ", bg, panel);
    expect_text(5, 23, " Orginating Directory: " + shown + " ", bg, panel);

    calculator().injected_list_allocation_failure = true;
    with_keys({}, [] { retrieve_dataset(); });
    // Unlike the save and printer boxes, this one is drawn in the text colour on the background,
    // not on the error colour.
    expect_error_frame(20, 9, 73, 16, panel, bg);
    expect_text(23, 11, "There has been an error allocating memory for use", panel, bg);
    expect_text(23, 12, "in the file retrieve function.  Please exit the", panel, bg);
    expect_text(23, 13, "program and release more memory.  Then use the", panel, bg);
    expect_text(23, 14, "file retrieve function again.  Error number 9002.", panel, bg);
}

}  // namespace
