// The calculator's F1 list: labels and the key codes they stand for.
#include "calculator/help_keys.h"

#include "ui/help.h"

const char* const calculator_help_labels[calculator_help_key_count] = {
    "F1    - Help Index",
    "F2    - Calculate using dataset",
    "F3    - Zero the dataset",
    "F4    - Print the dataset",
    "F5    - Change the units",
    "F6    - Restore a dataset",
    "F10   - Exit to operating system",
    "ALT R - Retrieve a dataset file",
    "ALT S - Save a dataset file",
    "ALT T - Program status",
};

// F1 .. F6, F10, Alt-R, Alt-S, Alt-T.
const int calculator_help_codes[calculator_help_key_count] = {315, 316, 317, 318, 319, 320, 324, 275, 287, 276};

int calculator_function_key_help() {
    return ui::function_key_help(calculator_help_key_count, calculator_help_labels, calculator_help_codes);
}
