// The Alt-P properties panel, drawn like the status panel: the state of set 0
// taken into engine units, its derived properties and saturation values from
// the engine, shown in the units nearest to the set's own.
#include "calculator/properties_panel.h"

#include <string>

#include "calculator/calculator_state.h"
#include "calculator/dataset.h"
#include "calculator/main_screen.h"
#include "calculator/number_format.h"
#include "ifc67/ifc67.h"
#include "tables/derived_properties.h"
#include "tables/properties.h"
#include "tables/units.h"
#include "ui/screen.h"

namespace quellor {

namespace {

// The border takes rows 3 and 21, which leaves rows 4 to 20 for text. The saturation header on row
// 17 and its three lines on 18 to 20 fill the space to the bottom, so another line there would
// need a taller panel.
constexpr int panel_left = 5, panel_top = 3, panel_right = 76, panel_bottom = 21;
constexpr int title_column = 12;
constexpr int text_column = 7;
constexpr int state_row = 5;
constexpr int first_derived_row = 7;
// A value of number_width 12 starting at 36 ends at 47, which leaves one blank before the unit at
// 49.
constexpr int equals_column = 34, derived_value_column = 36, derived_unit_column = 49;
constexpr int saturation_header_row = 17;
constexpr int saturation_unit_column = 25;  // one blank after "Specific Enthalpy"
// With 12 characters each, the columns cover 35 to 46, 48 to 59 and 61 to 72, so one blank
// separates neighbours.
constexpr int saturation_value_columns[3] = {35, 48, 61};  // f, fg, g
constexpr int number_width = 12;

// What the state in set 0 is, as F2 left it.
enum class state_kind { not_calculated, liquid, steam, saturated_liquid, saturated_vapour, wet };

// The kind starts as not_calculated, so a state that fails a check on the way can be returned as
// it is.
struct state_in_engine_units {
    double t_F = 0, p_psia = 0, x_percent = 0;
    state_kind kind = state_kind::not_calculated;
};

// Unit 0 of each category is the one the engine works in: values are converted to 0 here and from
// 0 in draw_saturation.
double in_engine_unit(const property_set& set, int property) {
    return tables::convert_unit(tables::property_table[property].unit_category, set.values[property], set.units[property], 0);
}

// Converts temperature, pressure and quality first, then decides the kind from quality, superheat
// and subcooling. When the set is not freshly calculated the three numbers are still filled in,
// but only the kind tells whether they may be used.
state_in_engine_units calculated_state(const property_set& set) {
    state_in_engine_units s;
    s.t_F = in_engine_unit(set, tables::prop_temperature);
    s.p_psia = in_engine_unit(set, tables::prop_pressure);
    s.x_percent = in_engine_unit(set, tables::prop_quality);
    // Only a state F2 completed, not typed over since (typing takes a restore
    // copy, which clears the mark).
    if (!calculator().dataset.just_calculated || !(s.t_F > 0) || !(s.p_psia > 0)) return s;
    // Steam leaves superheat and subcooling 0 only on the saturation line.
    const bool on_the_line = set.values[tables::prop_degrees_of_superheat] == 0 &&
                             set.values[tables::prop_degrees_of_subcooling] == 0 &&
                             s.t_F <= ifc67::critical_temperature_F;
    // Quality 40 is wet steam. Exactly 0 or 100 needs the saturation test as well: quality 0 with
    // superheat and subcooling both 0 is saturated liquid, but with a subcooling of 30 it is plain
    // liquid. Above the critical temperature the state is never on the line, so quality 100 gives
    // steam there. A quality outside 0 to 100 matches no branch and stays not_calculated.
    if (s.x_percent > 0 && s.x_percent < 100)
        s.kind = state_kind::wet;
    else if (s.x_percent == 0)
        s.kind = on_the_line ? state_kind::saturated_liquid : state_kind::liquid;
    else if (s.x_percent == 100)
        s.kind = on_the_line ? state_kind::saturated_vapour : state_kind::steam;
    return s;
}

const char* state_text(state_kind kind) {
    switch (kind) {
    case state_kind::liquid: return "Liquid, one phase";
    case state_kind::steam: return "Steam, one phase";
    case state_kind::saturated_liquid: return "Saturated liquid";
    case state_kind::saturated_vapour: return "Saturated vapour";
    case state_kind::wet: return "Wet steam: heat capacities and the rest belong to one phase only.";
    default: return "No calculated state: F2 calculates the table first.";
    }
}

// Text in the background colour on the text colour, matching the fill that show_properties lays
// down first.
void panel_text(const std::string& text, int column, int row) {
    const ui::color_set& c = ui::screen().colors;
    ui::put_text(text, c.background, c.text, column, row);
}

// Returns the value in the engine's own unit; draw_derived applies the factor for the unit shown.
// A new quantity needs a case here, or it is displayed as 0.
double value_of(const ifc67::derived_properties& d, tables::derived_quantity q) {
    switch (q) {
    case tables::derived_quantity::density: return d.density_lbm_per_cuft;
    case tables::derived_quantity::internal_energy: return d.internal_energy_btu_per_lbm;
    case tables::derived_quantity::isobaric_heat_capacity: return d.cp_btu_per_lbm_R;
    case tables::derived_quantity::isochoric_heat_capacity: return d.cv_btu_per_lbm_R;
    case tables::derived_quantity::speed_of_sound: return d.speed_of_sound_ft_per_s;
    case tables::derived_quantity::isentropic_exponent: return d.isentropic_exponent;
    case tables::derived_quantity::isothermal_compressibility: return d.isothermal_compressibility_per_psi;
    case tables::derived_quantity::volume_expansivity: return d.volume_expansivity_per_R;
    case tables::derived_quantity::joule_thomson_coefficient: return d.joule_thomson_F_per_psi;
    }
    return 0;
}

void draw_derived(const ifc67::derived_properties& d, const property_set& set) {
    // The index serves both as the enum value and as the position in derived_quantity_table, so
    // the two must stay in the same order.
    for (int i = 0; i < tables::derived_quantity_count; ++i) {
        const auto q = static_cast<tables::derived_quantity>(i);
        // Name and factor come together from the units of the set, so the number and the unit
        // printed beside it belong to each other.
        const tables::derived_unit unit = tables::derived_quantity_unit(q, set.units);
        const int row = first_derived_row + i;
        panel_text(std::string(tables::derived_quantity_table[i].label), text_column, row);
        panel_text("=", equals_column, row);
        panel_text(format_number(value_of(d, q) * unit.factor, number_width), derived_value_column, row);
        panel_text(unit.name, derived_unit_column, row);
    }
}

// Draws a grid of three properties by three columns, with the evaporation values taken from the
// engine's result and not subtracted here.
void draw_saturation(const ifc67::saturation& r, const property_set& set) {
    const char* const headers[3] = {"Liquid (f)", "Evap. (fg)", "Vapour (g)"};
    for (int k = 0; k < 3; ++k) {
        const std::string header = headers[k];
        // Ends each header above the last digit of its numbers: "Liquid (f)" has 10 characters and
        // starts at 35 + 12 - 10 = 37, ending at 46.
        panel_text(header, saturation_value_columns[k] + number_width - static_cast<int>(header.size()),
                   saturation_header_row);
    }
    struct row {
        int property;
        const char* label;
        double f, fg, g;
    };
    const row rows[] = {
        {tables::prop_specific_volume, "Specific Volume", r.liquid.volume_cuft_per_lbm, r.evaporation_volume_cuft_per_lbm,
         r.vapour.volume_cuft_per_lbm},
        {tables::prop_specific_enthalpy, "Specific Enthalpy", r.liquid.enthalpy_btu_per_lbm,
         r.evaporation_enthalpy_btu_per_lbm, r.vapour.enthalpy_btu_per_lbm},
        {tables::prop_specific_entropy, "Specific Entropy", r.liquid.entropy_btu_per_lbm_R,
         r.evaporation_entropy_btu_per_lbm_R, r.vapour.entropy_btu_per_lbm_R},
    };
    for (int i = 0; i < 3; ++i) {
        const row& w = rows[i];
        const int screen_row = saturation_header_row + 1 + i;
        const int category = tables::property_table[w.property].unit_category;
        // One unit serves the whole line, the one the set uses for this property. The fg value is
        // a difference and goes through the same conversion as f and g, which holds as long as
        // these units differ by a factor alone.
        const int unit = set.units[w.property];
        panel_text(w.label, text_column, screen_row);
        panel_text(std::string(tables::unit_name(category, unit)), saturation_unit_column, screen_row);
        const double values[3] = {w.f, w.fg, w.g};
        for (int k = 0; k < 3; ++k)
            panel_text(format_number(tables::convert_unit(category, values[k], 0, unit), number_width),
                       saturation_value_columns[k], screen_row);
    }
}

// The engine's message where it has no value for the state.
void draw_engine_failure(const ifc67::solve_error& error) {
    panel_text("The engine has no value for this state:", text_column, first_derived_row);
    // Cut to 66 characters, so a long message ends at column 72, inside the border at 76.
    panel_text(error.message.substr(0, 66), text_column, first_derived_row + 1);
}

}  // namespace

// Draws the frame over the current screen, classifies the working set, and lets the kind choose
// what the engine is asked for. One-phase states get the derived properties, wet steam gets the
// saturation table, and saturated liquid or vapour gets both. The set is only read, and every
// path, engine failures included, ends at the wait for a key.
void show_properties() {
    using namespace ui;
    const color_set& c = screen().colors;
    // Fills the inside only, one cell in from each edge, since draw_box supplies the border.
    fill_window(panel_left + 1, panel_top + 1, panel_right - 1, panel_bottom - 1, c.text);
    draw_box(panel_left, panel_top, panel_right, panel_bottom, box_style::press_any_key, c.background, c.text);
    put_text(" Properties ", c.background, c.text, title_column, panel_top);

    const property_set& set = working_properties();
    const state_in_engine_units s = calculated_state(set);
    panel_text(state_text(s.kind), text_column, state_row);
    switch (s.kind) {
    case state_kind::liquid:
    case state_kind::steam: {
        ifc67::state state;
        state.temperature_F = s.t_F;
        state.pressure_psia = s.p_psia;
        state.quality_pct = s.x_percent;
        // The result counts only if it is ok and also holds properties; they are dereferenced
        // below, so both tests are needed.
        const ifc67::derived_result d = ifc67::derived_properties_of(state);
        if (d.ok() && d.properties)
            draw_derived(*d.properties, set);
        else
            draw_engine_failure(d.error);
        break;
    }
    case state_kind::saturated_liquid:
    case state_kind::saturated_vapour:
    case state_kind::wet: {
        // Looked up by temperature alone; the pressure and quality of the set are not passed on.
        // For wet steam the table therefore shows the two end states and their difference, not the
        // mixture itself.
        const ifc67::saturation_result r = ifc67::saturation_at_temperature(s.t_F);
        if (!r.ok()) {
            draw_engine_failure(r.error);
            // Leaves only the switch, so the message stays up until a key is pressed.
            break;
        }
        // Wet steam has no single set of derived properties, so their rows stay blank and the text
        // on the state row explains why.
        if (s.kind != state_kind::wet) {
            // Picks the phase the state is in. Its derived values may be absent even when the
            // lookup succeeded; then a message takes their place and the saturation table is still
            // drawn.
            const auto& derived =
                s.kind == state_kind::saturated_liquid ? r.values.liquid.derived : r.values.vapour.derived;
            if (derived)
                draw_derived(*derived, set);
            else
                panel_text("So close to the critical point the phase is not stable: no values.", text_column,
                           first_derived_row);
        }
        draw_saturation(r.values, set);
        break;
    }
    // Nothing is asked of the engine; the state text, which points to F2, is all the panel shows.
    case state_kind::not_calculated: break;
    }

    // The wait must precede the redraw, which wipes the panel off the screen.
    get_key(1);
    draw_main_screen();
}

}  // namespace quellor
