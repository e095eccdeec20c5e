// ZANTHERM.CNF and ZANTHERM.HLP that are no text files of ours: a FIFO that
// nobody writes to, the terminal, an endless device, a file far too large.
// Each start-up read ends at once (a time limit guards every case) with the
// defaults or the 8001 box, and the program goes on.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include "settings/config.h"
#include "tests/support/unit_lengths.h"
#include "tests/ui/fault_injection.h"
#include "tests/ui/screen_fixture.h"
#include "ui/help.h"

namespace {

const std::string good_config = std::string(settings::config_signature) + "\n1 14 15 7 4\n";
const std::string good_help = "\xF1 Keys\nF2 calculates.\n\xF1\xF1\n";

struct hostile_file {
    const char* what;
    void (*make)(const char* name, const std::string& good_start);
    bool too_large;  // else no regular file at all
};

const hostile_file hostile_files[] = {
    {"a FIFO", [](const char* name, const std::string&) { ASSERT_EQ(::mkfifo(name, 0644), 0); }, false},
    {"the terminal", [](const char* name, const std::string&) { faults::fs::create_symlink("/dev/tty", name); }, false},
    {"an endless device", [](const char* name, const std::string&) { faults::fs::create_symlink("/dev/zero", name); }, false},
    // A good start, then a gigabyte of nothing (sparse: no disk is used).
    {"a huge file", [](const char* name, const std::string& good) { faults::sparse_file(name, good, 1ULL << 30); }, true},
    {"a huge file of blank lines",
     [](const char* name, const std::string& good) { faults::write_bytes(name, good + std::string(8 << 20, '\n')); },
     true},
};

struct file_faults : screen_test {
    faults::scratch_dir d;
    ~file_faults() override { ui::screen().reset(); }
};

}  // namespace

TEST_F(file_faults, a_configuration_file_that_is_no_text_file_gives_the_defaults_at_once) {
    for (const hostile_file& f : hostile_files) {
        SCOPED_TRACE(f.what);
        f.make(settings::config_file_name, good_config);
        const int status = faults::in_child_limited(
            [] {
                ui::screen().colors.background = 5;
                const settings::config_values v =
                    settings::read_config(test_support::seven_units_each());
                return v == settings::config_values{} && ui::screen().colors.background == 0 ? 1 : 0;
            },
            5);
        EXPECT_EQ(status, 1) << "142: still reading after 5 s; 98: out of memory";
        faults::fs::remove(settings::config_file_name);
    }
    // The same start in an ordinary file is read.
    faults::write_bytes(settings::config_file_name, good_config);
    EXPECT_EQ(settings::read_config(test_support::seven_units_each()).text, 14);
}

TEST_F(file_faults, a_help_file_that_is_no_text_file_is_refused_at_once) {
    for (const hostile_file& f : hostile_files) {
        SCOPED_TRACE(f.what);
        f.make(ui::help_file_name, good_help);
        const int status = faults::in_child_limited(
            [&] {
                m.screen.push_keys({ui::key::escape});
                const bool loaded = ui::load_help_file_from(ui::help_file_name);
                // More than help can hold: the 8001 box; no file to read:
                // the box that says why.
                const bool box = f.too_large ? text(10, 13, 60).find("Error number 8001.") != std::string::npos
                                             : text(10, 12, 60).find("cannot be read:") != std::string::npos;
                return !loaded && !ui::screen().help.available && box && m.screen.keys.empty() ? 1 : 0;
            },
            5);
        EXPECT_EQ(status, 1) << "142: still reading after 5 s; 98: out of memory";
        faults::fs::remove(ui::help_file_name);
    }
    faults::write_bytes(ui::help_file_name, good_help);
    EXPECT_TRUE(ui::load_help_file_from(ui::help_file_name));
}
