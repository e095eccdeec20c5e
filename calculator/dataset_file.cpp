#include "calculator/dataset_file.h"

#include <algorithm>
#include <cctype>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <set>
#include <string_view>

#include "calculator/calculator_state.h"
#include "calculator/dataset.h"
#include "calculator/main_screen.h"
#include "calculator/report.h"
#include "calculator/text_field.h"
#include "platform/files.h"
#include "platform/glyphs.h"
#include "tables/properties.h"
#include "tables/units.h"
#include "ui/menu.h"
#include "ui/message_box.h"
#include "ui/screen.h"

namespace quellor {

namespace {

constexpr int save_entries = 3;
const char* const save_names[save_entries] = {"Go", "Comment", "Quit"};
const char* const save_descriptions[save_entries] = {
    "Write the dataset to a file                        ",
    "Input a comment for printing below the print header",
    "Return to the program                              ",
};
enum { save_go, save_comment, save_quit };

// "Current Directory: " at column 11 leaves 43 columns inside the frame.
constexpr std::size_t save_directory_width = 43;

void draw_save_menu_frame() {
    const ui::color_set& c = ui::screen().colors;
    ui::draw_information_panel(8, 14, 73, 23, ui::box_style::single_line);
    ui::put_text(" Save Menu ", c.background, c.text, 16, 14);
    show_comment_field(19);
    ui::put_text("Current Directory: " + fit_path(platform::cp437_from_utf8(platform::current_directory()), save_directory_width),
                 c.background, c.text, 11, 21);
}

void show_save_error(const std::string& name) {
    ui::draw_error_box(8, 15, 72, 23);
    ui::error_text("Attempted to create file: " + name, 11, 17);
    ui::error_text("There is not enough room on your disk to create the file or", 11, 19);
    ui::error_text("there are too many files on the disk.  The program will not", 11, 20);
    ui::error_text("write the file to the disk.  Error number 9000.", 11, 21);
    ui::get_key(2);
    // Back to a whole screen with the menu on it, not the remains of the box.
    draw_main_screen();
    draw_save_menu_frame();
}

std::string two_digits(int n) {
    char text[8];
    std::snprintf(text, sizeof text, "%02d", ((n % 100) + 100) % 100);
    return text;
}

// ---- reading ----

constexpr std::size_t line_limit = 99;
constexpr int header_lines = 7;

bool is_blank(char c) { return c == ' '; }

// The runtime's text-to-double on the longest valid prefix; a number that
// cannot be read, or reads as infinite or not-a-number, is 0 (not given).
double read_number(std::string_view text) {
    std::size_t start = 0;
    if (!text.empty() && text[0] == '+') start = 1;
    double value = 0;
    auto [end, error] = std::from_chars(text.data() + start, text.data() + text.size(), value);
    (void)end;
    if (error != std::errc() || !std::isfinite(value)) return 0;
    return value;
}

// After a number: the 10-character name of a unit of the category, unit 0
// first, blanks inside it included. Returns the unit, or -1.
int match_unit(int category, std::string_view text) {
    if (text.size() < static_cast<std::size_t>(tables::unit_name_width)) return -1;
    std::string_view candidate = text.substr(0, tables::unit_name_width);
    const tables::unit_category_info& info = tables::unit_table[category];
    for (int u = 0; u < info.named; ++u)
        if (info.names[u] == candidate) return u;
    return -1;
}

// The numbers and units after a label. store(k, value, unit) gets the k-th
// value of the line and its unit or -1; it returns false when no set takes
// that value, which ends the line.
template <class Store>
void read_values(std::string_view rest, int category, Store store) {
    std::size_t pos = 0;
    int taken = 0;
    while (pos < rest.size()) {
        while (pos < rest.size() && (is_blank(rest[pos]) || rest[pos] == '=')) ++pos;
        if (pos >= rest.size()) break;
        double value = read_number(rest.substr(pos));
        while (pos < rest.size() && !is_blank(rest[pos])) ++pos;
        while (pos < rest.size() && is_blank(rest[pos])) ++pos;
        int unit = -1;
        if (pos < rest.size()) {
            unit = match_unit(category, rest.substr(pos));
            if (unit >= 0) {
                pos += tables::unit_name_width;
            } else {
                while (pos < rest.size() && !is_blank(rest[pos])) ++pos;
            }
        }
        if (!store(taken, value, unit)) return;
        ++taken;
    }
}

std::string_view without_leading_blanks(std::string_view text) {
    std::size_t start = text.find_first_not_of(' ');
    if (start == std::string_view::npos) start = text.size();
    text.remove_prefix(start);
    return text;
}

// The property or equipment quantity whose label begins the line; -1 when
// none does.
int property_labelling(std::string_view text) {
    for (int p = 0; p < tables::property_count; ++p)
        if (text.substr(0, tables::property_label_width) == tables::property_table[p].label)
            return p;
    return -1;
}

int quantity_labelling(std::string_view text) {
    for (int q = 0; q < tables::equipment_count; ++q)
        if (text.substr(0, tables::equipment_label_width) == tables::equipment_table[q].label)
            return q;
    return -1;
}

// A property line's values go to the sets from first_set on, one each, up
// to last_set or the last set there is. Returns how many were taken.
int read_property_line(std::string_view values, int property, int first_set, int last_set) {
    dataset& data = calculator().dataset;
    int taken = 0;
    read_values(values, tables::property_table[property].unit_category,
                [&](int k, double value, int unit) {
                    int set_index = first_set + k;
                    if (set_index > last_set || set_index >= property_set_slots ||
                        !data.property_sets[set_index])
                        return false;
                    property_set& set = *data.property_sets[set_index];
                    set.values[property] = value;
                    if (unit >= 0) set.units[property] = static_cast<std::int16_t>(unit);
                    // A value read back counts as typed, in the order of the file's lines.
                    if (property < tables::input_property_count) mark_typed(set, property);
                    ++taken;
                    return true;
                });
    return taken;
}

// Every value of an equipment line goes to the one quantity; a later one
// replaces an earlier one.
void read_equipment_line(std::string_view values, int quantity, equipment_set& equipment) {
    read_values(values, tables::equipment_table[quantity].unit_category,
                [&](int, double value, int unit) {
                    equipment.values[quantity] = value;
                    if (unit >= 0) equipment.units[quantity] = static_cast<std::int16_t>(unit);
                    return true;
                });
}

}  // namespace

std::string fit_path(const std::string& path, std::size_t width) {
    if (path.size() <= width) return path;
    if (width <= 3) return std::string(width, '.');
    return "..." + path.substr(path.size() - (width - 3));
}

std::string free_dataset_file_name(const platform::local_time& today) {
    std::string stem = two_digits(today.year) + two_digits(today.month) + two_digits(today.day);
    std::string extension = "." + std::string(quellor_name.substr(0, 3));
    // One look at the directory for all 676 names: a folder of many
    // thousand files is read once, not once per name.
    const std::set<std::string> taken = platform::folded_names();
    for (char first = 'A'; first <= 'Z'; ++first)
        for (char second = 'A'; second <= 'Z'; ++second) {
            std::string name = stem + first + second + extension;
            if (taken.count(platform::fold_name(name)) == 0) return name;
        }
    return "";
}

namespace {

void show_writing(const std::string& name) {
    const ui::color_set& c = ui::screen().colors;
    ui::put_text("Now writing the dataset to file: " + name, c.background, c.text, 11, 22);
    ui::set_cursor(56, 17);
}

}  // namespace

namespace {

// The report under the first free name of the day, whole or not at all and
// never over a file: another program saving in this folder may take the
// name between the look and the link, and the report then goes to the next
// free name. The name written, or "" with tried set to the last name tried
// ("" when none was free). on_name sees each name before it is used.
template <class On_name>
std::string write_report_to_a_free_name(const platform::local_time& now, std::string& tried, On_name on_name) {
    calculator_state& state = calculator();
    tried = free_dataset_file_name(now);
    if (tried.empty()) return "";
    platform::text_writer file;
    if (!file.create(tried)) return "";
    on_name(tried);
    state.report_channel.mode = output_file;
    state.report_channel.aborted = false;  // a hang-up may come while a printer error stands
    state.report_channel.file = &file;
    write_report_header(state.dataset.comment);
    write_dataset_report();
    state.report_channel.file = nullptr;
    for (int tries = 0; tries < 26 * 26; ++tries) {
        platform::text_writer::commit_result r = file.commit_new(tried);
        if (r == platform::text_writer::commit_result::written) return tried;
        if (r != platform::text_writer::commit_result::name_taken) return "";
        tried = free_dataset_file_name(now);
        if (tried.empty()) return "";
        on_name(tried);
    }
    return "";
}

}  // namespace

bool save_dataset() {
    calculator_state& state = calculator();
    ui::status_busy();
    platform::local_time now = platform::current().now();
    const std::string stem = two_digits(now.year) + two_digits(now.month) + two_digits(now.day);
    // Every name of the day taken: writing over the last one would lose a
    // saved dataset, so the box names it and nothing is written.
    const std::string all_taken = stem + "ZZ." + std::string(quellor_name.substr(0, 3));
    std::string name;
    const bool written = !write_report_to_a_free_name(now, name, show_writing).empty();
    if (written) {
        state.dataset.dataset_changed = false;
    } else {
        show_save_error(name.empty() ? all_taken : name);
    }
    ui::status_ready();
    return written;
}

void keep_unsaved_dataset() {
    calculator_state& state = calculator();
    if (!state.dataset.dataset_changed) return;
    std::string name;
    name = write_report_to_a_free_name(platform::current().now(), name, [](const std::string&) {});
    if (name.empty()) return;
    state.dataset.dataset_changed = false;
    platform::text_writer note;
    if (!note.create(recovery_note_name)) return;
    note.write(std::string(recovery_note_signature) + "\n" + name + "\n");
    (void)note.commit_new(recovery_note_name);  // an earlier note stays as it is
}

std::string kept_dataset_name() {
    platform::text_reader note(recovery_note_name, 256);
    std::string signature, name;
    if (!note.read_line(signature, 80) || !note.read_line(name, 80)) return "";
    for (std::string* line : {&signature, &name})
        while (!line->empty() && (line->back() == '\r' || line->back() == '\n')) line->pop_back();
    if (signature != recovery_note_signature) return "";
    // Only a name Save could have given (yymmddLL.QUE) is shown or trusted.
    const std::string extension = "." + std::string(quellor_name.substr(0, 3));
    if (name.size() != 12 || name.compare(8, 4, extension) != 0) return "";
    for (int i = 0; i < 8; ++i)
        if (i < 6 ? !std::isdigit(static_cast<unsigned char>(name[i])) : (name[i] < 'A' || name[i] > 'Z')) return "";
    return name;
}

void tell_of_a_kept_dataset() {
    const std::string name = kept_dataset_name();
    if (name.empty()) return;
    platform::remove_file(recovery_note_name);
    ui::draw_information_panel(10, 8, 70, 14, ui::box_style::press_any_key);
    ui::panel_text("The terminal closed while the dataset was not saved.", 13, 10);
    ui::panel_text("It was saved as " + name + "; Alt-R retrieves it.", 13, 12);
    ui::dismiss_box(1);
}

void save_menu() {
    calculator_state& state = calculator();
    const ui::color_set& c = ui::screen().colors;
    draw_save_menu_frame();
    state.report_channel.mode = output_file;
    for (;;) {
        state.report_channel.aborted = false;
        int choice = ui::horizontal_menu(save_entries, save_names, save_descriptions, c.background, c.text, 11, 16);
        if (choice == save_quit || choice < 0) break;
        if (choice == save_go) {
            save_dataset();
        } else if (choice == save_comment) {
            edit_comment_field(19);
            state.dataset.dataset_changed = true;
        }
    }
    draw_main_screen();
}

int confirm_exit() {
    const ui::color_set& c = ui::screen().colors;
    ui::draw_information_panel(17, 3, 63, 10, ui::box_style::single_line);
    ui::put_text("Do you want to save the current dataset", c.background, c.text, 21, 5);
    ui::put_text("before exiting the program ?", c.background, c.text, 26, 6);
    const char* const names[3] = {"Yes", "No", "Cancel"};
    const char* const descriptions[3] = {"", "", ""};
    int answer = ui::horizontal_menu(3, names, descriptions, c.background, c.text, 33, 8);
    if (answer == exit_answer_yes) {
        save_menu();
    } else if (answer != exit_answer_no) {
        // Cancel, and Escape, which backs out the same way: the table again.
        draw_main_screen();
    }
    return answer;
}

bool read_dataset_file(const std::string& file_name) {
    platform::text_reader file(file_name, dataset_file_max_bytes);
    if (!file.is_open()) return false;

    take_restore_copy();
    equipment_set& equipment = working_equipment();
    int first = equipment.first_property_set;
    int last = first + std::max<int>(equipment.property_set_count, 1) - 1;
    int eq = calculator().dataset.current_equipment_set;
    zero_sets(first, last, eq, eq);

    std::string line;
    for (int i = 0; i < header_lines; ++i)
        if (!file.read_line(line, line_limit)) return true;

    // An empty line starts a new block: the property lines after it fill
    // the sets after those that the line before it filled (none when that
    // was no property line).
    int block_offset = 0;
    int taken_on_last_line = 0;
    while (file.read_line(line, line_limit)) {
        if (line.empty()) {
            block_offset += taken_on_last_line;
            continue;
        }
        taken_on_last_line = 0;
        const std::string_view text = without_leading_blanks(line);
        if (const int property = property_labelling(text); property >= 0)
            taken_on_last_line = read_property_line(text.substr(tables::property_label_width),
                                                    property, first + block_offset, last);
        else if (const int quantity = quantity_labelling(text); quantity >= 0)
            read_equipment_line(text.substr(tables::equipment_label_width), quantity, equipment);
    }
    return true;
}

}  // namespace quellor
