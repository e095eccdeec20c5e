// The main screen: table frame, labels, values with their units and limits,
// the key line; typing a number into a row; the Alt-T status panel.
#include "calculator/main_screen.h"

#include <cstdio>
#include <string>

#include "calculator/calculator_state.h"
#include "calculator/commands.h"
#include "calculator/dataset.h"
#include "calculator/number_entry.h"
#include "calculator/number_format.h"
#include "calculator/quellor.h"
#include "platform/platform.h"
#include "tables/properties.h"
#include "tables/units.h"
#include "ui/screen.h"

namespace quellor {

namespace {

constexpr int label_column = 5;
constexpr int equals_column = 29;
constexpr const char* table_header =
    "       PROPERTY                                      MINIMUM    MAXIMUM";
// A property's limit in its current unit: the tables hold them in unit 0.
double limit_in_unit(int property, double limit_in_unit0, const property_set& set) {
    const int category = tables::property_table[property].unit_category;
    // Worked out again on each call from the row's current unit, so the limits shown and the
    // limits used for typing follow a change of unit together.
    return tables::convert_unit(category, limit_in_unit0, 0, set.units[property]);
}

}  // namespace

int table_screen_row(int table_row) {
    if (table_row < 6) return 6 + table_row;
    if (table_row < 10) return 13 + (table_row - 6);
    return 18;
}

void draw_main_screen() {
    using namespace ui;
    const color_set& c = screen().colors;
    // Set before the first fill and paired with flush_screen() at the end; a return between the
    // two would skip that flush.
    screen().deferred_drawing = true;
    fill_window(1, 1, 80, 25, c.background);
    show_banner();
    status_ready();
    draw_box(3, 3, 78, 22, box_style::double_line, c.border, c.background);
    put_text(table_header, c.text, c.background, label_column, 4);
    for (int r = 0; r < table_rows; ++r) {
        put_text(tables::property_table[r].label, c.text, c.background, label_column, table_screen_row(r));
        put_text("=", c.text, c.background, equals_column, table_screen_row(r));
    }
    // The command words are reversed, so they stand out from their key names.
    put_text(calculator_key_line(), c.text, c.background, 1, 25);
    // Has to follow the full key line, because each word is written over it at its own column.
    for (const key_line_word& k : calculator_key_line_words()) put_text(k.word, c.background, c.text, k.column, 25);
    draw_property_values();
    // draw_property_values() shows every row normal, so the current row is drawn a second time to
    // get its highlight back.
    show_property_value(calculator().current_row, show_highlighted);
    flush_screen();
}

void draw_property_values() {
    const ui::color_set& c = ui::screen().colors;
    const property_set& set = working_properties();
    for (int r = 0; r < table_rows; ++r) {
        const int row = table_screen_row(r);
        const int category = tables::property_table[r].unit_category;
        show_number(set.values[r], value_column, row, value_width, show_normal);
        ui::put_text(tables::unit_name(category, set.units[r]), c.text, c.background, unit_column, row);
        // Rows 6..10 take no typed numbers, so they get no limits.
        if (r < input_rows) {
            show_number(limit_in_unit(r, tables::property_table[r].minimum, set), minimum_column, row, limit_width,
                        show_normal);
            show_number(limit_in_unit(r, tables::property_table[r].maximum, set), maximum_column, row, limit_width,
                        show_normal);
        }
    }
}

void show_property_value(int table_row, show_mode mode) {
    // The row indexes the values directly, so one outside 0..10 is dropped before it can read past
    // them.
    if (table_row < 0 || table_row >= table_rows) return;
    show_number(working_properties().values[table_row], value_column, table_screen_row(table_row), value_width,
                mode);
}

// Called from main_loop() with the first typed character still in last_key. On rows 6..10 nothing
// is stored, and that same character goes on to dispatch_command().
void enter_property_value() {
    // The results on screen are about to go stale: keep them for F6.
    if (calculator().dataset.just_calculated) take_restore_copy();
    const int row = calculator().current_row;
    if (row < input_rows) {
        property_set& set = working_properties();
        // The number is typed in the row's current unit, so both limits are converted to it before
        // they are compared.
        const double maximum = limit_in_unit(row, tables::property_table[row].maximum, set);
        const double minimum = limit_in_unit(row, tables::property_table[row].minimum, set);
        set.values[row] = enter_number(maximum, minimum, value_width, value_column, table_screen_row(row),
                                       show_highlighted);
        mark_typed(set, row);
    }
    // Acts on whatever key last_key holds by now, then redraws the row, so the stored value
    // appears even if no command matches.
    dispatch_command();
}

// The panel keeps no copy of what it covers, so the whole main screen is redrawn when it closes.
// Text and background colours are swapped throughout, except in the comment field.
void show_status() {
    using namespace ui;
    const color_set& c = screen().colors;
    fill_window(6, 9, 75, 20, c.text);
    draw_box(5, 8, 76, 21, box_style::press_any_key, c.background, c.text);
    put_text(" Status ", c.background, c.text, 12, 8);

    char line[128];
    // Captures the shared buffer by reference: each text must be put on screen before the next
    // snprintf overwrites it.
    auto panel_line = [&](int row) { put_text(line, c.background, c.text, 7, row); };
    // The total is a fixed 1, matching the single property set and single equipment set that
    // start_quellor() allocates.
    std::snprintf(line, sizeof line, "Properties used:                            %8d out of %8d",
                  calculator().dataset.properties_used, 1);
    panel_line(10);
    std::snprintf(line, sizeof line, "Equipments used:                            %8d out of %8d",
                  calculator().dataset.equipments_used, 1);
    panel_line(11);
    // The memory really available to the process; it may pass 32 bits, and
    // the 15-character field holds it.
    const unsigned long long free_bytes = platform::current().figures().free_memory_bytes;
    std::snprintf(line, sizeof line, "Memory available to the program:               %15llu Bytes", free_bytes);
    panel_line(12);
    std::snprintf(line, sizeof line, "%s",
                  calculator().dataset.dataset_changed ? "The dataset has been changed since the last SAVE."
                                                        : "The dataset has not been changed since the last SAVE.");
    panel_line(14);
    // Every processor the suite runs on has floating point in hardware.
    std::snprintf(line, sizeof line, "%s", "80x87 Mathematical CoProcessor                             Installed");
    panel_line(16);
    std::snprintf(line, sizeof line, "%s",
                  screen().direct_video ? "Method of writing to the screen                               Direct"
                               : "Method of writing to the screen                                 Bios");
    panel_line(17);
    std::snprintf(line, sizeof line, "%s", "Comment");
    panel_line(19);
    // Pads or cuts the comment to exactly 60 characters, so the field fills columns 15..74, inside
    // the frame at column 76. An empty comment still shows as a blank bar.
    std::snprintf(line, sizeof line, "%-60.60s", calculator().dataset.comment.c_str());
    put_text(line, c.text, c.background, 15, 19);

    // The key only closes the panel; it is not stored in last_key, so it starts no command.
    get_key(1);
    draw_main_screen();
}

}  // namespace quellor
