/*
 * Writes small configuration files into a scratch directory and checks what the settings code
 * reads from them, and what it saves in turn. A file is a signature line followed by five colours,
 * 14 property unit indices and 17 equipment unit indices. Most tests go through the fixture, which
 * passes an explicit path and fixed list lengths to the reader. The tests of read_config and
 * write_config instead depend on the current directory and change the shared ui::screen() colours,
 * so they must put both back before they end.
 */
#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>
#include <fstream>

#include "settings/config.h"
#include "settings/program_settings.h"
#include "tests/support/file_bytes.h"

namespace fs = std::filesystem;

namespace {

// Every unit list as long as the longest (7), except property 0
// (temperature, 4 units) and equipment 16 (1 unit), so range tests bite.
settings::unit_list_lengths lengths() {
    // A valid index is below its list's length: 0 to 3 for property 0, only 0 for equipment 16,
    // and 0 to 6 for the rest.
    settings::unit_list_lengths l;
    l.property.fill(7);
    l.equipment.fill(7);
    l.property[0] = 4;
    l.equipment[16] = 1;
    return l;
}

// GoogleTest builds a new fixture for each test, but the directory name is the same throughout the
// process. Removing it in the destructor is what lets the next test start without a file.
struct config_file_test : ::testing::Test {
    // The process id keeps test processes running at the same time out of each other's directory.
    // dir must stay declared before file, which is built from it.
    fs::path dir = fs::temp_directory_path() / ("config_test_" + std::to_string(::getpid()));
    fs::path file = dir / "ZANTHERM.CNF";
    config_file_test() { fs::create_directories(dir); }
    ~config_file_test() override { fs::remove_all(dir); }
    // Each call truncates, so a test can write several files in turn. Binary mode keeps the line
    // ends exactly as given.
    void write(const std::string& text) { std::ofstream(file, std::ios::binary) << text; }
    settings::config_values read() { return settings::read_config_file(file.string(), lengths()); }
    std::string contents() { return test_support::file_bytes(file); }
};

const std::string signature = "ZANTHERM2.1(07/21/89)";
// The blank after the last number of each line matters, since the save test compares the written
// bytes with this text.
const std::string zero_units = "0 0 0 0 0 0 0 0 0 0 0 0 0 0 \r\n0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 \r\n";

}  // namespace

TEST_F(config_file_test, colours_and_units_as_written) {
    write(signature + "\r\n1 14 15 7 4\r\n3 6 0 4 1 2 0 0 0 0 0 0 0 0 \r\n0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 \r\n");
    settings::config_values v = read();
    EXPECT_EQ(v.background, 1);
    EXPECT_EQ(v.text, 14);
    EXPECT_EQ(v.number, 15);
    EXPECT_EQ(v.border, 7);
    EXPECT_EQ(v.error, 4);
    EXPECT_EQ(v.property_units[0], 3);
    EXPECT_EQ(v.property_units[1], 6);
    EXPECT_EQ(v.property_units[3], 4);
    EXPECT_EQ(v.property_units[5], 2);
}

TEST_F(config_file_test, white_space_between_numbers_is_free) {
    // The five colours span two lines and the 17 equipment indices are split 16 and 1. Property 13
    // reads 2 only if exactly five numbers were taken as colours; one more or fewer would shift
    // it.
    write(signature + "\n 1\t14\n15 7 4\n" + std::string("0 0 0 0 0 0 0 0 0 0 0 0 0 2\n") +
          "0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0\n0\n");
    settings::config_values v = read();
    EXPECT_EQ(v.error, 4);
    EXPECT_EQ(v.property_units[13], 2);
}

TEST_F(config_file_test, missing_empty_or_foreign_files_give_the_defaults) {
    const settings::config_values defaults;
    EXPECT_EQ(read(), defaults);  // no file
    // The last three texts each spoil only the signature, by letter case, a version digit or a
    // trailing character. The colours after it are valid, so a looser match would let them
    // through.
    for (const std::string& text : {std::string(), std::string("\r\n\r\n"),
                                   "zantherm2.1(07/21/89)\r\n1 14 15 7 4\r\n" + zero_units,
                                   "ZANTHERM2.0(07/21/89)\r\n1 14 15 7 4\r\n" + zero_units,
                                   "ZANTHERM2.1(07/21/89)x\r\n1 14 15 7 4\r\n" + zero_units}) {
        write(text);
        EXPECT_EQ(read(), defaults) << text;
    }
}

TEST_F(config_file_test, missing_numbers_stay_zero) {
    // Once the signature matches, a short file is not treated as foreign: what it lacks becomes 0,
    // not the default.
    write(signature + "\r\n1 14\r\n");
    settings::config_values v = read();
    EXPECT_EQ(v.background, 1);
    EXPECT_EQ(v.text, 14);
    EXPECT_EQ(v.number, 0);
    EXPECT_EQ(v.error, 0);
    EXPECT_EQ(v.property_units, (std::array<int, 14>{}));

    // A colour line that is missing leaves black on black.
    write(signature + "\r\n");
    v = read();
    EXPECT_EQ(v.background, 0);
    EXPECT_EQ(v.text, 0);
    EXPECT_EQ(v.number, 0);

    // A word in the property line stops that line; the equipment line is still read.
    write(signature + "\r\n1 14 15 7 4\r\n2 x 3\r\n0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 5 0\r\n");
    v = read();
    // Reading takes the 2 and stops at x, so the 3 after it is dropped and index 2 stays 0. The
    // equipment line must still start at its own first number, which puts the 5 at index 15.
    EXPECT_EQ(v.property_units[0], 2);
    EXPECT_EQ(v.property_units[2], 0);
    EXPECT_EQ(v.equipment_units[15], 5);
}

TEST_F(config_file_test, values_out_of_range_mark_a_damaged_file) {
    const std::string units_ok = zero_units;
    // One bad number discards the whole file, including colours that were valid. The last case
    // does not fit a 32-bit int, so it must be rejected and not wrapped into range.
    const std::string cases[] = {
        "16 7 15 7 7\r\n" + units_ok,                                               // colour above 15
        "0 7 15 7 -1\r\n" + units_ok,                                               // negative colour
        "1 14 15 7 4\r\n4 0 0 0 0 0 0 0 0 0 0 0 0 0 \r\n0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 \r\n",  // temperature has 4
        "1 14 15 7 4\r\n0 0 0 0 0 0 0 0 0 0 0 0 0 -1 \r\n0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 \r\n",
        "1 14 15 7 4\r\n0 0 0 0 0 0 0 0 0 0 0 0 0 0 \r\n0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 1 \r\n",  // one unit only
        "1 14 15 7 4\r\n0 0 0 0 0 0 0 0 0 0 0 0 0 0 \r\n0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 99999999999 \r\n",
    };
    for (const std::string& body : cases) {
        write(signature + "\r\n" + body);
        EXPECT_EQ(read(), settings::config_values{}) << body;
    }
    // The largest valid index of each list is accepted.
    write(signature + "\r\n0 15 15 15 7\r\n3 6 6 6 6 6 6 6 6 6 6 6 6 6 \r\n6 6 6 6 6 6 6 6 6 6 6 6 6 6 6 6 0 \r\n");
    // Checking one index is enough, because a single rejected number would have replaced all of
    // them with the defaults.
    EXPECT_EQ(read().property_units[0], 3);
}

TEST_F(config_file_test, saved_defaults_read_back_exactly) {
    settings::config_values defaults;
    settings::set_config_defaults(defaults);
    ASSERT_TRUE(settings::write_config_file(file.string(), defaults));
    // Compares raw bytes, which fixes the CR LF line ends and the blanks that reading back would
    // not notice.
    EXPECT_EQ(contents(), signature + "\r\n0 7 15 7 7\r\n" + zero_units);
    EXPECT_EQ(read(), defaults);
}

TEST_F(config_file_test, save_replaces_the_file_whole_and_leaves_no_temporary) {
    write("old");
    settings::config_values v;
    v.background = 1;
    v.text = 14;
    v.equipment_units[3] = 4;
    ASSERT_TRUE(settings::write_config_file(file.string(), v));
    EXPECT_EQ(read(), v);
    // A temporary file left beside the saved one would make this count 2.
    int entries = 0;
    for ([[maybe_unused]] auto& e : fs::directory_iterator(dir)) ++entries;
    EXPECT_EQ(entries, 1);
}

TEST_F(config_file_test, a_failed_save_reports_it) {
    EXPECT_FALSE(settings::write_config_file((dir / "no such dir" / "ZANTHERM.CNF").string(), settings::config_values{}));
    // The target is a directory: the rename fails, the directory stays.
    fs::create_directories(file);
    EXPECT_FALSE(settings::write_config_file(file.string(), settings::config_values{}));
    EXPECT_TRUE(fs::is_directory(file));
}

TEST_F(config_file_test, read_config_makes_the_colours_current) {
    // read_config takes no path and looks in the current directory, so the test moves there. It
    // has to move back before the fixture deletes that directory.
    fs::path here = fs::current_path();
    fs::current_path(dir);
    write(signature + "\r\n1 14 15 7 4\r\n" + zero_units);
    settings::read_config(lengths());
    fs::current_path(here);
    EXPECT_EQ(ui::screen().colors.background, 1);
    EXPECT_EQ(ui::screen().colors.text, 14);
    EXPECT_EQ(ui::screen().colors.error, 4);
    // The screen colours outlive this test, so they are reset for the tests that follow.
    ui::screen().reset();
}

TEST_F(config_file_test, the_file_is_found_in_any_case_and_saved_under_its_own_name) {
    fs::path here = fs::current_path();
    fs::current_path(dir);
    // The name is in lower case on purpose: where case matters, a save under the upper-case name
    // would create a second file and the count below would be 2.
    std::ofstream("zantherm.cnf", std::ios::binary) << signature << "\r\n1 14 15 7 4\r\n" << zero_units;
    settings::config_values v = settings::read_config(lengths());
    EXPECT_EQ(v.background, 1);
    EXPECT_EQ(ui::screen().colors.text, 14);
    v.text = 3;
    EXPECT_TRUE(settings::write_config(v));
    // Saved over the file the programs read, not beside it.
    int entries = 0;
    for ([[maybe_unused]] auto& e : fs::directory_iterator(dir)) ++entries;
    EXPECT_EQ(entries, 1);
    // The file held 14 before the save, so reading 3 shows that the save reached the same file the
    // reader finds.
    EXPECT_EQ(settings::read_config(lengths()).text, 3);
    fs::current_path(here);
    ui::screen().reset();
}

// Until the file is read, new sets start in the internal units.
TEST(initial_units, start_as_the_internal_units) {
    const settings::unit_choices at_start;
    for (auto u : at_start.property) EXPECT_EQ(u, 0);
    for (auto u : at_start.equipment) EXPECT_EQ(u, 0);
}
