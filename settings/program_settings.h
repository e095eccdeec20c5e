// The suite's settings as both programs hold them: the screen colours and the
// unit each new property and equipment set starts in, loaded from
// ZANTHERM.CNF at start-up, put back to the defaults, and saved by Setup.
#pragma once

#include <string>

#include "settings/config.h"
#include "ui/screen.h"

namespace settings {

// How many units each property's and equipment quantity's category names.
unit_list_lengths configured_unit_lengths();

// read_config (which sets the screen colours), then the unit choices into
// initial_property_units and initial_equipment_units.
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
