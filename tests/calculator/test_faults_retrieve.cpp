// Retrieve against directories that cannot be entered or read, a dataset
// file that vanishes or turns into a FIFO between the listing and the
// reading, huge sparse files named like datasets, and a starting directory
// renamed while the panel is open: the panel says what it can, the working
// dataset stays, the starting directory comes back.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include "calculator/calculator_state.h"
#include "calculator/dataset_file.h"
#include "calculator/retrieve.h"
#include "hooked_backend.h"
#include "quellor_fixture.h"
#include "tables/properties.h"
#include "tests/ui/fault_injection.h"

using namespace quellor;

namespace {

namespace fs = std::filesystem;

struct retrieve_faults : quellor_test {
    scoped_hooked_backend h;
    std::string origin;
    retrieve_faults() {
        h.screen.clock = {1989, 7, 21, 13, 5, 0};
        start();
        origin = fs::current_path().string();
        fs::permissions(dir, fs::perms::all);  // a child without root's rights works here too
        props().values[tables::prop_temperature] = 250;
        EXPECT_TRUE(save_dataset());  // 890721AA.QUE
        props().values[tables::prop_temperature] = 400;
    }
    void panel(std::initializer_list<int> codes) {
        h.screen.push_keys(codes);
        try {
            retrieve_dataset();
        } catch (const platform::keys_exhausted&) {
        }
    }
    // The panel's list rows 5..20 and its current directory line.
    static std::string list_of(const std::string& screen) {
        std::string out;
        std::size_t at = 0;
        for (int y = 1; y <= 22; ++y) {
            std::size_t end = screen.find('\n', at);
            if (y >= 5) out += screen.substr(at + 2, 77) + "\n";
            at = end + 1;
        }
        return out;
    }
};

}  // namespace

TEST_F(retrieve_faults, directories_that_cannot_be_entered_or_read) {
    fs::create_directory("locked");
    fs::create_directory("unlisted");
    fs::permissions("locked", fs::perms::none);
    fs::permissions("unlisted", fs::perms::owner_exec | fs::perms::group_exec | fs::perms::others_exec);
    const std::string out = (fs::path(origin).parent_path() / (fs::path(origin).filename().string() + ".screens")).string();

    // 001 the file, then "..", "locked", "unlisted". Enter on "locked", then
    // on "unlisted", then on ".." there, then Escape.
    int status = faults::in_child([&] {
        if (!faults::drop_root()) return 97;
        panel({ui::key::down, ui::key::down, ui::key::enter, ui::key::down, ui::key::enter, ui::key::enter,
               ui::key::escape});
        std::string seen;
        for (const std::string& s : h.screen.screens) seen += list_of(s) + "=\n";
        faults::write_bytes(out, seen + fs::current_path().string() + "\n" +
                                     std::to_string(props().values[tables::prop_temperature]) + "\n");
        return 0;
    });
    ASSERT_EQ(status, 0);
    std::string seen = faults::file_bytes(out);
    fs::remove(out);
    std::vector<std::string> screens;
    for (std::size_t at = 0, end; (end = seen.find("=\n", at)) != std::string::npos; at = end + 2)
        screens.push_back(seen.substr(at, end - at));
    ASSERT_EQ(screens.size(), 7u);

    // "locked" could not be entered: the same list, the same directory.
    EXPECT_EQ(screens[3], screens[2]);
    EXPECT_NE(screens[3].find("locked       : Sub-Directory"), std::string::npos);
    // "unlisted" was entered: its name in the directory line and nothing
    // listed but "..", which leads back to the first list.
    EXPECT_NE(screens[5].find("/unlisted"), std::string::npos);
    EXPECT_EQ(screens[5].rfind("..           : Above-Directory", 0), 0u) << screens[5];
    EXPECT_EQ(screens[5].find("Sub-Directory"), std::string::npos);
    EXPECT_EQ(screens[5].find(".QUE"), std::string::npos);
    EXPECT_EQ(screens[6].substr(0, 600), screens[0].substr(0, 600));
    // Escape closed it in the starting directory, nothing read.
    EXPECT_NE(seen.find("=\n" + origin + "\n400"), std::string::npos) << seen.substr(seen.rfind("=\n"));
}

TEST_F(retrieve_faults, a_file_that_vanishes_before_it_is_read_changes_nothing) {
    for (bool replaced_by_directory : {false, true}) {
        SCOPED_TRACE(replaced_by_directory);
        calculator().dataset.dataset_changed = true;
        h.screen.screens.clear();
        h.screen.reads = 0;
        h.screen.hook_at = 0;  // after the listing, before Enter is read
        h.screen.hook = [&] {
            fs::remove("890721AA.QUE");
            if (replaced_by_directory) fs::create_directory("890721AA.QUE");
        };
        panel({ui::key::enter, ui::key::escape});

        ASSERT_NE(h.screen.screens.at(0).find("890721AA.QUE"), std::string::npos);
        EXPECT_EQ(props().values[tables::prop_temperature], 400);
        EXPECT_TRUE(calculator().dataset.dataset_changed);
        EXPECT_EQ(fs::current_path().string(), origin);
        EXPECT_EQ(h.screen.text(5, 6, 22), "Temperature           ");  // the main screen again
        EXPECT_EQ(h.screen.keys.size(), 1u);  // Enter closed the panel; Escape is left for the main loop
        h.screen.keys.clear();
        fs::remove("890721AA.QUE");
        ASSERT_TRUE(save_dataset());
    }
}

TEST_F(retrieve_faults, a_dataset_file_swapped_for_a_fifo_before_enter_changes_nothing) {
    h.screen.hook_at = 0;  // after the listing, before Enter is read
    h.screen.hook = [] {
        fs::remove("890721AA.QUE");
        ASSERT_EQ(::mkfifo("890721AA.QUE", 0644), 0);
    };
    const int status = faults::in_child_limited(
        [&] {
            panel({ui::key::enter, ui::key::escape});
            return props().values[tables::prop_temperature] == 400 && fs::current_path().string() == origin ? 1 : 0;
        },
        5);
    EXPECT_EQ(status, 1) << "142: still waiting for the FIFO after 5 s";
}

TEST_F(retrieve_faults, huge_files_named_like_datasets_are_passed_over_at_once) {
    const std::string head = faults::file_bytes("890721AA.QUE");
    // 8 GB without a line end, and a real dataset's lines followed by 8 GB
    // of nothing (sparse: no disk is used).
    faults::sparse_file("ENDLESS.QUE", "", 8ULL << 30);
    faults::sparse_file("HEADED.QUE", head, 8ULL << 30);
    const int status = faults::in_child_limited(
        [&] {
            std::vector<retrieve_entry> list;
            if (list_dataset_files(list) != 2) return 2;  // the saved file and ".."
            if (list[0].name != "890721AA.QUE" || list[1].name != "..") return 3;
            // Chosen by name all the same (it was swapped in after the
            // listing): not read, nothing changed.
            if (read_dataset_file("HEADED.QUE")) return 4;
            return props().values[tables::prop_temperature] == 400 ? 1 : 5;
        },
        5);
    EXPECT_EQ(status, 1) << "142: still reading after 5 s";
}

TEST_F(retrieve_faults, the_way_back_holds_when_the_starting_directory_is_renamed) {
    fs::create_directory("sub");
    const fs::path renamed = fs::path(origin).string() + "-renamed";
    // 001 the file, "..", "sub": Enter on "sub"; the starting directory is
    // renamed while the panel shows "sub"; then Escape.
    h.screen.hook_at = 3;
    h.screen.hook = [&] { fs::rename(origin, renamed); };
    panel({ui::key::down, ui::key::down, ui::key::enter, ui::key::escape});
    const fs::path now = fs::current_path();
    fs::rename(renamed, origin);
    EXPECT_EQ(now, renamed) << "the panel left the program in " << now;
}

TEST_F(retrieve_faults, the_way_back_holds_from_a_start_path_longer_than_the_system_takes) {
    // 24 levels of 200-character names: far past PATH_MAX from the root.
    const std::string level(200, 'd');
    for (int i = 0; i < 24; ++i) {
        fs::create_directory(level);
        fs::current_path(level);
    }
    fs::create_directory("sub");
    struct stat start {}, now {};
    ASSERT_EQ(::stat(".", &start), 0);
    // "..", then "sub": Enter on "sub", then Escape.
    panel({ui::key::down, ui::key::enter, ui::key::escape});
    ASSERT_EQ(::stat(".", &now), 0);
    EXPECT_TRUE(now.st_ino == start.st_ino && now.st_dev == start.st_dev) << "the panel did not come back";
    // "sub" was entered (it lists only ".."), then left.
    ASSERT_EQ(h.screen.screens.size(), 3u);
    EXPECT_EQ(h.screen.screens[2].find("Sub-Directory"), std::string::npos);
    EXPECT_NE(h.screen.screens[2].find("..           : Above-Directory"), std::string::npos);
    if (now.st_ino != start.st_ino) fs::current_path("..");
    fs::remove("sub");
    for (int i = 0; i < 24; ++i) {
        fs::current_path("..");
        fs::remove(level);
    }
}
