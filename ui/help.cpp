// Loading the help file ZANTHERM.HLP and showing its panels. A heading line
// has the byte 241 in column 1 and the title from column 3; two 241 bytes
// in columns 1 and 2 end the file; every other line is text of the topic
// above it.
#include "ui/help.h"

#include <algorithm>
#include <cstdio>

#include "platform/files.h"
#include "platform/platform.h"
#include "ui/menu.h"
#include "ui/message_box.h"
#include "ui/screen.h"

namespace ui {

namespace {

// The panels' inner widths: titles from column 3 of the index (to 32),
// topic lines from column 36 of the topic panel (to 79), 22 rows (3..24).
constexpr std::size_t index_title_width = 30;
constexpr std::size_t topic_line_width = 44;
constexpr int topic_rows = 22;

bool is_heading(const std::string& line) { return !line.empty() && static_cast<unsigned char>(line[0]) == help_heading_mark; }

bool is_end_line(const std::string& line) {
    return line.size() >= 2 && static_cast<unsigned char>(line[0]) == help_heading_mark &&
           static_cast<unsigned char>(line[1]) == help_heading_mark;
}

void repaint() {
    if (screen().redraw_screen) screen().redraw_screen();
}

// The box of a failed load, three lines; it stays on the screen until the
// program draws over it. Help is off for the rest of the run.
bool report_help_unavailable(const std::string& line12, const std::string& line13, const std::string& line14) {
    help_text& help = screen().help;
    help.available = false;
    const color_set& c = screen().colors;
    fill_window(7, 10, 73, 16, c.error);
    draw_box(7, 10, 73, 16, box_style::error, c.background, c.error);
    put_text(line12, c.background, c.error, 10, 12);
    put_text(line13, c.background, c.error, 10, 13);
    put_text(line14, c.background, c.error, 10, 14);
    get_key(0);
    return false;
}

// Error 8001: more topics or lines than help can hold.
bool report_load_failure() {
    const help_text& help = screen().help;
    char counts[80];
    std::snprintf(counts, sizeof counts, "The last error choice read was %d and the line was %d.",
                  static_cast<int>(help.topics.size()), static_cast<int>(help.lines.size()));
    return report_help_unavailable("The help facility does not have the required memory to load",
                                   "the help file.  Please free more memory.  Error number 8001.", counts);
}

// No file to load: not a lack of memory, so not 8001.
bool report_not_found() {
    return report_help_unavailable(std::string(help_file_name) + " was not found in the current folder or beside",
                                   "the program.  The program runs on without help.", "");
}

bool report_unreadable(const std::string& why) {
    return report_help_unavailable(std::string("The help file ") + help_file_name + " cannot be read:",
                                   why.substr(0, 60) + ".", "The program runs on without help.");
}

}  // namespace

bool load_help_file_from(const std::string& path) {
    help_text& help = screen().help;
    help = help_text{};
    if (path.empty()) return report_not_found();
    platform::text_reader file(path, help_file_max_bytes);
    // Far larger than a help file can be: more than help can hold.
    if (file.too_large()) return report_load_failure();
    if (!file.is_open()) return report_unreadable(file.why_not());
    std::string line;
    if (!file.read_line(line)) return report_unreadable("the file is empty");

    help.available = true;
    bool after_heading = false;
    do {
        // The reader has taken the line end off; a last line without one is
        // whole, so an end line there still ends the file.
        if (is_end_line(line)) return true;
        if (is_heading(line)) {
            if (static_cast<int>(help.topics.size()) == max_help_topics) return report_load_failure();
            help_topic t;
            t.title = line.size() > 2 ? line.substr(2) : std::string();
            t.first_line = static_cast<int>(help.lines.size());
            t.last_line = t.first_line - 1;  // no text yet
            help.topics.push_back(std::move(t));
            after_heading = true;
            continue;
        }
        // Text before the first heading belongs to no topic: it is dropped.
        if (help.topics.empty()) continue;
        if (after_heading && line.empty()) continue;
        if (static_cast<int>(help.lines.size()) == max_help_lines) return report_load_failure();
        help.topics.back().last_line = static_cast<int>(help.lines.size());
        help.lines.push_back(line);
        after_heading = false;
    } while (file.read_line(line));
    // Reading stopped at a line far too long, or at a read error.
    if (file.cut_short()) return report_load_failure();
    // A file that ends without the end line: everything read is kept.
    return true;
}

void load_help_file() { load_help_file_from(platform::find_data_file(help_file_name)); }

int function_key_help(int count, const char* const labels[], const int codes[]) {
    const color_set& c = screen().colors;
    int bottom = count < 14 ? count + 7 : 21;
    draw_information_panel(20, 6, 60, bottom, box_style::single_line);
    put_text(" FUNCTION KEY HELP ", c.background, c.text, 30, 6);
    int r = vertical_menu(count, labels, 22, 7, c.background, c.text, 14);
    if (r >= 0 && r <= 255 && r < count) r = codes[r];
    repaint();
    return r;
}

int help_index() {
    const help_text& help = screen().help;
    const color_set& c = screen().colors;
    status_ready();
    draw_information_panel(1, 2, 33, 25, box_style::single_line);
    put_text(" HELP INDEX ", c.background, c.text, 12, 2);
    status_ready();
    std::vector<std::string> titles;
    for (const help_topic& t : help.topics) titles.push_back(t.title.substr(0, index_title_width));
    if (titles.empty()) return -1;  // a menu needs at least one entry
    return vertical_menu(static_cast<int>(titles.size()), titles.data(), 3, 3, c.background, c.text, 22);
}

void show_help() {
    const help_text& help = screen().help;
    if (!help.available || help.topics.empty()) return;
    int t = help_index();
    if (t >= 0 && t < static_cast<int>(help.topics.size())) {
        const color_set& c = screen().colors;
        const help_topic& topic = help.topics[t];
        draw_information_panel(34, 2, 80, 25, box_style::press_any_key);
        int shown = std::min(topic.last_line - topic.first_line + 1, topic_rows);
        for (int i = 0; i < shown; ++i)
            put_text(std::string_view(help.lines[topic.first_line + i]).substr(0, topic_line_width), c.background,
                     c.text, 36, 3 + i);
        get_key(2);
    }
    repaint();
}

}  // namespace ui
