// Bar menus: a horizontal row of names with a description line, and a
// scrolling vertical column. Both are modal, keep no state between calls,
// and leave the screen as it is at the return (highlight included).
#include "ui/menu.h"

#include <algorithm>
#include <optional>
#include <vector>

#include "ui/screen.h"

namespace ui {

int to_upper_key(int key) { return key >= 'a' && key <= 'z' ? key - 32 : key; }

namespace {

int length_of(const std::string& s) { return static_cast<int>(s.size()); }

// The first entry, counted from 0, whose text begins with the character
// key; -1 when none does. Keys of 256 and more match no character.
int entry_by_letter(int count, const std::string entries[], int key) {
    for (int i = 0; i < count; ++i)
        if (!entries[i].empty() && static_cast<unsigned char>(entries[i][0]) == key) return i;
    return -1;
}

// An entry in the menu's colours, swapped where it is highlighted.
void put_entry(const std::string& text, bool highlighted, int fg, int bg, int x, int y) {
    if (highlighted)
        put_text(text, bg, fg, x, y);
    else
        put_text(text, fg, bg, x, y);
}

// The entry a movement key takes the horizontal menu to (round at both
// ends); nothing for any other key.
std::optional<int> horizontal_move(int k, int current, int count) {
    switch (k) {
    case key::space:
    case key::right: return (current + 1) % count;
    case key::left: return current == 0 ? count - 1 : current - 1;
    case key::home: return 0;
    case key::end: return count - 1;
    default: return std::nullopt;
    }
}

// The entry a movement key takes the vertical menu to (stopping at both
// ends; a page is rows - 1 entries, so one entry stays in sight); nothing
// for any other key.
std::optional<int> vertical_move(int k, int current, int count, int rows) {
    int target = current;
    switch (k) {
    case key::space:
    case key::down: target = current + 1; break;
    case key::up: target = current - 1; break;
    case key::page_up: target = current - (rows - 1); break;
    case key::page_down: target = current + (rows - 1); break;
    case key::home: target = 0; break;
    case key::end: target = count - 1; break;
    default: return std::nullopt;
    }
    return std::clamp(target, 0, count - 1);
}

// The first entry shown once the view has scrolled just far enough to show
// entry current.
int scrolled_top(int top, int current, int visible) {
    return std::clamp(top, current - visible + 1, current);
}

// "%-*s": left-aligned, padded with blanks to width.
std::string padded(const std::string& text, int width) {
    std::string s = text;
    s.resize(static_cast<size_t>(std::max(width, length_of(s))), ' ');
    return s;
}

}  // namespace

int horizontal_menu(int count, const std::string names[], const std::string descriptions[], int fg,
                    int bg, int x, int y) {
    if (count <= 0) return -1;
    // Entry i + 1 starts two columns after the end of entry i.
    std::vector<int> start(static_cast<size_t>(count));
    start[0] = x;
    for (int i = 0; i + 1 < count; ++i) start[i + 1] = start[i] + length_of(names[i]) + 2;
    auto draw_entry = [&](int i, bool highlighted) {
        put_entry(names[i], highlighted, fg, bg, start[i], y);
    };
    auto place_cursor = [&](int i) { set_cursor(start[i] + length_of(names[i]) / 2, y); };

    for (int i = 0; i < count; ++i) draw_entry(i, false);
    show_banner();
    int current = 0;
    for (;;) {
        const int old = current;
        draw_entry(current, true);
        put_text(descriptions[current], fg, bg, x, y + 1);
        // After the description, so that the BIOS path leaves the cursor on the entry too.
        place_cursor(current);
        if (screen().deferred_drawing) flush_screen();
        const int k = get_key(2);
        if (k == key::enter) return current;
        if (k == key::escape) return -1;
        if (const std::optional<int> moved = horizontal_move(k, current, count)) {
            current = *moved;
        } else if (const int chosen = entry_by_letter(count, names, to_upper_key(k)); chosen >= 0) {
            draw_entry(old, false);
            draw_entry(chosen, true);
            place_cursor(chosen);
            return chosen;
        }
        draw_entry(old, false);
    }
}

int horizontal_menu(int count, const char* const names[], const char* const descriptions[], int fg,
                    int bg, int x, int y) {
    if (count <= 0) return -1;
    std::vector<std::string> n(names, names + count), d(descriptions, descriptions + count);
    return horizontal_menu(count, n.data(), d.data(), fg, bg, x, y);
}

int vertical_menu(int count, const std::string items[], int x, int y, int fg, int bg, int rows) {
    if (count <= 0) return -1;
    rows = std::max(rows, 1);
    const int visible = std::min(count, rows);
    int top = 0;
    int width = 0;
    for (int i = 0; i < count; ++i) width = std::max(width, length_of(items[i]));

    auto row_of = [&](int i) { return y + i - top; };
    auto is_visible = [&](int i) { return i >= top && i < top + visible; };
    auto draw_entry = [&](int i, bool highlighted) {
        put_entry(padded(items[i], width), highlighted, fg, bg, x, row_of(i));
    };
    auto place_cursor = [&](int i) { set_cursor(x + length_of(items[i]) / 2, row_of(i)); };

    for (int i = 0; i < visible; ++i) put_text(items[i], fg, bg, x, y + i);
    show_banner();
    int current = 0;
    for (;;) {
        const int old = current;
        draw_entry(current, true);
        place_cursor(current);
        if (screen().deferred_drawing) flush_screen();
        const int k = get_key(2);
        if (k == key::enter) return current;
        if (k == key::escape) return -1;
        const std::optional<int> moved = vertical_move(k, current, count, rows);
        if (!moved) {
            // Function keys and the like are the caller's to handle.
            if (k >= key::extended) return k;
            const int chosen = entry_by_letter(count, items, to_upper_key(k));
            if (chosen >= 0) {
                draw_entry(old, false);
                if (is_visible(chosen)) {
                    draw_entry(chosen, true);
                    place_cursor(chosen);
                }
                return chosen;
            }
        }
        current = moved.value_or(current);
        const int new_top = scrolled_top(top, current, visible);
        if (new_top != top) {
            top = new_top;
            for (int i = top; i < top + visible; ++i) draw_entry(i, false);
        } else {
            draw_entry(old, false);
        }
    }
}

int vertical_menu(int count, const char* const items[], int x, int y, int fg, int bg, int rows) {
    if (count <= 0) return -1;
    std::vector<std::string> i(items, items + count);
    return vertical_menu(count, i.data(), x, y, fg, bg, rows);
}

}  // namespace ui
