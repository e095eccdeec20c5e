// QUELLOR's command table: each key the main loop acts on, how the help file
// and README name it, its line in the F1 list, its word on the key line, and
// what it does. The dispatcher, the F1 list and the key line all read this
// one table, so they cannot disagree about a key.
#pragma once

#include <span>
#include <string>
#include <vector>

namespace quellor {

struct calculator_command {
    int key;                    // platform::key code
    const char* key_name;       // as the help file and README name it; also its key-line prefix
    const char* help_label;     // its line in the F1 list, or nullptr when the list leaves it out
    const char* key_line_word;  // the reversed word after its name on row 25, or nullptr
    void (*handler)();          // nullptr: the key does its work before the dispatcher sees it
};

// Every command, the F1 list's entries first and in the list's order.
std::span<const calculator_command> calculator_commands();

// The entry for a key, or nullptr when the key is not a command.
const calculator_command* find_calculator_command(int key);

// The entries the F1 list shows, in its order.
std::vector<const calculator_command*> calculator_help_entries();

// One word of the key line and the column it starts at.
struct key_line_word {
    std::string word;
    int column;
};

// Row 25: each key-line command as its key name and word, two spaces apart
// from the next, starting in column 1.
std::string calculator_key_line();
std::vector<key_line_word> calculator_key_line_words();

}  // namespace quellor
