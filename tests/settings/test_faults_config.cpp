// Setup's Save of ZANTHERM.CNF against a full disk, a file size limit hit
// at every stage of the write, a process killed while writing, and a file
// that is a link or has a mode and owner of its own: the old file stays as
// it was or the new one is there whole, nothing else is left, and the file
// stays what its owner made it.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include "settings/config.h"
#include "tests/support/unit_lengths.h"
#include "tests/ui/fault_injection.h"

namespace {

settings::config_values old_values() {
    settings::config_values v;
    v.background = 1;
    v.text = 14;
    v.property_units[1] = 3;
    return v;
}

settings::config_values new_values() {
    settings::config_values v;
    v.background = 4;
    v.text = 15;
    v.number = 11;
    v.equipment_units[16] = 6;
    return v;
}

// The file's bytes on disk as the writer puts them (CR LF).
std::string on_disk(const settings::config_values& v) {
    faults::scratch_dir d;
    EXPECT_TRUE(settings::write_config(v));
    return faults::file_bytes(settings::config_file_name);
}

}  // namespace

TEST(config_faults, a_full_disk_keeps_the_old_file_and_leaves_nothing) {
    faults::scratch_dir d;
    faults::small_disk disk(d.path / "disk");
    if (!disk.ok()) GTEST_SKIP() << "no tmpfs mount here (needs root)";
    const std::string old_bytes = on_disk(old_values());
    faults::fs::current_path(disk.dir);
    ASSERT_TRUE(settings::write_config(old_values()));
    disk.fill();

    EXPECT_FALSE(settings::write_config(new_values()));
    EXPECT_EQ(faults::file_bytes(settings::config_file_name), old_bytes);
    EXPECT_EQ(faults::entries(), (std::vector<std::string>{settings::config_file_name, "filler"}));
    EXPECT_EQ(
        settings::read_config_file(settings::config_file_name, test_support::seven_units_each()),
        old_values());
}

TEST(config_faults, a_write_error_at_any_byte_keeps_the_old_file) {
    const std::string old_bytes = on_disk(old_values());
    const std::string new_bytes = on_disk(new_values());
    faults::scratch_dir d;
    const long size = static_cast<long>(new_bytes.size());
    for (long limit : {0L, 1L, size / 2, size - 1, size}) {
        faults::write_bytes(settings::config_file_name, old_bytes);
        int written = faults::in_child([] { return settings::write_config(new_values()) ? 1 : 0; }, limit);
        EXPECT_EQ(written, limit == size ? 1 : 0) << "limit " << limit;
        EXPECT_EQ(faults::file_bytes(settings::config_file_name), limit == size ? new_bytes : old_bytes) << "limit " << limit;
        EXPECT_EQ(faults::entries(), std::vector<std::string>{settings::config_file_name}) << "limit " << limit;
    }
}

TEST(config_faults, killed_while_saving_leaves_the_old_or_the_new_file_whole) {
    const std::string old_bytes = on_disk(old_values());
    const std::string new_bytes = on_disk(new_values());
    faults::scratch_dir d;
    faults::write_bytes(settings::config_file_name, old_bytes);
    int killed = 0;
    for (unsigned round = 0; round < 40; ++round) {
        killed += faults::kill_at_random(
            [] {
                for (int i = 0;; ++i) settings::write_config(i % 2 ? old_values() : new_values());
            },
            round * 2654435761u, 20000);
        const std::string now = faults::file_bytes(settings::config_file_name);
        ASSERT_TRUE(now == old_bytes || now == new_bytes) << "round " << round << ": " << now.size() << " bytes";
        // Only the writer's hidden temporary may be left by a kill; it never
        // takes the file's name and a later Save still succeeds.
        for (const std::string& name : faults::entries()) {
            if (name != settings::config_file_name) {
                EXPECT_EQ(name.rfind(".ZANTHERM.CNF.", 0), 0u) << name;
            }
        }
    }
    EXPECT_GT(killed, 30);
    ASSERT_TRUE(settings::write_config(old_values()));
    EXPECT_EQ(faults::file_bytes(settings::config_file_name), old_bytes);
}

TEST(config_faults, setup_save_writes_through_a_link_and_keeps_the_mode_and_owner) {
    const std::string old_bytes = on_disk(old_values());
    const std::string new_bytes = on_disk(new_values());
    faults::scratch_dir d;
    auto mode_of = [](const faults::fs::path& p) {
        struct stat st {};
        ::stat(p.c_str(), &st);
        return st.st_mode & 07777;
    };

    // A plain file made private by its owner stays private.
    faults::write_bytes(settings::config_file_name, old_bytes);
    ::chmod(settings::config_file_name, 0600);
    ASSERT_TRUE(settings::write_config(new_values()));
    EXPECT_EQ(faults::file_bytes(settings::config_file_name), new_bytes);
    EXPECT_EQ(mode_of(settings::config_file_name), 0600u);
    faults::fs::remove(settings::config_file_name);

    // A link to a shared settings file (through a second, relative link):
    // the target gets the new text and keeps its mode and owner, the links
    // stay links, and no temporary is left in either folder.
    faults::fs::create_directory("shared");
    faults::write_bytes("shared/suite.cnf", old_bytes);
    ::chmod("shared/suite.cnf", 0640);
    const bool as_root = ::geteuid() == 0;
    if (as_root) {
        ASSERT_EQ(::chown("shared/suite.cnf", 65534, 65534), 0);
    }
    faults::fs::create_symlink("suite.cnf", "shared/current.cnf");
    faults::fs::create_symlink("shared/current.cnf", settings::config_file_name);
    ASSERT_TRUE(settings::write_config(new_values()));
    EXPECT_TRUE(faults::fs::is_symlink(settings::config_file_name));
    EXPECT_TRUE(faults::fs::is_symlink("shared/current.cnf"));
    EXPECT_EQ(faults::file_bytes("shared/suite.cnf"), new_bytes);
    EXPECT_EQ(mode_of("shared/suite.cnf"), 0640u);
    if (as_root) {
        struct stat st {};
        ::stat("shared/suite.cnf", &st);
        EXPECT_EQ(st.st_uid, 65534u);
    }
    EXPECT_EQ(faults::entries(), (std::vector<std::string>{settings::config_file_name, "shared"}));
    EXPECT_EQ(faults::entries("shared"), (std::vector<std::string>{"current.cnf", "suite.cnf"}));
}

TEST(config_faults, setup_save_through_a_hard_link_changes_the_file_of_every_name) {
    // One settings file under two names (a hard link from another folder):
    // a save through either name changes it for both, and the names stay
    // one file. A rename would have left the other name with the old text.
    const std::string old_bytes = on_disk(old_values());
    const std::string new_bytes = on_disk(new_values());
    faults::scratch_dir d;
    faults::fs::create_directory("shared");
    faults::write_bytes("shared/suite.cnf", old_bytes + "a longer old file, written by hand\r\n");
    ::chmod("shared/suite.cnf", 0640);
    ASSERT_EQ(::link("shared/suite.cnf", settings::config_file_name), 0);
    struct stat before {};
    ASSERT_EQ(::stat("shared/suite.cnf", &before), 0);

    ASSERT_TRUE(settings::write_config(new_values()));
    EXPECT_EQ(faults::file_bytes("shared/suite.cnf"), new_bytes);
    EXPECT_EQ(faults::file_bytes(settings::config_file_name), new_bytes);
    struct stat after {};
    ASSERT_EQ(::stat(settings::config_file_name, &after), 0);
    EXPECT_EQ(after.st_ino, before.st_ino);
    EXPECT_EQ(after.st_nlink, 2u);
    EXPECT_EQ(after.st_mode & 07777, 0640u);
    EXPECT_EQ(faults::entries(), (std::vector<std::string>{settings::config_file_name, "shared"}));
    EXPECT_EQ(faults::entries("shared"), (std::vector<std::string>{"suite.cnf"}));

    // A linked file that may not be written is replaced as before (the
    // folder allows it), so the settings are still saved.
    if (::geteuid() != 0) {
        ::chmod("shared/suite.cnf", 0440);
        ASSERT_TRUE(settings::write_config(old_values()));
        EXPECT_EQ(faults::file_bytes(settings::config_file_name), old_bytes);
        EXPECT_EQ(faults::file_bytes("shared/suite.cnf"), new_bytes);
    }
}
