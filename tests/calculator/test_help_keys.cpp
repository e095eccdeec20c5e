// The calculator's F1 panel: the ten command labels, where they stand, and
// the key code each entry gives back.
#include <string>
#include <utility>

#include "calculator/help_keys.h"
#include "tests/ui/screen_fixture.h"

TEST_F(screen_test, f1_panel_lists_the_ten_commands_with_their_codes) {
    const std::pair<const char*, int> expected[] = {
        {"F1    - Help Index", 315},
        {"F2    - Calculate using dataset", 316},
        {"F3    - Zero the dataset", 317},
        {"F4    - Print the dataset", 318},
        {"F5    - Change the units", 319},
        {"F6    - Restore a dataset", 320},
        {"F10   - Exit to operating system", 324},
        {"ALT R - Retrieve a dataset file", 275},
        {"ALT S - Save a dataset file", 287},
        {"ALT T - Program status", 276},
    };
    for (int i = 0; i < calculator_help_key_count; ++i) {
        SCOPED_TRACE(i);
        for (int k = 0; k < i; ++k) m.screen.keys.push_back(ui::key::down);
        m.screen.keys.push_back(ui::key::enter);
        EXPECT_EQ(calculator_function_key_help(), expected[i].second);
        const std::string label = expected[i].first;
        EXPECT_EQ(text(22, 7 + i, static_cast<int>(label.size())), label);
    }
    // Ten entries: the panel covers rows 6 to 17.
    EXPECT_EQ(ch(20, 17), 192);
    EXPECT_EQ(ch(60, 17), 217);
    EXPECT_EQ(text(30, 6, 19), " FUNCTION KEY HELP ");
}
