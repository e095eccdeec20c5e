#include <gtest/gtest.h>

#include <climits>
#include <string>
#include <vector>

#include "platform/memory_backend.h"

namespace {

using platform::cell;
using platform::screen_columns;
using platform::screen_rows;

std::vector<cell> run_of(const std::string& s, unsigned char attr = 0x1E) {
    std::vector<cell> r;
    for (unsigned char c : s) r.push_back(cell{c, attr});
    return r;
}

// The whole screen as rows of text, blank but for text placed at (x, y),
// which must lie on the screen.
std::vector<std::string> blank_screen_with(int x, int y, const std::string& text) {
    std::vector<std::string> rows(screen_rows, std::string(screen_columns, ' '));
    if (!text.empty())
        rows[static_cast<size_t>(y - 1)].replace(static_cast<size_t>(x - 1), text.size(), text);
    return rows;
}

}  // namespace

TEST(MemoryBackend, RowRunsAreClippedToTheScreen) {
    platform::scoped_memory_backend m;
    platform::cell run[4] = {{'a', 7}, {'b', 7}, {'c', 7}, {'d', 7}};
    m.screen.write_cells(78, 2, run, 4);
    EXPECT_EQ(m.screen.text(78, 2, 3), "abc");
    m.screen.write_cells(1, 26, run, 4);  // below the screen: dropped
    EXPECT_THROW(m.screen.read_key(), platform::keys_exhausted);
}

// Each write on a fresh screen, then the whole screen compared: what lies
// off an edge is dropped, nothing wraps onto a neighbouring row, and no
// cell elsewhere changes.
TEST(MemoryBackend, WritesOffEveryEdgeAreClippedNotWrapped) {
    const std::string long_text = "<" + std::string(84, '=') + ">";  // 86 cells
    struct case_ {
        int x, y;
        std::string text;
        int shown_x;  // where the part that stays begins
        std::string shown;
    } cases[] = {
        {78, 2, "abcd", 78, "abc"},  // across the right edge
        {-1, 5, "abcd", 1, "cd"},    // across the left edge
        {0, 5, "ab", 1, "b"},
        {-3, 7, long_text, 1, long_text.substr(4, 80)},  // across both edges
        {80, 25, "xy", 80, "x"},                         // the last cell
        {1, 1, "", 1, ""},
        {-5, 5, "ab", 1, ""},  // wholly left of the screen
        {81, 5, "ab", 1, ""},  // wholly right of it
        {1, 0, "ab", 1, ""},   // above
        {1, 26, "ab", 1, ""},  // below
        {1, -100, "ab", 1, ""},
        {INT_MAX - 1, 3, "abcd", 1, ""},  // no overflow past the right edge
        {INT_MIN, 3, "abcd", 1, ""},
    };
    for (const case_& c : cases) {
        platform::scoped_memory_backend m;
        const std::vector<cell> run = run_of(c.text);
        m.screen.write_cells(c.x, c.y, run.data(), static_cast<int>(run.size()));
        EXPECT_EQ(m.screen.rows(), blank_screen_with(c.shown_x, c.y, c.shown)) << c.x << "," << c.y;
        if (!c.shown.empty()) {
            EXPECT_EQ(m.screen.attr(c.shown_x, c.y), 0x1E) << c.x << "," << c.y;
            EXPECT_EQ(m.screen.attr(c.shown_x + static_cast<int>(c.shown.size()) - 1, c.y), 0x1E);
        }
    }
}

// The BIOS path: a character repeated from the cursor along its row stops
// at the right edge, and a cursor off the screen writes nothing.
TEST(MemoryBackend, RepeatedWritesAtTheCursorAreClipped) {
    struct case_ {
        int cursor_x, cursor_y, count;
        int shown_x;
        std::string shown;
    } cases[] = {
        {79, 3, 5, 79, "ZZ"}, {1, 25, 100, 1, std::string(80, 'Z')},
        {0, 4, 3, 1, "ZZ"},   {5, 0, 3, 1, ""},
        {5, 26, 3, 1, ""},    {81, 1, 3, 1, ""},
        {5, 5, 0, 1, ""},     {5, 5, -4, 1, ""},
    };
    for (const case_& c : cases) {
        platform::scoped_memory_backend m;
        m.screen.set_cursor(c.cursor_x, c.cursor_y);
        m.screen.write_at_cursor('Z', 0x4F, c.count);
        const int y = c.shown.empty() ? 1 : c.cursor_y;
        EXPECT_EQ(m.screen.rows(), blank_screen_with(c.shown_x, y, c.shown))
            << c.cursor_x << "," << c.cursor_y << " x" << c.count;
        int cx = 0, cy = 0;
        m.screen.get_cursor(cx, cy);
        EXPECT_EQ(cx, c.cursor_x);  // the cursor itself does not move
        EXPECT_EQ(cy, c.cursor_y);
    }
}

// Reads off the screen answer a blank cell, not a neighbour's; text read
// back ends at the right edge.
TEST(MemoryBackend, ReadsOffTheScreenAnswerABlankCell) {
    platform::scoped_memory_backend m;
    const std::vector<cell> full = run_of(std::string(screen_columns, 'X'), 0x1F);
    for (int y = 1; y <= screen_rows; ++y) m.screen.write_cells(1, y, full.data(), screen_columns);
    for (auto [x, y] :
         {std::pair{0, 1}, {81, 1}, {1, 0}, {1, 26}, {0, 0}, {81, 26}, {INT_MIN, INT_MAX}}) {
        EXPECT_EQ(m.screen.read_cell(x, y), cell{}) << x << "," << y;
        EXPECT_EQ(m.screen.screen_memory().at(x, y), cell{}) << x << "," << y;
    }
    EXPECT_EQ(m.screen.read_cell(80, 25), (cell{'X', 0x1F}));
    EXPECT_EQ(m.screen.text(79, 1, 5), "XX");
    EXPECT_EQ(m.screen.text(81, 1, 5), "");
}

// What a display needs to catch up: the cells whose value a write changed
// since the marks were cleared, none off the screen or beside a clipped run.
TEST(ScreenBuffer, MarksTheCellsAWriteChanged) {
    platform::screen_buffer b;
    EXPECT_FALSE(b.any_changed());
    const std::vector<cell> blank(3);
    b.write(10, 4, blank.data(), 3);  // the same cells again: nothing changed
    EXPECT_FALSE(b.any_changed());

    const std::vector<cell> abc = run_of("abc");
    b.write(79, 25, abc.data(), 3);
    b.write(-1, 1, abc.data(), 3);
    int marked = 0;
    for (int y = 1; y <= screen_rows; ++y)
        for (int x = 1; x <= screen_columns; ++x) marked += b.changed(x, y) ? 1 : 0;
    EXPECT_EQ(marked, 3);
    EXPECT_TRUE(b.changed(79, 25) && b.changed(80, 25) && b.changed(1, 1));
    EXPECT_FALSE(b.changed(81, 25) || b.changed(1, 26) || b.changed(0, 1));

    b.clear_changes();
    EXPECT_FALSE(b.any_changed());
    EXPECT_EQ(b.at(80, 25), (cell{'b', 0x1E}));  // the cells stay, only the marks go
    b.write(80, 25, abc.data(), 1);              // a new character on the same cell
    EXPECT_TRUE(b.changed(80, 25));
}
