// Bar menus: the horizontal menu (a row of short names with a description
// line under it) and the vertical menu (a scrolling column of entries).
// Both highlight the current entry by swapping its colours, take the first
// letter of an entry as an immediate choice, and return the chosen index or
// -1 for Esc. Neither draws a frame.
#pragma once

#include <string>

namespace ui {

inline constexpr int max_horizontal_entries = 10;
inline constexpr int max_vertical_entries = 100;

// a..z become A..Z; every other key is returned unchanged.
int to_upper_key(int key);

// Entries on row y from column x, two columns apart; the current entry's
// description on row y + 1 from column x. Descriptions of one menu should
// have one common length so each covers the one before. Extended keys other
// than the arrows, Home and End are ignored.
int horizontal_menu(int count, const std::string names[], const std::string descriptions[], int fg,
                    int bg, int x, int y);
int horizontal_menu(int count, const char* const names[], const char* const descriptions[], int fg,
                    int bg, int x, int y);

// Entries from row y down at column x, at most `rows` visible, scrolling.
// Returns the index, -1 for Esc, or the key code (256 or more) of an
// extended key the menu does not handle itself, such as F1.
int vertical_menu(int count, const std::string items[], int x, int y, int fg, int bg, int rows);
int vertical_menu(int count, const char* const items[], int x, int y, int fg, int bg, int rows);

}  // namespace ui
