// QUELLOR's command table and the views of it: the F1 list and the key line.
#include "calculator/commands.h"

#include <array>

#include "calculator/calculate.h"
#include "calculator/calculator_state.h"
#include "calculator/dataset.h"
#include "calculator/dataset_file.h"
#include "calculator/main_screen.h"
#include "calculator/printing.h"
#include "calculator/properties_panel.h"
#include "calculator/quellor.h"
#include "calculator/retrieve.h"
#include "calculator/unit_dialog.h"
#include "platform/keys.h"
#include "ui/help.h"

namespace quellor {

namespace {

constexpr int last_table_row = table_rows - 1;

void next_row() {
    int& row = calculator().current_row;
    row = row >= last_table_row ? 0 : row + 1;
}
void previous_row() {
    int& row = calculator().current_row;
    row = row <= 0 ? last_table_row : row - 1;
}
void first_row() { calculator().current_row = 0; }
void last_row() { calculator().current_row = last_table_row; }

void zero_command() {
    take_restore_copy();
    zero_sets(0, 0, -1, -1);
    draw_property_values();
}

void units_command() { change_unit_dialog(working_properties(), calculator().current_row); }

void restore_command() {
    restore_dataset();
    draw_property_values();
}

void exit_command() {
    calculator_state& state = calculator();
    if (!state.dataset.dataset_changed) {
        state.exit_requested = true;
        return;
    }
    // The program ends only when nothing would be lost: the user said No, or
    // said Yes and the Save Menu was left with everything saved. Escape,
    // Cancel, and a Save Menu left without a written file (Quit, Escape, a
    // failed Go) all come back to the table with dataset_changed still set.
    const int answer = confirm_exit();
    if (answer == exit_answer_no || (answer == exit_answer_yes && !state.dataset.dataset_changed))
        state.exit_requested = true;
}

namespace key = platform::key;

// F1 stands for the help index here: the dispatcher first shows the F1 list
// and acts on the entry chosen there, and choosing "Help Index" lands on
// this entry's handler.
constexpr std::array commands{
    calculator_command{key::f1, "F1", "F1    - Help Index", "help", ui::show_help},
    calculator_command{key::f2, "F2", "F2    - Calculate using dataset", "calculate", calculate_command},
    calculator_command{key::f3, "F3", "F3    - Zero the dataset", "zero", zero_command},
    calculator_command{key::f4, "F4", "F4    - Print the dataset", "print", print_menu},
    calculator_command{key::f5, "F5", "F5    - Change the units", "units", units_command},
    calculator_command{key::f6, "F6", "F6    - Restore a dataset", "restore", restore_command},
    calculator_command{key::f10, "F10", "F10   - Exit to operating system", "quit", exit_command},
    calculator_command{key::alt_r, "Alt-R", "ALT R - Retrieve a dataset file", nullptr, retrieve_dataset},
    calculator_command{key::alt_s, "Alt-S", "ALT S - Save a dataset file", nullptr, save_menu},
    calculator_command{key::alt_t, "Alt-T", "ALT T - Program status", nullptr, show_status},
    calculator_command{key::alt_p, "Alt-P", nullptr, nullptr, show_properties},
    calculator_command{key::enter, "Enter", nullptr, nullptr, next_row},
    calculator_command{key::down, "Down", nullptr, nullptr, next_row},
    calculator_command{key::up, "Up", nullptr, nullptr, previous_row},
    calculator_command{key::home, "Home", nullptr, nullptr, first_row},
    calculator_command{key::page_up, "PgUp", nullptr, nullptr, first_row},
    calculator_command{key::end, "End", nullptr, nullptr, last_row},
    calculator_command{key::page_down, "PgDn", nullptr, nullptr, last_row},
    // The display repaints itself on Ctrl-L inside the key wait, whatever
    // box is open; the dispatcher never gets it.
    calculator_command{key::ctrl_l, "Ctrl-L", nullptr, nullptr, nullptr},
};

}  // namespace

std::span<const calculator_command> calculator_commands() { return commands; }

const calculator_command* find_calculator_command(int key) {
    for (const calculator_command& c : commands)
        if (c.key == key) return &c;
    return nullptr;
}

std::vector<const calculator_command*> calculator_help_entries() {
    std::vector<const calculator_command*> entries;
    for (const calculator_command& c : commands)
        if (c.help_label) entries.push_back(&c);
    return entries;
}

std::vector<key_line_word> calculator_key_line_words() {
    constexpr int gap = 2;  // spaces between one command and the next key name
    std::vector<key_line_word> words;
    int column = 1;
    for (const calculator_command& c : commands) {
        if (!c.key_line_word) continue;
        const std::string name = c.key_name;
        const std::string word = c.key_line_word;
        words.push_back({word, column + static_cast<int>(name.size())});
        column += static_cast<int>(name.size() + word.size()) + gap;
    }
    return words;
}

std::string calculator_key_line() {
    std::string line;
    for (const calculator_command& c : commands) {
        if (!c.key_line_word) continue;
        if (!line.empty()) line += "  ";
        line += std::string(c.key_name) + c.key_line_word;
    }
    return line;
}

}  // namespace quellor
