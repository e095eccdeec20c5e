// Bar menus (first cut: answers Esc until the key loops are in).
#include "ui/menu.h"

#include <vector>

#include "ui/screen.h"

namespace ui {

int to_upper_key(int key) { return key >= 'a' && key <= 'z' ? key - 32 : key; }

int horizontal_menu(int, const std::string[], const std::string[], int, int, int, int) { return -1; }

int horizontal_menu(int count, const char* const names[], const char* const descriptions[], int fg,
                    int bg, int x, int y) {
    std::vector<std::string> n(names, names + count), d(descriptions, descriptions + count);
    return horizontal_menu(count, n.data(), d.data(), fg, bg, x, y);
}

int vertical_menu(int, const std::string[], int, int, int, int, int) { return -1; }

int vertical_menu(int count, const char* const items[], int x, int y, int fg, int bg, int rows) {
    std::vector<std::string> i(items, items + count);
    return vertical_menu(count, i.data(), x, y, fg, bg, rows);
}

}  // namespace ui
