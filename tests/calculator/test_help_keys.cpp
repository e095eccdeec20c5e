// The calculator's command table and its views: the F1 panel's labels, where
// they stand and the key code each entry gives back; and every key of the
// table described in the help file and the README.
#include <cctype>
#include <string>

#include "calculator/commands.h"
#include "calculator/help_keys.h"
#include "tests/support/file_bytes.h"
#include "tests/ui/screen_fixture.h"

using namespace quellor;

namespace {

using test_support::file_bytes;

// name stands in text as a word of its own ("F1" inside "F10" does not count).
bool mentions(const std::string& text, const std::string& name) {
    auto is_word = [](char c) { return std::isalnum(static_cast<unsigned char>(c)) || c == '-'; };
    for (std::size_t at = text.find(name); at != std::string::npos; at = text.find(name, at + 1)) {
        const bool starts = at == 0 || !is_word(text[at - 1]);
        const std::size_t after = at + name.size();
        const bool ends = after == text.size() || !is_word(text[after]);
        if (starts && ends) return true;
    }
    return false;
}

}  // namespace

TEST_F(screen_test, f1_panel_lists_the_ten_commands_with_their_codes) {
    const char* const expected[] = {
        "F1    - Help Index",
        "F2    - Calculate using dataset",
        "F3    - Zero the dataset",
        "F4    - Print the dataset",
        "F5    - Change the units",
        "F6    - Restore a dataset",
        "F10   - Exit to operating system",
        "ALT R - Retrieve a dataset file",
        "ALT S - Save a dataset file",
        "ALT T - Program status",
    };
    const auto entries = calculator_help_entries();
    ASSERT_EQ(entries.size(), std::size(expected));
    for (int i = 0; i < static_cast<int>(entries.size()); ++i) {
        SCOPED_TRACE(i);
        for (int k = 0; k < i; ++k) m.screen.keys.push_back(ui::key::down);
        m.screen.keys.push_back(ui::key::enter);
        EXPECT_EQ(calculator_function_key_help(), entries[i]->key);
        const std::string label = expected[i];
        EXPECT_EQ(text(22, 7 + i, static_cast<int>(label.size())), label);
    }
    // Ten entries: the panel covers rows 6 to 17.
    EXPECT_EQ(ch(20, 17), 192);
    EXPECT_EQ(ch(60, 17), 217);
    EXPECT_EQ(text(30, 6, 19), " FUNCTION KEY HELP ");
}

TEST(command_table, each_key_appears_once_and_has_something_to_do) {
    const auto commands = calculator_commands();
    for (std::size_t i = 0; i < commands.size(); ++i) {
        SCOPED_TRACE(commands[i].key_name);
        for (std::size_t k = 0; k < i; ++k) EXPECT_NE(commands[k].key, commands[i].key);
        EXPECT_EQ(find_calculator_command(commands[i].key), &commands[i]);
        // Only Ctrl-L, which the display acts on in the key wait, has no handler.
        EXPECT_EQ(commands[i].handler == nullptr, commands[i].key == platform::key::ctrl_l);
    }
    EXPECT_EQ(find_calculator_command('x'), nullptr);
}

TEST(command_table, every_key_is_described_in_the_help_file_and_the_readme) {
    const std::string help = file_bytes(std::string(SUITE_SOURCE_DIR) + "/access/ZANTHERM.HLP");
    const std::string readme = file_bytes(std::string(SUITE_SOURCE_DIR) + "/README.md");
    ASSERT_FALSE(help.empty());
    ASSERT_FALSE(readme.empty());
    for (const calculator_command& c : calculator_commands()) {
        EXPECT_TRUE(mentions(help, c.key_name)) << c.key_name << " is not in ZANTHERM.HLP";
        EXPECT_TRUE(mentions(readme, c.key_name)) << c.key_name << " is not in README.md";
    }
}
