// Configuration file values to and from the programs' colours and unit tables.
#include "settings/program_settings.h"

#include "tables/properties.h"
#include "tables/units.h"

namespace settings {

// Carries settings between the configuration file's values and the live state: the screen's
// colours and one static table of initial units. Loading and resetting both end in apply_units,
// while saving gathers that table and the caller's colours into a config_values to write. Values
// are copied index by index, so both sides must keep the order of the property and equipment
// tables.
unit_choices& initial_units() {
    static unit_choices units;
    return units;
}

unit_list_lengths configured_unit_lengths() {
    unit_list_lengths lengths;
    // These counts are exclusive bounds: with 3 named units, indices 0 to 2 pass and a 3 makes
    // read_config_file return defaults for everything.
    for (int i = 0; i < tables::property_count; ++i) lengths.property[i] = tables::unit_table[tables::property_table[i].unit_category].named;
    for (int i = 0; i < tables::equipment_count; ++i)
        lengths.equipment[i] = tables::unit_table[tables::equipment_table[i].unit_category].named;
    return lengths;
}

namespace {
// Does no range check itself; callers pass values read_config has checked, or the defaults.
void apply_units(const config_values& v) {
    unit_choices& units = initial_units();
    for (int i = 0; i < tables::property_count; ++i) units.property[i] = static_cast<std::int16_t>(v.property_units[i]);
    for (int i = 0; i < tables::equipment_count; ++i) units.equipment[i] = static_cast<std::int16_t>(v.equipment_units[i]);
}
}  // namespace

void load_configuration() { apply_units(read_config(configured_unit_lengths())); }

config_values current_settings(const ui::color_set& colors) {
    config_values v;
    set_config_colors(v, colors);
    const unit_choices& units = initial_units();
    for (int i = 0; i < tables::property_count; ++i) v.property_units[i] = units.property[i];
    for (int i = 0; i < tables::equipment_count; ++i) v.equipment_units[i] = units.equipment[i];
    return v;
}

void normalize_settings() {
    config_values v;
    set_config_defaults(v);
    ui::screen().colors = config_colors(v);
    apply_units(v);
}

bool save_settings(const ui::color_set& colors, std::string* why) {
    ui::status_busy();
    // The result is held so that a failed write still reaches the repaint and status_ready.
    bool written = write_config(current_settings(colors), why);
    ui::screen().colors = colors;
    ui::fill_window(1, 1, 80, 25, colors.background);
    ui::status_ready();
    return written;
}

}  // namespace settings
