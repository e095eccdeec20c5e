// Screen memory: the 80x25 character cells of the text screen. The backend
// holds the one screen buffer of the display (platform.h); the screen layer
// draws into it, tests read it back, and the terminal backend shows it,
// sending only the cells whose change marks are set.
#pragma once

#include <algorithm>
#include <bitset>
#include <string>

namespace platform {

inline constexpr int screen_columns = 80;
inline constexpr int screen_rows = 25;

// One character cell of screen memory: a code page 437 byte and its
// attribute ((background AND 7) << 4) + foreground, bit 7 blink.
struct cell {
    unsigned char ch = ' ';
    unsigned char attr = 0x07;
    bool operator==(const cell&) const = default;
};

// Positions are 1-based, columns 1..80, rows 1..25. Nothing is ever stored
// outside them: a write is clipped to the screen (nothing wraps onto the
// next row), and a read outside it answers a blank cell.
class screen_buffer {
public:
    static bool on_screen(int x, int y) {
        return x >= 1 && x <= screen_columns && y >= 1 && y <= screen_rows;
    }

    cell at(int x, int y) const { return on_screen(x, y) ? cells_[y - 1][x - 1] : cell{}; }

    // count cells on row y from column x; those off the screen are dropped.
    void write(int x, int y, const cell* cells, int count) {
        if (y < 1 || y > screen_rows) return;
        const int first = std::max(1, x);
        const int last = static_cast<int>(
            std::min<long long>(screen_columns, static_cast<long long>(x) + count - 1));
        for (int cx = first; cx <= last; ++cx) {
            cell& c = cells_[y - 1][cx - 1];
            const cell& wanted = cells[cx - x];
            if (c == wanted) continue;
            c = wanted;
            changed_.set(index(cx, y));
        }
    }

    // The characters of columns x..x+length-1 of row y, code page 437
    // bytes, ending at the right edge.
    std::string text(int x, int y, int length) const {
        const int n = std::max(0, std::min(length, screen_columns - x + 1));
        std::string s(static_cast<size_t>(n), ' ');
        for (int i = 0; i < n; ++i) s[static_cast<size_t>(i)] = static_cast<char>(at(x + i, y).ch);
        return s;
    }

    // A cell stays marked from the write that changed its value until
    // clear_changes, so that a display that was shown the screen at the
    // last clear needs only the marked cells to be up to date. A cell
    // changed and changed back stays marked: drawing it again is harmless
    // (curses sends only what differs from what the terminal shows).
    bool changed(int x, int y) const { return on_screen(x, y) && changed_.test(index(x, y)); }
    bool any_changed() const { return changed_.any(); }
    void clear_changes() { changed_.reset(); }

private:
    static size_t index(int x, int y) {
        return static_cast<size_t>((y - 1) * screen_columns + (x - 1));
    }

    cell cells_[screen_rows][screen_columns];
    std::bitset<screen_rows * screen_columns> changed_;
};

}  // namespace platform
