// The access system's side of the configuration file: the unit-list lengths
// the reader checks against, and the program-wide settings (screen colours,
// initial units) as one record for reading, Normalize and Save.
#pragma once

#include <string>

#include "ui/config.h"
#include "ui/screen.h"

// How many units each property's and equipment quantity's category names.
ui::unit_list_lengths configured_unit_lengths();

// read_config, then the unit choices into initial_property_units and
// initial_equipment_units.
void load_configuration();

// The settings as they stand: the given colours and the current initial units.
ui::config_values current_settings(const ui::color_set& colors);

// Defaults everywhere: colours 0, 7, 15, 7, 7, every initial unit 0.
void normalize_settings();

// Writes the file with these colours and the current initial units, and makes
// the colours current. False when the file could not be written: the old
// file is then left as it was, *why (when given) holds the system's reason,
// and the colours are current either way.
bool save_settings(const ui::color_set& colors, std::string* why = nullptr);
