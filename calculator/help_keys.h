// The calculator's F1 list: the command table's entries that carry a label,
// passed to ui::function_key_help; the dispatcher then acts on the code it
// gets back.
#pragma once

namespace quellor {

// ui::function_key_help over the listed commands: the chosen entry's key
// code, an extended key pressed in the panel, or -1 for Esc.
int calculator_function_key_help();

}  // namespace quellor
