/*
 * Checks the full-width box that reports a program halt, cell by cell, and then the smaller error
 * box and information panel. The fixture paints the screen in a colour of its own, sets the
 * colours and queues one key; the report draws, waits for that key and calls the redraw hook. The
 * hook here only counts, so the box is still on the memory screen when the tests read characters
 * and attributes back. A test that reports more than once must queue a key and clear the counter
 * each time.
 */
#include <string>

#include "tests/ui/screen_fixture.h"
#include "ui/message_box.h"

using namespace ui;

namespace {

// The calculator's heading: the report shows whatever heading the program gives.
constexpr const char* heading = "++++ PROGRAM HALT IN WATER PROPERTIES CALCULATION PROCEDURES ++++";

// At namespace scope so that the hook's lambda can count without a capture.
int redraws = 0;

// An attribute holds the fill colour in its high digit and the letter colour in its low one: error
// 4 with background 1 gives 0x41, and the 2 painted over the screen leaves 0x20 wherever the box
// does not reach.
struct halt_report_test : screen_test {
    halt_report_test() {
        screen().colors.background = 1;
        screen().colors.error = 4;
        screen().colors.text = 7;
        redraws = 0;
        screen().redraw_screen = [] { ++redraws; };  // leaves the report on screen to be read
        fill_window(1, 1, 80, 25, 2);
        m.screen.push_keys({'x'});
    }

    // Expects exactly one queued key and a counter at 0 on entry; a key left over means that the
    // box did not wait.
    void report(const std::string& routine, const std::string& l1, const std::string& l2,
                const std::string& l3, int number) {
        report_program_halt(heading, routine, l1, l2, l3, number);
        EXPECT_EQ(redraws, 1);
        EXPECT_TRUE(m.screen.keys.empty());
    }

    // The frame on 2..79 x 5..17 is whole and nothing lies beyond it.
    void expect_frame_intact() {
        EXPECT_EQ(text(2, 5, 78), "\xDA" + repeated(196, 7) + " Error " + repeated(196, 62) + "\xBF");
        EXPECT_EQ(text(2, 17, 78),
                  "\xC0" + repeated(196, 24) + " Press Any Key To Continue " + repeated(196, 25) + "\xD9");
        for (int y = 6; y <= 16; ++y) {
            EXPECT_EQ(ch(2, y), 179) << y;
            EXPECT_EQ(ch(79, y), 179) << y;
            EXPECT_EQ(ch(1, y), ' ') << y;
            EXPECT_EQ(ch(80, y), ' ') << y;
            EXPECT_EQ(attr(80, y), 0x20) << y;
        }
        for (int y : {4, 18}) EXPECT_EQ(m.screen.row_text(y), repeated(' ', 80));
    }

    // Columns 3 to 78, the space between the frame's sides, so column x is at index x - 3.
    std::string inside(int y) { return text(3, y, 76); }
};

// Takes at most 76 characters; a longer string would make the count negative, so callers cut
// first.
std::string padded(const std::string& s) { return s + repeated(' ', 76 - static_cast<int>(s.size())); }

}  // namespace

TEST_F(halt_report_test, layout_with_the_drivers_routine_name) {
    report("calculate_quellor_properties", "Error in Steam: not enough input", "second line", "", 1);
    expect_frame_intact();
    EXPECT_EQ(inside(6), repeated(' ', 76));
    EXPECT_EQ(inside(7), padded("     ++++ PROGRAM HALT IN WATER PROPERTIES CALCULATION PROCEDURES ++++"));
    EXPECT_EQ(inside(8), repeated(' ', 76));
    // 73 characters: moved left from 13 to 6 so that it ends on column 78.
    EXPECT_EQ(inside(9), padded("   ++++ Error occured calling from routine calculate_quellor_properties ++++"));
    EXPECT_EQ(ch(78, 9), '+');
    EXPECT_EQ(inside(11), padded(" Error in Steam: not enough input"));
    EXPECT_EQ(inside(12), padded(" second line"));
    EXPECT_EQ(inside(13), repeated(' ', 76));
    EXPECT_EQ(inside(15), padded(repeated(' ', 20) + "The error message number is     1."));
    EXPECT_EQ(inside(16), repeated(' ', 76));
    for (int x = 6; x <= 79; ++x) EXPECT_EQ(attr(x, 9), 0x41) << x;  // letters in background on error
    EXPECT_EQ(attr(2, 9), 0x41);
    EXPECT_EQ(attr(3, 9), 0x40);  // filled in the error colour
    EXPECT_EQ(text(76, 1, 5), "Error");
    EXPECT_EQ(attr(76, 1), 0x71);
}

TEST_F(halt_report_test, routine_line_placement) {
    const std::string head = "++++ Error occured calling from routine ";
    // The fixed text takes 40 + 5 = 45 characters. The line starts at column 13 unless it would
    // pass column 78, then at 79 minus its length, but not left of 3: 22 letters make 67
    // characters and column 12.
    struct {
        std::string routine;
        int column;
    } cases[] = {
        {"Steam", 13},                      // fits from 13
        {std::string(21, 'r'), 13},         // 66 characters end exactly on 78
        {std::string(22, 'r'), 12},
        {std::string(31, 'r'), 3},          // 76 characters: from column 3
        {std::string(50, 'r'), 3},          // longer: from 3, cut at 78
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.routine.size());
        m.screen.keys = {'x'};
        redraws = 0;
        // The hook repaints nothing, so the previous case's box has to be wiped before the next
        // one is judged.
        fill_window(1, 1, 80, 25, 2);
        report(c.routine, "", "", "", 7);
        const std::string line = head + c.routine + " ++++";
        const std::string expected = repeated(' ', c.column - 3) + line;
        EXPECT_EQ(inside(9), padded(expected.substr(0, 76)));
        expect_frame_intact();
    }
}

TEST_F(halt_report_test, empty_routine_leaves_row_9_blank) {
    report("", "", "", "", 0);
    EXPECT_EQ(inside(9), repeated(' ', 76));
    EXPECT_EQ(inside(11), repeated(' ', 76));
    EXPECT_EQ(inside(15), padded(repeated(' ', 20) + "The error message number is     0."));
}

TEST_F(halt_report_test, message_lines_stay_inside_the_frame) {
    // The third string has 76 + 12 = 88 characters, and its last 12 must not appear.
    const std::string l75(75, 'a'), l76(76, 'b'), l90 = std::string(76, 'c') + "CUT_OFF_PART";
    report("Steam", l75, l76, l90, 13);
    EXPECT_EQ(inside(11), " " + l75);           // column 4
    EXPECT_EQ(inside(12), l76);                 // longer than 75: column 3
    EXPECT_EQ(inside(13), std::string(76, 'c'));  // and cut at column 78
    expect_frame_intact();
}

TEST_F(halt_report_test, message_number_right_aligned_in_five_places) {
    const std::pair<int, const char*> cases[] = {
        {7, "The error message number is     7."},
        {12345, "The error message number is 12345."},
        {1234567, "The error message number is 1234567."},  // widens the line
        {-12, "The error message number is   -12."},
    };
    for (auto [number, expected] : cases) {
        m.screen.keys = {'x'};
        redraws = 0;
        report("", "", "", "", number);
        EXPECT_EQ(text(23, 15, static_cast<int>(std::string(expected).size())), expected);
    }
}

TEST_F(halt_report_test, waits_with_the_clock_running) {
    // Without the fixture's key the wait runs out of input, so the exception shows the state
    // during the wait: the clock's 14:07 as 2:07 pm, and the hook not yet called. The helper
    // report() would not do here, as it expects one redraw.
    m.screen.keys.clear();
    show_banner();
    EXPECT_THROW(report_program_halt(heading, "Steam", "", "", "", 3), platform::keys_exhausted);
    EXPECT_EQ(text(64, 1, 10), "  2:07 pm ");
    EXPECT_EQ(text(76, 1, 5), "Error");
    EXPECT_EQ(redraws, 0);  // not before a key
}

TEST_F(screen_test, error_box_and_information_panel_colours) {
    screen().colors = {1, 3, 15, 7, 4};
    m.screen.push_keys({'x'});
    // Hides the counter of the same name above; being static, it too needs no capture.
    static int redraws;
    redraws = 0;  // a static, so a repeated run counts from zero again
    screen().redraw_screen = [] { ++redraws; };
    draw_error_box(10, 15, 70, 21);
    error_text("Number too large", 12, 17);
    EXPECT_EQ(text(18, 15, 7), " Error ");
    // The caption is 27 characters wide, so it starts 13 columns left of the middle, column 40 for
    // a box from 10 to 70.
    EXPECT_EQ(text(10 + 30 - 13, 21, 27), " Press Any Key To Continue ");
    EXPECT_EQ(attr(10, 15), 0x41);
    EXPECT_EQ(attr(40, 19), 0x40);
    EXPECT_EQ(text(12, 17, 16), "Number too large");
    EXPECT_EQ(attr(12, 17), 0x41);
    dismiss_box(1);
    EXPECT_EQ(redraws, 1);

    draw_information_panel(20, 3, 60, 20, box_style::press_any_key);
    panel_text(" HELP INDEX ", 34, 3);
    EXPECT_EQ(ch(20, 3), 218);
    EXPECT_EQ(attr(20, 3), 0x31);
    EXPECT_EQ(attr(30, 10), 0x30);
    EXPECT_EQ(text(34, 3, 12), " HELP INDEX ");
    EXPECT_EQ(attr(34, 3), 0x31);
    EXPECT_EQ(text(20 + 20 - 13, 20, 27), " Press Any Key To Continue ");
}
