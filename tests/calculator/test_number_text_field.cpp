#include <gtest/gtest.h>

#include <string>

#include "calculator/calculator_state.h"
#include "calculator/dataset.h"
#include "calculator/text_field.h"
#include "platform/memory_backend.h"
#include "ui/screen.h"

using namespace quellor;

namespace {

TEST(EditTextField, KeysAndEnding) {
    struct field_case {
        std::vector<int> keys;
        int width;
        std::string expected;
    };
    const field_case cases[] = {
        {{'a', 'b', 13}, 60, "ab"},
        {{'a', 'b', 8, 'c', 13}, 60, "ac"},
        {{8, 'x', 13}, 60, "x"},
        {{'a', 'b', 27, 'c', 13}, 60, "c"},
        {{'a', 0, 72, 9, 'b', 13}, 60, "ab"},  // extended key and Tab ignored
        {{'1', '2', '3', '4', '5', 8, '6', 13}, 3, "126"},  // keys past a full text dropped, editing goes on
        {{0xE9, 13}, 5, "\xE9"},
    };
    for (const auto& c : cases) {
        platform::scoped_memory_backend m;
        ui::screen().reset();
        for (int k : c.keys) m.screen.keys.push_back(k);
        calculator().dataset.dataset_changed = false;
        EXPECT_EQ(edit_text_field(c.width, 10, 20), c.expected);
        EXPECT_TRUE(m.screen.keys.empty());
        EXPECT_TRUE(calculator().dataset.dataset_changed);
        EXPECT_EQ(m.screen.text(76, 1, 5), "Ready");
    }
}

TEST(EditTextField, KeysPastSixtyAreDroppedUntilEnter) {
    // What follows a long comment must not reach the menu after it, where
    // G saves or prints and P feeds a page.
    platform::scoped_memory_backend m;
    ui::screen().reset();
    m.screen.type(std::string(60, 'q') + " then Go, P");
    m.screen.keys.push_back(13);
    m.screen.type("G");
    EXPECT_EQ(edit_text_field(60, 10, 20), std::string(60, 'q'));
    EXPECT_EQ(m.screen.keys.size(), 1u);  // only what came after Enter
}

TEST(EditTextField, ShownPaddedWithCursorAfterText) {
    platform::scoped_memory_backend m;
    ui::screen().reset();
    ui::screen().colors = ui::color_set{1, 14, 15, 7, 4};
    m.screen.type("hi");
    EXPECT_THROW(edit_text_field(8, 10, 20), platform::keys_exhausted);
    EXPECT_EQ(m.screen.text(10, 20, 9), "hi       ");  // 8 wide, the next cell untouched
    EXPECT_EQ(m.screen.attr(17, 20), ui::make_attribute(14, 1));
    EXPECT_EQ(m.screen.cursor_x(), 12);
    ui::screen().reset();
}

}  // namespace
