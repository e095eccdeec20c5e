/*
 * Turns a table row into its screen row: 5 gives 11, 6 gives 13 and 10 gives 18.
 */
#include "calculator/main_screen.h"

int table_screen_row(int table_row) {
    if (table_row < 6) return 6 + table_row;
    if (table_row < 10) return 13 + (table_row - 6);
    return 18;
}

void draw_main_screen() {}
void draw_property_values() {}
void show_property_value(int, int) {}
void enter_property_value() {}
void show_status() {}
