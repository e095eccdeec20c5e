// The calculator's one road into the engine.
#include "calculator/calculate.h"

#include <array>

#include "calculator/dataset.h"
#include "calculator/main_screen.h"
#include "engine/error.h"
#include "engine/steam.h"
#include "tables/properties.h"
#include "tables/units.h"
#include "ui/message_box.h"
#include "ui/screen.h"

void calculate_quellor_properties(std::int16_t set_index) {
    using engine::calc_error;
    if (set_index < 0 || set_index >= property_set_slots || !the_dataset.property_sets[set_index]) return;
    property_set& set = *the_dataset.property_sets[set_index];
    calc_error.routine = "calculate_quellor_properties";

    // While the engine runs every unit is 0, so a repaint by the halt report
    // shows engine units with their matching names.
    std::array<std::int16_t, properties_in_set> chosen_units = set.units;
    for (int p = 0; p < properties_in_set; ++p) {
        set.values[p] = convert_unit(property_table[p].unit_category, set.values[p], chosen_units[p], 0);
        set.units[p] = 0;
    }

    auto& v = set.values;
    engine::Steam(v[0], v[1], v[2], v[3], v[4], v[5], v[6], v[7], v[8], v[9], v[10], v[11], 1);

    if (calc_error.flag != 0) {
        ui::report_program_halt(calc_error.routine ? calc_error.routine : "", calc_error.line1 ? calc_error.line1 : "",
                                calc_error.line2 ? calc_error.line2 : "", calc_error.line3 ? calc_error.line3 : "",
                                calc_error.message_number);
        engine::clear_calc_error_after_report();
    }

    for (int p = 0; p < properties_in_set; ++p) {
        set.values[p] = convert_unit(property_table[p].unit_category, set.values[p], 0, chosen_units[p]);
        set.units[p] = chosen_units[p];
    }
}

void calculate_command() {
    ui::status_busy();
    take_restore_copy();
    calculate_quellor_properties(0);
    the_dataset.just_calculated = true;
    draw_property_values();
    ui::status_ready();
}
