#include <gtest/gtest.h>

#include <sys/wait.h>
#include <unistd.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "tools/ifc67_batch.h"
#include "tools/ifc67_columns.h"

namespace {

using ifc67::column_layout;

struct run_result {
    int status;
    std::string out, err;
};

run_result run(std::vector<const char*> args, const std::string& input) {
    args.insert(args.begin(), "ifc67");
    std::istringstream in(input);
    std::ostringstream out, err;
    int status = ifc67::run_ifc67(static_cast<int>(args.size()), args.data(), in, out, err);
    return {status, out.str(), err.str()};
}

std::vector<std::string> lines_of(const std::string& text) {
    std::vector<std::string> lines;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);) lines.push_back(line);
    return lines;
}

std::vector<std::string> fields_of(const std::string& line) {
    std::vector<std::string> fields;
    std::string field;
    std::istringstream in(line);
    while (std::getline(in, field, ',')) fields.push_back(field);
    return fields;
}

double field_value(const std::string& line, int index) { return std::stod(fields_of(line).at(index)); }

TEST(Ifc67Header, ColumnsAndUnits) {
    struct header_case {
        const char* header;
        std::vector<ifc67::input_column> columns;
    };
    const header_case cases[] = {
        {"T", {{0, 0}}},
        {"T[C],P[bar]", {{0, 2}, {1, 2}}},
        {"v[cumeter/kg]", {{3, 5}}},            // named, not offered in the calculator's dialog
        {"P[in hg abs]", {{1, 3}}},
        {"P[in hg abs ]", {{1, 3}}},             // with its trailing blank
        {"P[bar       ]", {{1, 2}}},             // padded to ten
        {" h[Joule/g] , s ,X", {{4, 5}, {5, 0}, {2, 0}}},
        {"\xEF\xBB\xBF\"T[K]\"\r", {{0, 3}}},      // BOM, quotes, CR
    };
    for (const auto& c : cases) {
        column_layout layout;
        std::string error;
        ASSERT_TRUE(ifc67::parse_header(c.header, ifc67::unit_systems[0], false, layout, error))
            << c.header << ": " << error;
        ASSERT_EQ(layout.columns.size(), c.columns.size()) << c.header;
        for (std::size_t i = 0; i < c.columns.size(); ++i) {
            EXPECT_EQ(layout.columns[i].property, c.columns[i].property) << c.header;
            EXPECT_EQ(layout.columns[i].unit, c.columns[i].unit) << c.header;
            EXPECT_EQ(layout.output_units[c.columns[i].property], c.columns[i].unit) << c.header;
        }
    }
}

TEST(Ifc67Header, FaultsAreNamed) {
    struct fault_case {
        const char* header;
        const char* says;
    };
    const fault_case cases[] = {
        {"t", "the columns are T, P, X, v, h and s"},
        {"T,Tsat", "the columns are"},
        {"T[c]", "unknown unit \"c\" for T; the units are F, R, C, K"},  // case matters
        {"P[ bar]", "unknown unit"},
        {"T[]", "unknown unit"},
        {"T[C", "brackets at the end"},
        {"T,P,T", "T is named twice"},
        {"T,,P", "header column 2"},
    };
    for (const auto& c : cases) {
        column_layout layout;
        std::string error;
        EXPECT_FALSE(ifc67::parse_header(c.header, ifc67::unit_systems[0], false, layout, error)) << c.header;
        EXPECT_NE(error.find(c.says), std::string::npos) << c.header << ": " << error;
    }
}

TEST(Ifc67, SaturatedLiquidAt212F) {
    auto r = run({}, "T\n212\n");
    ASSERT_EQ(r.status, 0) << r.err;
    auto lines = lines_of(r.out);
    ASSERT_EQ(lines.size(), 2u);
    EXPECT_EQ(lines[0], "T,P,X,v,h,s,Tsat,Psat,superheat,subcooling,viscosity,error,message");
    const double expected[] = {212, 14.696, 0, 0.016719, 180.17, 0.31214, 212, 14.696, 0, 0};
    const double tolerance[] = {0, 0.001, 0, 0.000002, 0.01, 0.00002, 0.0001, 0.001, 0, 0};
    for (int i = 0; i < 10; ++i) EXPECT_NEAR(field_value(lines[1], i), expected[i], tolerance[i]) << i;
    EXPECT_GT(field_value(lines[1], 10), 0.0);
    EXPECT_EQ(fields_of(lines[1]).at(11), "0");
    EXPECT_EQ(fields_of(lines[1]).at(12), "\"\"");
}

// A completed row read back is the same state: the saturated liquid at
// 100 F keeps its pressure, and its saturation values stay its own.
TEST(Ifc67, CompletedRowFedBackIsTheSameState) {
    const std::string first = lines_of(run({}, "T\n100\n").out).at(1);
    const std::vector<std::string> f = fields_of(first);
    const std::string again =
        lines_of(run({}, "T,P,X,v,h,s\n" + f[0] + "," + f[1] + "," + f[2] + "," + f[3] + "," + f[4] + "," +
                             f[5] + "\n")
                     .out)
            .at(1);
    EXPECT_EQ(again, first);
    EXPECT_NEAR(field_value(again, 1), 0.94924, 0.00001);
    // T and the liquid's own volume alone.
    const std::string by_volume = lines_of(run({}, "T,v\n100," + f[3] + "\n").out).at(1);
    EXPECT_EQ(fields_of(by_volume).at(1), f[1]);
    EXPECT_EQ(fields_of(by_volume).at(9), "0");  // subcooling
}

// The same state typed in Celsius and bar, in engine units, and with --units si.
TEST(Ifc67, UnitsRoundTrip) {
    auto engine = lines_of(run({}, "T,P\n572.018,145.0377377\n").out);
    auto typed = lines_of(run({}, "T[C],P[bar]\n300,10\n").out);
    auto si = lines_of(run({"--units", "si"}, "T,P\n300,10\n").out);
    ASSERT_EQ(engine.size(), 2u);
    ASSERT_EQ(typed.size(), 2u);
    ASSERT_EQ(si.size(), 2u);
    EXPECT_EQ(typed[0], "T[C],P[bar],X,v,h,s,Tsat,Psat,superheat,subcooling,viscosity,error,message");
    EXPECT_EQ(si[0],
              "T[C],P[bar],X,v[cumeter/kg],h[Joule/g],s[Joule/g/K],Tsat[C],Psat[bar],superheat[C],"
              "subcooling[C],viscosity[Pa*s],error,message");
    // Given columns come back as typed; computed ones in engine units.
    EXPECT_NEAR(field_value(typed[1], 0), 300, 1e-9);
    EXPECT_NEAR(field_value(typed[1], 1), 10, 1e-9);
    for (int i = 2; i < 11; ++i) EXPECT_NEAR(field_value(typed[1], i), field_value(engine[1], i), 1e-6 * std::abs(field_value(engine[1], i)) + 1e-12) << i;
    // si: every value in the system's unit.
    EXPECT_NEAR(field_value(si[1], 3), field_value(engine[1], 3) * 0.062428, 1e-9);
    EXPECT_NEAR(field_value(si[1], 4), field_value(engine[1], 4) * 2.326, 1e-6);
    EXPECT_NEAR(field_value(si[1], 5), field_value(engine[1], 5) * 4.1868, 1e-8);
    EXPECT_NEAR(field_value(si[1], 6), (field_value(engine[1], 6) - 32.018) / 1.8, 1e-6);
    EXPECT_NEAR(field_value(si[1], 8), field_value(engine[1], 8) * 0.5555555556, 1e-6);
    EXPECT_NEAR(field_value(si[1], 10), field_value(engine[1], 10) * 47.880259, 1e-12);
    // --units=si with a bracketed column: read in its own unit, written in the system's.
    auto mixed = lines_of(run({"--units=si"}, "T[F],P\n572.018,10\n").out);
    EXPECT_NEAR(field_value(mixed[1], 0), 300, 1e-9);
}

TEST(Ifc67, LimitErrorsUseNumberEntryTexts) {
    struct limit_case {
        const char* input;
        int error;
        const char* message;
    };
    const limit_case cases[] = {
        {"T\n1600.0009\n", 0, ""},
        {"T\n1600.002\n", 102, "\"Input number ==>               1600 <== exceeds max of       1600\""},
        {"T\n32.0175\n", 0, ""},
        {"T\n32.016\n", 103, "\"Input number ==>             32.016 <== less than min of             32.018\""},
        {"T,X\n212,700\n", 102, "\"Input number ==>                700 <== exceeds max of        100\""},
        {"P,h\n100,-1\n", 103, "\"Input number ==>                 -1 <== less than min of                  0\""},
        {"P[bar]\n413.7\n", 102, "\"Input number ==>              413.7 <== exceeds max of    413.685\""},
        {"T[C]\n-0.0001\n", 0, ""},  // within 0.001 of 0 C = 32.018 F; then raised by the driver
    };
    for (const auto& c : cases) {
        auto r = run({}, c.input);
        EXPECT_EQ(r.status, 0) << c.input;
        auto lines = lines_of(r.out);
        ASSERT_EQ(lines.size(), 2u) << c.input;
        auto f = fields_of(lines[1]);
        if (c.error != 0) {
            EXPECT_EQ(f.at(11), std::to_string(c.error)) << c.input;
            EXPECT_EQ(f.at(12), c.message) << c.input;
        } else {
            EXPECT_NE(f.at(11), "102") << c.input;
            EXPECT_NE(f.at(11), "103") << c.input;
        }
    }
}

TEST(Ifc67, BadLinesGetTheirOwnErrorAndTheRestGoOn) {
    auto r = run({}, "T,P\n212,\nabc,1\n1,2,3\ninf,1\nnan,\n0x10,\n1e999,\n212,1e\n,\n\n300,1000\n");
    EXPECT_EQ(r.status, 1);
    auto lines = lines_of(r.out);
    ASSERT_EQ(lines.size(), 12u);
    const char* errors[] = {"0", "-1", "-1", "-1", "-1", "-1", "-1", "-1", "1", "1", "0"};
    for (int i = 0; i < 11; ++i) EXPECT_EQ(fields_of(lines[i + 1]).at(11), errors[i]) << lines[i + 1];
    EXPECT_NE(lines[2].find("\"field 1 (T) is not a number: abc\""), std::string::npos);
    EXPECT_NE(lines[3].find("\"line has 3 fields, the header names 2\""), std::string::npos);
    EXPECT_NE(lines[9].find("not enough input"), std::string::npos);
    EXPECT_NEAR(field_value(lines[11], 3), 0.017379, 0.00001);  // compressed water at 300 F, 1000 psia
}

TEST(Ifc67, UnsolvableStateGivesEngineError) {
    auto lines = lines_of(run({}, "P\n4000\n").out);  // pressure alone above the critical
    ASSERT_EQ(lines.size(), 2u);
    EXPECT_EQ(fields_of(lines[1]).at(11), "1");
}

TEST(Ifc67, ExitStatusAndUsage) {
    struct usage_case {
        std::vector<const char*> args;
        const char* input;
        int status;
        const char* err_says;
    };
    const usage_case cases[] = {
        {{"--help"}, "", 0, ""},
        {{}, "T\n212\n", 0, ""},
        {{"-"}, "T\n212\n", 0, ""},
        {{}, "T\nx\n", 1, ""},
        {{}, "", 2, "no header line"},
        {{}, "Q\n1\n", 2, "the columns are"},
        {{"--units"}, "T\n1\n", 2, "--units needs a system"},
        {{"--units", "imperial"}, "T\n1\n", 2, "unknown unit system"},
        {{"--frobnicate"}, "T\n1\n", 2, "unknown option"},
        {{"a.csv", "b.csv"}, "", 2, "one input file"},
        {{"/nonexistent/dir/x.csv"}, "", 2, "cannot open"},
    };
    for (const auto& c : cases) {
        auto r = run(c.args, c.input);
        EXPECT_EQ(r.status, c.status) << c.input;
        EXPECT_NE(r.err.find(c.err_says), std::string::npos) << r.err;
        if (c.status == 2) {
            EXPECT_TRUE(r.out.empty()) << r.out;
        }
    }
    auto help = run({"--help"}, "").out;
    for (const char* says : {"Example:", "--units", "engine", "si", "cumeter/kg", "Exit status", "T[C]"})
        EXPECT_NE(help.find(says), std::string::npos) << says;
}

TEST(Ifc67, ReadsAFileArgument) {
    auto path = std::filesystem::temp_directory_path() / ("ifc67_test_" + std::to_string(::getpid()) + ".csv");
    { std::ofstream(path) << "P[psia]\n14.696\n"; }
    auto r = run({path.c_str()}, "");
    std::filesystem::remove(path);
    EXPECT_EQ(r.status, 0);
    auto lines = lines_of(r.out);
    ASSERT_EQ(lines.size(), 2u);
    EXPECT_NEAR(field_value(lines[1], 0), 212.0, 0.01);
}

// The built program, as scripts use it.
TEST(Ifc67Program, PipesAndExitStatus) {
    std::string program = std::string(SUITE_BIN_DIR) + "/ifc67";
    if (!std::filesystem::exists(program)) GTEST_SKIP() << "ifc67 not built";
    FILE* pipe = ::popen(("printf 'T\\n212\\n' | " + program).c_str(), "r");
    ASSERT_NE(pipe, nullptr);
    std::string out;
    char buffer[512];
    while (std::fgets(buffer, sizeof buffer, pipe)) out += buffer;
    int status = ::pclose(pipe);
    EXPECT_EQ(WEXITSTATUS(status), 0);
    auto lines = lines_of(out);
    ASSERT_EQ(lines.size(), 2u);
    EXPECT_EQ(lines[1].substr(0, 15), "212,14.69598669");
    EXPECT_EQ(WEXITSTATUS(std::system(("printf 'T\\nx\\n' | " + program + " >/dev/null").c_str())), 1);
    EXPECT_EQ(WEXITSTATUS(std::system(("printf 'Z\\n' | " + program + " >/dev/null 2>&1").c_str())), 2);
}

}  // namespace
