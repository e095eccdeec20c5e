// The suite's settings file ZANTHERM.CNF: the five screen colours and the
// unit each of the 14 properties and 17 equipment quantities starts in.
// Read once at start-up by both programs; written only by Setup's Save.
// (The programs use it through settings/program_settings.h.)
#pragma once

#include <array>
#include <cstdint>
#include <string>

#include "tables/properties.h"
#include "ui/screen.h"

namespace settings {

inline constexpr const char* config_file_name = "ZANTHERM.CNF";
inline constexpr const char* config_signature = "ZANTHERM2.1(07/21/89)";
// One unit per item of the property and equipment tables, in their order.
inline constexpr int config_property_count = tables::property_count;
inline constexpr int config_equipment_count = tables::equipment_count;
// The file Setup writes holds about 120 bytes; an edited one may have room
// to spare, but one larger than this is not ours.
inline constexpr std::uint64_t config_file_max_bytes = 16 * 1024;

// What the file carries. Colours in the member order of ui::color_set.
struct config_values {
    int background = 0, text = 7, number = 15, border = 7, error = 7;
    std::array<int, config_property_count> property_units{};
    std::array<int, config_equipment_count> equipment_units{};
    bool operator==(const config_values&) const = default;
};

// How many units each item's list offers; a unit index at or beyond it
// marks the file as damaged. The programs pass the unit tables' lengths
// (configured_unit_lengths); tests pass their own.
struct unit_list_lengths {
    std::array<int, config_property_count> property{};
    std::array<int, config_equipment_count> equipment{};
};

// Colours 0, 7, 15, 7, 7 and every unit index 0.
void set_config_defaults(config_values& values);

// The values' colours as a color_set, and the other way round.
ui::color_set config_colors(const config_values& values);
void set_config_colors(config_values& values, const ui::color_set& colors);

// Reads ZANTHERM.CNF (its name in any case, as on DOS) from the current
// directory and makes its colours the current ui::screen().colors. A missing,
// empty or foreign file gives the defaults; so does a damaged one (a colour outside 0..15, a unit index
// outside its list). With the right signature but missing numbers, what
// could be read is used and the rest stays 0. The unit choices come back in
// the result; load_configuration puts them into the initial unit tables.
config_values read_config(const unit_list_lengths& lengths);
// The file at path, parsed; touches no program state.
config_values read_config_file(const std::string& path, const unit_list_lengths& lengths);

// Writes the values to ZANTHERM.CNF in the current directory (over the file
// read_config finds, whatever the case of its name), through a temporary
// file renamed into place: an interrupted or failed Save leaves the old
// file as it was. Returns false when the file could not be written; then
// *why, when given, gets the system's reason ("Read-only file system").
bool write_config(const config_values& values, std::string* why = nullptr);
bool write_config_file(const std::string& path, const config_values& values, std::string* why = nullptr);

// The file's text as written (LF line ends; the writer puts CR LF on disk).
std::string config_file_text(const config_values& values);

}  // namespace settings
