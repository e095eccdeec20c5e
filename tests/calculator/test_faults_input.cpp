// What a user can type or hand the calculator, and the outcome each gets:
// numbers at and past every limit in every unit, dataset files with other
// line ends, NUL bytes, very long lines and odd bytes, and file and directory
// names with "%", blanks and bytes that are not UTF-8.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>

#include "calculator/calculator_state.h"
#include "calculator/dataset_file.h"
#include "calculator/main_screen.h"
#include "calculator/retrieve.h"
#include "quellor_fixture.h"
#include "tables/limits.h"
#include "tables/properties.h"
#include "tables/units.h"
#include "tests/ui/fault_injection.h"

using namespace quellor;

namespace {

namespace fs = std::filesystem;

// v as a user would type it into the 12-character field: fixed point, as
// many decimals as fit.
std::string typed(double v) {
    char text[64];
    for (int decimals = 6; decimals >= 0; --decimals) {
        std::snprintf(text, sizeof text, "%.*f", decimals, v);
        if (std::string(text).size() <= 12) break;
    }
    return text;
}

// True when shown is name as the screen shows it: one cell per byte, the
// ASCII ones as they are ("%" and blanks included); a byte that is not
// UTF-8 may show as itself or as a stand-in.
bool shown_as(const std::string& shown, const std::string& name) {
    if (shown.size() != name.size()) return false;
    for (std::size_t i = 0; i < name.size(); ++i)
        if (static_cast<unsigned char>(name[i]) < 0x80 && shown[i] != name[i]) return false;
    return true;
}

struct input_faults : quellor_test {
    input_faults() { start(); }

    // Types text into the table row in the unit and ends it with Enter (a
    // text too long for the field gets its box before that). Returns the
    // error number of the box that came up, or 0.
    int type_into(int row, int unit, const std::string& text) {
        props().values.fill(0);
        props().units[row] = static_cast<std::int16_t>(unit);
        calculator().current_row = row;
        draw_main_screen();
        m.screen.type(text);
        if (text.size() <= 12) m.screen.push_keys({ui::key::enter});
        run();
        for (int y = 1; y <= 25; ++y) {
            std::string r = m.screen.row_text(y);
            std::size_t at = r.find("The error message number is");
            if (at != std::string::npos) return std::atoi(r.c_str() + at + 27);
        }
        return 0;
    }
};

}  // namespace

TEST_F(input_faults, typed_numbers_at_and_past_every_limit_in_every_unit) {
    for (int row = 0; row < tables::input_property_count; ++row) {
        const tables::property_info& p = tables::property_table[row];
        for (int unit = 0; unit < tables::unit_table[p.unit_category].named; ++unit) {
            const double max = tables::convert_unit(p.unit_category, p.maximum, 0, unit);
            const double min = tables::convert_unit(p.unit_category, p.minimum, 0, unit);
            struct entry {
                std::string text;
                int error;  // 0: taken as typed
            };
            std::vector<entry> entries = {
                {typed(max), 0},
                {typed(min), 0},
                {typed(max + 0.002), tables::error_above_maximum},
                {typed(min - 0.002), tables::error_below_minimum},
                {"1e999", tables::error_above_maximum},  // reads as infinite
                {"-1e999", tables::error_below_minimum},
                {"1e-999", 0},                   // reads as 0: not given
                {"-0", 0},
                {"1234567890123", tables::error_too_many_digits},
            };
            if (typed(max + 0.0005).size() <= 12 && max < 1e6) entries.push_back({typed(max + 0.0005), 0});
            for (const entry& e : entries) {
                SCOPED_TRACE(std::string(p.label) + " in " + std::string(tables::unit_name(p.unit_category, unit)) + ": " +
                             e.text);
                EXPECT_EQ(type_into(row, unit, e.text), e.error);
                if (e.error == 0) {
                    EXPECT_EQ(props().values[row], tables::read_typed_number(e.text));
                    EXPECT_FALSE(std::signbit(props().values[row]) && props().values[row] == 0);
                }
            }
        }
    }
}

TEST_F(input_faults, dataset_files_with_other_line_ends_nul_bytes_and_long_lines) {
    props().values[tables::prop_temperature] = 250;
    props().values[tables::prop_pressure] = 29.92;
    props().units[tables::prop_pressure] = 3;
    calculator().dataset.comment = "as saved";
    ASSERT_TRUE(save_dataset());
    const std::string saved = faults::file_bytes(platform::find_files("*.QUE").at(0).name);
    auto replace_all = [](std::string s, const std::string& from, const std::string& to) {
        for (std::size_t at = 0; (at = s.find(from, at)) != std::string::npos; at += to.size()) s.replace(at, from.size(), to);
        return s;
    };
    const std::string lf_only = replace_all(saved, "\r\n", "\n");
    const std::string long_line(10000, 'x');
    const std::size_t temperature_line = saved.find("Temperature");
    const std::size_t line_start = saved.rfind('\n', temperature_line) + 1;

    struct file_case {
        const char* what;
        std::string bytes;
        double temperature, pressure;  // read back
        int pressure_unit;
    };
    const file_case cases[] = {
        {"CR LF as saved", saved, 250, 29.92, 3},
        {"LF only", lf_only, 250, 29.92, 3},
        {"CR CR LF", replace_all(saved, "\r\n", "\r\r\n"), 250, 29.92, 3},
        {"10,000 characters in the comment line", replace_all(saved, "as saved", long_line), 250, 29.92, 3},
        {"a 10,000-character line before the values",
         saved.substr(0, line_start) + long_line + "\r\n" + saved.substr(line_start), 250, 29.92, 3},
        // The unit name lies past the 99 characters read of a line: the
        // number is taken, the unit stays as it was.
        {"a value line 10,000 characters long",
         replace_all(saved, "29.92", "29.92" + std::string(10000, ' ')), 250, 29.92, 1},
        {"no line end at all", replace_all(saved, "\r\n", " "), 0, 0, 1},
        {"NUL bytes in the header", replace_all(saved, "as saved", std::string("as\0saved", 8)), 250, 29.92, 3},
        {"a NUL byte inside a number", replace_all(saved, "250", std::string("2\0" "50", 4)), 2, 29.92, 3},
        {"a NUL byte inside a label", replace_all(saved, "Temperature ", std::string("Tempera\0ure ", 12)), 0, 29.92, 3},
        {"bytes that are not UTF-8", replace_all(saved, "as saved", "\xff\xfe\x80\xc3("), 250, 29.92, 3},
        {"empty", "", 0, 0, 1},
    };
    for (const file_case& c : cases) {
        SCOPED_TRACE(c.what);
        faults::write_bytes("EDITED.QUE", c.bytes);
        props().values.fill(7);
        props().units[tables::prop_pressure] = 1;
        ASSERT_TRUE(read_dataset_file("EDITED.QUE"));
        EXPECT_EQ(props().values[tables::prop_temperature], c.temperature);
        EXPECT_EQ(props().values[tables::prop_pressure], c.pressure);
        EXPECT_EQ(props().units[tables::prop_pressure], c.pressure_unit);
        // Listing it never fails either.
        std::vector<retrieve_entry> list;
        EXPECT_GE(list_dataset_files(list), 1);
        for (const retrieve_entry& e : list) EXPECT_LE(e.listing.size(), 77u);
    }
}

TEST_F(input_faults, names_with_percent_blanks_and_bytes_that_are_not_utf8) {
    props().values[tables::prop_temperature] = 212;
    ASSERT_TRUE(save_dataset());
    const std::string saved_name = platform::find_files("*.QUE").at(0).name;
    const std::string names[] = {"100% load.QUE", "%s%n%x%d.que", "caf\xe9 \xff.QUE", " lead.QUE"};
    for (const std::string& name : names) fs::copy_file(saved_name, name);
    fs::remove(saved_name);
    const std::string odd_dir = "%s %n \xe9\xff dir";
    fs::create_directory(odd_dir);

    std::vector<retrieve_entry> list;
    ASSERT_EQ(list_dataset_files(list), 6);  // four files, "..", the directory
    for (const std::string& name : names) {
        SCOPED_TRACE(name);
        auto it = std::find_if(list.begin(), list.end(), [&](const retrieve_entry& e) { return e.name == name; });
        ASSERT_NE(it, list.end());
        EXPECT_TRUE(shown_as(it->listing.substr(5, 12), std::string(12 - std::min<std::size_t>(12, name.size()), ' ') +
                                                            name.substr(0, 12)))
            << it->listing;
        props().values.fill(0);
        ASSERT_TRUE(read_dataset_file(name));
        EXPECT_EQ(props().values[tables::prop_temperature], 212);
    }
    EXPECT_EQ(list.back().name, odd_dir);
    EXPECT_TRUE(shown_as(list.back().listing.substr(0, 12), odd_dir.substr(0, 12))) << list.back().listing;

    // Inside that directory: the Save Menu shows its path as it is, and a
    // save there is read back through Retrieve.
    fs::current_path(odd_dir);
    with_keys({ui::key::enter}, [] { save_menu(); });  // Go; the menu then waits
    const std::string row = m.screen.row_text(21);
    const std::size_t path_at = row.find("Current Directory: ") + 19;
    const std::string path = fs::current_path().string();
    const std::string field = row.substr(path_at, std::min<std::size_t>(43, path.size()));
    EXPECT_TRUE(shown_as(field.substr(field.size() - odd_dir.size() - 1), "/" + odd_dir)) << row;
    ASSERT_EQ(platform::find_files("*.QUE").size(), 1u);
    props().values.fill(0);
    with_keys({ui::key::enter}, [] { retrieve_dataset(); });
    EXPECT_EQ(props().values[tables::prop_temperature], 212);
    fs::current_path(dir);
}

TEST_F(input_faults, a_number_just_past_a_limit_is_calculated_at_that_limit) {
    // The entry takes a number within 0.001 of a limit; the screen shows it
    // as the limit, so F2 must not stop at it. Far past a limit, in a unit
    // whose 0.001 is large, the engine still judges the number as typed.
    struct limit_case {
        int row, unit;
        double value;
        int other_row;
        double other_psia_or_F;
        bool solved;
        double engine_value;  // the row once solved, in engine units
    };
    const int celsius = 2, kgf_per_cm2 = 6, kcal_per_g_K = 4;
    const limit_case cases[] = {
        {tables::prop_temperature, 0, 1600.0009, tables::prop_pressure, 1000, true, 1600},           // was engine error 9
        {tables::prop_temperature, celsius, 871.1019, tables::prop_pressure, 1000, true, 1600},     // 1600.0014 F
        {tables::prop_pressure, 0, 6000.0009, tables::prop_temperature, 1000, true, 6000},          // was engine error 8
        {tables::prop_pressure, kgf_per_cm2, 0.00623, tables::prop_temperature, 100, true, 0.08865},  // the limit as shown
        {tables::prop_specific_entropy, kcal_per_g_K, 0.0035, tables::prop_pressure, 100, false, 0},  // 3.5 past 3
    };
    for (const limit_case& c : cases) {
        SCOPED_TRACE(std::string(tables::property_table[c.row].label) + " " + std::to_string(c.value));
        const int category = tables::property_table[c.row].unit_category;
        const double max = tables::convert_unit(category, tables::property_table[c.row].maximum, 0, c.unit);
        const double min = tables::convert_unit(category, tables::property_table[c.row].minimum, 0, c.unit);
        ASSERT_EQ(tables::limit_error(c.value, max, min), 0);  // the entry takes it
        props().values.fill(0);
        props().units.fill(0);
        props().units[c.row] = static_cast<std::int16_t>(c.unit);
        give(c.other_row, c.other_psia_or_F);
        give(c.row, c.value);
        calculator().current_row = 0;
        draw_main_screen();
        keys({ui::key::f2, ui::key::enter});  // Enter closes a halt report
        if (!c.solved) {
            EXPECT_EQ(props().values[c.row], c.value);  // kept as typed
            EXPECT_EQ(props().values[tables::prop_specific_enthalpy], 0);
            continue;
        }
        EXPECT_NEAR(tables::convert_unit(category, props().values[c.row], c.unit, 0), c.engine_value, 1e-9);
        EXPECT_GT(props().values[tables::prop_specific_enthalpy], 0);
    }
}

TEST_F(input_faults, a_small_unit_lets_the_tolerance_pass_the_range_and_the_engine_stops_it) {
    // The 0.001 tolerance is absolute: in kwhr/lbm/R the whole range is
    // 0..0.00088, so twice the maximum is taken as typed.
    const int kwhr = 2;
    ASSERT_EQ(tables::unit_name(tables::cat_specific_entropy, kwhr), "kwhr/lbm/R");
    EXPECT_EQ(type_into(tables::prop_specific_entropy, kwhr, "0.0018"), 0);
    props().values[tables::prop_pressure] = 100;
    props().values[tables::prop_specific_entropy] = 0.0018;
    props().units[tables::prop_specific_entropy] = kwhr;
    calculator().current_row = 0;
    keys({ui::key::f2});
    std::string screen;
    for (const std::string& r : m.screen.rows()) screen += r + "\n";
    EXPECT_NE(screen.find("The error message number is"), std::string::npos) << screen;
    EXPECT_EQ(props().values[tables::prop_temperature], 0);
}
