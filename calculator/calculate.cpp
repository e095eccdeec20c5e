// The calculator's one road into the engine.
#include "calculator/calculate.h"

#include <algorithm>
#include <array>
#include <vector>

#include "calculator/calculator_state.h"
#include "calculator/dataset.h"
#include "calculator/main_screen.h"
#include "ifc67/unit_adapter.h"
#include "tables/properties.h"
#include "tables/units.h"
#include "ui/message_box.h"
#include "ui/screen.h"

namespace quellor {

namespace {

// The pairs of input rows the driver fixes a state from (its rows 1 to 10):
// temperature or pressure with each other or with one of quality (a
// saturated state, rows 5 and 9), volume, enthalpy and entropy; and
// enthalpy with entropy.
bool driver_fixes_state_from(int a, int b) {
    if (a > b) std::swap(a, b);
    if (a == tables::prop_temperature || a == tables::prop_pressure) return b != a;
    return a == tables::prop_specific_enthalpy && b == tables::prop_specific_entropy;
}

}  // namespace

std::array<bool, tables::input_property_count> calculation_inputs(const property_set& set) {
    std::vector<int> typed;  // given and typed, the most recent first
    for (int p = 0; p < tables::input_property_count; ++p)
        if (set.typed_order[p] > 0 && set.values[p] > 0) typed.push_back(p);
    std::sort(typed.begin(), typed.end(), [&](int a, int b) { return set.typed_order[a] > set.typed_order[b]; });

    std::array<bool, tables::input_property_count> inputs{};
    auto chosen = [&]() { return std::any_of(inputs.begin(), inputs.end(), [](bool b) { return b; }); };
    for (std::size_t i = 0; i < typed.size() && !chosen(); ++i)
        for (std::size_t j = i + 1; j < typed.size() && !chosen(); ++j)
            if (driver_fixes_state_from(typed[i], typed[j])) inputs[typed[i]] = inputs[typed[j]] = true;
    for (std::size_t i = 0; i < typed.size() && !chosen(); ++i)
        if (typed[i] == tables::prop_temperature || typed[i] == tables::prop_pressure) inputs[typed[i]] = true;
    if (!chosen())
        for (int p : typed) inputs[p] = true;

    // Temperature and pressure on the saturation line count as temperature
    // alone, which takes the quality as given.
    const bool only_t_and_p = std::none_of(inputs.begin() + tables::prop_quality, inputs.end(), [](bool b) { return b; });
    if (chosen() && only_t_and_p && std::find(typed.begin(), typed.end(), tables::prop_quality) != typed.end())
        inputs[tables::prop_quality] = true;
    return inputs;
}

void calculate_quellor_properties(std::int16_t set_index) {
    dataset& data = calculator().dataset;
    if (set_index < 0 || set_index >= property_set_slots || !data.property_sets[set_index]) return;
    property_set& set = *data.property_sets[set_index];

    // The inputs are chosen from the values as the engine will see them.
    property_set in_engine_units = set;
    for (int p = 0; p < properties_in_set; ++p)
        in_engine_units.values[p] =
            tables::convert_unit(tables::property_table[p].unit_category, set.values[p], set.units[p], 0);
    // The engine sees only the inputs: a row filled in by an earlier
    // calculation, or typed before the pair that wins, is not given.
    const std::array<bool, tables::input_property_count> inputs = calculation_inputs(in_engine_units);

    // While the engine runs every unit is 0, so a repaint by the halt report
    // shows engine units with their matching names. Nothing the user gave is
    // lost on a failure: the input rows stay as they were.
    const std::array<std::int16_t, properties_in_set> chosen_units = set.units;
    const double quality_before = set.values[tables::prop_quality];
    const int failed = ifc67::solve_in_units(
        set.values, set.units, chosen_units, inputs, "calculate_quellor_properties", {},
        [](const ifc67::solve_error& e) {
            ui::report_program_halt(property_halt_heading, e.routine, e.message, e.line2, e.line3,
                                   static_cast<std::int16_t>(e.number));
        });

    if (!failed) {
        // Recomputed rows are results now; so is a typed quality that the
        // driver replaced (temperature and pressure off the saturation line).
        for (int p = 0; p < tables::input_property_count; ++p)
            if (!inputs[p] || (p == tables::prop_quality && set.values[p] != quality_before))
                set.typed_order[p] = 0;
    }
}

void calculate_command() {
    ui::status_busy();
    take_restore_copy();
    calculate_quellor_properties(0);
    calculator().dataset.just_calculated = true;
    draw_property_values();
    ui::status_ready();
}

}  // namespace quellor
