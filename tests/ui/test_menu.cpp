/*
 * Runs the two menus against a screen held in memory, with the key presses queued beforehand. Some
 * tests queue a key that ends the menu and compare the returned number. Others let the queue run
 * dry, so that the menu is stopped while it waits for a key and the cells drawn up to then can be
 * read back. Positions count from 1, and text, attr and ch take the column before the row.
 */
#include <string>
#include <vector>

#include "tests/ui/screen_fixture.h"
#include "ui/menu.h"

using namespace ui;

namespace {

// Normal entries 7 on 1 (0x17); the current one swapped, 1 on 7 (0x71).
constexpr int fg = 7, bg = 1;
constexpr unsigned char normal = 0x17, highlighted = 0x71;

// The order matters to the letter tests: Gamma stands before Grid and Beta before bravo, so a
// letter has two candidates and the first must win.
const std::string names[] = {"Alpha", "Beta", "Gamma", "bravo", "Grid"};
// All are 12 characters wide, padded where needed, so that one drawn over another leaves no
// letters of a longer one behind.
const std::string descriptions[] = {"First entry ", "Second entry", "Third entry ", "Fourth entry",
                                    "Fifth entry "};

// The expected result is an entry's index from 0, -1 after escape, or, for the vertical menu, the
// code of a key it does not handle itself.
struct key_case {
    std::vector<int> keys;
    int result;
};

}  // namespace

TEST(to_upper_key, letters_only) {
    EXPECT_EQ(to_upper_key('a'), 'A');
    EXPECT_EQ(to_upper_key('z'), 'Z');
    // The neighbours of a..z (96 and 123) guard the ends of the range. 97 + 256 has the low byte
    // of 'a', so it would change if the code were cut to a char first.
    for (int k : {int{'A'}, int{'`'}, int{'{'}, int{'1'}, 13, 27, 315, 97 + 256}) EXPECT_EQ(to_upper_key(k), k);
}

TEST_F(screen_test, horizontal_menu_keys) {
    const key_case cases[] = {
        {{key::enter}, 0},
        {{key::escape}, -1},
        {{key::right, key::right, key::enter}, 2},
        {{key::end, key::right, key::enter}, 0},   // after the last comes the first
        {{key::left, key::enter}, 4},              // before the first comes the last
        {{key::space, key::space, key::enter}, 2},
        {{key::end, key::home, key::enter}, 0},
        {{'g'}, 2},                                // first of two entries beginning with G
        {{'B'}, 1},
        {{'x', 'b', key::enter}, 1},               // no entry begins with X; b chooses Beta
        {{key::f1, key::down, key::page_down, key::enter}, 0},  // other extended keys are ignored
    };
    for (const key_case& c : cases) {
        SCOPED_TRACE(testing::PrintToString(c.keys));
        // Assigning drops keys left from the case before: with x, b, enter the letter already ends
        // the menu and the enter stays unread.
        m.screen.keys.assign(c.keys.begin(), c.keys.end());
        EXPECT_EQ(horizontal_menu(5, names, descriptions, fg, bg, 5, 10), c.result);
    }
}

TEST_F(screen_test, horizontal_menu_layout_and_highlight) {
    // Starts 5, 12, 18, 25, 32: two columns after the end of each name.
    m.screen.push_keys({key::right, key::right});
    // No key here ends the menu, so it stops at its third wait with Gamma, the entry at index 2,
    // current.
    run_until_keys_exhausted([] { horizontal_menu(5, names, descriptions, fg, bg, 5, 10); });
    EXPECT_EQ(text(5, 10, 31), "Alpha  Beta  Gamma  bravo  Grid");
    EXPECT_EQ(text(5, 11, 12), "Third entry ");
    EXPECT_EQ(attr(5, 11), normal);
    // First and last columns of Alpha and Beta are back to normal after having been current; bravo
    // and Grid are checked at their starts.
    for (int x : {5, 9, 12, 15, 25, 32}) EXPECT_EQ(attr(x, 10), normal) << x;
    for (int x : {18, 22}) EXPECT_EQ(attr(x, 10), highlighted) << x;
    EXPECT_EQ(attr(23, 10), 0x07);  // the gap is not drawn
    // The cursor rests in the middle of the current name: Gamma starts at 18 and is 5 long, and
    // integer division gives 18 + 2 = 20.
    EXPECT_EQ(m.screen.cursor_x(), 18 + 5 / 2);
    EXPECT_EQ(m.screen.cursor_y(), 10);
    EXPECT_EQ(text(1, 1, 20), "QUELLOR 3.0 (081289)");  // the banner is repainted
}

// A letter moves the highlight and returns at once, without drawing the new entry's description.
// Right has shown Beta's text, and that is what remains under Gamma.
TEST_F(screen_test, horizontal_menu_choice_by_letter_keeps_the_old_description) {
    m.screen.push_keys({key::right, 'g'});
    EXPECT_EQ(horizontal_menu(5, names, descriptions, fg, bg, 5, 10), 2);
    EXPECT_EQ(text(5, 11, 12), "Second entry");
    EXPECT_EQ(attr(12, 10), normal);
    EXPECT_EQ(attr(18, 10), highlighted);
    EXPECT_EQ(m.screen.cursor_x(), 20);
}

TEST_F(screen_test, vertical_menu_keys) {
    // Two pairs share a first letter: cherry and Cherry differ in case, Date and Date palm do not.
    const std::string items[] = {"Apple", "Banana", "cherry", "Cherry", "Date", "Date palm"};
    const key_case cases[] = {
        {{key::enter}, 0},
        {{key::escape}, -1},
        {{key::up, key::enter}, 0},                              // no wrap at the top
        {{key::end, key::down, key::space, key::enter}, 5},      // nor at the bottom
        {{key::page_down, key::enter}, 2},                       // rows 3: + 2
        {{key::end, key::page_up, key::enter}, 3},
        {{key::down, key::f1}, 315},                             // handed back to the caller
        {{key::alt_s}, 287},
        {{'c'}, 3},                                              // lower-case entries never match
        {{'d'}, 4},
        {{'z', key::down, key::enter}, 1},
    };
    // A page is one row less than the window, so 3 rows move by 2: from 0 to 2, and from the last
    // entry 5 back to 3.
    for (const key_case& c : cases) {
        SCOPED_TRACE(testing::PrintToString(c.keys));
        m.screen.keys.assign(c.keys.begin(), c.keys.end());
        EXPECT_EQ(vertical_menu(6, items, 10, 5, fg, bg, 3), c.result);
    }
}

TEST_F(screen_test, vertical_menu_of_30_entries_in_18_rows) {
    std::vector<std::string> items;
    // Entry 7 is 14 characters long, which sets the padded width to columns 10..23; row() reads
    // the first 13 of them.
    for (int i = 0; i < 30; ++i) items.push_back("Item " + std::to_string(i) + (i == 7 ? " longest" : ""));
    auto row = [&](int y) { return text(10, y, 13); };
    // Each call starts a new menu at entry 0 on the same screen and leaves it as it looked when
    // the keys ran out.
    auto show = [&](std::initializer_list<int> keys) {
        m.screen.keys = keys;
        run_until_keys_exhausted([&] { vertical_menu(30, items.data(), 10, 4, fg, bg, 18); });
    };

    show({});
    EXPECT_EQ(row(4), "Item 0       ");  // padded to the longest entry while current
    EXPECT_EQ(attr(22, 4), highlighted);
    // 18 rows from row 4 end at row 21, so entries 0..17 show and row 22 stays blank.
    EXPECT_EQ(row(21), "Item 17      ");
    EXPECT_EQ(attr(17, 21), 0x07);  // drawn as it is, not padded
    EXPECT_EQ(ch(10, 22), ' ');

    // The window moves just far enough to hold the last entry: 30 - 18 = 12 is now on top.
    show({key::end});
    EXPECT_EQ(row(4), "Item 12      ");
    EXPECT_EQ(row(21), "Item 29      ");
    EXPECT_EQ(attr(10, 21), highlighted);
    EXPECT_EQ(attr(10, 20), normal);

    show({key::end, key::page_up});  // 12 is still visible: the window stays
    EXPECT_EQ(row(4), "Item 12      ");
    EXPECT_EQ(attr(10, 4), highlighted);
    EXPECT_EQ(row(21), "Item 29      ");
    EXPECT_EQ(attr(10, 21), normal);

    // A page is 17 entries here: 29 to 12, then 12 - 17 falls below 0 and stops at 0.
    show({key::end, key::page_up, key::page_up});  // to 0, back at the top
    EXPECT_EQ(row(4), "Item 0       ");
    EXPECT_EQ(attr(10, 4), highlighted);
    EXPECT_EQ(row(21), "Item 17      ");
    EXPECT_EQ(attr(17, 21), normal);  // redrawn padded after the scroll

    show({key::down, key::down, key::down});
    // The middle is taken from the entry's own 6 characters, not from the padded width, which
    // would give 17.
    EXPECT_EQ(m.screen.cursor_x(), 10 + 6 / 2);
    EXPECT_EQ(m.screen.cursor_y(), 7);
}

// Entry 15 lies below the 5 visible rows. The letter returns its index without scrolling, but the
// highlight on row 5 is still taken away, so no visible row is left highlighted.
TEST_F(screen_test, vertical_menu_letter_choice_off_screen_draws_nothing_new) {
    std::vector<std::string> items(20, "x");
    items[15] = "Zed";
    m.screen.push_keys({key::down, 'Z'});
    EXPECT_EQ(vertical_menu(20, items.data(), 10, 4, fg, bg, 5), 15);
    for (int y = 4; y <= 8; ++y) EXPECT_EQ(attr(10, y), normal) << y;
    EXPECT_EQ(ch(10, 9), ' ');
}

TEST_F(screen_test, deferred_screen_and_menu_appear_together_at_the_first_key_wait) {
    const std::string items[] = {"One", "Two"};
    for (bool horizontal : {true, false}) {
        SCOPED_TRACE(horizontal);
        // A new screen for each menu, so that presents counts the updates of this pass alone.
        platform::scoped_memory_backend fresh;
        screen().deferred_drawing = true;
        put_text("prepared screen", 7, 0, 20, 15);
        EXPECT_EQ(fresh.screen.text(20, 15, 15), repeated(' ', 15));
        // No keys are queued, so the first wait throws. By then the menu must have ended the
        // deferral and shown the prepared text and its own entries in a single update.
        EXPECT_THROW(horizontal ? horizontal_menu(2, items, items, fg, bg, 5, 10)
                                : vertical_menu(2, items, 5, 10, fg, bg, 5),
                     platform::keys_exhausted);
        EXPECT_FALSE(screen().deferred_drawing);
        EXPECT_EQ(fresh.screen.text(20, 15, 15), "prepared screen");
        EXPECT_EQ(fresh.screen.text(5, 10, 3), "One");
        EXPECT_EQ(fresh.screen.attr(5, 10), highlighted);
        EXPECT_EQ(fresh.screen.presents, 1);
    }
}

TEST_F(screen_test, menus_accept_c_string_arrays) {
    const char* const n[] = {"Yes", "No"};
    const char* const d[] = {"Save it", "Drop it"};
    // The small n is matched as N and picks No, the second name.
    m.screen.push_keys({'n'});
    EXPECT_EQ(horizontal_menu(2, n, d, fg, bg, 30, 12), 1);
    m.screen.push_keys({key::down, key::enter});
    EXPECT_EQ(vertical_menu(2, n, 30, 12, fg, bg, 2), 1);
}
