#include <gtest/gtest.h>

#include <sys/wait.h>
#include <unistd.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "tests/tools/ifc67_fixture.h"
#include "tools/ifc67_columns.h"
#include "tools/ifc67_units.h"

namespace {

using namespace ifc67_test;

// A row as expected field by field: the same empty fields and texts, the
// numbers within 1e-6 relative (a fault of units is far larger; the last
// digits of the engine's inverse solutions may move).
// With prefix, only the expected fields are compared.
void expect_row(const std::string& row, const std::string& expected, const std::string& context, bool prefix = false) {
    auto got = fields_of(row), want = fields_of(expected);
    if (prefix && got.size() > want.size()) got.resize(want.size());
    ASSERT_EQ(got.size(), want.size()) << context << row;
    for (std::size_t i = 0; i < got.size(); ++i) {
        if (got[i] == want[i]) continue;
        char* end = nullptr;
        double a = std::strtod(got[i].c_str(), &end), b = std::strtod(want[i].c_str(), nullptr);
        EXPECT_TRUE(!got[i].empty() && !want[i].empty() && *end == 0 && std::abs(a - b) <= 1e-6 * std::abs(b))
            << context << " field " << i << ": " << got[i] << " against " << want[i];
    }
}

// Each header with its first data row: the output header and first row the
// tool writes (units, cases, long names, pass-through, quoting, delimiters).
TEST(Ifc67Header, OutputHeaderAndFirstRow) {
    const std::string english =
        "T[F],P[psia],X[%],v[cuft/lbm],h[btu/lbm],s[btu/lbm/R],Tsat[F],Psat[psia],superheat[F],subcooling[F],"
        "viscosity[lbf*s/ft^2]";
    const std::string si =
        "T[degC],P[MPa],X[%],v[m3/kg],h[kJ/kg],s[kJ/(kg*K)],Tsat[degC],Psat[MPa],superheat[K],subcooling[K],"
        "viscosity[Pa*s]";
    const std::string liquid =
        "212,1000,,0.01666217693,182.3587365,0.3108754729,544.5805074,14.69598669,,332.5805074,5.931211726e-06";
    struct header_case {
        std::vector<const char*> args;
        std::string input, header, row;  // header and row: the property block
    };
    const header_case cases[] = {
        {{}, "T,P\n212,1000\n", english, liquid},
        {{}, "t,p\n212,1000\n", english, liquid},                   // case ignored
        {{}, "Temperature,PRESSURE\n212,1000\n", english, liquid},  // long names
        {{}, "\xEF\xBB\xBF\" T [F] \",\"P\"\r\n212,1000\r\n", english, liquid},  // BOM, quotes, blanks, CR
        {{}, "T[f],P[PSIA]\n212,1000\n", english, liquid},
        {{}, "T,P,\n212,1000\n", english + ",", liquid + ","},  // a trailing empty column, missing in the row
        {{}, "T,P,\n212,1000,\n", english + ",", liquid + ","},
        {{}, "T,P\n212,1000,\n", english, liquid},              // one empty field too many
        // Given values come back as %.10g writes them, however they were written.
        {{}, "T,P\n212.000,1e3\n", english, liquid},
        {{}, "T,P\n+212,01000.0\n", english, liquid},
        {{}, "T,P\n212.0000000001,1000\n", english,
         "212,1000,,0.01666217693,182.3587365,0.3108754729,544.5805074,14.69598669,,332.5805074,5.931211726e-06"},
        {{"--units", "si"}, "T,P\n100,1\n", si,
         "100,1,,0.001043235957,419.7386348,1.306163559,179.8844337,0.1013252614,,79.88443365,0.0002823924505"},
        {{}, "temperature[degC],Pressure[mpa]\n100,0.1\n", si,
         "100,0.1,,1.695532443,2676.180328,7.361820754,99.6316344,0.1013252614,0.3683656023,,1.227651371e-05"},
        {{}, "T[degC],P[MPa],X\n300,,50\n", si,
         "300,8.592691948,50,0.01152638986,2048.041368,4.481642039,300.0000002,8.592691948,,,2.019872271e-05"},
        {{}, "h[kJ/kg],s[kJ/kg/K]\n2800,6.5\n", si,
         "198.7525478,1.370624672,,0.1457621585,2800,6.5,194.0540199,1.514710047,4.698527923,,1.57746739e-05"},
        // A spreadsheet's unit in parentheses, as in brackets.
        {{}, "Specific enthalpy (kJ/kg),s (kJ/(kg-K))\n2800,6.5\n", si,
         "198.7525478,1.370624672,,0.1457621585,2800,6.5,194.0540199,1.514710047,4.698527923,,1.57746739e-05"},
        {{}, "P[MPa],rho[kg/m3]\n1,5\n",
         "T[degC],P[MPa],X[%],rho[kg/m3],h[kJ/kg],s[kJ/(kg*K)],Tsat[degC],Psat[MPa],superheat[K],subcooling[K],"
         "viscosity[Pa*s]",
         "189.6203365,1,,5,2801.03881,6.637133684,179.8844337,1.244710446,9.735902801,,1.54874149e-05"},
        {{}, "T,x\n300,0.5\n",
         "T[F],P[psia],x,v[cuft/lbm],h[btu/lbm],s[btu/lbm/R],Tsat[F],Psat[psia],superheat[F],subcooling[F],"
         "viscosity[lbf*s/ft^2]",
         "300,67.00507487,0.5,3.241612754,724.7204104,1.03613403,300,67.00507487,,,2.878346999e-07"},
        // The calculator's C (from 32.018 F) and exact bar: Tsat and the differences in C.
        {{}, "T[C],P[bar]\n300,10\n",
         "T[C],P[bar],X[%],v[m3/kg],h[kJ/kg],s[kJ/(kg*K)],Tsat[C],Psat[bar],superheat[C],subcooling[C],"
         "viscosity[Pa*s]",
         "300,10,,0.257980859,3052.164552,7.125180727,179.8744337,85.93902243,120.1255664,,2.019913279e-05"},
        {{}, "Temperature (C),Pressure (bar)\n300,10\n",
         "T[C],P[bar],X[%],v[m3/kg],h[kJ/kg],s[kJ/(kg*K)],Tsat[C],Psat[bar],superheat[C],subcooling[C],"
         "viscosity[Pa*s]",
         "300,10,,0.257980859,3052.164552,7.125180727,179.8744337,85.93902243,120.1255664,,2.019913279e-05"},
    };
    for (const auto& c : cases) {
        auto r = run(c.args, c.input);
        ASSERT_EQ(r.status, 0) << c.input << r.err;
        auto lines = lines_of(r.out);
        ASSERT_EQ(lines.size(), 2u) << c.input;
        EXPECT_EQ(lines[0], c.header + ",error,message") << c.input;
        expect_row(lines[1], c.row + ",0,\"\"", c.input);
    }
}

// Columns that are no property keep their text and their place: those
// before the first property first, the others after the property block.
TEST(Ifc67Header, PassThroughColumns) {
    auto r = run({}, "id,T[K],P[kPa],note\na1,373.15,101.325,\"x, \"\"y\"\"\"\n,400,,\n");
    ASSERT_EQ(r.status, 0) << r.err;
    auto lines = lines_of(r.out);
    ASSERT_EQ(lines.size(), 3u);
    EXPECT_EQ(lines[0],
              "id,T[K],P[kPa],X[%],v[m3/kg],h[kJ/kg],s[kJ/(kg*K)],Tsat[K],Psat[kPa],superheat[K],subcooling[K],"
              "viscosity[Pa*s],note,error,message");
    EXPECT_EQ(lines[1].substr(0, 9), "a1,373.15");
    const std::string note_and_end = ",\"x, \"\"y\"\"\",0,\"\"";
    EXPECT_EQ(lines[1].substr(lines[1].size() - note_and_end.size()), note_and_end);
    auto fields = fields_of(lines[2]);
    ASSERT_EQ(fields.size(), 15u);
    EXPECT_EQ(fields[0], "");
    EXPECT_EQ(fields[1], "400");
    EXPECT_EQ(fields[12], "");
    // A quote left open at the end of the input is closed, so that error and
    // message stay columns of their own.
    auto open_quote = lines_of(run({}, "T,note\n212,\"abc, \"\"d").out);
    ASSERT_EQ(open_quote.size(), 2u);
    EXPECT_EQ(fields_of(open_quote[1]).at(11), "\"abc, \"\"d\"");
    EXPECT_EQ(fields_of(open_quote[1]).at(12), "0");
    // Between property columns: after the block.
    auto between = lines_of(run({}, "T,id,P\n300,\"q \"\"z\"\"\",1000\n").out);
    EXPECT_EQ(fields_of(between[0]).at(11), "id");
    EXPECT_EQ(fields_of(between[1]).at(11), "\"q \"\"z\"\"\"");
}

TEST(Ifc67Header, FaultsAreNamed) {
    struct fault_case {
        const char* header;
        const char* says;
    };
    const fault_case cases[] = {
        {"Q,R", "the header names no property"},
        {"T[q]", "unknown unit \"q\" for T; the units are F, R, C, K, degC, degF"},
        {"T[]", "unknown unit"},
        {"T[C", "brackets at the end"},
        {"T,P,T", "T is named twice"},
        {"X,quality", "X is named twice"},
        {"v,rho", "v is named twice"},
    };
    for (const auto& c : cases) {
        auto r = run({}, std::string(c.header) + "\n1\n");
        EXPECT_EQ(r.status, 2) << c.header;
        EXPECT_NE(r.err.find(c.says), std::string::npos) << c.header << ": " << r.err;
        EXPECT_TRUE(r.out.empty()) << c.header;
    }
}

TEST(Ifc67Units, NamesAndExactFactors) {
    using ifc67_tool::find_unit;
    using ifc67_tool::quantity;
    struct unit_case {
        quantity q;
        const char* name;
        const char* unit;  // nullptr: not found
    };
    const unit_case cases[] = {
        {quantity::temperature, "degc", "degC"},   {quantity::temperature, "c", "C"},
        {quantity::temperature, "k", "K"},         {quantity::pressure, "mpa", "MPa"},
        {quantity::pressure, "KPA", "kPa"},        {quantity::specific_entropy, "kJ/kg/K", "kJ/(kg*K)"},
        {quantity::specific_entropy, "kj/(kg*k)", "kJ/(kg*K)"}, {quantity::viscosity, "pa*s", "Pa*s"},
        {quantity::viscosity, "cP", "centipoise"}, {quantity::specific_volume, "LBM/CUFT", "lbm/cuft"},
        {quantity::pressure, "degC", nullptr},     {quantity::temperature, "", nullptr},
        // A product written with a hyphen, a full stop, a blank, a middle dot or nothing.
        {quantity::specific_entropy, "kJ/kgK", "kJ/(kg*K)"},    {quantity::specific_entropy, "kJ/kg-K", "kJ/(kg*K)"},
        {quantity::specific_entropy, "kJ/kg.K", "kJ/(kg*K)"},   {quantity::specific_entropy, "kJ/kg K", "kJ/(kg*K)"},
        {quantity::specific_entropy, "kJ/(kg\u00b7K)", "kJ/(kg*K)"}, {quantity::specific_entropy, "kJ/(kg-K)", "kJ/(kg*K)"},
        {quantity::specific_entropy, "Btu/lbm-R", "btu/lbm/R"}, {quantity::specific_entropy, "btu/lbmR", "btu/lbm/R"},
        {quantity::specific_entropy, "btu/(lbm\u00b7R)", "btu/lbm/R"}, {quantity::specific_entropy, "kJ/kg-", nullptr},
    };
    for (const auto& c : cases) {
        const auto* u = find_unit(c.q, c.name);
        if (!c.unit) {
            EXPECT_EQ(u, nullptr) << c.name;
        } else {
            ASSERT_NE(u, nullptr) << c.name;
            EXPECT_EQ(u->name, c.unit) << c.name;
        }
    }
    auto in = [&](quantity q, const char* name, double engine_value) {
        return ifc67_tool::from_engine(*find_unit(q, name), engine_value);
    };
    // 0 degC = 32 F = 273.15 K; the calculator's C from 32.018 F.
    EXPECT_EQ(in(quantity::temperature, "degC", 32.0), 0.0);
    EXPECT_DOUBLE_EQ(in(quantity::temperature, "K", 32.0), 273.15);
    EXPECT_EQ(in(quantity::temperature, "C", 32.018), 0.0);
    EXPECT_DOUBLE_EQ(in(quantity::temperature, "degC", 212.0), 100.0);
    // 1 psi = 6894.757293168361 Pa; 1 bar = 100 kPa.
    EXPECT_DOUBLE_EQ(in(quantity::pressure, "kPa", 1.0), 6.894757293168361);
    EXPECT_DOUBLE_EQ(in(quantity::pressure, "bar", 1.0) * 100.0, in(quantity::pressure, "kPa", 1.0));
    EXPECT_DOUBLE_EQ(in(quantity::specific_enthalpy, "kJ/kg", 1.0), 2.326);
    EXPECT_DOUBLE_EQ(in(quantity::specific_entropy, "kJ/(kg*K)", 1.0), 4.1868);
    EXPECT_DOUBLE_EQ(in(quantity::specific_volume, "m3/kg", 1.0), 0.3048 * 0.3048 * 0.3048 / 0.45359237);
    EXPECT_DOUBLE_EQ(in(quantity::specific_volume, "kg/m3", 0.5), 2.0 * 0.45359237 / (0.3048 * 0.3048 * 0.3048));
    EXPECT_DOUBLE_EQ(in(quantity::viscosity, "Pa*s", 1.0), 4.4482216152605 / (0.3048 * 0.3048));
    EXPECT_DOUBLE_EQ(in(quantity::temperature_difference, "K", 9.0), 5.0);
}

// The same states in engine units and with --units si: every si value is
// the engine value through the exact factors.
TEST(Ifc67Units, SiRoundTripAgainstEngineUnits) {
    struct pair_case {
        const char* engine;
        const char* si;
    };
    const pair_case cases[] = {
        {"T,P\n572,145.0377377\n", "T,P\n300,1\n"},
        {"P,h\n100,1200\n", "P,h\n0.6894757293168362,2791.2\n"},
        {"T,X\n400,50\n", "T,X\n204.44444444444446,50\n"},
    };
    const double factors[] = {0, 0, 1, 0.06242796057614461, 2.326, 4.1868, 0, 0, 1 / 1.8, 1 / 1.8, 47.880258980335846};
    for (const auto& c : cases) {
        auto e = lines_of(run({}, c.engine).out);
        auto s = lines_of(run({"--units", "si"}, c.si).out);
        ASSERT_EQ(e.size(), 2u);
        ASSERT_EQ(s.size(), 2u);
        auto ef = fields_of(e[1]), sf = fields_of(s[1]);
        for (int i = 0; i < 11; ++i) {
            ASSERT_EQ(ef[i].empty(), sf[i].empty()) << c.engine << " column " << i;
            if (ef[i].empty()) continue;
            double engine_value = std::stod(ef[i]);
            double expected = i == 0 || i == 6 ? (engine_value - 32.0) / 1.8
                              : i == 1 || i == 7 ? engine_value * 0.006894757293168362
                                                 : engine_value * factors[i];
            EXPECT_NEAR(std::stod(sf[i]), expected, 2e-9 * std::abs(expected) + 1e-12) << c.engine << " column " << i;
        }
    }
}

TEST(Ifc67, SaturatedLiquidAt212F) {
    auto r = run({}, "T\n212\n");
    ASSERT_EQ(r.status, 0) << r.err;
    auto lines = lines_of(r.out);
    ASSERT_EQ(lines.size(), 2u);
    const double expected[] = {212, 14.696, 0, 0.016719, 180.17, 0.31214, 212, 14.696};
    const double tolerance[] = {0, 0.001, 0, 0.000002, 0.01, 0.00002, 0.0001, 0.001};
    for (int i = 0; i < 8; ++i) EXPECT_NEAR(field_value(lines[1], i), expected[i], tolerance[i]) << i;
    auto f = fields_of(lines[1]);
    EXPECT_EQ(f.at(8), "");   // no superheat on the liquid side
    EXPECT_EQ(f.at(9), "0");  // saturated: no subcooling
    EXPECT_GT(field_value(lines[1], 10), 0.0);
    EXPECT_EQ(f.at(11), "0");
    EXPECT_EQ(f.at(12), "\"\"");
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

// Values that do not apply or were not computed are empty, never 0.
TEST(Ifc67, EmptyFieldsForWhatDoesNotApply) {
    struct empty_case {
        std::vector<const char*> args;
        const char* input;
        const char* row;  // the property block
    };
    const empty_case cases[] = {
        // Superheated steam above the critical temperature: no quality, no Psat.
        {{}, "T,P\n1000,1000\n", "1000,1000,,0.8295437818,1505.44363,1.653048417,544.5805074,,455.4194926,"},
        {{"--quality-single-phase=-1"}, "T,P\n1000,1000\n", "1000,1000,-1"},
        {{"--quality-single-phase", "100"}, "T,x\n300,0.5\n", "300,67.00507487,0.5"},  // wet: its own quality
        {{"--quality-single-phase=100"}, "T,P\n1000,1000\n", "1000,1000,100"},
        {{"--quality-single-phase=100"}, "T,x,P\n1000,,1000\n", "1000,1000,1"},  // as a fraction
        // An engine error: the given values as read, the rest empty.
        {{}, "P\n4000\n", ",4000,,,,,,,,,,1"},
        {{}, "T,P\n1e0,\n", "1e0,,,,,,,,,,,103"},  // a limit error: as read
        // A field that is no number: the row back as it was written, nothing solved.
        {{}, "T,P\n42424,x\n", "42424,x,,,,,,,,,,-1"},
        {{}, "P,T\n100,\"1e999\"\n", "\"1e999\",100,,,,,,,,,,-1"},
        {{}, "T,P\n\" 1,5\",100\n", "\" 1,5\",100,,,,,,,,,,-1"},
        // Cells a spreadsheet dropped at the end of a row are empty.
        {{}, "T,P\n212\n", "212,14.69598669,0"},
        {{}, "T,P,X\n300,\n", "300,67.00507487,0"},
    };
    for (const auto& c : cases) {
        auto lines = lines_of(run(c.args, c.input).out);
        ASSERT_EQ(lines.size(), 2u) << c.input;
        expect_row(lines[1], c.row, c.input, true);
    }
}

// Limits in the unit the value is written in, with the tolerance 0.001 at
// both ends: a value within it and within the rounding of the limit is that
// limit; one outside it is written back as it was read.
TEST(Ifc67, LimitErrorsUseNumberEntryTexts) {
    struct limit_case {
        const char* input;
        int error;
        const char* shown;    // the given column's field
        const char* message;  // with error: the message field
    };
    const limit_case cases[] = {
        {"T,P\n1600.0005,1000\n", 0, "1600", ""},   // set to the limit: solved, not engine error 9
        {"T,P\n1000,6000.0005\n", 0, "1000", ""},   // P set to 6000: solved, not error 6
        {"T\n32.0175\n", 0, "32.018", ""},
        {"T\n1600.002\n", 102, "1600.002", "\"Input number ==>               1600 <== exceeds max of       1600\""},
        // The number as it was read: no quotes, no blanks around it.
        {"T\n\" 1600.002 \"\n", 102, "1600.002", "\"Input number ==>               1600 <== exceeds max of       1600\""},
        {"T\n32.016\n", 103, "32.016", "\"Input number ==>             32.016 <== less than min of             32.018\""},
        {"T,X\n212,700\n", 102, "212", "\"Input number ==>                700 <== exceeds max of        100\""},
        {"P,h\n100,-1\n", 103, "100", "\"Input number ==>                 -1 <== less than min of                  0\""},
        {"P[bar]\n413.7\n", 102, "413.7", "\"Input number ==>              413.7 <== exceeds max of    413.685\""},
        {"T[degC]\n1e308\n", 102, "1e308", "\"Input number ==>             1e+308 <== exceeds max of    871.111\""},
        {"T[C]\n-0.0001\n", 0, "0", ""},  // within 0.001 of 0 C = 32.018 F
        {"T[degC],P[MPa]\n871.1115,1\n", 0, "871.1111111", ""},
        // 0.001 MPa is more than the whole minimum: a value that far past it is
        // refused, not solved at the minimum.
        {"T[degC],P[MPa]\n20,0.0000001\n", 103, "20",
         "\"Input number ==>              1e-07 <== less than min of         0.00061122\""},
    };
    for (const auto& c : cases) {
        auto r = run({}, c.input);
        EXPECT_EQ(r.status, 0) << c.input;
        auto lines = lines_of(r.out);
        ASSERT_EQ(lines.size(), 2u) << c.input;
        auto f = fields_of(lines[1]);
        EXPECT_EQ(f.at(11), std::to_string(c.error)) << c.input << lines[1];
        EXPECT_EQ(f.at(12), c.error ? std::string(c.message) : "\"\"") << c.input;
        std::string given = std::string(c.input).substr(0, 1) == "P" ? f.at(1) : f.at(0);
        EXPECT_EQ(given, c.shown) << c.input;
    }
}

TEST(Ifc67, BadLinesGetTheirOwnErrorAndTheRestGoOn) {
    std::string long_field(200, 'z');
    auto r = run({}, "T,P\n212,\nabc,1\n1,2,3\ninf,1\nnan,\n0x10,\n1e999,\n212,1e\n,\n\n# a note, \"unclosed\n300,1000\n" +
                         long_field + ",1\n");
    EXPECT_EQ(r.status, 1);
    auto lines = lines_of(r.out);
    ASSERT_EQ(lines.size(), 13u);
    const char* errors[] = {"0", "-1", "-1", "-1", "-1", "-1", "-1", "-1", "1"};
    for (int i = 0; i < 9; ++i) EXPECT_EQ(fields_of(lines[i + 1]).at(11), errors[i]) << lines[i + 1];
    EXPECT_NE(lines[2].find("\"field 1 (T) is not a number: abc\""), std::string::npos);
    EXPECT_NE(lines[3].find("\"line has 3 fields, the header names 2\""), std::string::npos);
    EXPECT_NE(lines[7].find("\"field 1 (T) is out of range: 1e999\""), std::string::npos);
    EXPECT_NE(lines[9].find("not enough input"), std::string::npos);
    EXPECT_EQ(lines[10], "# a note, \"unclosed");  // blank line skipped, comment copied to its line end
    EXPECT_NEAR(field_value(lines[11], 3), 0.017379, 0.00001);
    // A message quotes at most 40 characters of a field.
    EXPECT_NE(lines[12].find("is not a number: " + long_field.substr(0, 40) + "...\""), std::string::npos);
    EXPECT_EQ(fields_of(lines[12]).back().find(long_field.substr(0, 41)), std::string::npos);
    EXPECT_EQ(fields_of(lines[12]).at(0), long_field);  // the row itself comes back whole
}

// A message shows the control bytes of a field escaped, never raw: a NUL
// or a line end in the message field cut the output for whatever reads it.
TEST(Ifc67, ControlBytesOfAFieldAreEscapedInTheMessage) {
    struct control_case {
        std::string field;  // as written in the T column
        const char* shown;  // after "is not a number: "
    };
    const control_case cases[] = {
        {std::string("100\0", 4), "100\\x00"},
        {"1\x01" "2\x7f", "1\\x012\\x7f"},
        {"\"a\nb\rc\td\"", "a\\nb\\rc\\td"},
        {"\xC3\xA9t\xC3\xA9", "\xC3\xA9t\xC3\xA9"},  // UTF-8 stays as it is
        {std::string(39, 'z') + std::string("\0\0", 2), "zzzzzzzzzzzzzzzzzzzzzzzzzzzzzzzzzzzzzzz\\x00..."},
    };
    for (const control_case& c : cases) {
        auto r = run({}, "T,P\n" + c.field + ",1\n");
        const std::string message = std::string(",-1,\"field 1 (T) is not a number: ") + c.shown + "\"\n";
        EXPECT_EQ(r.out.substr(r.out.size() - std::min(r.out.size(), message.size())), message);
    }
    // So do the messages about the command line.
    auto r = run({"--units", "s\x01"}, "");
    EXPECT_NE(r.err.find("\"s\\x01\""), std::string::npos) << r.err;
}

TEST(Ifc67, DecimalCommaAndDelimiters) {
    auto r = run({"--decimal-comma"}, "T;P;note\n212,5;1000,5;\"a;b\"\n");
    ASSERT_EQ(r.status, 0) << r.err;
    auto lines = lines_of(r.out);
    ASSERT_EQ(lines.size(), 2u);
    auto f = fields_of(lines[1], ';');
    EXPECT_EQ(f.at(0), "212,5");
    EXPECT_EQ(f.at(1), "1000,5");
    EXPECT_EQ(f.at(3), "0,0166655871");
    EXPECT_EQ(f.at(11), "\"a;b\"");
    auto tab = lines_of(run({"--delimiter", "tab"}, "T\tP\n212\t1000\n").out);
    ASSERT_EQ(tab.size(), 2u);
    EXPECT_EQ(tab[1].substr(0, 9), "212\t1000\t");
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
        {{"--version"}, "", 0, ""},
        {{}, "T\n212\n", 0, ""},
        {{"-"}, "T\n212\n", 0, ""},
        {{}, "T\nx\n", 1, ""},
        {{}, "P\n4000\n", 0, ""},             // not solved, but read
        {{"--strict"}, "P\n4000\n", 1, ""},   // --strict: any failed state
        {{"--strict"}, "T\n212\n", 0, ""},
        {{}, "", 2, "no header line"},
        {{}, "\n# only a comment\n", 2, "no header line"},
        {{}, "Q\n1\n", 2, "the columns are"},
        {{}, "T,P\r100,1\r200,2\r", 2, "ends its lines with CR alone"},  // nothing solved must not pass as 0
        {{"--units"}, "T\n1\n", 2, "--units needs a system"},
        {{"--units", "imperial"}, "T\n1\n", 2, "unknown unit system"},
        {{"--frobnicate"}, "T\n1\n", 2, "unknown option"},
        {{"-j", "0"}, "T\n1\n", 2, "-j takes"},
        {{"--delimiter", "ab"}, "T\n1\n", 2, "one character"},
        {{"--decimal-comma", "--delimiter", ","}, "T\n1\n", 2, "--decimal-comma needs"},
        {{"--quality-single-phase=50"}, "T\n1\n", 2, "takes 0, 100 or -1"},
        {{"a.csv", "b.csv"}, "", 2, "one input file"},
        {{"/nonexistent/dir/x.csv"}, "", 2, "cannot open \"/nonexistent/dir/x.csv\": No such file or directory"},
        {{"/tmp"}, "", 2, "cannot open \"/tmp\": Is a directory"},
    };
    for (const auto& c : cases) {
        auto r = run(c.args, c.input);
        EXPECT_EQ(r.status, c.status) << c.input;
        EXPECT_NE(r.err.find(c.err_says), std::string::npos) << r.err;
        if (c.status == 2) {
            EXPECT_TRUE(r.out.empty() || r.out == "# only a comment\n") << r.out;
        }
    }
    auto help = run({"--help"}, "").out;
    for (const char* says : {"Examples:", "--units", "engine", "degC", "kJ/(kg*K)", "Exit status", "--strict",
                             "reckoned from 32.018 F", "-j N", "--decimal-comma"})
        EXPECT_NE(help.find(says), std::string::npos) << says;
    EXPECT_EQ(run({"--version"}, "").out.substr(0, 6), "ifc67 ");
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

}  // namespace
