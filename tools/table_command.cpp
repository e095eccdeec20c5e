// `ifc67 table KIND`: options, the rows asked for (or the book's), the
// table computed once and written in the chosen form.
#include "tools/table_chart_commands.h"

#include <cmath>
#include <cstdlib>
#include <fstream>
#include <ostream>

#include "tools/ifc67_columns.h"
#include "tools/ifc67_csv.h"
#include "tools/steam_tables.h"
#include "tools/table_writers.h"

namespace ifc67_tool {

// value may be changed even when the result is false: "1e" leaves 1 in it, because strtod stops
// before the e and the end check then refuses the text.
bool read_option_number(std::string_view text, double& value) {
    if (text.empty()) return false;
    // This filter keeps out forms strtod would accept by itself: leading spaces, "inf", "nan" and
    // hexadecimal such as 0x10.
    for (char c : text)
        if (!((c >= '0' && c <= '9') || c == '+' || c == '-' || c == '.' || c == 'e' || c == 'E')) return false;
    // strtod needs a terminating null, which a string_view does not promise.
    std::string copy(text);
    char* end = nullptr;
    value = std::strtod(copy.c_str(), &end);
    // The end check refuses leftovers, as in "1-2", and isfinite refuses an overflow such as
    // 1e999.
    return end == copy.c_str() + copy.size() && std::isfinite(value);
}

// Takes one comma-separated item per turn and appends its values in the order typed, neither
// sorted nor freed of duplicates: "1,5,100:200:50" gives 1, 5, 100, 150, 200. After a false
// return, values may still hold the items read before the fault.
bool read_number_list(std::string_view text, std::vector<double>& values, std::string& error) {
    values.clear();
    constexpr std::size_t most_values = 10000;
    for (;;) {
        std::size_t comma = text.find(',');
        // Without a comma, find returns npos and substr takes all that is left, so the last item
        // needs no special case.
        std::string_view item = text.substr(0, comma);
        std::size_t colon = item.find(':');
        if (colon == std::string_view::npos) {
            double value = 0;
            if (!read_option_number(item, value)) {
                error = "\"" + quoted_excerpt(item) + "\" is not a number";
                return false;
            }
            values.push_back(value);
        } else {
            std::string_view rest = item.substr(colon + 1);
            std::size_t second = rest.find(':');
            double from = 0, to = 0, step = 0;
            // The missing second colon is tested first, since the substr calls after it rely on
            // that position. A fourth part, as in 1:2:3:4, leaves "3:4" as the step, which is not
            // a number.
            if (second == std::string_view::npos || !read_option_number(item.substr(0, colon), from) ||
                !read_option_number(rest.substr(0, second), to) || !read_option_number(rest.substr(second + 1), step)) {
                error = "\"" + quoted_excerpt(item) + "\" is not a range FROM:TO:STEP";
                return false;
            }
            // The step is tested before it divides, and the size is judged before anything is
            // expanded: 100:1500:50 counts as 28 steps, while a tiny step is refused without
            // filling memory.
            if (!(step > 0) || to < from || (to - from) / step > most_values) {
                error = "range \"" + quoted_excerpt(item) + "\" needs FROM <= TO and a STEP above 0 giving at most " +
                        std::to_string(most_values) + " values";
                return false;
            }
            // Inner values are multiples of the step, not offsets from the start: 32:50:5 gives
            // 32, 35, 40, 45, 50.
            auto stepped = stepped_values(from, to, step);
            values.insert(values.end(), stepped.begin(), stepped.end());
        }
        // The range check covers one item; this one covers the sum, since several ranges can each
        // be within the limit and together exceed it.
        if (values.size() > most_values) {
            error = "more than " + std::to_string(most_values) + " values";
            return false;
        }
        if (comma == std::string_view::npos) return true;
        // After a trailing comma an empty item remains, which the next turn refuses as not a
        // number.
        text.remove_prefix(comma + 1);
    }
}

bool write_output(const std::string& file, const std::string& text, std::ostream& out, std::ostream& err) {
    if (file.empty() || file == "-") {
        out << text;
        // Flushing before the test lets an error that buffering would hide show up in the stream
        // state.
        out.flush();
        if (!out) err << "ifc67: cannot write standard output\n";
        return static_cast<bool>(out);
    }
    // Binary mode keeps the line ends as the writers made them, also on Windows.
    std::ofstream stream(file, std::ios::binary | std::ios::trunc);
    if (stream) stream << text;
    // Closing writes out what is still buffered and sets the fail state if that does not succeed;
    // left to the destructor, the error would go unnoticed and the result would be true.
    if (stream) stream.close();
    if (!stream) {
        err << "ifc67: cannot write \"" << file << "\"\n";
        return false;
    }
    return true;
}

std::string table_help_text() {
    return "Usage: ifc67 table KIND [options]\n"
           "\n"
           "Prints a table of the 1967 IFC formulation, every value from the engine.\n"
           "KIND:\n"
           "  saturation-t  saturated water and steam by temperature: T, P, vf, vfg, vg,\n"
           "                hf, hfg, hg, sf, sfg, sg\n"
           "  saturation-p  the same by pressure\n"
           "  superheat     superheated steam: for each pressure its saturation values,\n"
           "                then superheat, v, h and s at each temperature\n"
           "  compressed    compressed water: v, h and s over pressure and temperature\n"
           "\n"
           "Options:\n"
           "  --from T --to T --step DT   temperatures from, to, by (saturation-t from\n"
           "                              the triple point to the critical point by 5)\n"
           "  --temperatures LIST         temperatures: 100,200,300 or 100:1500:50\n"
           "  --pressures LIST            pressures, as the temperatures\n"
           "  --units SYSTEM              engine (F, psia, cuft/lbm, btu/lbm, btu/lbm/R;\n"
           "                              the default) or si (degC, MPa, m3/kg, kJ/kg,\n"
           "                              kJ/(kg*K)); the lists are in it too\n"
           "  --width 80|132              text line width (80)\n"
           "  --page-lines N              text lines per page (66)\n"
           "  --csv                       CSV, values in their shortest exact form\n"
           "  --markdown                  a Markdown table\n"
           "  -o FILE                     write to FILE instead of standard output\n"
           "\n"
           "A row the engine cannot solve, or a value outside the calculator's limits,\n"
           "is kept and marked with its error number and message.\n";
}

namespace {

enum class table_format { text, csv, markdown };

// Returns the usage status so that a check can report and leave in one statement.
int usage(std::ostream& err, const std::string& message) {
    err << "ifc67 table: " << message << " (see ifc67 table --help)\n";
    return 2;
}

}  // namespace

// Works in three stages: read the arguments, check how they combine and fill in defaults, then
// build and write the table. The engine is asked for rows only after the options have been
// accepted. A repeated option replaces its earlier value, lists included, because read_number_list
// clears its target.
int run_table_command(int argc, const char* const argv[], std::ostream& out, std::ostream& err) {
    std::optional<table_kind> kind;
    const ifc67_tool::unit_system* system = &ifc67_tool::engine_system();
    table_format format = table_format::text;
    text_layout layout;
    std::string output;
    std::optional<double> from, to, step;
    std::vector<double> temperatures, pressures;
    bool temperatures_given = false, pressures_given = false;

    for (int i = 1; i < argc; ++i) {
        std::string_view arg = argv[i];
        // Advances i past the value, so the loop does not see it as an argument of its own. The
        // next argument is taken whatever it starts with, which lets --from -5 and -o - work.
        auto value_of = [&](std::string_view& value) {
            if (i + 1 >= argc) return false;
            value = argv[++i];
            return true;
        };
        std::string_view value;
        // Help ends the run where it is met: faults in earlier arguments are reported first, later
        // arguments are not looked at.
        if (arg == "--help" || arg == "-h") {
            out << table_help_text();
            return 0;
        } else if (arg == "--csv") {
            format = table_format::csv;
        } else if (arg == "--markdown") {
            format = table_format::markdown;
        } else if (arg == "--units") {
            if (!value_of(value)) return usage(err, "--units needs a system: engine or si");
            system = ifc67_tool::find_unit_system(value);
            if (!system) return usage(err, "unknown unit system \"" + quoted_excerpt(value) + "\": engine or si");
        } else if (arg == "--from" || arg == "--to" || arg == "--step") {
            double number = 0;
            if (!value_of(value) || !read_option_number(value, number))
                return usage(err, std::string(arg) + " needs a number");
            (arg == "--from" ? from : arg == "--to" ? to : step) = number;
        } else if (arg == "--temperatures" || arg == "--pressures") {
            if (!value_of(value)) return usage(err, std::string(arg) + " needs a list such as 100,200 or 100:500:50");
            std::string error;
            auto& list = arg == "--temperatures" ? temperatures : pressures;
            if (!read_number_list(value, list, error)) return usage(err, std::string(arg) + ": " + error);
            (arg == "--temperatures" ? temperatures_given : pressures_given) = true;
        } else if (arg == "--width") {
            if (!value_of(value) || (value != "80" && value != "132")) return usage(err, "--width is 80 or 132");
            layout.width = value == "80" ? 80 : 132;
        } else if (arg == "--page-lines") {
            double number = 0;
            // The range is checked before the cast to int further down, so the conversion cannot
            // overflow or lose a fraction.
            if (!value_of(value) || !read_option_number(value, number) || number != std::floor(number) ||
                number < 20 || number > 10000)
                return usage(err, "--page-lines needs a whole number of lines, 20 to 10000");
            layout.page_lines = static_cast<int>(number);
        } else if (arg == "-o" || arg == "--output") {
            if (!value_of(value)) return usage(err, std::string(arg) + " needs a file name");
            output = std::string(value);
        } else if (!arg.empty() && arg[0] == '-') {
            // A lone "-" also ends up here; it means standard output only as the value of -o.
            return usage(err, "unknown option \"" + quoted_excerpt(arg) + "\"");
        } else if (kind) {
            return usage(err, "one table at a time");
        } else {
            kind = find_table_kind(arg);
            if (!kind)
                return usage(err, "unknown table \"" + quoted_excerpt(arg) +
                                      "\": saturation-t, saturation-p, superheat or compressed");
        }
    }
    if (!kind) return usage(err, "name a table: saturation-t, saturation-p, superheat or compressed");

    table_request request;
    request.kind = *kind;
    // The units are settled after the loop, so --units may stand before or after the numbers it
    // applies to; until here they are kept just as typed.
    request.units = units_of(*system);
    // Any one of the three is enough; the others are filled in below.
    const bool stepped = from || to || step;
    if (stepped && temperatures_given) return usage(err, "give --temperatures or --from/--to/--step, not both");
    if (stepped && *kind == table_kind::saturation_p) return usage(err, "saturation-p takes --pressures");
    if (temperatures_given && *kind == table_kind::saturation_p) return usage(err, "saturation-p takes --pressures");
    if (pressures_given && *kind == table_kind::saturation_t)
        return usage(err, "saturation-t takes temperatures (--from/--to/--step or --temperatures)");
    // Both lists get defaults first, in the chosen units, because the stepped branch takes its
    // missing ends from them. A given list later replaces the whole default.
    request.temperatures = default_temperatures(*kind, request.units);
    request.pressures = default_pressures(*kind, request.units);
    if (stepped) {
        double first = from.value_or(request.temperatures.front());
        double last = to.value_or(request.temperatures.back());
        // The default step is 5 for each kind that takes temperatures and in both unit systems, so
        // superheat with --from 200 --to 300 gives 200, 205 and so on to 300, not the wider
        // spacing of its default list.
        double by = step.value_or(5.0);
        // This has to come before the division below.
        if (!(by > 0)) return usage(err, "--step must be above 0");
        // One given end can clash with a default one: a --from above the last default temperature,
        // without --to, is refused here.
        if (last < first) return usage(err, "--to must not be below --from");
        if ((last - first) / by > 10000) return usage(err, "--step gives more than 10000 rows");
        request.temperatures = stepped_values(first, last, by);
    }
    if (temperatures_given) request.temperatures = temperatures;
    if (pressures_given) request.pressures = pressures;

    steam_table table = build_table(request);
    std::string text = format == table_format::csv        ? table_csv(table)
                       : format == table_format::markdown ? table_markdown(table)
                                                          : table_text(table, layout);
    // The status tells only whether the output was written; a table with rows marked as errors
    // still returns 0.
    return write_output(output, text, out, err) ? 0 : 1;
}

}  // namespace ifc67_tool
