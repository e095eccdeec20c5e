// Reading and writing the settings file ZANTHERM.CNF: a signature word, then
// blank-separated numbers (five colours, 14 property units, 17 equipment
// units), one group per line.
#include "settings/config.h"

#include <cctype>
#include <cstdlib>
#include <vector>

#include "platform/files.h"

namespace settings {

namespace {

// Reads the file's words the way a formatted reader does: numbers separated
// by any white space; a number that cannot be read stops the reading of the
// group at that place (the reader does not get past it).
struct number_reader {
    const std::string& text;
    std::size_t pos = 0;
    bool stuck = false;

    void skip_space() {
        while (pos < text.size() && std::isspace(static_cast<unsigned char>(text[pos]))) ++pos;
    }
    std::string word() {
        skip_space();
        std::size_t start = pos;
        while (pos < text.size() && !std::isspace(static_cast<unsigned char>(text[pos]))) ++pos;
        return text.substr(start, pos - start);
    }
    // Leaves value untouched when no number stands here.
    void number(int& value) {
        if (stuck) return;
        skip_space();
        std::size_t p = pos;
        if (p < text.size() && (text[p] == '-' || text[p] == '+')) ++p;
        std::size_t digits = p;
        while (p < text.size() && std::isdigit(static_cast<unsigned char>(text[p]))) ++p;
        if (p == digits) {
            stuck = true;
            return;
        }
        // More digits than an int holds: out of every range, so the file is damaged.
        value = p - digits > 9 ? -1 : std::atoi(text.substr(pos, p - pos).c_str());
        pos = p;
    }
    // The rest of the current line is passed over; reading goes on on the next.
    void next_line() {
        while (pos < text.size() && text[pos] != '\n') ++pos;
        if (pos < text.size()) ++pos;
        stuck = false;
    }
};

bool colour_in_range(int c) { return c >= 0 && c <= 15; }

// A colour outside 0..15 or a unit index outside its list would index past
// the colour and unit tables: such a file is damaged.
bool values_in_range(const config_values& v, const unit_list_lengths& lengths) {
    for (int c : {v.background, v.text, v.number, v.border, v.error})
        if (!colour_in_range(c)) return false;
    for (int i = 0; i < config_property_count; ++i)
        if (v.property_units[i] < 0 || v.property_units[i] >= lengths.property[i]) return false;
    for (int i = 0; i < config_equipment_count; ++i)
        if (v.equipment_units[i] < 0 || v.equipment_units[i] >= lengths.equipment[i]) return false;
    return true;
}

// DOS names match without regard to case: a "zantherm.cnf" already in the
// current directory is the configuration file, and Save writes over it
// rather than beside it. A new file gets the name as DOS writes it.
std::string config_path() {
    const std::vector<platform::dir_entry> found = platform::find_files(config_file_name);
    for (const platform::dir_entry& e : found)
        if (e.name == config_file_name) return e.name;
    return found.empty() ? std::string(config_file_name) : found.front().name;
}

}  // namespace

void set_config_defaults(config_values& values) { values = config_values{}; }

config_values read_config_file(const std::string& path, const unit_list_lengths& lengths) {
    config_values defaults;
    set_config_defaults(defaults);

    platform::text_reader file(path, config_file_max_bytes);
    if (!file.is_open()) return defaults;
    std::string text, line;
    while (file.read_line(line)) {
        text += line;
        text += '\n';
    }
    if (file.cut_short()) return defaults;
    number_reader in{text};
    if (in.word() != config_signature) return defaults;  // also an empty file

    // From here on a number that is missing stays 0, as the reader found it.
    config_values v;
    v.background = v.text = v.number = v.border = v.error = 0;
    v.property_units.fill(0);
    v.equipment_units.fill(0);
    in.number(v.background);
    in.number(v.text);
    in.number(v.number);
    in.number(v.border);
    in.number(v.error);
    for (int& u : v.property_units) in.number(u);
    in.next_line();  // the property line ends in a blank; the rest of it is passed over
    for (int& u : v.equipment_units) in.number(u);

    if (!values_in_range(v, lengths)) return defaults;
    return v;
}

config_values read_config(const unit_list_lengths& lengths) {
    config_values v = read_config_file(config_path(), lengths);
    ui::screen().colors = config_colors(v);
    return v;
}

ui::color_set config_colors(const config_values& v) {
    ui::color_set c;
    c.background = v.background;
    c.text = v.text;
    c.number = v.number;
    c.border = v.border;
    c.error = v.error;
    return c;
}

void set_config_colors(config_values& v, const ui::color_set& c) {
    v.background = c.background;
    v.text = c.text;
    v.number = c.number;
    v.border = c.border;
    v.error = c.error;
}

std::string config_file_text(const config_values& v) {
    std::string s = std::string(config_signature) + "\n";
    s += std::to_string(v.background) + " " + std::to_string(v.text) + " " + std::to_string(v.number) + " " +
         std::to_string(v.border) + " " + std::to_string(v.error) + "\n";
    for (int u : v.property_units) s += std::to_string(u) + " ";
    s += "\n";
    for (int u : v.equipment_units) s += std::to_string(u) + " ";
    s += "\n";
    return s;
}

bool write_config_file(const std::string& path, const config_values& values, std::string* why) {
    // Whole or not at all: a temporary file renamed into place.
    int error_number = 0;
    if (platform::write_text_file(path, config_file_text(values), true, &error_number)) return true;
    if (why != nullptr) *why = platform::system_reason(error_number);
    return false;
}

bool write_config(const config_values& values, std::string* why) {
    return write_config_file(config_path(), values, why);
}

}  // namespace settings
