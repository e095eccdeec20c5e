// Setup's Save on a full disk: the configuration file stays as it was,
// nothing is left beside it, and Setup goes on with the edited colours.
#include <gtest/gtest.h>

#include "access/setup.h"
#include "access_fixture.h"
#include "tests/ui/fault_injection.h"
#include "settings/config.h"

using namespace zantherm;

using namespace ui;
using namespace settings;

TEST_F(access_test, setup_save_on_a_full_disk_keeps_the_old_file) {
    faults::small_disk disk(dir / "disk");
    if (!disk.ok()) GTEST_SKIP() << "no tmpfs mount here (needs root)";
    std::filesystem::current_path(disk.dir);
    config_values old_values;
    old_values.text = 14;
    ASSERT_TRUE(write_config(old_values));
    const std::string old_bytes = faults::file_bytes(config_file_name);
    disk.fill();

    // Colors, Text, Right, Enter, Esc back to Setup, Save: the error box
    // names the file and the system's reason, and waits for its key.
    m.screen.push_keys({'C', 'T', key::right, key::enter, key::escape, 'S'});
    EXPECT_THROW(run_setup(), platform::keys_exhausted);
    EXPECT_EQ(text(16, 10, 7), " Error ");
    EXPECT_EQ(text(11, 12, 37), "Attempted to write file: ZANTHERM.CNF");
    EXPECT_EQ(text(11, 13, 44), "The system's reason: No space left on device");
    EXPECT_EQ(screen().colors.text, 9);  // the edited colours are current for this run
    EXPECT_EQ(faults::file_bytes(config_file_name), old_bytes);
    EXPECT_EQ(faults::entries(), (std::vector<std::string>{config_file_name, "filler"}));

    // After the box's key Setup still takes its keys.
    m.screen.push_keys({'S', ' ', key::escape});
    run_setup();
    EXPECT_TRUE(m.screen.keys.empty());
    EXPECT_EQ(faults::file_bytes(config_file_name), old_bytes);
    std::filesystem::current_path(dir);
}

// Without a tmpfs: a folder where the file should be cannot be replaced by
// it, and the box says why. A successful Save shows no box.
TEST_F(access_test, setup_save_that_cannot_write_shows_the_reason) {
    std::filesystem::create_directories(dir / config_file_name / "inside");
    m.screen.push_keys({'S'});
    EXPECT_THROW(run_setup(), platform::keys_exhausted);
    EXPECT_EQ(text(11, 12, 37), "Attempted to write file: ZANTHERM.CNF");
    EXPECT_EQ(text(11, 13, 35), "The system's reason: Is a directory");
    EXPECT_EQ(text(11, 15, 57), "The setup was not saved; the file keeps its old settings.");
    EXPECT_EQ(faults::entries(), (std::vector<std::string>{config_file_name}));  // no temporary left

    std::filesystem::remove_all(dir / config_file_name);
    m.screen.push_keys({'S', key::escape});
    run_setup();
    EXPECT_TRUE(m.screen.keys.empty());  // no box waited for a key
    EXPECT_TRUE(std::filesystem::is_regular_file(dir / config_file_name));
}
