/*
 * Holds the steam tables to the engine at two levels. Some tests fill a table_request, pass it to
 * build_table and compare the doubles in its rows or cells, and in the CSV made from them, with
 * direct driver calls. Others run the table command in process through table_command, with both
 * streams captured, and check exit status, page layout, golden text, usage errors and the README
 * examples. Comparisons with the engine are exact wherever the request uses the engine's own
 * units, so a change in the order of arithmetic on either side can fail them.
 */
#include <gtest/gtest.h>

#include <charconv>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "engine/error.h"
#include "engine/steam.h"
#include "tools/ifc67_columns.h"
#include "tools/steam_tables.h"
#include "tools/table_chart_commands.h"
#include "tools/table_writers.h"

namespace {

using namespace ifc67_tool;

// T, P and X must stay the first three members in this order, because engine_call fills them by
// position and leaves the rest at zero.
struct engine_state {
    double T = 0, P = 0, X = 0, v = 0, h = 0, s = 0, Tsat = 0, Psat = 0, superheat = 0, subcooling = 0;
    int error = 0;
};

// The driver called directly, as a reader of the book would check a row.
engine_state engine_call(double T, double P, double X) {
    // The driver reads its inputs from these fields and writes its results back into them. Callers
    // pass 0 for the T or P they want computed, so engine_call(212, 0, 0) returns with P holding
    // the saturation pressure.
    engine_state e{T, P, X};
    double viscosity = 0, critical_velocity = 0;
    engine::Steam(e.T, e.P, e.X, e.v, e.h, e.s, e.Tsat, e.Psat, e.superheat, e.subcooling, viscosity,
                  critical_velocity, 0);
    // The error lives in a global of the engine, so it is copied here, before another call can
    // change it. 0 stands for a solved state.
    e.error = engine::calc_error.flag ? engine::calc_error.message_number : 0;
    return e;
}

// The tests expect status 0 for success, 1 when the output cannot be written and 2 for a usage
// error.
struct command_result {
    int status;
    std::string out, err;
};

// The command expects its own name as args[0], so "table" is put in front. The vector is taken by
// value, which leaves the caller's list as it was.
command_result table_command(std::vector<const char*> args) {
    args.insert(args.begin(), "table");
    std::ostringstream out, err;
    int status = run_table_command(static_cast<int>(args.size()), args.data(), out, err);
    return {status, out.str(), err.str()};
}

// A closing newline adds no empty last line, while blank lines in between are kept. The row counts
// below rely on this: n rows and a head give n + 1 lines.
std::vector<std::string> lines_of(const std::string& text) {
    std::vector<std::string> lines;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);) lines.push_back(line);
    return lines;
}

// A quote character switches the quoted state and is itself dropped, so 710,,"a,b" gives the three
// fields 710, an empty one and a,b. The last field is pushed after the loop, so even an empty line
// yields one field.
std::vector<std::string> csv_fields(const std::string& line) {
    std::vector<std::string> fields;
    std::string field;
    bool quoted = false;
    for (char c : line) {
        if (c == '"') quoted = !quoted;
        else if (c == ',' && !quoted) fields.push_back(std::exchange(field, {}));
        else field += c;
    }
    fields.push_back(field);
    return fields;
}

// from_chars gives the double nearest to the text and ignores the locale, so an equal result shows
// that the CSV wrote enough digits to restore the value. The whole field must be consumed; an
// empty field or trailing text fails the test.
double exact(const std::string& field) {
    double value = 0;
    auto [end, ec] = std::from_chars(field.data(), field.data() + field.size(), value);
    EXPECT_TRUE(ec == std::errc() && end == field.data() + field.size()) << field;
    return value;
}

// With the engine's units no conversion can round a value, which is what allows EXPECT_EQ on
// doubles in the tests that use it.
display_units engine_units() { return units_of(ifc67_tool::engine_system()); }

// Each saturation row is the driver's liquid and vapour at that temperature:
// the same doubles, in the table and in its CSV.
TEST(SteamTables, SaturationRowsAreTheEnginesValues) {
    // The first and last keys are the two limits named in the engine's error messages, 32.018 and
    // 705.47 F, so both ends of the range must still be solved.
    const std::vector<double> temperatures{32.018, 33, 100, 211.999, 212, 400.5, 661.99, 662, 700, 705.47};
    table_request request{table_kind::saturation_t, engine_units(), temperatures, {}};
    steam_table table = build_table(request);
    ASSERT_EQ(table.rows.size(), temperatures.size());
    auto csv = lines_of(table_csv(table));
    ASSERT_EQ(csv.size(), temperatures.size() + 1);
    for (std::size_t i = 0; i < temperatures.size(); ++i) {
        // X is the quality in percent: 0 asks for the saturated liquid, 100 for the saturated
        // vapour at the same temperature.
        engine_state f = engine_call(temperatures[i], 0, 0);
        engine_state g = engine_call(temperatures[i], 0, 100);
        const auto& row = table.rows[i];
        ASSERT_TRUE(row.pair.ok()) << temperatures[i];
        EXPECT_EQ(row.pair.liquid.P_psia, f.P);
        EXPECT_EQ(row.pair.liquid.v_ft3_per_lbm, f.v);
        EXPECT_EQ(row.pair.liquid.h_btu_per_lbm, f.h);
        EXPECT_EQ(row.pair.liquid.s_btu_per_lbm_R, f.s);
        EXPECT_EQ(row.pair.vapour.v_ft3_per_lbm, g.v);
        EXPECT_EQ(row.pair.vapour.h_btu_per_lbm, g.h);
        EXPECT_EQ(row.pair.vapour.s_btu_per_lbm_R, g.s);
        auto fields = csv_fields(csv[i + 1]);
        // Eleven numbers, then the error number and the message. The count is asserted first
        // because the loop below indexes the fields directly.
        ASSERT_EQ(fields.size(), 13u) << csv[i + 1];
        // The fg columns are expected to be the plain difference of the two doubles, g.v - f.v and
        // so on. A writer that rounded or converted before subtracting would miss the exact match.
        const double expected[] = {temperatures[i], f.P,  f.v,       g.v - f.v, g.v, f.h,
                                   g.h - f.h,       g.h,  f.s,       g.s - f.s, g.s};
        for (int c = 0; c < 11; ++c) EXPECT_EQ(exact(fields[c]), expected[c]) << csv[i + 1] << " column " << c;
        EXPECT_EQ(fields[11], "0");
    }
}

// The key is now the pressure and T is what the driver computes, so the first two columns change
// places against the table by temperature.
TEST(SteamTables, SaturationByPressureRowsAreTheEnginesValues) {
    const std::vector<double> pressures{0.08865, 1, 14.696, 1000, 3208.23474};
    table_request request{table_kind::saturation_p, engine_units(), {}, pressures};
    steam_table table = build_table(request);
    auto csv = lines_of(table_csv(table));
    ASSERT_EQ(csv.size(), pressures.size() + 1);
    for (std::size_t i = 0; i < pressures.size(); ++i) {
        engine_state f = engine_call(0, pressures[i], 0);
        engine_state g = engine_call(0, pressures[i], 100);
        auto fields = csv_fields(csv[i + 1]);
        const double expected[] = {pressures[i], f.T, f.v, g.v - f.v, g.v, f.h, g.h - f.h, g.h, f.s, g.s - f.s, g.s};
        for (int c = 0; c < 11; ++c) EXPECT_EQ(exact(fields[c]), expected[c]) << csv[i + 1] << " column " << c;
    }
}

// Grid cells are the driver's (T, P) states, shown exactly where the state
// is superheated (or compressed liquid), blank elsewhere.
TEST(SteamTables, GridCellsAreTheEnginesStatesInTheirRegion) {
    // 327.8 F lies just under the boiling point at 100 psia, 327.823 F, so that cell is still
    // liquid, and 400 F is steam. 705.47 and 706 F stand on and just above the critical
    // temperature.
    const std::vector<double> temperatures{100, 300, 327.8, 400, 705.47, 706, 1200};
    const std::vector<double> pressures{14.696, 100, 3208.23474, 3500};
    for (table_kind kind : {table_kind::superheat, table_kind::compressed}) {
        table_request request{kind, engine_units(), temperatures, pressures};
        steam_table table = build_table(request);
        ASSERT_EQ(table.blocks.size(), pressures.size());
        int shown = 0;
        for (std::size_t b = 0; b < pressures.size(); ++b) {
            const auto& block = table.blocks[b];
            EXPECT_EQ(block.has_saturation, pressures[b] <= 3208.23474);
            for (std::size_t t = 0; t < temperatures.size(); ++t) {
                engine_state e = engine_call(temperatures[t], pressures[b], 0);
                const auto& cell = block.cells[t];
                ASSERT_EQ(cell.point.error, e.error);
                // The state is compared before the region is looked at: a cell carries its point
                // even when in_region is false and the table leaves it blank.
                EXPECT_EQ(cell.point.v_ft3_per_lbm, e.v);
                EXPECT_EQ(cell.point.h_btu_per_lbm, e.h);
                EXPECT_EQ(cell.point.s_btu_per_lbm_R, e.s);
                // Above the critical pressure there is no saturation line to measure superheat or
                // subcooling from, so X alone, 100 or 0, assigns the cell to one of the two
                // tables.
                bool supercritical = pressures[b] > 3208.23474;
                // Below it the margin must be above 0, which keeps a state on the saturation line
                // out of both tables. At 100 psia, 300 F gives X = 0 and some subcooling, so it
                // shows in the compressed table and is blank in the superheat one.
                bool expected = kind == table_kind::superheat
                                    ? e.X == 100 && (e.superheat > 0 || supercritical)
                                    : e.X == 0 && (e.subcooling > 0 || supercritical);
                EXPECT_EQ(cell.in_region, expected) << temperatures[t] << " F " << pressures[b] << " psia";
                shown += cell.in_region;
            }
        }
        // Guards against a table in which nearly every cell is blank.
        EXPECT_GT(shown, 5);
        // The CSV carries the same doubles.
        auto csv = lines_of(table_csv(table));
        for (std::size_t i = 1; i < csv.size(); ++i) {
            auto fields = csv_fields(csv[i]);
            ASSERT_EQ(fields.size(), 10u) << csv[i];
            // Field 3 names the region, and rows with another entry there are passed over. The
            // rest are checked from their own keys, pressure in field 0 and temperature in field
            // 2, without relying on row order.
            if (fields[3] != "superheated" && fields[3] != "compressed liquid") continue;
            engine_state e = engine_call(exact(fields[2]), exact(fields[0]), 0);
            EXPECT_EQ(exact(fields[4]), e.v) << csv[i];
            EXPECT_EQ(exact(fields[5]), e.h) << csv[i];
            EXPECT_EQ(exact(fields[6]), e.s) << csv[i];
        }
    }
}

// Tsat is computed, not a key as typed: every block writes it with the same
// digits, in text and Markdown (14.696 psia boils at 211.99995 F: "212.000").
TEST(SteamTables, SaturationTemperatureKeepsItsDigitsInEveryBlock) {
    for (bool markdown : {false, true}) {
        std::vector<const char*> args{"superheat", "--pressures", "14.696,100", "--temperatures", "400"};
        if (markdown) args.push_back("--markdown");
        auto r = table_command(args);
        ASSERT_EQ(r.status, 0) << r.err;
        // The blanks on both sides pin the whole cell: neither "212" nor "211.99995" would match.
        EXPECT_NE(r.out.find(" 212.000 "), std::string::npos) << r.out;
        EXPECT_NE(r.out.find(" 327.823 "), std::string::npos) << r.out;
    }
}

// A key the engine cannot solve, or outside the calculator's limits, keeps
// its row with the error; the driver never sees a key it would move onto
// its limit (20 F is not the triple point).
TEST(SteamTables, UnsolvableRowsAreMarkedNotDropped) {
    table_request request{table_kind::saturation_t, engine_units(), {20, 100, 710, 1700}, {}};
    // Keys far from any limit keep a narrow column.
    {
        // Written out in full, 1e300 would need 301 digits. The column is expected to stay six
        // characters wide, the length of "1e-300", so the key 0 is padded with five blanks.
        table_request far{table_kind::saturation_p, engine_units(), {}, {1e-300, 1e300, -5, 0}};
        std::string text = table_text(build_table(far), {});
        EXPECT_NE(text.find("\n1e-300  not solved (error 103)"), std::string::npos) << text;
        EXPECT_NE(text.find("\n1e+300  not solved (error 102)"), std::string::npos) << text;
        EXPECT_NE(text.find("\n     0  not solved (error 103)"), std::string::npos) << text;
        for (const auto& line : lines_of(text)) EXPECT_LE(line.size(), 80u) << line;
    }
    steam_table table = build_table(request);
    ASSERT_EQ(table.rows.size(), 4u);
    // 103 marks a key below the lower limit and 102 one above the upper limit.
    EXPECT_EQ(table.rows[0].pair.failed().error, 103);
    EXPECT_TRUE(table.rows[1].pair.ok());
    EXPECT_EQ(table.rows[2].pair.failed().error, 102);  // above the critical point: no saturation
    EXPECT_EQ(table.rows[3].pair.failed().error, 102);
    std::string text = table_text(table, {});
    EXPECT_NE(text.find("  20 not solved (error 103): Input number ==> 20 <== less than min of 32.018"),
              std::string::npos)
        << text;
    EXPECT_NE(text.find(" 710 not solved (error 102): Input number ==> 710 <== exceeds max of 705.47"), std::string::npos)
        << text;
    auto csv = lines_of(table_csv(table));
    ASSERT_EQ(csv.size(), 5u);
    // The CSV keeps the engine's message with its padded number fields, whereas the text and
    // Markdown forms close up the runs of blanks. Ten empty fields stand between the key and the
    // error, so the row still has 13 fields.
    EXPECT_EQ(csv[3], "710,,,,,,,,,,,102,\"Input number ==>                710 <== exceeds max of     705.47\"");
    std::string markdown = table_markdown(table);
    EXPECT_NE(markdown.find("| 710 | not solved (error 102): Input number ==> 710 <== exceeds max of 705.47"),
              std::string::npos)
        << markdown;
}

// Keys are checked in their own unit: 0 degC (32 F) is below the triple
// point and marked, 0.01 degC is the triple point itself and solved; 0 is
// a temperature here, never "not given".
TEST(SteamTables, KeysAreCheckedInTheirOwnUnit) {
    display_units si = units_of(ifc67_tool::si_system());
    // SI keys are in degC and MPa, so this is a single block at 5 MPa with three temperatures.
    table_request request{table_kind::compressed, si, {0, 0.01, 50}, {5}};
    steam_table table = build_table(request);
    const auto& cells = table.blocks.at(0).cells;
    EXPECT_EQ(cells.at(0).point.error, 103);
    EXPECT_NE(cells.at(0).point.message.find("less than min of"), std::string::npos);
    ASSERT_TRUE(cells.at(1).point.ok()) << cells.at(1).point.message;
    // 0.01 * 1.8 + 32 is 32.018, and the tolerance covers only the rounding of that conversion.
    // The key sits right on the limit, so the state must be solved in spite of such rounding.
    EXPECT_NEAR(cells.at(1).point.T_F, 32.018, 1e-12);
    EXPECT_TRUE(cells.at(1).in_region);
    EXPECT_TRUE(cells.at(2).in_region);
    // A saturation key of 0 (0 degC is 32 F, 0 F) is below the limit too, not
    // handed to the engine's saturation line.
    for (bool in_si : {true, false}) {
        table_request by_t{table_kind::saturation_t, in_si ? si : engine_units(), {0, in_si ? 0.01 : 32.018}, {}};
        steam_table rows = build_table(by_t);
        EXPECT_EQ(rows.rows.at(0).pair.failed().error, 103) << rows.rows.at(0).pair.failed().message;
        EXPECT_TRUE(rows.rows.at(1).pair.ok()) << rows.rows.at(1).pair.failed().message;
    }
}

// The path points into the source tree, so an update run changes the source copies, not files in
// the build directory.
std::string golden_path(const std::string& name) {
    return std::string(SUITE_SOURCE_DIR) + "/tests/tools/golden/" + name;
}

// One page of each table, as text. IFC67_UPDATE_GOLDEN=1 rewrites the files.
TEST(SteamTables, FirstPageOfEachKindMatchesItsGoldenFile) {
    struct golden_case {
        const char* file;
        std::vector<const char*> args;
    };
    // The lists mix single values with FROM:TO:STEP ranges. 3300 psia lies above the top of the
    // saturation line, 3208.23474, and the command must still end with status 0.
    const golden_case cases[] = {
        {"saturation-t.txt", {"saturation-t", "--from", "32.018", "--to", "705.47", "--step", "25"}},
        {"saturation-p-132.txt", {"saturation-p", "--width", "132", "--pressures", "0.05,0.08865,1:10:1,14.696,3208.23474,3300"}},
        {"superheat.txt", {"superheat", "--pressures", "1,14.696,100,500,1000,3000,3500", "--temperatures", "200:1000:100"}},
        {"compressed-si.txt", {"compressed", "--units", "si", "--pressures", "5,10,20,30,40", "--temperatures", "0.01,50:350:50"}},
    };
    for (const auto& c : cases) {
        auto r = table_command(c.args);
        ASSERT_EQ(r.status, 0) << r.err;
        // Pages are separated by form feeds. With a single page find returns npos, and substr then
        // takes the whole output.
        std::string page = r.out.substr(0, r.out.find('\f'));
        // Any setting of the variable counts, even an empty one. The temporary stream is closed at
        // the end of this statement, so the read below sees the complete new file, and an update
        // run compares the page with what it has just written.
        if (std::getenv("IFC67_UPDATE_GOLDEN")) std::ofstream(golden_path(c.file), std::ios::binary) << page;
        std::ifstream in(golden_path(c.file), std::ios::binary);
        ASSERT_TRUE(in) << c.file;
        std::string golden((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        EXPECT_EQ(page, golden) << c.file;
        for (const auto& line : lines_of(page)) {
            // The allowed width is taken from the file name, so a new case run with --width 132
            // needs "132" in its name.
            EXPECT_LE(line.size(), std::string(c.file).find("132") != std::string::npos ? 132u : 80u) << line;
        }
    }
}

// Every page has its head (title, column names and units) and its footer.
TEST(SteamTables, EveryPageHasHeadAndFooter) {
    auto r = table_command({"saturation-t", "--page-lines", "30"});
    ASSERT_EQ(r.status, 0) << r.err;
    std::vector<std::string> pages;
    std::size_t start = 0;
    // Form feeds stand between pages and not after the last one, which is why the remainder is
    // pushed separately below.
    for (std::size_t ff; (ff = r.out.find('\f', start)) != std::string::npos; start = ff + 1)
        pages.push_back(r.out.substr(start, ff - start));
    pages.push_back(r.out.substr(start));
    ASSERT_GT(pages.size(), 5u);
    for (std::size_t p = 0; p < pages.size(); ++p) {
        auto lines = lines_of(pages[p]);
        ASSERT_LE(lines.size(), 30u) << p;
        EXPECT_NE(lines.front().find("Table 1. Saturation: Temperatures"), std::string::npos);
        EXPECT_NE(pages[p].find("btu/lbm/R"), std::string::npos) << p;
        std::string number = "page " + std::to_string(p + 1);
        std::string name = formulation_name;
        // The footer fills exactly 80 columns, with the name at the left and the number at the
        // right. "page 1" takes 6 characters, so 74 less the length of the name are blanks.
        EXPECT_EQ(lines.back(), name + std::string(80 - name.size() - number.size(), ' ') + number);
    }
    // The default range must end on the upper limit itself, even though the steps need not land on
    // it.
    EXPECT_NE(pages.back().find("705.47"), std::string::npos);
}

TEST(SteamTables, MarkdownAndSiHeads) {
    auto r = table_command({"saturation-p", "--markdown", "--units", "si", "--pressures", "0.1,0.101325"});
    ASSERT_EQ(r.status, 0) << r.err;
    auto lines = lines_of(r.out);
    ASSERT_GE(lines.size(), 8u);
    EXPECT_EQ(lines[0], "### Table 2. Saturation: Pressures");
    // The asterisk in kJ/(kg*K) is escaped so that Markdown does not take it for emphasis.
    EXPECT_EQ(lines[4],
              "| P MPa | T degC | vf m3/kg | vfg m3/kg | vg m3/kg | hf kJ/kg | hfg kJ/kg | hg kJ/kg | sf kJ/(kg\\*K) "
              "| sfg kJ/(kg\\*K) | sg kJ/(kg\\*K) |");
    // degC is reckoned from 32 F: one atmosphere boils at 212 F, 100 degC.
    EXPECT_EQ(lines[6].substr(0, 22), "| 0.1 | 99.6316 | 0.00");
    // 0.101325 MPa is 14.69595 psia, a little under 14.696, so the value stays just short of 100.
    // Only the leading characters are compared, which leaves the later columns to other tests.
    EXPECT_EQ(lines[7].substr(0, 20), "| 0.101325 | 99.9999");
}

TEST(SteamTables, OptionFaultsAreUsageErrors) {
    struct fault_case {
        std::vector<const char*> args;
        const char* says;
    };
    // Each case pairs the arguments with a part of the message that must appear. The range
    // 0:1e9:0.001 would hold about 1e12 values, so the limit of 10000 has to refuse it.
    const fault_case cases[] = {
        {{}, "name a table"},
        {{"saturation"}, "unknown table \"saturation\""},
        {{"superheat", "--pressures", "1,x"}, "\"x\" is not a number"},
        {{"superheat", "--temperatures", "100:50:10"}, "FROM <= TO"},
        {{"superheat", "--temperatures", "0:1e9:0.001"}, "at most 10000"},
        {{"saturation-t", "--step", "0"}, "--step must be above 0"},
        {{"saturation-t", "--pressures", "1"}, "saturation-t takes temperatures"},
        {{"saturation-t", "--width", "100"}, "--width is 80 or 132"},
        {{"saturation-t", "--units", "cgs"}, "unknown unit system"},
        {{"saturation-t", "--csv", "--bogus"}, "unknown option \"--bogus\""},
        // A control byte typed into an item is shown escaped, not sent raw to the terminal.
        {{"superheat", "--pressures", "1,\x1b[2J"}, "\"\\x1b[2J\" is not a number"},
    };
    for (const auto& c : cases) {
        auto r = table_command(c.args);
        EXPECT_EQ(r.status, 2) << c.says;
        EXPECT_NE(r.err.find(c.says), std::string::npos) << r.err;
        EXPECT_TRUE(r.out.empty());
    }
    // Standard output that takes nothing (a full disk, a closed pipe).
    std::ostream full(nullptr);
    // A stream built on a null buffer is in the bad state from the start, so each write to it
    // fails. That is a failure of output and not of usage, hence status 1 instead of 2.
    std::ostringstream message;
    const char* args[] = {"table", "saturation-t"};
    EXPECT_EQ(run_table_command(2, args, full, message), 1);
    EXPECT_EQ(message.str(), "ifc67: cannot write standard output\n");
    auto unwritable = table_command({"saturation-t", "-o", "/nonexistent-dir/table.txt"});
    EXPECT_EQ(unwritable.status, 1);
    EXPECT_NE(unwritable.err.find("cannot write"), std::string::npos);
}

// The README's examples are what the program prints.
TEST(SteamTables, ReadmeExamplesAreCurrent) {
    std::ifstream in(std::string(SUITE_SOURCE_DIR) + "/README.md");
    ASSERT_TRUE(in);
    std::vector<std::string> lines;
    for (std::string line; std::getline(in, line);) lines.push_back(line);
    int examples = 0;
    for (std::size_t i = 0; i < lines.size(); ++i) {
        // An example is recognised by its four-blank indent followed by the command, so a command
        // mentioned within running text is not picked up.
        const std::string command_prefix = "    ifc67 table ";
        if (lines[i].rfind(command_prefix, 0) != 0) continue;
        // The arguments, then the block indented by four after one blank line.
        std::vector<std::string> words;
        // Words are split at blanks only, with no shell quoting, so a README example cannot use a
        // quoted argument.
        std::istringstream split(lines[i].substr(command_prefix.size()));
        for (std::string word; split >> word;) words.push_back(word);
        // These pointers refer to the strings in words, which must therefore stay unchanged until
        // the command has run.
        std::vector<const char*> args;
        for (const auto& w : words) args.push_back(w.c_str());
        std::string shown;
        std::size_t j = i + 2;
        // The shown output runs on through blank and indented lines and stops at the first
        // unindented line or at the next example, so two examples may follow each other directly.
        for (; j < lines.size() && (lines[j].empty() || lines[j].rfind("    ", 0) == 0); ++j) {
            if (lines[j].rfind(command_prefix, 0) == 0) break;
            shown += (lines[j].size() > 4 ? lines[j].substr(4) : std::string()) + "\n";
        }
        while (shown.size() >= 2 && shown.substr(shown.size() - 2) == "\n\n") shown.pop_back();
        auto r = table_command(args);
        ASSERT_EQ(r.status, 0) << lines[i] << ": " << r.err;
        std::string printed;
        // Trailing blanks are cut from the printed lines, so the README must be kept without them.
        for (const auto& line : lines_of(r.out)) {
            std::string trimmed = line;
            while (!trimmed.empty() && trimmed.back() == ' ') trimmed.pop_back();
            printed += trimmed + "\n";
        }
        EXPECT_EQ(shown, printed) << "README.md example \"" << lines[i].substr(4) << "\" is not what it prints";
        ++examples;
        // The loop's own increment then lands on line j, which may itself be the next example.
        i = j - 1;
    }
    // The exact count catches an example that a change of indent or prefix has hidden from the
    // search. Adding or removing one in the README means changing this number.
    EXPECT_EQ(examples, 4);
}

}  // namespace
