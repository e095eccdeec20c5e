#include "calculator/retrieve.h"

#include <algorithm>
#include <cstdio>
#include <new>

#include "calculator/calculator_state.h"
#include "calculator/dataset_file.h"
#include "calculator/main_screen.h"
#include "calculator/report.h"
#include "platform/glyphs.h"
#include "ui/screen.h"

namespace quellor {

namespace {

constexpr int first_entry_row = 5;
constexpr int entry_column = 3;
constexpr std::size_t entry_width = 77;          // columns 3..79, inside the frame
constexpr std::size_t directory_field_width = 50;
constexpr std::size_t name_width = 12;
constexpr std::size_t title_width = 23;
constexpr std::size_t comment_width = 67;

std::string clipped(std::string text, std::size_t width) {
    if (text.size() > width) text.resize(width);
    return text;
}

std::string padded(std::string text, std::size_t width) {
    text = clipped(std::move(text), width);
    text.append(width - text.size(), ' ');
    return text;
}

// The title and the comment of a dataset file: lines 6 and 4.
std::string title_of(const std::string& line6) {
    std::size_t start = line6.find_first_not_of(' ');
    return start == std::string::npos ? "" : line6.substr(start);
}

std::string comment_of(const std::string& line4) { return line4.size() > 10 ? line4.substr(10) : ""; }

void show_directory_line(const char* label, const std::string& path, int row) {
    const ui::color_set& c = ui::screen().colors;
    std::string text = std::string(" ") + label + padded(fit_path(platform::cp437_from_utf8(path), directory_field_width), directory_field_width) + " ";
    ui::put_text(text, c.background, c.text, 5, row);
}

void show_memory_error() {
    const ui::color_set& c = ui::screen().colors;
    // Wide enough for its 49-character lines from column 23.
    ui::fill_window(20, 9, 73, 16, c.background);
    ui::draw_box(20, 9, 73, 16, ui::box_style::error, c.text, c.background);
    ui::put_text("There has been an error allocating memory for use", c.text, c.background, 23, 11);
    ui::put_text("in the file retrieve function.  Please exit the", c.text, c.background, 23, 12);
    ui::put_text("program and release more memory.  Then use the", c.text, c.background, 23, 13);
    ui::put_text("file retrieve function again.  Error number 9002.", c.text, c.background, 23, 14);
    ui::get_key(1);
    draw_main_screen();
}

void draw_entry(const retrieve_entry& entry, int window_slot, bool selected) {
    const ui::color_set& c = ui::screen().colors;
    int fg = selected ? c.text : c.background;
    int bg = selected ? c.background : c.text;
    int row = first_entry_row + 2 * window_slot;
    ui::put_text(clipped(entry.listing, entry_width), fg, bg, entry_column, row);
    ui::put_text(clipped(entry.description, entry_width), fg, bg, entry_column, row + 1);
    ui::set_cursor(entry_column, row);
}

struct browser {
    std::vector<retrieve_entry> list;
    int selected = 0;
    int top = 0;  // first entry of the window

    int count() const { return static_cast<int>(list.size()); }
    int visible() const { return std::min(retrieve_window_entries, count()); }
    void draw_window() const {
        for (int k = 0; k < visible(); ++k) draw_entry(list[top + k], k, false);
    }
    void draw_selected(bool highlighted) const {
        if (selected >= top && selected < top + visible()) draw_entry(list[selected], selected - top, highlighted);
    }
    // A movement key moves the selection, stopping at both ends; the window
    // scrolls just far enough to keep it in sight.
    void move(int key) {
        const int previous = selected;
        switch (key) {
        case platform::key::space:
        case platform::key::down: ++selected; break;
        case platform::key::up: --selected; break;
        case platform::key::home: selected = 0; break;
        case platform::key::end: selected = count() - 1; break;
        case platform::key::page_up: selected -= retrieve_window_entries; break;
        case platform::key::page_down: selected += retrieve_window_entries; break;
        default: break;
        }
        selected = std::clamp(selected, 0, std::max(count() - 1, 0));
        if (count() == 0) return;
        if (selected >= top + visible()) {
            top = selected - visible() + 1;
            draw_window();
        } else if (selected < top) {
            top = selected;
            draw_window();
        } else if (previous != selected) {
            draw_entry(list[previous], previous - top, false);
        }
    }
};

void draw_panel_frame() {
    const ui::color_set& c = ui::screen().colors;
    ui::draw_box(1, 4, 80, 21, ui::box_style::single_line, c.background, c.text);
    ui::put_text(" Retrieve A Dataset File ", c.background, c.text, 10, 4);
}

// Lists the current directory into b; false after the 9002 box. What the
// list could not hold is counted on the panel's bottom line.
bool load(browser& b) {
    b.list.clear();
    b.selected = 0;
    b.top = 0;
    int left_out = 0;
    ui::status_busy();
    const int listed = list_dataset_files(b.list, &left_out);
    ui::status_ready();
    if (listed < 0) return false;
    draw_panel_frame();
    if (left_out > 0) {
        // The directories come first: a file in the list means they all fit.
        const bool only_files_left_out =
            std::any_of(b.list.begin(), b.list.end(), [](const retrieve_entry& e) { return !e.directory; });
        const std::string notice =
            " " + std::to_string(left_out) + (only_files_left_out ? " dataset files" : " entries") + " not listed ";
        ui::put_text(notice, ui::screen().colors.background, ui::screen().colors.text, 10, 21);
    }
    b.draw_window();
    return true;
}

// Enter on the selected entry. A dataset file is read, which ends the panel
// (true); a directory is entered and listed, and the panel goes on unless
// that listing failed.
bool enter_selected(browser& b) {
    if (b.count() == 0) return false;
    const retrieve_entry& entry = b.list[b.selected];
    if (!entry.directory) {
        ui::status_busy();
        read_dataset_file(entry.name);
        return true;
    }
    // A directory that cannot be entered leaves the panel as it is.
    if (!platform::change_directory(entry.name)) return false;
    show_directory_line("Current Directory: ", platform::current_directory(), 22);
    ui::fill_window(2, 5, 79, 20, ui::screen().colors.text);
    return !load(b);
}

}  // namespace

retrieve_entry dataset_file_entry(int number, const platform::dir_entry& file, const std::string& title,
                                  const std::string& comment) {
    int hour = file.dos_time / 2048, minute = (file.dos_time / 32) % 64, second = 2 * (file.dos_time % 32);
    int year = 1980 + file.dos_date / 512, month = (file.dos_date / 32) % 16, day = file.dos_date % 32;
    char line[160];
    std::snprintf(line, sizeof line, "%03d  %12s  %02d-%02d-%04d  %02d:%02d:%02d  %-23s%6llu Bytes", number,
                  clipped(platform::cp437_from_utf8(file.name), name_width).c_str(), month, day, year, hour, minute, second,
                  clipped(title, title_width).c_str(), static_cast<unsigned long long>(file.size_bytes));
    retrieve_entry e;
    e.listing = line;
    e.description = "Comment: " + padded(comment, comment_width);
    e.name = file.name;
    return e;
}

retrieve_entry directory_entry(const std::string& name) {
    retrieve_entry e;
    bool above = name == "..";
    e.listing = padded(platform::cp437_from_utf8(name), name_width) + (above ? " : Above-Directory                                              "
                                                   : " : Sub-Directory                                                ");
    e.description = above ? "Move to the above directory and search for more dataset files               "
                          : "Move to the below directory and search for more dataset files               ";
    e.name = name;
    e.directory = true;
    return e;
}

namespace {

// Entries are made for as many as the list can hold; the rest is only
// counted. Each returns how many it found.

// The dataset files of the current directory: *.QUE files whose second
// line names the program.
int find_dataset_files(std::vector<retrieve_entry>& files) {
    int found = 0;
    std::string pattern = "*." + std::string(quellor_name.substr(0, 3));
    for (const platform::dir_entry& file : platform::find_files(pattern)) {
        // The listing needs lines 1 to 6, each cut to 99 characters; a
        // file too large to be a dataset is not opened at all.
        platform::text_reader reader(file.name, dataset_file_max_bytes);
        if (!reader.is_open()) continue;
        std::string lines[6];
        int got = 0;
        while (got < 6 && reader.read_line(lines[got], 99)) ++got;
        if (got < 2 || lines[1].find(quellor_name) == std::string::npos) continue;
        ++found;
        if (static_cast<int>(files.size()) < retrieve_list_capacity)
            files.push_back(dataset_file_entry(static_cast<int>(files.size()) + 1, file,
                                               title_of(lines[5]), comment_of(lines[3])));
    }
    return found;
}

// The ways out of the current directory: the one above and those below.
int find_directories(std::vector<retrieve_entry>& directories) {
    int found = 0;
    for (const platform::dir_entry& dir : platform::find_directories()) {
        // "." is this directory; other names starting with a point are
        // hidden directories.
        if (dir.name != ".." && dir.name[0] == '.') continue;
        ++found;
        if (static_cast<int>(directories.size()) < retrieve_list_capacity)
            directories.push_back(directory_entry(dir.name));
    }
    return found;
}

}  // namespace

int list_dataset_files(std::vector<retrieve_entry>& list, int* left_out) {
    list.clear();
    if (left_out) *left_out = 0;
    try {
        bool& injected_failure = calculator().injected_list_allocation_failure;
        if (injected_failure) {
            injected_failure = false;
            throw std::bad_alloc();
        }
        std::vector<retrieve_entry> files, directories;
        const int files_found = find_dataset_files(files);
        const int directories_found = find_directories(directories);
        const int found = files_found + directories_found;
        // Files first, then the directories; when files would push the ways
        // out of this directory off the list, the directories come first.
        std::vector<retrieve_entry>& first = found <= retrieve_list_capacity ? files : directories;
        std::vector<retrieve_entry>& second = found <= retrieve_list_capacity ? directories : files;
        for (std::vector<retrieve_entry>* group : {&first, &second})
            for (retrieve_entry& e : *group) {
                if (static_cast<int>(list.size()) == retrieve_list_capacity) break;
                list.push_back(std::move(e));
            }
        if (left_out) *left_out = found - static_cast<int>(list.size());
    } catch (const std::bad_alloc&) {
        list.clear();
        list.shrink_to_fit();
        show_memory_error();
        return -1;
    }
    return static_cast<int>(list.size());
}

void retrieve_dataset() {
    ui::fill_window(2, 5, 79, 23, ui::screen().colors.text);
    draw_panel_frame();

    const std::string origin = platform::current_directory();
    // Whatever way the panel is left, later saves and the final start of the
    // access system happen where the user started: back by the directory
    // itself, held open, as its path may no longer lead there.
    const platform::directory_anchor origin_directory;
    struct back_to_origin {
        const platform::directory_anchor& directory;
        const std::string& path;
        ~back_to_origin() {
            if (!directory.go_back()) platform::change_directory(path);
        }
    } restore_origin{origin_directory, origin};
    show_directory_line("Orginating Directory: ", origin, 23);
    show_directory_line("Current Directory: ", origin, 22);

    browser b;
    if (load(b)) {
        for (;;) {
            b.draw_selected(true);
            const int key = ui::get_key(1);
            if (key == platform::key::enter) {
                if (enter_selected(b)) break;
            } else if (key == platform::key::escape) {
                break;
            } else {
                b.move(key);
            }
        }
    }
    b.list.clear();
    if (!origin_directory.go_back()) platform::change_directory(origin);
    draw_main_screen();
}

}  // namespace quellor
