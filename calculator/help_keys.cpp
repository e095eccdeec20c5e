// The calculator's F1 list, drawn from the command table.
#include "calculator/help_keys.h"

#include <vector>

#include "calculator/commands.h"
#include "ui/help.h"

namespace quellor {

int calculator_function_key_help() {
    std::vector<const char*> labels;
    std::vector<int> codes;
    for (const calculator_command* c : calculator_help_entries()) {
        labels.push_back(c->help_label);
        codes.push_back(c->key);
    }
    return ui::function_key_help(static_cast<int>(labels.size()), labels.data(), codes.data());
}

}  // namespace quellor
