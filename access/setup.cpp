// Setup: colours on a palette with a sample window, the initial units of
// the properties and equipment quantities, Normalize and Save.
#include "access/setup.h"

#include <string>
#include <vector>

#include "settings/program_settings.h"
#include "tables/properties.h"
#include "ui/menu.h"
#include "ui/message_box.h"

namespace zantherm {

// Runs the setup menu. run_setup starts from a copy of the current screen colours, and the colour
// palette changes that copy alone until Save hands it to save_settings. The unit chooser works
// differently: its item lists point straight at the program's initial units, so a choice is stored
// the moment it is made. Normalize resets both kinds of setting, after which the colour copy has
// to be taken again. Menus, palette and text are drawn in the current colours, while the sample
// window shows the edited ones.
const std::array<const char*, 16> colour_names{
    "  Black  ", "  Blue   ", "  Green  ", "  Cyan   ", "   Red   ", " Magenta ", "  Brown  ", " LtGray  ",
    "  Gray   ", " LtBlue  ", " LtGreen ", " LtCyan  ", "  LtRed  ", "LtMagenta", " Yellow  ", "  White  ",
};

namespace {

// The position in this array is the case number in run_setup's switch, so a reordered entry needs
// its case moved as well.
const char* const setup_names[5] = {"Colors", "Property Units", "Equipment Units", "Normalize", "Save"};
const char* const setup_descriptions[5] = {
    "Reset the screen colors (Foreground and Background)     ",
    "Choose the property units to be used on program startup ",
    "Choose the equipment units to be used on program startup",
    "Reset all screen colors and units to program normal     ",
    "Save the new configuration setup                        ",
};

// Must stay in the order of colour_member, because run_colors casts the menu's index straight to
// that type.
const char* const colour_entry_names[5] = {"Text", "Number", "Window Border", "Error", "Background"};
const char* const colour_entry_descriptions[5] = {
    "Change the color used to print all text on the screen   ",
    "Change the color used to print all numbers on the screen",
    "Change the color used to print all borders on the screen",
    "Change the color used to display error messages         ",
    "Change the background color used on the screen          ",
};

// Code page 437's solid block fills the whole cell, so a swatch shows its foreground colour and
// nothing of the background.
constexpr char full_block = static_cast<char>(219);

// Error and background are used as backgrounds, where only 0..7 exist.
int range_of(colour_member m) { return m == colour_member::error || m == colour_member::background ? 8 : 16; }

// Corrects by one range at most, so v must lie between -range and 2 * range - 1. The largest
// steps, 8 from the arrows and 15 from End, stay within that for both ranges.
int wrap(int v, int range) {
    if (v < 0) v += range;
    if (v >= range) v -= range;
    return v;
}

void put(const std::string& text, int x, int y) {
    ui::put_text(text, ui::screen().colors.text, ui::screen().colors.background, x, y);
}

// Colour k's marker: a frame around its swatch, style 3 to draw, 5 to erase.
void draw_marker(int k, ui::box_style style) {
    // Eight colours to a row, nine columns each. Colour 10 gives column 9 * 2 + 5 = 23 and row 15
    // + 5 = 20, so its frame runs to column 31 and row 23, around the swatch in rows 21 and 22 and
    // just above the name in row 24.
    int x = 9 * (k % 8) + 5, y = 15 + 5 * (k / 8);
    ui::draw_box(x, y, x + 8, y + 3, style, ui::screen().colors.border, ui::screen().colors.background);
}

void draw_palette() {
    const ui::color_set& c = ui::screen().colors;
    const std::string swatch(5, full_block);
    for (int k = 0; k < 8; ++k) {
        put(colour_names[k], 9 * k + 5, 19);
        put(colour_names[k + 8], 9 * k + 5, 24);
        for (int y : {16, 17}) ui::put_text(swatch, k, c.background, 9 * k + 7, y);
        for (int y : {21, 22}) ui::put_text(swatch, k + 8, c.background, 9 * k + 7, y);
    }
}

void draw_colors_screen(const ui::color_set& edited) {
    const ui::color_set& c = ui::screen().colors;
    ui::screen().deferred_drawing = true;
    ui::draw_main_frame();
    draw_palette();
    put("Press <Esc> to quit without making any changes.", 3, 6);
    put("Press <Enter> to quit and retain changes.", 3, 7);
    put("Press <Space Bar> or cursor keys to select colors.", 3, 8);
    put("Conflicting colors cannot be selected.", 3, 9);
    ui::draw_box(5, 10, 55, 13, ui::box_style::single_line, c.border, c.background);
    put("The screen colors will not be changed until the", 7, 11);
    put("    user saves the new configuration file.", 7, 12);
    // Shows the edited colours, so choices made earlier but not yet saved are seen again when the
    // screen is redrawn.
    draw_sample_window(edited);
    ui::status_ready();
}

// The palette for one member; Enter keeps the cursor's colour in edited.
void choose_colour(colour_member m, ui::color_set& edited) {
    // Cursor moves are tried out on this copy. Edited changes on Enter alone, so Esc drops the
    // trial without any undoing.
    ui::color_set working = edited;
    int v = member_value(working, m);
    int q = 0;
    for (;;) {
        draw_sample_window(working);
        // The old marker is erased before the new one is drawn. In the other order, a key that
        // leaves the colour unchanged would wipe the marker it had just drawn. On the first pass q
        // is 0 and there is no marker to erase yet.
        draw_marker(q, ui::box_style::blank);
        q = v;
        draw_marker(v, ui::box_style::single_line);
        int k = ui::get_key(2);
        if (k == platform::key::enter) {
            member_value(edited, m) = v;
            return;
        }
        if (k == platform::key::escape) return;
        v = palette_step(m, v, k, working);
        member_value(working, m) = v;
    }
}

void run_colors(ui::color_set& edited) {
    for (;;) {
        draw_colors_screen(edited);
        const ui::color_set& c = ui::screen().colors;
        int r = ui::horizontal_menu(5, colour_entry_names, colour_entry_descriptions, c.text, c.background, 3, 2);
        // Leaving the colour menu keeps what Enter has stored in edited; run_setup holds it for a
        // later Save.
        if (r < 0 || r > 4) return;
        choose_colour(static_cast<colour_member>(r), edited);
    }
}

// The labels and current units of one item list.
struct item_list {
    // Labels, categories and units are parallel: index i means the same item in all three.
    std::vector<std::string> labels;
    std::vector<int> categories;
    // Not owned: it points into the settings' initial units, so writing through it changes the
    // program's units directly.
    std::int16_t* units;
    const char* title;
    int label_column;
};

// The rows of a property or equipment table with the units they start in.
template <class Table>
item_list listed(const Table& table, std::int16_t* units, const char* title, int label_column) {
    item_list l;
    // Rows are taken in table order, which must also be the order of the units array, since
    // choose_units reads and writes units by the row's index.
    for (const auto& row : table) {
        l.labels.emplace_back(row.label);
        l.categories.push_back(row.unit_category);
    }
    l.units = units;
    l.title = title;
    l.label_column = label_column;
    return l;
}

item_list items_of(unit_items items) {
    if (items == unit_items::properties)
        return listed(tables::property_table, settings::initial_units().property.data(),
                      " Please select a Property ", 8);
    return listed(tables::equipment_table, settings::initial_units().equipment.data(),
                  " Please select a Equipment ", 3);
}

// Save could not write the file: an error box names it and the reason, and
// waits for a key; the old file is as it was.
void show_save_failure(const std::string& why) {
    ui::draw_error_box(8, 10, 72, 17);
    ui::error_text(std::string("Attempted to write file: ") + settings::config_file_name, 11, 12);
    // Cut to 60 characters so that the text, starting at column 11, ends by column 70, inside the
    // box whose right side is at column 72.
    ui::error_text(("The system's reason: " + why).substr(0, 60), 11, 13);
    ui::error_text("The setup was not saved; the file keeps its old settings.", 11, 15);
    ui::get_key(2);
}

}  // namespace

// Returns a reference, so the palette code reads and assigns a member through the same call.
// Background leaves the switch for the final return.
int& member_value(ui::color_set& colors, colour_member m) {
    switch (m) {
        case colour_member::text: return colors.text;
        case colour_member::number: return colors.number;
        case colour_member::border: return colors.border;
        case colour_member::error: return colors.error;
        case colour_member::background: break;
    }
    return colors.background;
}

// Works in three stages: move by the key, wrap into the range, then step off conflicting colours.
// With background 0, Right from text colour 7 gives 8, which conflicts because 8 % 8 is 0, and
// ends at 9.
int palette_step(colour_member m, int v, int key, const ui::color_set& working) {
    switch (key) {
        case platform::key::space:
        case platform::key::right: v += 1; break;
        case platform::key::left: v -= 1; break;
        case platform::key::up: v -= 8; break;
        case platform::key::down: v += 8; break;
        case platform::key::home: v = 0; break;
        case platform::key::end: v = 15; break;
        default: break;
    }
    // Shared key steps are fitted to the member here. For one with eight colours, End's 15 becomes
    // 7, and Up or Down returns to the same colour: 3 + 8 = 11, wrapped to 3.
    const int range = range_of(m);
    v = wrap(v, range);
    // Conflicts are passed in the direction of travel. Skipping upwards after Left would put the
    // cursor back where it came from, and after End it would run past the last colour to the
    // first.
    const int direction = key == platform::key::left || key == platform::key::end ? -1 : 1;
    if (m == colour_member::background) {
        // At most four values are taken, so a free one is always found.
        while (v == working.text % 8 || v == working.border % 8 || v == working.number % 8 || v == working.error)
            v = wrap(v + direction, range);
    } else if (v % 8 == working.background) {
        // One step is enough, since neighbouring colours differ modulo 8. It may leave the range:
        // with background 0, Left from 1 gives 0, then -1, which the final wrap turns into 15.
        v += direction;
    }
    return wrap(v, range);
}

void draw_sample_window(const ui::color_set& s) {
    const ui::color_set& c = ui::screen().colors;
    ui::fill_window(59, 6, 77, 14, s.background);
    ui::draw_box(59, 6, 77, 14, ui::box_style::double_separated, s.border, s.background);
    // The title uses the current colours, so it does not change with the sample.
    ui::put_text(" SAMPLE WINDOW ", c.text, c.background, 61, 7);
    ui::put_text("  TEXT  ", s.text, s.background, 64, 9);
    // The reversed rows show text and number colours as backgrounds, and the error row below them
    // does the same with the error colour.
    ui::put_text("  TEXT  ", s.background, s.text, 64, 10);
    ui::put_text(" NUMBER ", s.number, s.background, 64, 11);
    ui::put_text(" NUMBER ", s.background, s.number, 64, 12);
    ui::put_text(" ERROR  ", s.background, s.error, 64, 13);
}

void choose_units(unit_items items) {
    item_list l = items_of(items);
    const int count = static_cast<int>(l.labels.size());
    for (;;) {
        const ui::color_set& c = ui::screen().colors;
        // Items occupy rows 6 to count + 5, which puts the bottom border at count + 6. Both boxes
        // are redrawn on every pass, so a new choice appears under the current units.
        ui::draw_box(1, 5, 36, count + 6, ui::box_style::single_line, c.border, c.background);
        ui::draw_box(37, 5, 52, count + 6, ui::box_style::single_line, c.border, c.background);
        put(l.title, 5, 5);
        put(" Current Unit ", 38, 5);
        for (int i = 0; i < count; ++i) put(std::string(tables::unit_name(l.categories[i], l.units[i])), 40, 6 + i);
        int item = ui::vertical_menu(count, l.labels.data(), l.label_column, 6, c.text, c.background, 18);
        if (item == -1) return;
        if (item < 0 || item >= count) continue;  // an extended key chooses no item

        const tables::unit_category_info& category = tables::unit_table[l.categories[item]];
        // The chooser lists the first k names of the category, and the index picked is stored as
        // the unit number without translation.
        const int k = category.offered;
        ui::draw_box(53, 5, 80, k + 6, ui::box_style::single_line, c.border, c.background);
        put(" Please select a Unit ", 56, 5);
        std::vector<std::string> names;
        for (int u = 0; u < k; ++u) names.emplace_back(category.names[u]);
        int unit = ui::vertical_menu(k, names.data(), 61, 6, c.text, c.background, 18);
        // Any result outside the list, such as a cancelled menu, leaves the unit as it was.
        if (unit >= 0 && unit < k) l.units[item] = static_cast<std::int16_t>(unit);
        // The chooser's height depends on the category, so it is wiped before a shorter one can be
        // drawn over it. Wiping also cuts the main frame's top row and right side, which the next
        // line restores.
        ui::fill_window(53, 5, 80, k + 6, c.background);
        ui::draw_box(1, 5, 80, 25, ui::box_style::single_line, c.border, c.background);
    }
}

void run_setup() {
    // Lives across the whole loop, so colour edits survive visits to other entries; leaving Setup
    // without Save discards them.
    ui::color_set edited = ui::screen().colors;
    for (;;) {
        const ui::color_set& c = ui::screen().colors;
        ui::screen().deferred_drawing = true;
        ui::draw_main_frame();
        ui::status_ready();
        int r = ui::horizontal_menu(5, setup_names, setup_descriptions, c.text, c.background, 3, 2);
        switch (r) {
            case 0: run_colors(edited); break;
            case 1: choose_units(unit_items::properties); break;
            case 2: choose_units(unit_items::equipment); break;
            case 3:
                settings::normalize_settings();
                // Normalize has replaced the screen's colours. Without this copy, a following Save
                // would write the old edits over the normal colours.
                edited = ui::screen().colors;
                break;
            case 4: {
                std::string why;
                // The edited colours become current even when writing fails, so the next pass
                // redraws the menu in them.
                if (!settings::save_settings(edited, &why)) show_save_failure(why);
                break;
            }
            default: return;  // Esc
        }
    }
}

}  // namespace zantherm
