// Batch solving over the Steam driver: parse a line, check the limits as
// number entry does, convert to engine units, solve, convert back, write.
#include "tools/ifc67_batch.h"

#include <array>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <istream>
#include <ostream>
#include <vector>

#include "engine/error.h"
#include "engine/steam.h"
#include "tables/limits.h"
#include "tables/properties.h"
#include "tables/units.h"

namespace ifc67 {

namespace {

// A field as a number: decimal digits, sign, point and exponent only (no
// "inf", "nan" or hexadecimal), the whole field, finite. Empty reads as 0.
bool read_field(std::string_view field, double& value) {
    field = trim_field(field);
    if (field.empty()) {
        value = 0.0;
        return true;
    }
    for (char c : field)
        if (!((c >= '0' && c <= '9') || c == '+' || c == '-' || c == '.' || c == 'e' || c == 'E')) return false;
    std::string text(field);
    char* end = nullptr;
    value = std::strtod(text.c_str(), &end);
    if (end != text.c_str() + text.size() || !std::isfinite(value)) return false;
    if (value == 0.0) value = 0.0;  // no negative zero
    return true;
}

void append_csv_text(std::string& out, std::string_view text) {
    out += '"';
    for (char c : text) {
        if (c == '"') out += '"';
        out += c;
    }
    out += '"';
}

// The text of printf's "%.10g", by to_chars, which writes the same
// characters several times faster.
void append_number(std::string& out, double value) {
    char text[40];
    auto end = std::to_chars(text, text + sizeof text, value, std::chars_format::general, 10).ptr;
    out.append(text, static_cast<std::size_t>(end - text));
}

void append_result(std::string& out, const std::array<double, output_value_count>* values, int error,
                   std::string_view message) {
    for (int p = 0; p < output_value_count; ++p) {
        if (values) append_number(out, (*values)[p]);
        out += ',';
    }
    out += std::to_string(error);
    out += ',';
    append_csv_text(out, message);
}

// The limits of a property in the unit it is typed in, as the calculator
// converts them for its rows.
void limits_in_unit(int property, int unit, double& maximum, double& minimum) {
    const auto& info = property_table[property];
    maximum = convert_unit(info.unit_category, info.maximum, 0, unit);
    minimum = convert_unit(info.unit_category, info.minimum, 0, unit);
}

}  // namespace

bool solve_line(std::string_view line, const column_layout& layout, std::string& out) {
    out.clear();
    thread_local std::vector<std::string_view> fields;
    split_fields(line, fields);
    // A blank line is a state with nothing given.
    if (fields.size() == 1 && trim_field(fields[0]).empty()) fields.resize(layout.columns.size());
    if (fields.size() != layout.columns.size()) {
        append_result(out, nullptr, error_bad_line,
                      "line has " + std::to_string(fields.size()) + " fields, the header names " +
                          std::to_string(layout.columns.size()));
        return false;
    }

    std::array<double, output_value_count> typed{};  // in the column's own unit
    std::array<int, output_value_count> typed_unit{};
    for (std::size_t i = 0; i < fields.size(); ++i) {
        const auto& column = layout.columns[i];
        double value = 0.0;
        if (!read_field(fields[i], value)) {
            append_result(out, nullptr, error_bad_line,
                          "field " + std::to_string(i + 1) + " (" + std::string(column_names[column.property]) +
                              ") is not a number: " + std::string(trim_field(fields[i])));
            return false;
        }
        typed[column.property] = value;
        typed_unit[column.property] = column.unit;
    }

    // Every given value within its property's limits, as number entry takes it.
    for (const auto& column : layout.columns) {
        double value = typed[column.property];
        double maximum = 0.0, minimum = 0.0;
        limits_in_unit(column.property, column.unit, maximum, minimum);
        int error = limit_error(value, maximum, minimum);
        if (error != 0) {
            std::array<double, output_value_count> shown{};
            for (const auto& c : layout.columns) {
                int category = property_table[c.property].unit_category;
                shown[c.property] = convert_unit(category, typed[c.property], c.unit, layout.output_units[c.property]);
            }
            append_result(out, &shown, error, limit_error_message(error, value, maximum, minimum));
            return true;
        }
    }

    std::array<double, 12> state{};  // engine units, property order
    for (int p = 0; p < input_property_count; ++p)
        state[p] = convert_unit(property_table[p].unit_category, typed[p], typed_unit[p], 0);
    engine::calc_error.routine = "ifc67";
    engine::Steam(state[0], state[1], state[2], state[3], state[4], state[5], state[6], state[7], state[8],
                  state[9], state[10], state[11], 1);
    int error = engine::calc_error.flag ? engine::calc_error.message_number : 0;
    std::string message = error != 0 && engine::calc_error.line1 ? engine::calc_error.line1 : "";

    std::array<double, output_value_count> shown{};
    for (int p = 0; p < output_value_count; ++p)
        shown[p] = convert_unit(property_table[p].unit_category, state[p], 0, layout.output_units[p]);
    append_result(out, &shown, error, message);
    return true;
}

int run_batch(std::istream& in, std::ostream& out, std::ostream& err, const unit_system& system,
              bool system_for_output) {
    std::string line;
    if (!std::getline(in, line)) {
        err << "ifc67: no header line; the first line names the columns, as in T,P (see ifc67 --help)\n";
        return 2;
    }
    column_layout layout;
    std::string error;
    if (!parse_header(line, system, system_for_output, layout, error)) {
        err << "ifc67: " << error << " (see ifc67 --help)\n";
        return 2;
    }
    out << output_header(layout) << '\n';
    bool all_parsed = true;
    std::string result;
    while (std::getline(in, line)) {
        if (!solve_line(line, layout, result)) all_parsed = false;
        result += '\n';
        out << result;
    }
    out.flush();
    return all_parsed ? 0 : 1;
}

std::string help_text() {
    std::string text =
        "Usage: ifc67 [--units SYSTEM] [FILE]\n"
        "\n"
        "Batch steam table calculator on the 1967 IFC formulation. Reads CSV from\n"
        "FILE (or standard input when FILE is missing or \"-\") and writes CSV to\n"
        "standard output.\n"
        "\n"
        "Input: a header line naming any of the columns\n"
        "  T  temperature      P  pressure           X  quality (%)\n"
        "  v  specific volume  h  specific enthalpy  s  specific entropy\n"
        "each optionally with a unit in brackets: T[C], P[bar], v[cumeter/kg].\n"
        "Then one state per line. An empty field or 0 means not given.\n"
        "\n"
        "Units (names as written, case matters):\n";
    for (int p = 0; p < input_property_count; ++p) {
        int category = property_table[p].unit_category;
        text += "  ";
        text += column_names[p];
        text += ": ";
        for (int u = 0; u < unit_table[category].named; ++u) {
            if (u > 0) text += ", ";
            text += unit_name_trimmed(category, u);
        }
        text += '\n';
    }
    text +=
        "  C is reckoned from 32.018 F (the triple point is 0 C), K = C + 273.16.\n"
        "\n"
        "Output: the header line\n"
        "  T,P,X,v,h,s,Tsat,Psat,superheat,subcooling,viscosity,error,message\n"
        "then one line per input line: the values with %.10g, the error number\n"
        "(0 when solved) and the message, quoted. A column of the input header is\n"
        "written back in its own unit, every other value in engine units (F, psia,\n"
        "%, cuft/lbm, btu/lbm, btu/lbm/R, lbf*s/ft^2); a column not in engine units\n"
        "carries its unit in brackets in the output header.\n"
        "\n"
        "--units SYSTEM  reads columns without a unit, and writes every column, in\n"
        "                SYSTEM:\n"
        "                  engine  F, psia, %, cuft/lbm, btu/lbm, btu/lbm/R, lbf*s/ft^2\n"
        "                  si      C, bar, %, cumeter/kg, Joule/g (kJ/kg),\n"
        "                          Joule/g/K (kJ/kg/K), Pa*s\n"
        "--help          shows this text.\n"
        "\n"
        "Errors: a given value outside the calculator's limits (T 32.018..1600 F,\n"
        "P 0.08865..6000 psia, X 0..100 %, v 0.016..3400 cuft/lbm, h 0..1860 btu/lbm,\n"
        "s 0..3 btu/lbm/R, each within 0.001 in the unit typed) gives error 102 or\n"
        "103 and is not solved; a state the engine cannot solve gives its message\n"
        "number (1 = not enough input); a line that cannot be read (wrong number of\n"
        "fields, not a number) gives error -1, and the other lines go on.\n"
        "\n"
        "Exit status: 0 when every line was read, 1 when any line could not be read,\n"
        "2 for a usage error (bad option, header or file).\n"
        "\n"
        "Example:\n"
        "  printf 'T[C],P[bar]\\n100,1\\n300,10\\n' | ifc67\n"
        "  printf 'T\\n212\\n' | ifc67        saturated liquid at 212 F\n";
    return text;
}

int run_ifc67(int argc, const char* const argv[], std::istream& standard_input, std::ostream& out,
              std::ostream& err) {
    const unit_system* system = &unit_systems[0];
    bool system_for_output = false;
    std::string file;
    bool file_given = false;
    for (int i = 1; i < argc; ++i) {
        std::string_view arg = argv[i];
        if (arg == "--help" || arg == "-h") {
            out << help_text();
            return 0;
        }
        std::string_view system_name;
        bool units_option = false;
        if (arg == "--units") {
            if (i + 1 >= argc) {
                err << "ifc67: --units needs a system: engine or si (see ifc67 --help)\n";
                return 2;
            }
            system_name = argv[++i];
            units_option = true;
        } else if (arg.substr(0, 8) == "--units=") {
            system_name = arg.substr(8);
            units_option = true;
        }
        if (units_option) {
            system = find_unit_system(system_name);
            if (!system) {
                err << "ifc67: unknown unit system \"" << system_name << "\": engine or si (see ifc67 --help)\n";
                return 2;
            }
            system_for_output = true;
        } else if (arg.size() > 1 && arg[0] == '-') {
            err << "ifc67: unknown option \"" << arg << "\" (see ifc67 --help)\n";
            return 2;
        } else if (file_given) {
            err << "ifc67: one input file at most (see ifc67 --help)\n";
            return 2;
        } else {
            file = std::string(arg);
            file_given = true;
        }
    }
    if (!file_given || file == "-") return run_batch(standard_input, out, err, *system, system_for_output);
    std::ifstream in(file);
    if (!in) {
        err << "ifc67: cannot open \"" << file << "\"\n";
        return 2;
    }
    return run_batch(in, out, err, *system, system_for_output);
}

}  // namespace ifc67
