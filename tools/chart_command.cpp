// `ifc67 chart KIND`: options, the states and the process path read and
// solved, the chart drawn and written as SVG.
#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <fstream>
#include <ostream>

#include "tables/limits.h"
#include "tables/properties.h"
#include "tables/units.h"
#include "platform/byte_streams.h"
#include "tools/ifc67_batch.h"
#include "tools/ifc67_records.h"
#include "tools/steam_charts.h"
#include "tools/table_chart_commands.h"
#include "tools/ifc67_csv.h"

namespace ifc67_tool {

// The options are listed by hand, so one added to the argument loop of run_chart_command has to be
// added here too.
std::string chart_help_text() {
    return "Usage: ifc67 chart KIND [-o FILE.svg] [options]\n"
           "\n"
           "Draws a chart of the 1967 IFC formulation as a standalone SVG file, every\n"
           "line computed from the engine. KIND:\n"
           "  mollier  enthalpy over entropy (h-s): isobars, isotherms, lines of constant\n"
           "           quality, the saturation line and the critical point\n"
           "  ts       temperature over entropy (T-s): the saturation dome, isobars and\n"
           "           lines of constant quality\n"
           "  ph       pressure (log) over enthalpy (P-h): the dome, isotherms,\n"
           "           isentropes and lines of constant quality\n"
           "\n"
           "Options:\n"
           "  -o FILE            write the SVG to FILE (standard output without it)\n"
           "  --units SYSTEM     engine (the default) or si, for the axes, the lines and\n"
           "                     every number given below\n"
           "  --h MIN:MAX        the enthalpy range (mollier, ph)\n"
           "  --s MIN:MAX        the entropy range (mollier, ts)\n"
           "  --T MIN:MAX        the temperature range (ts)\n"
           "  --P MIN:MAX        the pressure range (ph)\n"
           "  --state T,P        marks the state of T and P with its isobar and\n"
           "                     isotherm; repeatable\n"
           "  --path FILE.csv    draws a process line through the states of a CSV file\n"
           "                     with a header as ifc67 reads (T,P or h,s or P,X ...)\n"
           "  --stats            reports the drawing time and engine calls on stderr\n";
}

namespace {

// Returns the exit status 2, so that a caller can report a bad command line and leave in one
// statement.
int usage(std::ostream& err, const std::string& message) {
    err << "ifc67 chart: " << message << " (see ifc67 chart --help)\n";
    return 2;
}

bool read_pair(std::string_view text, char separator, double& first, double& second) {
    // Splits at the first separator; both halves must read as numbers. When the second half fails,
    // first may already have been set, so callers use neither value after a false.
    std::size_t at = text.find(separator);
    return at != std::string_view::npos && read_option_number(text.substr(0, at), first) &&
           read_option_number(text.substr(at + 1), second);
}

// The states of a path file: each line read as the batch tool reads it
// (its header, units, limits); a line that cannot be read or solved is
// named on err and left out.
bool read_path(const std::string& file, const ifc67_tool::unit_system& system, std::vector<steam_point>& path,
               std::ostream& err, bool& all_read) {
    // There are two ways to report trouble. A false return means the file cannot be used at all,
    // and the caller gives up; all_read = false means that something was left out, and the chart
    // is still drawn but the command ends with status 1.
    platform::fd_source in(file);
    if (!in.is_open()) {
        err << "ifc67 chart: cannot open path file \"" << file << "\": " << in.reason() << "\n";
        return false;
    }
    ifc67_tool::record_reader reader(in, ',');
    std::string_view record;
    int number = 0;  // of the line (record) in the file
    auto next = [&] {
        for (;;) {
            auto result = reader.next(record);
            if (result == ifc67_tool::record_reader::result::record ||
                result == ifc67_tool::record_reader::result::too_long)
                ++number;
            // The blank test must come first: it also catches an empty record, on which front()
            // must not be called.
            if (result == ifc67_tool::record_reader::result::record &&
                (record.find_first_not_of(" \t") == std::string_view::npos || record.front() == '#'))
                continue;
            return result;
        }
    };
    // The header is the first record that is neither blank nor a # line; a file that ends, fails
    // or has an overlong line before it is refused here.
    if (next() != ifc67_tool::record_reader::result::record) {
        err << "ifc67 chart: path file \"" << file << "\" has no header line (such as T,P)\n";
        return false;
    }
    // A lone CR ends no record: a whole file of Mac line ends is one header line.
    if (record.find('\r') != std::string_view::npos) {
        err << "ifc67 chart: path file \"" << file
            << "\" ends its lines with a carriage return alone; save it with LF or CR LF line ends\n";
        return false;
    }
    ifc67_tool::batch_options options;
    // The header is read against the unit system chosen with --units, so the path uses the same
    // one as the axes and the other options.
    options.system = &system;
    ifc67_tool::column_layout layout;
    std::string error;
    if (!ifc67_tool::parse_header(record, options, layout, error)) {
        err << "ifc67 chart: path file \"" << file << "\": " << error << "\n";
        return false;
    }
    // Shared by all lines so that its storage can be used again; a line's values must be used
    // before the next line is split.
    ifc67_tool::record_scratch scratch;
    for (;;) {
        auto result = next();
        if (result == ifc67_tool::record_reader::result::end) break;
        // Reports the current line and marks the path as incomplete; whether reading goes on is
        // decided at each call.
        auto fault = [&](const std::string& why) {
            err << "ifc67 chart: " << file << " line " << number << ": " << why << "; left out of the path\n";
            all_read = false;
        };
        // After a read failure there is nothing more to fetch, so the loop ends, but the states
        // found before it are kept and drawn.
        if (result == ifc67_tool::record_reader::result::failed) {
            fault("cannot read: " + reader.reason());
            break;
        }
        // An overlong line costs just that one state; reading goes on with the next record.
        if (result == ifc67_tool::record_reader::result::too_long) {
            fault("longer than " + std::to_string(reader.limit_bytes()) + " bytes");
            continue;
        }
        ifc67_tool::split_fields(record, ',', scratch.fields);
        auto values = ifc67_tool::read_record_values(scratch.fields, layout, scratch);
        if (values.outcome != ifc67_tool::record_values::status::read) {
            fault(values.message);
            continue;
        }
        const auto& g = values.given;
        // A line may hold valid numbers and still have no solution, so the point is checked again
        // before it joins the path.
        steam_point p = point_from_inputs(g[0], g[1], g[2], g[3], g[4], g[5]);
        if (!p.ok()) {
            fault("not solved (error " + std::to_string(p.error) + "): " + p.message);
            continue;
        }
        path.push_back(p);
    }
    if (path.empty()) {
        // Still returns true: the chart is drawn without a process line, and the cleared all_read
        // turns the exit status into 1.
        err << "ifc67 chart: path file \"" << file << "\" holds no state to draw\n";
        all_read = false;
    }
    return true;
}

// "" when the value is within the calculator's limits of the property in
// its unit (with the tolerance of number entry), else why not.
std::string outside_limits(const ifc67_tool::batch_unit& unit, int property, double value) {
    // The table holds its limits in engine units. They are converted to the user's unit first, so
    // that the comparison and the message both use the numbers as typed.
    const auto& info = tables::property_table[property];
    double maximum = ifc67_tool::from_engine(unit, info.maximum);
    double minimum = ifc67_tool::from_engine(unit, info.minimum);
    // 0 is a value here, not "not given" as limit_error takes it.
    bool within = value != 0 ? tables::limit_error(value, maximum, minimum) == 0
                             : minimum - tables::limit_tolerance <= 0 && 0 <= maximum + tables::limit_tolerance;
    // The tolerance could let a pressure of 0 or slightly below pass, so pressures that are not
    // positive are refused separately.
    if (within && !(property == tables::prop_pressure && value <= 0)) return {};
    char text[160];
    // The text starts with a space because the caller joins the messages for T and P directly
    // after a colon.
    std::snprintf(text, sizeof text, " %s %g is outside %g..%g %s", property == tables::prop_temperature ? "T" : "P", value,
                  minimum, maximum, std::string(unit.name).c_str());
    return text;
}

}  // namespace

// Works in stages: it collects the arguments, checks ranges and states once the chart and the
// units are known, reads the path file, then draws and writes. Status 2 means a bad command line
// or an unusable path file, and no chart is written; 1 means a failed write, an empty chart or a
// path with something left out; 0 means success.
int run_chart_command(int argc, const char* const argv[], std::ostream& out, std::ostream& err) {
    std::optional<chart_kind> kind;
    const ifc67_tool::unit_system* system = &ifc67_tool::engine_system();
    std::string output, path_file;
    bool show_statistics = false;
    chart_request request;
    // Ranges and states are kept as text until all arguments are read, because --units or the
    // chart's name may come after them. The views point into argv.
    std::vector<std::string_view> state_texts;
    std::vector<std::pair<char, std::string_view>> ranges;

    for (int i = 1; i < argc; ++i) {
        std::string_view arg = argv[i];
        std::string_view value;
        // Takes the next argument as the value, whatever it looks like, and moves i past it. This
        // is what allows a range with a negative start, such as --T -10:50; it also means that -o
        // --stats names a file.
        auto value_of = [&]() {
            if (i + 1 >= argc) return false;
            value = argv[++i];
            return true;
        };
        // Acts as soon as it is reached, so an error in an earlier argument is reported instead of
        // the help.
        if (arg == "--help" || arg == "-h") {
            out << chart_help_text();
            return 0;
        } else if (arg == "-o" || arg == "--output") {
            if (!value_of()) return usage(err, std::string(arg) + " needs a file name");
            output = std::string(value);
        } else if (arg == "--units") {
            if (!value_of()) return usage(err, "--units needs a system: engine or si");
            system = ifc67_tool::find_unit_system(value);
            if (!system) return usage(err, "unknown unit system \"" + quoted_excerpt(value) + "\": engine or si");
        } else if (arg == "--h" || arg == "--s" || arg == "--T" || arg == "--P") {
            if (!value_of()) return usage(err, std::string(arg) + " needs a range MIN:MAX");
            // The letter after the two dashes names the quantity, so --T gives 'T'. A repeated
            // option is added too, and the last one takes effect.
            ranges.push_back({arg[2], value});
        } else if (arg == "--state") {
            if (!value_of()) return usage(err, "--state needs T,P");
            state_texts.push_back(value);
        } else if (arg == "--path") {
            if (!value_of()) return usage(err, "--path needs a CSV file");
            path_file = std::string(value);
        } else if (arg == "--stats") {
            show_statistics = true;
        } else if (!arg.empty() && arg[0] == '-') {
            // A lone dash ends here as well; an empty argument does not, and goes on to be taken
            // as a chart name.
            return usage(err, "unknown option \"" + quoted_excerpt(arg) + "\"");
        } else if (kind) {
            return usage(err, "one chart at a time");
        } else {
            kind = find_chart_kind(arg);
            if (!kind) return usage(err, "unknown chart \"" + quoted_excerpt(arg) + "\": mollier, ts or ph");
        }
    }
    if (!kind) return usage(err, "name a chart: mollier, ts or ph");
    request.kind = *kind;
    request.units = units_of(*system);

    // The letters of the two axes decide which ranges make sense: for a chart of h over s, --T is
    // refused rather than ignored.
    auto [x, y] = chart_axes(*kind);
    for (const auto& [quantity, text] : ranges) {
        double low = 0, high = 0;
        if (quantity != x && quantity != y)
            return usage(err, std::string("this chart has no ") + quantity + " axis");
        // Written as a negation so that a NaN on either side is refused too, along with equal ends
        // such as 500:500.
        if (!read_pair(text, ':', low, high) || !(low < high))
            return usage(err, std::string("--") + quantity + " needs MIN:MAX with MIN below MAX");
        if (quantity == 'P' && !(low > 0)) return usage(err, "--P needs pressures above 0 (the axis is logarithmic)");
        // Ranges a chart can be drawn on: a grid of a few lines, numbers
        // that print.
        constexpr double largest = 1e9, smallest_P = 1e-9, widest_P_ratio = 1e12;
        // Pressures are judged by their ratio, which cannot divide by zero because low > 0 was
        // checked above: 1e-6:1e7 spans 13 decades and is refused. Other ranges are judged by
        // their width relative to their size: 1000:1000.0000001 is 1e-7 wide, below the 1e-6
        // needed at 1000.
        if (std::fabs(low) > largest || std::fabs(high) > largest ||
            (quantity == 'P' ? low < smallest_P || high / low > widest_P_ratio
                             : (high - low) < 1e-9 * std::max(std::fabs(low), std::fabs(high))))
            return usage(err, std::string("--") + quantity + " " + std::string(text) +
                                  (quantity == 'P' ? ": pressures from 1e-9 to 1e9, at most 12 decades apart"
                                                   : ": values within +-1e9, MAX above MIN by more than 1e-9 of them"));
        auto& range = quantity == 'h' ? request.h_range
                      : quantity == 's' ? request.s_range
                      : quantity == 'T' ? request.T_range
                                        : request.P_range;
        // Stored as typed, in the units of request.units and not in engine units.
        range = std::pair{low, high};
    }
    for (auto text : state_texts) {
        double T = 0, P = 0;
        if (!read_pair(text, ',', T, P)) return usage(err, "--state needs T,P, as in --state 1000,500");
        // Both values are checked before reporting, so a state with a bad T and a bad P names both
        // in one message.
        std::string outside = outside_limits(*request.units.temperature, tables::prop_temperature, T) +
                              outside_limits(*request.units.pressure, tables::prop_pressure, P);
        if (!outside.empty()) return usage(err, "--state " + std::string(text) + ":" + outside);
        // Solved here so that a state without a solution stops the command before anything is
        // drawn. The limits are checked first because their message can tell the user the
        // permitted range.
        steam_point state = point_at_tp(request.units.T_to_F(T), request.units.P_to_psia(P));
        if (!state.ok())
            return usage(err, "--state " + std::string(text) + " not solved (error " + std::to_string(state.error) +
                                  "): " + state.message);
        // The request keeps T and P in the user's units; the solved point serves just as a check.
        request.states.push_back({T, P});
    }
    bool all_read = true;
    // Comes after all checks of the command line, so that a mistake there is reported before any
    // message about the file.
    if (!path_file.empty() && !read_path(path_file, *system, request.path, err, all_read)) return 2;

    // The clock starts after the path has been read and solved, so the reported time covers the
    // drawing alone.
    auto start = std::chrono::steady_clock::now();
    chart_statistics statistics;
    std::string svg = chart_svg(request, &statistics);
    auto elapsed = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
    if (show_statistics)
        err << "ifc67 chart: " << static_cast<long>(elapsed + 0.5) << " ms, " << statistics.engine_calls
            << " engine calls, " << statistics.curves << " lines, " << statistics.labels_placed << " labels ("
            << statistics.labels_left_out << " left out), " << svg.size() << " bytes\n";
    if (!write_output(output, svg, out, err)) return 1;
    // Ranges beyond the formulation (--T 2000:3000) draw a frame and nothing in it.
    if (statistics.curves == 0) {
        // The empty frame has already been written by now; the status tells a script that the
        // chart shows nothing.
        err << "ifc67 chart: no line of the formulation lies in the chosen range: the chart is empty\n";
        return 1;
    }
    // A path with something left out still gives a chart, but not a status of success.
    return all_read ? 0 : 1;
}

}  // namespace ifc67_tool
