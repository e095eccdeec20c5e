/*
 * Checks drawing, the clock, the status words and key reading by calling the ui functions and
 * reading back the cells of a screen held in memory. Drawing depends on settings shared through
 * screen(): the colours, direct_video, which chooses between the direct and the BIOS path, and
 * deferred_drawing, which holds output back until flush_screen. Tests therefore set these before
 * they draw. Columns run from 1 to 80 and rows from 1 to 25, and an attribute byte holds the
 * background in its high half and the foreground in its low half.
 */
#include <tuple>
#include <vector>

#include "tests/ui/screen_fixture.h"

using namespace ui;

namespace {

// Holds the characters expected for the corners and edges of one style. Styles 1 and 6 share
// theirs, as do 3, 7 and 8; what sets these apart, a divider or a legend, is checked in the test
// itself.
struct box_case {
    int style;  // the style's number, which the enum keeps
    unsigned char top_left, top_right, bottom_left, bottom_right, horizontal, vertical;
};

constexpr box_case box_cases[] = {
    {1, 201, 187, 200, 188, 205, 186}, {3, 218, 191, 192, 217, 196, 179}, {5, ' ', ' ', ' ', ' ', ' ', ' '},
    {6, 201, 187, 200, 188, 205, 186}, {7, 218, 191, 192, 217, 196, 179}, {8, 218, 191, 192, 217, 196, 179},
};

}  // namespace

TEST_F(screen_test, box_edges_and_legends_of_each_style) {
    // Box on columns 10..40, rows 3..9; w = 30.
    for (const box_case& c : box_cases) {
        SCOPED_TRACE(c.style);
        // Wipes the box of the style before, which stood in the same place, and gives every cell
        // attribute 0x10, so that a stray write outside the box shows.
        fill_window(1, 1, 80, 25, 1);
        put_text("x", 7, 0, 20, 6);  // inside a box: never touched
        draw_box(10, 3, 40, 9, static_cast<box_style>(c.style), 14, 2);

        EXPECT_EQ(ch(10, 3), c.top_left);
        EXPECT_EQ(ch(40, 3), c.top_right);
        EXPECT_EQ(ch(10, 9), c.bottom_left);
        EXPECT_EQ(ch(40, 9), c.bottom_right);
        // The legend ends just before the middle column: 10 + 30 / 2 - 7 = 18, so it covers 18..24
        // and the line goes on from 25 to 39.
        if (c.style == 8) {
            EXPECT_EQ(text(11, 3, 7), repeated(c.horizontal, 7));
            EXPECT_EQ(text(18, 3, 7), " Error ");
            EXPECT_EQ(text(25, 3, 15), repeated(c.horizontal, 15));
        } else {
            EXPECT_EQ(text(11, 3, 29), repeated(c.horizontal, 29));
        }
        if (c.style == 7 || c.style == 8) {
            // Centred: 10 + 30 / 2 - 13 = 12.
            EXPECT_EQ(text(11, 9, 1), repeated(c.horizontal, 1));
            EXPECT_EQ(text(12, 9, 27), " Press Any Key To Continue ");
            EXPECT_EQ(text(39, 9, 1), repeated(c.horizontal, 1));
        } else {
            EXPECT_EQ(text(11, 9, 29), repeated(c.horizontal, 29));
        }
        // Style 6 has a divider two rows below the top edge, in row 5, with joining characters of
        // its own at both sides; the other styles have plain sides there.
        for (int row = 4; row <= 8; ++row) {
            EXPECT_EQ(ch(10, row), row == 5 && c.style == 6 ? 199 : c.vertical) << row;
            EXPECT_EQ(ch(40, row), row == 5 && c.style == 6 ? 182 : c.vertical) << row;
            if (row != 5 || c.style != 6) {
                // The x put at column 20 before the box was drawn must still be there, 9 places
                // into the text read from column 11.
                EXPECT_EQ(text(11, row, 29), row == 6 ? "         x                   " : repeated(' ', 29));
            }
        }
        if (c.style == 6) {
            EXPECT_EQ(text(10, 5, 31), "\xC7" + repeated(196, 29) + "\xB6");
        }
        // Foreground 14 on background 2 gives 2 * 16 + 14 = 0x2E.
        EXPECT_EQ(attr(10, 3), 0x2E);
        EXPECT_EQ(attr(40, 9), 0x2E);
        // Outside the box nothing changed.
        EXPECT_EQ(ch(9, 3), ' ');
        EXPECT_EQ(attr(41, 9), 0x10);
        EXPECT_EQ(m.screen.row_text(10), repeated(' ', 80));
    }
}

// The width term is 79 here, an odd number: 1 + 79 / 2 - 13 = 27 with integer division. The legend
// covers 27..53, so the line must resume at 54.
TEST_F(screen_test, full_width_box_centres_its_legend_at_column_27) {
    draw_box(1, 5, 80, 17, box_style::press_any_key, 7, 0);
    EXPECT_EQ(text(27, 17, 27), " Press Any Key To Continue ");
    EXPECT_EQ(ch(26, 17), 196);
    EXPECT_EQ(ch(54, 17), 196);
    EXPECT_EQ(ch(80, 17), 217);
}

TEST_F(screen_test, main_frame_is_a_double_header_box_over_a_single_body_box) {
    // The frame takes its colours from the shared settings, so they must be set before the call:
    // 14 on 1 gives 0x1E for the lines, and the blank inside has 0x10.
    screen().colors.background = 1;
    screen().colors.border = 14;
    draw_main_frame();
    EXPECT_EQ(m.screen.row_text(1), "\xC9" + repeated(205, 78) + "\xBB");
    EXPECT_EQ(m.screen.row_text(4), "\xC8" + repeated(205, 78) + "\xBC");
    EXPECT_EQ(m.screen.row_text(5), "\xDA" + repeated(196, 78) + "\xBF");
    EXPECT_EQ(m.screen.row_text(12), "\xB3" + repeated(' ', 78) + "\xB3");
    EXPECT_EQ(m.screen.row_text(25), "\xC0" + repeated(196, 78) + "\xD9");
    EXPECT_EQ(attr(1, 1), 0x1E);
    EXPECT_EQ(attr(40, 12), 0x10);
}

TEST_F(screen_test, text_is_clipped_to_the_screen) {
    const std::string before_row_11 = m.screen.row_text(11);
    // The 20 characters would reach column 90; the 10 that fit in 71..80 are kept.
    put_text("0123456789ABCDEFGHIJ", 7, 0, 71, 10);
    EXPECT_EQ(text(71, 10, 10), "0123456789");
    EXPECT_EQ(m.screen.row_text(11), before_row_11);  // nothing wraps onto the next row

    // A start left of the screen drops characters, it does not shift the text: a, b and c fall on
    // columns -2, -1 and 0, and d lands on column 1.
    put_text("abcdef", 7, 0, -2, 3);
    EXPECT_EQ(text(1, 3, 4), "def ");
    put_text(std::string(200, 'z'), 7, 0, 1, 4);
    EXPECT_EQ(m.screen.row_text(4), std::string(80, 'z'));
    // Starts above the first row, below the last one and right of the last column draw nothing.
    put_text("off", 7, 0, 5, 0);
    put_text("off", 7, 0, 5, 26);
    put_text("off", 7, 0, 81, 5);
    EXPECT_EQ(m.screen.row_text(5), repeated(' ', 80));

    // Boxes and windows reaching past the edges, in every write path.
    for (int path = 0; path < 3; ++path) {
        // Path 0 writes directly, path 1 through the BIOS, and path 2 defers the drawing and needs
        // the flush below before the cells can be read.
        screen().direct_video = path != 1;
        screen().deferred_drawing = path == 2;
        fill_window(70, 20, 95, 30, 4);
        draw_box(60, 22, 90, 28, box_style::error, 7, 4);
        if (screen().deferred_drawing) flush_screen();
        // The legend is placed by the box's full width, not by the visible part: 60 + 30 / 2 - 7 =
        // 68. Seven line characters stand before it, and six after it up to column 80.
        EXPECT_EQ(text(60, 22, 21), "\xDA" + repeated(196, 7) + " Error " + repeated(196, 6));
        // The bottom edge is at row 28, off the screen, so row 25 still shows a plain side.
        EXPECT_EQ(ch(60, 25), 179);
        EXPECT_EQ(attr(60, 25), 0x47);
        // This cell is inside the box, which leaves it alone, so its attribute comes from
        // fill_window.
        EXPECT_EQ(attr(80, 25), 0x40);
    }
}

TEST_F(screen_test, clock_texts_in_twelve_hour_form) {
    const std::tuple<int, int, const char*> cases[] = {
        {0, 5, "  0:05 am "}, {12, 30, " 12:30 pm "}, {13, 0, "  1:00 pm "},
        {11, 59, " 11:59 am "}, {23, 59, " 11:59 pm "},
    };
    // The hour after midnight is written as 0, not 12, while noon stays 12. Each text is padded to
    // 10 characters, so a new time covers the old one fully.
    for (auto [hour, minute, expected] : cases)
        EXPECT_EQ(clock_time_text({1989, 8, 12, hour, minute, 0}), expected) << hour << ":" << minute;
    // The month is padded with a space and the day with a zero.
    EXPECT_EQ(clock_date_text({1989, 8, 2, 0, 0, 0}), "  8/02/1989 ");
    EXPECT_EQ(clock_date_text({1989, 12, 31, 0, 0, 0}), " 12/31/1989 ");
}

TEST_F(screen_test, clock_redraws_only_when_the_time_text_changes) {
    screen().colors.text = 3;
    screen().colors.background = 1;
    m.screen.clock = {1989, 12, 8, 0, 5, 10};
    show_banner();
    show_clock();
    // The date takes 12 columns from 51 and the time 10 columns from 64, with one blank between
    // them.
    EXPECT_EQ(text(51, 1, 23), " 12/08/1989    0:05 am ");
    EXPECT_EQ(attr(51, 1), 0x13);
    EXPECT_EQ(attr(73, 1), 0x13);

    // Dots over the time serve as a marker: they survive unless the clock really writes again.
    put_text("..........", 7, 0, 64, 1);
    m.screen.clock.second = 50;  // same minute: nothing redrawn
    show_clock();
    EXPECT_EQ(text(64, 1, 10), "..........");
    m.screen.clock.minute = 6;
    show_clock();
    EXPECT_EQ(text(64, 1, 10), "  0:06 am ");

    put_text("..........", 7, 0, 64, 1);
    show_banner();  // forgets the time text
    show_clock();
    EXPECT_EQ(text(64, 1, 10), "  0:06 am ");
}

TEST_F(screen_test, banner_row_layout) {
    m.screen.clock = {1989, 8, 12, 14, 7, 0};
    // The banner goes first because it makes the clock forget its last text, so that show_clock is
    // sure to draw.
    show_banner();
    show_clock();
    status_ready();
    EXPECT_EQ(m.screen.row_text(1),
              "QUELLOR 3.0 (081289)    (C) 1989 Zantherm Suite     8/12/1989    2:07 pm   Ready");
    EXPECT_EQ(screen().makers_notice.size(), 23u);
}

TEST_F(screen_test, status_words_are_reversed_and_busy_blinks) {
    screen().colors.background = 1;
    screen().colors.text = 14;
    // Reversing 14 on 1 makes 1 the foreground and 14 AND 7 = 6 the background, which is 0x61;
    // blinking adds 0x80 and gives 0xE1. The shorter words are padded to 5 so that they cover a
    // longer one.
    const std::tuple<void (*)(), const char*, unsigned char> cases[] = {
        {status_ready, "Ready", 0x61}, {status_busy, "Busy ", 0xE1},
        {status_edit, "Edit ", 0x61}, {status_error, "Error", 0x61},
    };
    for (auto [show, word, attribute] : cases) {
        show();
        EXPECT_EQ(text(76, 1, 5), word);
        EXPECT_EQ(attr(76, 1), attribute) << word;
        EXPECT_EQ(attr(80, 1), attribute) << word;
    }
}

TEST_F(screen_test, attribute_forming) {
    // In the blinking case 132 is 0x84, and background 1 adds 0x10, which makes 0x94.
    const std::tuple<int, int, unsigned char> cases[] = {
        {7, 0, 0x07}, {15, 1, 0x1F}, {0, 7, 0x70},
        {4 + 128, 1, 0x94},  // fg + 128 sets the blink bit
        {4, 9, 0x14},        // only bg AND 7 counts
        {14, 15, 0x7E},
    };
    int row = 2;
    for (auto [fg, bg, expected] : cases) {
        EXPECT_EQ(make_attribute(fg, bg), expected);
        // Each case is also drawn on a row of its own, to show that put_text forms the same byte
        // as make_attribute.
        put_text("ab", fg, bg, 5, row);
        EXPECT_EQ(attr(5, row), expected) << fg << "," << bg;
        EXPECT_EQ(attr(6, row), expected) << fg << "," << bg;
        ++row;
    }
    fill_window(3, 20, 4, 21, 12);  // spaces on red, black letters
    EXPECT_EQ(text(3, 20, 2), "  ");
    // Background 12 is cut to 12 AND 7 = 4, hence 0x40.
    EXPECT_EQ(attr(4, 21), 0x40);
}

TEST_F(screen_test, deferred_drawing_shows_nothing_until_flush) {
    put_text("kept", 7, 0, 70, 25);  // drawn before: stays after the flush
    screen().deferred_drawing = true;
    put_text("hidden", 15, 1, 10, 3);
    fill_window(20, 5, 30, 6, 2);
    draw_box(40, 10, 60, 15, box_style::double_line, 7, 0);
    put_text("", 7, 0, 70, 25);  // an empty text changes nothing, deferred or not
    EXPECT_EQ(text(10, 3, 6), "      ");
    EXPECT_EQ(attr(20, 5), 0x07);
    EXPECT_EQ(ch(40, 10), ' ');
    // drawn_cell sees what has been drawn so far, even while the display itself still shows a
    // blank.
    EXPECT_EQ(drawn_cell(10, 3).ch, 'h');
    EXPECT_EQ(drawn_cell(10, 3).attr, 0x1F);

    flush_screen();
    // The flush also ends the deferral; further drawing would otherwise stay hidden until another
    // flush.
    EXPECT_FALSE(screen().deferred_drawing);
    EXPECT_EQ(text(10, 3, 6), "hidden");
    EXPECT_EQ(attr(10, 3), 0x1F);
    EXPECT_EQ(attr(30, 6), 0x20);
    EXPECT_EQ(ch(40, 10), 201);
    EXPECT_EQ(text(70, 25, 4), "kept");

    put_text("direct", 7, 0, 10, 4);  // later drawing goes to the display again
    EXPECT_EQ(text(10, 4, 6), "direct");
}

TEST_F(screen_test, bios_path_writes_the_same_cells_as_the_direct_path) {
    // One drawing mixes a window, a box with a legend, blinking colours, an empty text and a
    // deferred part, so that both paths go through all of these.
    auto draw = [] {
        fill_window(1, 1, 80, 25, 1);
        draw_box(2, 5, 79, 17, box_style::error, 0, 4);
        put_text("Temperature", 14 + 128, 9, 3, 6);
        put_text("", 7, 0, 3, 7);
        screen().deferred_drawing = true;
        put_text("deferred", 7, 0, 3, 20);
        fill_window(60, 20, 70, 22, 3);
        flush_screen();
    };
    screen().direct_video = true;
    draw();
    // The cells are copied before the second screen is set up, for comparison afterwards.
    const std::vector<std::string> direct_rows = m.screen.rows();
    std::vector<unsigned char> direct_attrs;
    // Stored row by row, so cell (x, y) is at (y - 1) * 80 + x - 1: (1, 1) at 0 and (80, 25) at
    // 1999.
    for (int y = 1; y <= 25; ++y)
        for (int x = 1; x <= 80; ++x) direct_attrs.push_back(attr(x, y));

    platform::scoped_memory_backend bios;
    screen().direct_video = false;
    draw();
    EXPECT_EQ(bios.screen.rows(), direct_rows);
    for (int y = 1; y <= 25; ++y)
        for (int x = 1; x <= 80; ++x)
            ASSERT_EQ(bios.screen.attr(x, y), direct_attrs[static_cast<size_t>((y - 1) * 80 + x - 1)]) << x << "," << y;

    // The BIOS path moves the cursor onto each character; the direct one leaves it alone.
    put_text("abc", 7, 0, 10, 12);
    // Three characters from column 10 leave the cursor on the last one, at column 12.
    EXPECT_EQ(bios.screen.cursor_x(), 12);
    EXPECT_EQ(bios.screen.cursor_y(), 12);
    screen().direct_video = true;
    set_cursor(5, 5);
    put_text("abc", 7, 0, 10, 13);
    EXPECT_EQ(bios.screen.cursor_x(), 5);
}

TEST_F(screen_test, bios_argument_selects_bios_writing) {
    // The word must be the first argument and must match as a whole, in upper or lower case; as
    // the second argument it has no effect.
    const std::vector<std::pair<std::vector<const char*>, bool>> cases = {
        {{"quellor"}, true},          {{"quellor", "bios"}, false},  {{"quellor", "BIOS"}, false},
        {{"quellor", "BiOs"}, false}, {{"quellor", "bios2"}, true},  {{"quellor", "-bios"}, true},
        {{"quellor", ""}, true},      {{"quellor", "x", "bios"}, true},
    };
    for (const auto& [argv, direct] : cases) {
        // Set before each call to show that choosing the path also switches deferral off.
        screen().deferred_drawing = true;
        select_video_writing(static_cast<int>(argv.size()), argv.data());
        EXPECT_EQ(screen().direct_video, direct) << (argv.size() > 1 ? argv[1] : "(none)");
        EXPECT_FALSE(screen().deferred_drawing);
    }
}

TEST_F(screen_test, get_key_shows_the_screen_and_returns_key_codes) {
    // Six values make five keys: a 0 announces an extended key, and the 59 after it becomes 256 +
    // 59 = 315, the same code as the first entry passed in whole.
    m.screen.push_keys({315, 275, 327, 13, 0, 59});
    for (int expected : {315, 275, 327, 13, 315}) EXPECT_EQ(get_key(0), expected);
    EXPECT_GE(m.screen.presents, 5);
}

TEST_F(screen_test, get_key_runs_the_clock_only_in_modes_1_and_2) {
    for (int mode : {0, 1, 2}) {
        put_text("..........", 7, 0, 64, 1);
        // Makes the clock forget its last text; otherwise mode 2 would find the time unchanged
        // since mode 1 and leave the dots. The banner does not write over these columns itself, as
        // mode 0 shows.
        show_banner();
        m.screen.push_keys({'a'});
        EXPECT_EQ(get_key(mode), 'a');
        EXPECT_EQ(text(64, 1, 10), mode == 0 ? ".........." : "  2:07 pm ") << mode;
    }
}

TEST_F(screen_test, video_mode_queries) {
    // init_video takes the mode over from the display: 7 is kept, while 2 is reported as 3.
    m.screen.mode = 7;
    init_video();
    EXPECT_EQ(get_video_mode(), 7);
    m.screen.mode = 2;
    init_video();
    EXPECT_EQ(get_video_mode(), 3);
    // The adapter is asked at each call, so the change shows without another init_video.
    m.screen.ega = false;
    EXPECT_EQ(ega_present(), 0);
    m.screen.ega = true;
    EXPECT_EQ(ega_present(), 1);
}
