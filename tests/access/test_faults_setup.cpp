// Setup's Save on a full disk: the configuration file stays as it was,
// nothing is left beside it, and Setup goes on with the edited colours.
#include <gtest/gtest.h>

#include "access/setup.h"
#include "access_fixture.h"
#include "tests/ui/fault_injection.h"
#include "ui/config.h"

using namespace ui;

TEST_F(access_test, setup_save_on_a_full_disk_keeps_the_old_file) {
    faults::small_disk disk(dir / "disk");
    if (!disk.ok()) GTEST_SKIP() << "no tmpfs mount here (needs root)";
    std::filesystem::current_path(disk.dir);
    config_values old_values;
    old_values.text = 14;
    ASSERT_TRUE(write_config(old_values));
    const std::string old_bytes = faults::file_bytes(config_file_name);
    disk.fill();

    // Colors, Text, Right, Enter, Esc back to Setup, Save, Esc: Setup
    // still takes its keys after the failed save.
    m.screen.push_keys({'C', 'T', key::right, key::enter, key::escape, 'S', key::escape});
    run_setup();
    EXPECT_TRUE(m.screen.keys.empty());
    EXPECT_EQ(screen_colors.text, 9);  // the edited colours are current for this run
    EXPECT_EQ(faults::file_bytes(config_file_name), old_bytes);
    EXPECT_EQ(faults::entries(), (std::vector<std::string>{config_file_name, "filler"}));
    std::filesystem::current_path(dir);
}
