// Save against a full disk, a write error at every stage of the report, a
// process killed while saving and a second saver in the same folder: the
// 9000 box only when nothing could be written, the earlier dataset files as
// they were, and never a partial file under a dataset name.
#include <gtest/gtest.h>

#include <functional>
#include <utility>

#include "calculator/calculator_state.h"
#include "calculator/dataset_file.h"
#include "calculator/retrieve.h"
#include "platform/files.h"
#include "quellor_fixture.h"
#include "tables/properties.h"
#include "tests/ui/fault_injection.h"

using namespace quellor;

namespace {

constexpr const char* first_name = "890721AA.QUE";

struct save_faults : quellor_test {
    std::string report;  // the bytes a Save of the test's dataset writes

    save_faults() {
        m.screen.clock = {1989, 7, 21, 13, 5, 0};
        start();
        props().values[tables::prop_temperature] = 250;
        props().values[tables::prop_pressure] = 29.92;
        calculator().dataset.comment = "Feed heater 4";
        EXPECT_TRUE(save_dataset());
        report = faults::file_bytes(first_name);
        calculator().dataset.dataset_changed = true;
    }

    // One Go: 1 written, 2 the 9000 box is up (waiting for its key), 0
    // neither.
    int go() {
        m.screen.keys.clear();
        try {
            return save_dataset() ? 1 : 0;
        } catch (const platform::keys_exhausted&) {
            return m.screen.row_text(21).find("Error number 9000.") != std::string::npos ? 2 : 0;
        }
    }

    // The dataset files of the directory: each must be a whole report.
    int whole_reports_only() {
        int count = 0;
        for (const platform::dir_entry& e : platform::find_files("*.QUE")) {
            EXPECT_EQ(faults::file_bytes(e.name), report) << e.name;
            ++count;
        }
        return count;
    }
};

// A memory backend that runs a step the moment a text appears on the screen.
struct watching_backend : platform::memory_backend {
    std::string watched;
    std::function<void()> step;
    void write_cells(int x, int y, const platform::cell* cells, int count) override {
        memory_backend::write_cells(x, y, cells, count);
        if (step && row_text(y).find(watched) != std::string::npos) std::exchange(step, nullptr)();
    }
};

}  // namespace

TEST_F(save_faults, a_full_disk_shows_the_9000_box_and_keeps_the_earlier_file) {
    faults::small_disk disk(dir / "disk");
    if (!disk.ok()) GTEST_SKIP() << "no tmpfs mount here (needs root)";
    faults::fs::current_path(disk.dir);
    faults::write_bytes(first_name, report);
    disk.fill();

    EXPECT_EQ(go(), 2);
    EXPECT_NE(m.screen.row_text(17).find("Attempted to create file: 890721AB.QUE"), std::string::npos);
    EXPECT_EQ(faults::entries(), (std::vector<std::string>{first_name, "filler"}));
    EXPECT_EQ(faults::file_bytes(first_name), report);
    EXPECT_TRUE(calculator().dataset.dataset_changed);

    // Room again: the same Go writes the next name whole.
    faults::fs::remove("filler");
    EXPECT_EQ(go(), 1);
    EXPECT_EQ(whole_reports_only(), 2);
}

TEST_F(save_faults, a_write_error_at_any_byte_leaves_no_partial_file) {
    const long size = static_cast<long>(report.size());
    for (long limit : {0L, 1L, 80L, size / 2, size - 2, size - 1, size}) {
        int outcome = faults::in_child([this] { return go(); }, limit);
        const bool fits = limit == size;
        EXPECT_EQ(outcome, fits ? 1 : 2) << "limit " << limit;
        std::vector<std::string> expected{first_name, "ZANTHERM.HLP"};
        if (fits) expected.insert(expected.begin() + 1, "890721AB.QUE");
        EXPECT_EQ(faults::entries(), expected) << "limit " << limit;
        EXPECT_EQ(whole_reports_only(), fits ? 2 : 1) << "limit " << limit;
        if (fits) faults::fs::remove("890721AB.QUE");
    }
}

TEST_F(save_faults, killed_while_saving_leaves_only_whole_dataset_files) {
    int killed = 0;
    for (unsigned round = 0; round < 30; ++round) {
        killed += faults::kill_at_random(
            [] {
                for (;;) save_dataset();
            },
            round * 2654435761u, 15000);
        const int files = whole_reports_only();
        ASSERT_GE(files, 1);
        // Retrieve lists exactly those files, none of the writer's hidden
        // temporaries.
        std::vector<retrieve_entry> list;
        list_dataset_files(list);
        EXPECT_EQ(std::count_if(list.begin(), list.end(), [](const retrieve_entry& e) { return !e.directory; }), files);
        for (const std::string& name : faults::entries()) {
            if (name[0] == '.') continue;  // a killed writer's hidden temporary
            EXPECT_TRUE(name == "ZANTHERM.HLP" || faults::file_bytes(name) == report) << name;
            if (name != "ZANTHERM.HLP" && name != first_name) faults::fs::remove(name);
        }
    }
    EXPECT_GT(killed, 20);
}

TEST_F(save_faults, a_name_taken_between_the_look_and_the_link_goes_to_the_next_free_name) {
    watching_backend w;
    w.clock = m.screen.clock;
    platform::install(&w);
    // Another saver takes 890721AB.QUE while this one writes its report.
    w.watched = "Now writing the dataset to file: 890721AB.QUE";
    w.step = [this] { faults::write_bytes("890721AB.QUE", report); };
    bool written = false;
    try {
        written = save_dataset();
    } catch (const platform::keys_exhausted&) {  // the 9000 box waits for a key
    }
    platform::install(&m.screen);
    EXPECT_TRUE(written);
    EXPECT_FALSE(calculator().dataset.dataset_changed);
    EXPECT_EQ(faults::entries(), (std::vector<std::string>{first_name, "890721AB.QUE", "890721AC.QUE", "ZANTHERM.HLP"}));
    EXPECT_EQ(whole_reports_only(), 3);
    EXPECT_NE(w.row_text(22).find("Now writing the dataset to file: 890721AC.QUE"), std::string::npos) << w.row_text(22);
}

TEST_F(save_faults, two_savers_racing_in_one_folder_both_write_every_dataset) {
    constexpr int saves_each = 60;
    int start[2];
    ASSERT_EQ(::pipe(start), 0);
    pid_t savers[2];
    for (pid_t& pid : savers) {
        pid = ::fork();
        if (pid == 0) {
            ::close(start[1]);
            char go;
            (void)::read(start[0], &go, 1);  // both start when the pipe closes
            int failed = 0;
            for (int i = 0; i < saves_each; ++i) {
                try {
                    failed += save_dataset() ? 0 : 1;
                } catch (const platform::keys_exhausted&) {  // the 9000 box
                    ++failed;
                }
            }
            ::_exit(failed);
        }
    }
    ::close(start[0]);
    ::close(start[1]);
    for (pid_t pid : savers) {
        int status = 0;
        ::waitpid(pid, &status, 0);
        EXPECT_TRUE(WIFEXITED(status));
        EXPECT_EQ(WEXITSTATUS(status), 0) << "saves that showed the 9000 box";
    }
    EXPECT_EQ(whole_reports_only(), 1 + 2 * saves_each);
}

// The terminal hung up while the dataset was changed: the report goes to
// the next free name (never over a file), a note names it, and the next
// start says where it is.
TEST_F(save_faults, a_hang_up_keeps_the_unsaved_dataset_under_a_free_name_and_the_next_start_names_it) {
    faults::write_bytes("890721AB.QUE", "made by hand\r\n");
    calculator().report_channel.aborted = true;  // a printer error box was up
    keep_unsaved_dataset();
    EXPECT_EQ(faults::file_bytes("890721AC.QUE"), report);
    EXPECT_EQ(faults::file_bytes(first_name), report);  // the earlier files as they were
    EXPECT_EQ(faults::file_bytes("890721AB.QUE"), "made by hand\r\n");
    EXPECT_EQ(kept_dataset_name(), "890721AC.QUE");
    EXPECT_FALSE(calculator().dataset.dataset_changed);

    // Nothing changed since: nothing more is written.
    keep_unsaved_dataset();
    EXPECT_EQ(platform::find_files("*.QUE").size(), 3u);

    // A second hang-up before the next start keeps the first note.
    calculator().dataset.dataset_changed = true;
    keep_unsaved_dataset();
    EXPECT_EQ(faults::file_bytes("890721AD.QUE"), report);
    EXPECT_EQ(kept_dataset_name(), "890721AC.QUE");

    // The next start names the file in a box (waiting for its key) and
    // removes the note.
    EXPECT_THROW(start_quellor(false, ""), platform::keys_exhausted);
    EXPECT_NE(m.screen.row_text(12).find("It was saved as 890721AC.QUE; Alt-R retrieves it."), std::string::npos)
        << m.screen.row_text(12);
    EXPECT_FALSE(faults::fs::exists(recovery_note_name));
}

TEST_F(save_faults, a_recovery_note_that_is_not_ours_is_neither_shown_nor_removed_nor_written_over) {
    const std::string foreign = "my own notes\r\n890721AA.QUE\r\n";
    faults::write_bytes(recovery_note_name, foreign);
    keep_unsaved_dataset();
    EXPECT_EQ(faults::file_bytes("890721AB.QUE"), report);
    EXPECT_EQ(faults::file_bytes(recovery_note_name), foreign);
    for (const std::string& text : {foreign, std::string(recovery_note_signature) + "\r\n../../etc/passwd\r\n",
                                   std::string(recovery_note_signature) + "\r\n"}) {
        faults::write_bytes(recovery_note_name, text);
        EXPECT_EQ(kept_dataset_name(), "") << text;
        EXPECT_TRUE(start_quellor(false, ""));  // no box to wait for
        EXPECT_EQ(faults::file_bytes(recovery_note_name), text);
    }
}
