// The suite's settings as both programs hold them: the screen colours and the
// unit each new property and equipment set starts in, loaded from
// ZANTHERM.CNF at start-up, put back to the defaults, and saved by Setup.
#pragma once

#include <array>
#include <cstdint>
#include <string>

#include "settings/config.h"
#include "tables/properties.h"
#include "ui/screen.h"

namespace settings {

// The unit every new property set and equipment set starts in (an index into
// its category's unit list): all 0, the internal units, until the
// configuration file is read; Setup edits them and Setup Save writes them.
struct unit_choices {
    std::array<std::int16_t, tables::property_count> property{};
    std::array<std::int16_t, tables::equipment_count> equipment{};
    void reset() { *this = unit_choices{}; }
};

// The program's one record of initial units.
unit_choices& initial_units();

// How many units each property's and equipment quantity's category names.
unit_list_lengths configured_unit_lengths();

// read_config (which sets the screen colours), then the unit choices into
// initial_units().
void load_configuration();

// The settings as they stand: the given colours and the current initial units.
config_values current_settings(const ui::color_set& colors);

// Defaults everywhere: colours 0, 7, 15, 7, 7, every initial unit 0.
void normalize_settings();

// Writes the file with these colours and the current initial units, and makes
// the colours current. False when the file could not be written: the old
// file is then left as it was, *why (when given) holds the system's reason,
// and the colours are current either way.
bool save_settings(const ui::color_set& colors, std::string* why = nullptr);

}  // namespace settings
