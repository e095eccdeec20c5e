// Configuration and help files as a user's editor or copy leaves them: other
// line ends, NUL bytes, 10,000-character lines, bytes that are not UTF-8,
// "%" in the text, and folders whose names hold "%", blanks and such bytes.
#include <gtest/gtest.h>

#include "settings/config.h"
#include "tests/support/unit_lengths.h"
#include "tests/ui/fault_injection.h"
#include "tests/ui/screen_fixture.h"
#include "ui/help.h"

namespace {

settings::config_values saved_values() {
    settings::config_values v;
    v.background = 1;
    v.text = 14;
    v.number = 15;
    v.border = 3;
    v.error = 4;
    v.property_units[13] = 2;
    v.equipment_units[16] = 5;
    return v;
}

// The search goes on behind the inserted text, so a replacement that holds the pattern, such as CR
// CR LF for CR LF, is not matched again. The pattern must not be empty, or the loop would never
// end.
std::string replace_all(std::string s, const std::string& from, const std::string& to) {
    for (std::size_t at = 0; (at = s.find(from, at)) != std::string::npos; at += to.size()) s.replace(at, from.size(), to);
    return s;
}

const std::string long_line(10000, 'x');

struct help_faults : screen_test {
    faults::scratch_dir d;
    ~help_faults() override { ui::screen().reset(); }
    // The file loaded, then topic `topic` chosen from the index; the panel's
    // rows as shown.
    std::vector<std::string> shown(const std::string& bytes, int topic = 0) {
        faults::write_bytes(ui::help_file_name, bytes);
        EXPECT_TRUE(ui::load_help_file_from(ui::help_file_name));
        for (int i = 0; i < topic; ++i) m.screen.push_keys({ui::key::down});
        m.screen.push_keys({ui::key::enter});
        // The keys choose a topic but none is left to dismiss its panel, so show_help leaves by
        // this exception while the panel is still drawn, and the rows returned are that picture.
        try {
            ui::show_help();
        } catch (const platform::keys_exhausted&) {
        }
        return m.screen.rows();
    }
};

}  // namespace

TEST(config_input_faults, edited_configuration_files) {
    faults::scratch_dir d;
    ASSERT_TRUE(settings::write_config(saved_values()));
    const std::string saved = faults::file_bytes(settings::config_file_name);
    settings::config_values defaults;
    settings::set_config_defaults(defaults);
    // With the right signature, numbers that cannot be read stay 0 and the
    // reading goes on on the next line: colours 0 on 0, the property line
    // read as the equipment units.
    settings::config_values unreadable_colours;
    settings::set_config_colors(unreadable_colours, ui::color_set{0, 0, 0, 0, 0});
    unreadable_colours.equipment_units[13] = 2;
    // With nothing after the signature, no property line can slip into the equipment units, so the
    // 2 at index 13 goes back to 0.
    settings::config_values signature_only = unreadable_colours;
    signature_only.equipment_units[13] = 0;
    // Without line ends the property "line" runs to the end of the file.
    settings::config_values one_line = saved_values();
    one_line.equipment_units.fill(0);
    struct file_case {
        const char* what;
        std::string bytes;
        settings::config_values expected;
    };
    // A colour too long for a number gives the defaults, while one that is no number at all gives
    // the zeros above. The patterns for the colours begin with the line end so that they match
    // only at the start of a line. The NUL case passes the length 4, because a string made from
    // the bare literal would stop at the NUL.
    const file_case cases[] = {
        {"CR LF as saved", saved, saved_values()},
        {"LF only", replace_all(saved, "\r\n", "\n"), saved_values()},
        {"CR CR LF", replace_all(saved, "\r\n", "\r\r\n"), saved_values()},
        {"10,000 blanks before the colours", replace_all(saved, "\r\n1 14", "\r\n" + std::string(10000, ' ') + "1 14"),
         saved_values()},
        {"a 10,000-character signature line", replace_all(saved, "(07/21/89)", "(07/21/89)" + long_line), defaults},
        {"a 10,000-digit colour", replace_all(saved, "\r\n1 14", "\r\n" + std::string(10000, '1') + " 14"), defaults},
        {"a NUL byte in the signature", replace_all(saved, "2.1", std::string("2\0.1", 4)), defaults},
        {"no line ends at all", replace_all(saved, "\r\n", " "), one_line},
        {"bytes that are not UTF-8 for a colour", replace_all(saved, "\r\n1 14", "\r\n\xff\xfe 14"), unreadable_colours},
        {"printf directives for the colours", replace_all(saved, "\r\n1 14 15 3 4", "\r\n%s %n %d %x %%"),
         unreadable_colours},
        {"only the signature", std::string(settings::config_signature) + "\r\n", signature_only},
        {"empty", "", defaults},
    };
    for (const file_case& c : cases) {
        SCOPED_TRACE(c.what);
        faults::write_bytes(settings::config_file_name, c.bytes);
        EXPECT_EQ(settings::read_config(test_support::seven_units_each()), c.expected);
        // read_config also hands the colours to the screen layer, which the comparison of values
        // alone would not show.
        EXPECT_EQ(ui::screen().colors.text, c.expected.text);
    }
}

// The odd bytes lie in the path of the current folder, not in the file name, so the test notices
// code that uses the full path as a format string.
TEST(config_input_faults, a_folder_named_with_percent_blanks_and_odd_bytes) {
    faults::scratch_dir d;
    const std::string odd = "%s %n 100% \xe9\xff";
    faults::fs::create_directory(odd);
    faults::fs::current_path(odd);
    ASSERT_TRUE(settings::write_config(saved_values()));
    EXPECT_EQ(settings::read_config(test_support::seven_units_each()), saved_values());
    EXPECT_EQ(faults::entries(), std::vector<std::string>{settings::config_file_name});
}

TEST_F(help_faults, edited_help_files_load_and_show_inside_the_panel) {
    const std::string H = "\xF1 ", END = "\xF1\xF1";
    const std::string plain = H + "First\r\nline one\r\nline two\r\n" + H + "Second\r\nthird line\r\n" + END + "\r\n";
    struct help_case {
        const char* what;
        std::string bytes;
        std::size_t topics;
        std::string title0, line0;  // as loaded
    };
    // Titles and lines are compared at full length as loaded, because the cut to the panel's width
    // happens only in drawing. The NUL strings carry their length, 6, to keep what follows the
    // first NUL.
    const help_case cases[] = {
        {"CR LF", plain, 2, "First", "line one"},
        {"LF only", replace_all(plain, "\r\n", "\n"), 2, "First", "line one"},
        {"a 10,000-character line", replace_all(plain, "line one", long_line), 2, "First", long_line},
        {"a 10,000-character title", replace_all(plain, "First", long_line), 2, long_line, "line one"},
        {"NUL bytes in a line", replace_all(plain, "line one", std::string("li\0ne\0", 6)), 2, "First",
         std::string("li\0ne\0", 6)},
        {"bytes that are not UTF-8", replace_all(plain, "line one", "\xff\xfe\x80 caf\xe9"), 2, "First",
         "\xff\xfe\x80 caf\xe9"},
        {"printf directives", replace_all(replace_all(plain, "First", "%s%n 100%"), "line one", "%s %n %d%%"), 2,
         "%s%n 100%", "%s %n %d%%"},
        {"no end line and no last line end", H + "First\nline one", 1, "First", "line one"},
    };
    for (const help_case& c : cases) {
        SCOPED_TRACE(c.what);
        std::vector<std::string> rows = shown(c.bytes);
        ASSERT_EQ(ui::screen().help.topics.size(), c.topics);
        EXPECT_EQ(ui::screen().help.topics[0].title, c.title0);
        EXPECT_EQ(ui::screen().help.lines.at(0), c.line0);
        // The index keeps the title to its 30 columns, the topic panel its
        // line to 44 from column 36; both frames stay whole.
        const std::string title = c.title0.substr(0, 30), line = c.line0.substr(0, 44);
        // Indexes count from 0 here: rows[2] from index 2 is screen row 3 from column 3.
        EXPECT_EQ(rows[2].substr(2, title.size()), title);
        EXPECT_EQ(rows[2].substr(35, line.size()), line);
        // Screen row 11 holds no text in these short files, so it shows what the frame's side
        // looks like; text running over column 33 or 80 on row 3 would make the two differ.
        EXPECT_EQ(rows[2][32], rows[10][32]) << "index frame";
        EXPECT_EQ(rows[2][79], rows[10][79]) << "topic frame";
        EXPECT_EQ(rows[2][34], ' ');
    }
}

// Here the folder is part of the path given to the loader, while the configuration test above
// enters its folder first.
TEST_F(help_faults, a_help_file_in_a_folder_named_with_percent_and_blanks) {
    const std::string odd = "%s %n \xe9 help";
    faults::fs::create_directory(odd);
    faults::write_bytes(odd + "/" + ui::help_file_name, "\xF1 Keys\nF2 calculates.\n\xF1\xF1\n");
    EXPECT_TRUE(ui::load_help_file_from(odd + "/" + ui::help_file_name));
    ASSERT_EQ(ui::screen().help.topics.size(), 1u);
    EXPECT_EQ(ui::screen().help.lines.at(0), "F2 calculates.");
}
