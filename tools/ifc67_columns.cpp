// Header parsing and unit systems of the ifc67 batch calculator.
#include "tools/ifc67_columns.h"

#include "tables/properties.h"
#include "tables/units.h"

namespace ifc67 {

const std::array<unit_system, 2> unit_systems{{
    {"engine", {0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0}},
    // C and bar; cumeter/kg; Joule/g = kJ/kg; Joule/g/K; C differences; Pa*s.
    {"si", {2, 2, 0, 5, 5, 6, 2, 2, 2, 2, 1}},
}};

const unit_system* find_unit_system(std::string_view name) {
    for (const auto& system : unit_systems)
        if (system.name == name) return &system;
    return nullptr;
}

std::string_view trim_field(std::string_view field) {
    while (!field.empty() && (field.back() == ' ' || field.back() == '\t' || field.back() == '\r'))
        field.remove_suffix(1);
    while (!field.empty() && (field.front() == ' ' || field.front() == '\t')) field.remove_prefix(1);
    if (field.size() >= 2 && field.front() == '"' && field.back() == '"') field = field.substr(1, field.size() - 2);
    return field;
}

void split_fields(std::string_view line, std::vector<std::string_view>& fields) {
    fields.clear();
    for (;;) {
        std::size_t comma = line.find(',');
        fields.push_back(line.substr(0, comma));
        if (comma == std::string_view::npos) return;
        line.remove_prefix(comma + 1);
    }
}

namespace {

int find_property(std::string_view name) {
    for (int p = 0; p < input_property_count; ++p)
        if (column_names[p] == name) return p;
    return -1;
}

// The unit named in brackets, or -1: trailing blanks do not count.
int find_unit(int category, std::string_view name) {
    while (!name.empty() && name.back() == ' ') name.remove_suffix(1);
    if (name.empty()) return -1;
    for (int u = 0; u < unit_table[category].named; ++u)
        if (unit_name_trimmed(category, u) == name) return u;
    return -1;
}

std::string unit_list(int category) {
    std::string list;
    for (int u = 0; u < unit_table[category].named; ++u) {
        if (!list.empty()) list += ", ";
        list += unit_name_trimmed(category, u);
    }
    return list;
}

}  // namespace

bool parse_header(std::string_view header, const unit_system& system, bool system_for_output,
                  column_layout& layout, std::string& error) {
    if (header.substr(0, 3) == "\xEF\xBB\xBF") header.remove_prefix(3);  // a spreadsheet's BOM
    layout = column_layout{};
    layout.output_units = system.units;
    std::vector<std::string_view> fields;
    split_fields(header, fields);
    std::array<bool, input_property_count> seen{};
    for (std::size_t i = 0; i < fields.size(); ++i) {
        std::string_view field = trim_field(fields[i]);
        std::string_view name = field;
        std::string_view unit_text;
        bool bracketed = false;
        std::size_t open = field.find('[');
        if (open != std::string_view::npos) {
            if (field.back() != ']') {
                error = "header column " + std::to_string(i + 1) + " \"" + std::string(field) +
                        "\": a unit goes in brackets at the end, as in T[C]";
                return false;
            }
            name = trim_field(field.substr(0, open));
            unit_text = field.substr(open + 1, field.size() - open - 2);
            bracketed = true;
        }
        int property = find_property(name);
        if (property < 0) {
            error = "header column " + std::to_string(i + 1) + " \"" + std::string(field) +
                    "\": the columns are T, P, X, v, h and s";
            return false;
        }
        if (seen[property]) {
            error = "header column " + std::to_string(i + 1) + ": " + std::string(name) + " is named twice";
            return false;
        }
        seen[property] = true;
        const int category = property_table[property].unit_category;
        int unit = system.units[property];
        if (bracketed) {
            unit = find_unit(category, unit_text);
            if (unit < 0) {
                error = "header column " + std::to_string(i + 1) + ": unknown unit \"" + std::string(unit_text) +
                        "\" for " + std::string(name) + "; the units are " + unit_list(category);
                return false;
            }
        }
        layout.columns.push_back({property, unit});
        if (!system_for_output) layout.output_units[property] = unit;
    }
    return true;
}

std::string output_header(const column_layout& layout) {
    std::string header;
    for (int p = 0; p < output_value_count; ++p) {
        if (p > 0) header += ',';
        header += column_names[p];
        int unit = layout.output_units[p];
        if (unit != 0) {
            header += '[';
            header += unit_name_trimmed(property_table[p].unit_category, unit);
            header += ']';
        }
    }
    header += ",error,message";
    return header;
}

}  // namespace ifc67
