/*
 * Writes small help files, loads them and checks both the stored topics and the screens drawn from
 * them. Loading fills the help text in ui::screen(), where each topic is a range of indexes into
 * one shared list of lines; show_help then draws the index and the chosen topic from it. The
 * scripted keys drive the menus and also dismiss the box that a failed load shows, so the number
 * of keys queued is part of what a test checks. The function key panel is tested on its own, with
 * labels and codes passed in.
 */
#include <unistd.h>

#include <filesystem>
#include <fstream>

#include "tests/ui/screen_fixture.h"
#include "ui/help.h"

namespace fs = std::filesystem;
using namespace ui;

namespace {

const std::string H = "\xF1 ";      // heading mark and the blank of column 2
const std::string END = "\xF1\xF1";  // the end line

struct help_test : screen_test {
    // The process id in the name keeps test processes that run at the same time from writing to
    // the same file.
    fs::path file = fs::temp_directory_path() / ("help_test_" + std::to_string(::getpid()) + ".HLP");
    ~help_test() override {
        fs::remove(file);
        screen().reset();
    }
    bool load(const std::string& text) {
        // The stream is a temporary, destroyed at the end of this statement, so the bytes are
        // written out and the file is closed before the loader opens it.
        std::ofstream(file, std::ios::binary) << text;
        return load_help_file_from(file.string());
    }
    // The 8001 box's third line, read from the screen.
    std::string box_counts() const { return text(10, 14, 60); }
};

// Gives n topics of one line each and no end line, which callers add, so topic and line counts
// rise together.
std::string topics(int n) {
    std::string s;
    for (int i = 0; i < n; ++i) s += H + "Topic " + std::to_string(i) + "\nline\n";
    return s;
}

}  // namespace

TEST_F(help_test, end_line_alone_switches_help_on_without_topics) {
    EXPECT_TRUE(load(END + "\r\n"));
    EXPECT_TRUE(screen().help.topics.empty());
    // An end line without a line end is still the end line, and what follows is not read.
    EXPECT_TRUE(load(H + "One\nx\n" + END));
    EXPECT_EQ(screen().help.topics.size(), 1u);
    EXPECT_TRUE(load(H + "One\nx\n" + END + "\n" + H + "Two\n"));
    EXPECT_EQ(screen().help.topics.size(), 1u);
}

TEST_F(help_test, empty_lines_after_a_heading_are_dropped_inside_kept) {
    ASSERT_TRUE(load(H + "Entering a state\r\n\r\n\r\nfirst\r\n\r\nthird\r\n" + H + "Empty\r\n" + H + "Last\r\nz\r\n" +
                     END + "\r\n"));
    ASSERT_EQ(screen().help.topics.size(), 3u);
    const help_topic& t = screen().help.topics[0];
    EXPECT_EQ(t.title, "Entering a state");
    // last_line is inclusive, hence the + 1. A topic without text has last_line one below
    // first_line, which makes the same expression an empty range.
    EXPECT_EQ(std::vector<std::string>(screen().help.lines.begin() + t.first_line, screen().help.lines.begin() + t.last_line + 1),
              (std::vector<std::string>{"first", "", "third"}));
    EXPECT_EQ(screen().help.topics[1].last_line, screen().help.topics[1].first_line - 1);  // no text
    EXPECT_EQ(screen().help.lines[screen().help.topics[2].first_line], "z");
}

TEST_F(help_test, text_before_the_first_heading_and_a_missing_end_line) {
    ASSERT_TRUE(load("stray\nlines\n" + H + "A\nbody\n"));
    EXPECT_EQ(screen().help.lines, std::vector<std::string>{"body"});
    // The stray lines are not stored at all, so the first topic's text starts at index 0.
    EXPECT_EQ(screen().help.topics[0].first_line, 0);
}

TEST_F(help_test, topic_and_line_limits) {
    // One key for each of the two loads that fail below; the loads that succeed must not use any.
    m.screen.push_keys({key::enter, key::enter});
    EXPECT_TRUE(load(topics(49) + END + "\n"));
    EXPECT_FALSE(load(topics(50) + END + "\n"));
    EXPECT_FALSE(screen().help.available);
    // The box counts what still fitted: 49 topics, while the 50th was refused. The comparison
    // stops after the first digit of the line number.
    EXPECT_EQ(box_counts().substr(0, 52), "The last error choice read was 49 and the line was 4");
    EXPECT_EQ(text(10, 12, 59), "The help facility does not have the required memory to load");
    EXPECT_EQ(text(10, 13, 60), "the help file.  Please free more memory.  Error number 8001.");
    EXPECT_EQ(text(15, 10, 7), " Error ");

    std::string many = H + "Long\n";
    for (int i = 0; i < 499; ++i) many += "l\n";
    EXPECT_TRUE(load(many + END + "\n"));
    EXPECT_EQ(screen().help.lines.size(), 499u);
    // One line more than the 499 just accepted, with a single topic, so only the line limit can
    // refuse it.
    EXPECT_FALSE(load(many + "l\n" + END + "\n"));
    EXPECT_EQ(box_counts().substr(0, 54), "The last error choice read was 1 and the line was 499.");
    EXPECT_TRUE(m.screen.keys.empty());  // each failure waited for one key
}

// 8001 speaks of memory; a file that is not there or cannot be read says
// that instead, in the same box.
TEST_F(help_test, a_missing_or_unreadable_file_says_so_not_8001) {
    const fs::path folder = fs::temp_directory_path() / ("help_dir_" + std::to_string(::getpid()) + ".HLP");
    fs::create_directory(folder);
    struct row {
        std::string path;
        std::string line12, line13;
    };
    // The path "empty" is a marker, not a file: the loop sends it through load(""), which writes a
    // file of no bytes. An empty path stands for a help file that was not found, and the other two
    // reach the loader as they are and show the system's own error text.
    const row rows[] = {
        {"", "ZANTHERM.HLP was not found in the current folder or beside",
         "the program.  The program runs on without help."},
        {(fs::temp_directory_path() / "no-such-help.HLP").string(), "The help file ZANTHERM.HLP cannot be read:",
         "No such file or directory."},
        {folder.string(), "The help file ZANTHERM.HLP cannot be read:", "Is a directory."},
        {"empty", "The help file ZANTHERM.HLP cannot be read:", "the file is empty."},
    };
    for (const row& r : rows) {
        m.screen.push_keys({key::escape});
        EXPECT_FALSE(r.path == "empty" ? load("") : load_help_file_from(r.path)) << r.path;
        EXPECT_FALSE(screen().help.available);
        EXPECT_EQ(text(10, 12, static_cast<int>(r.line12.size())), r.line12) << r.path;
        EXPECT_EQ(text(10, 13, static_cast<int>(r.line13.size())), r.line13) << r.path;
        EXPECT_EQ(text(15, 10, 7), " Error ");
        for (int y = 12; y <= 14; ++y) EXPECT_EQ(m.screen.row_text(y).find("8001"), std::string::npos) << r.path;
        EXPECT_TRUE(m.screen.keys.empty());  // the box waited for its key
    }
    // The fixture's destructor removes only its own file, so the folder has to go here.
    fs::remove(folder);
}

TEST_F(help_test, a_topic_shows_22_lines_clipped_to_the_panel) {
    std::string s = H + std::string(40, 'T') + "\n";
    for (int i = 1; i <= 30; ++i) s += "line " + std::to_string(i) + " " + std::string(60, 'x') + "\n";
    ASSERT_TRUE(load(s + END + "\n"));
    m.screen.push_keys({key::enter, key::space});
    show_help();
    EXPECT_TRUE(m.screen.keys.empty());
    EXPECT_EQ(text(36, 3, 7), "line 1 ");
    EXPECT_EQ(text(36, 24, 8), "line 22 ");
    EXPECT_EQ(ch(80, 3), 179);   // the frame's side stays
    EXPECT_EQ(ch(79, 3), 'x');   // 44 characters: columns 36..79
    EXPECT_EQ(text(44, 25, 27), " Press Any Key To Continue ");
    EXPECT_EQ(ch(33, 3), 179);   // the index title stops before the index frame
    EXPECT_EQ(text(3, 3, 30), std::string(30, 'T'));
}

TEST_F(help_test, esc_in_the_index_and_help_without_topics_show_nothing_more) {
    ASSERT_TRUE(load(topics(3) + END + "\n"));
    m.screen.push_keys({key::escape});
    show_help();
    EXPECT_EQ(text(36, 3, 4), "    ");  // no topic panel

    ASSERT_TRUE(load(END + "\n"));
    const std::string before = m.screen.row_text(3);
    // No key is queued, so a menu opened here would throw keys_exhausted and fail the test.
    show_help();  // no menu of zero entries, no key read
    EXPECT_EQ(m.screen.row_text(3), before);

    // This key is for the box that load("") shows; none remains for the show_help after it.
    m.screen.push_keys({key::escape});
    load("");
    show_help();  // help switched off
    EXPECT_EQ(m.screen.row_text(3), before);
}

TEST_F(help_test, function_key_panel_returns_codes) {
    const char* const labels[] = {"F1    - Help Index", "F4    - Print the dataset", "F10   - Exit"};
    const int codes[] = {315, 318, 324};
    struct {
        std::vector<int> keys;
        int result;
    } cases[] = {
        {{key::down, key::enter}, 318},
        {{key::f5}, 319},
        {{key::escape}, -1},
        {{key::enter}, 315},
        {{key::f1}, 315},
    };
    for (const auto& c : cases) {
        for (int k : c.keys) m.screen.keys.push_back(k);
        EXPECT_EQ(function_key_help(3, labels, codes), c.result);
    }
    EXPECT_EQ(text(30, 6, 19), " FUNCTION KEY HELP ");
}

TEST_F(help_test, panels_geometry_and_colours) {
    screen().colors = {1, 3, 15, 7, 4};
    std::vector<std::string> names;
    for (int i = 0; i < 15; ++i) names.push_back("Label " + std::to_string(i));
    // The pointers refer to the strings in names, so that vector must be complete first; growing
    // it later could move the strings and leave the pointers dangling.
    std::vector<const char*> labels;
    for (const std::string& s : names) labels.push_back(s.c_str());
    const std::vector<int> codes(15, 316);
    // Ten entries: rows 6..17; fifteen: down to row 21, fourteen of them shown.
    for (auto [count, bottom] : {std::pair{10, 17}, std::pair{15, 21}}) {
        SCOPED_TRACE(count);
        fill_window(1, 1, 80, 25, 0);
        m.screen.keys.clear();
        // With no keys queued the panel is left open by the exception, still showing its first
        // entry as the current one.
        EXPECT_THROW(function_key_help(count, labels.data(), codes.data()), platform::keys_exhausted);
        EXPECT_EQ(text(20, 6, 41), "\xDA" + repeated(196, 9) + " FUNCTION KEY HELP " + repeated(196, 11) + "\xBF");
        EXPECT_EQ(text(20, bottom, 41), "\xC0" + repeated(196, 39) + "\xD9");
        EXPECT_EQ(ch(20, bottom + 1), ' ');
        EXPECT_EQ(text(22, 7, 7), "Label 0");
        EXPECT_EQ(attr(22, 7), 0x13);  // the current entry: text on background
        EXPECT_EQ(attr(22, 8), 0x31);  // the others: background on text
        EXPECT_EQ(attr(21, 8), 0x30);
        EXPECT_EQ(text(22, 20, 8), count == 15 ? "Label 13" : "        ");
        EXPECT_EQ(ch(22, 21), count == 15 ? 196 : ' ');
    }

    ASSERT_TRUE(load(topics(3) + END + "\n"));
    m.screen.keys.clear();
    EXPECT_THROW(show_help(), platform::keys_exhausted);
    EXPECT_EQ(text(1, 2, 33), "\xDA" + repeated(196, 10) + " HELP INDEX " + repeated(196, 9) + "\xBF");
    EXPECT_EQ(text(1, 25, 33), "\xC0" + repeated(196, 31) + "\xD9");
    EXPECT_EQ(text(3, 3, 7), "Topic 0");
    EXPECT_EQ(text(3, 5, 7), "Topic 2");
    // Row 4 is the second topic, which is not the current entry and so has the plain colours.
    EXPECT_EQ(attr(3, 4), 0x31);
    EXPECT_EQ(attr(32, 24), 0x30);
    EXPECT_EQ(text(76, 1, 5), "Ready");
}
