// The calculator's command keys as F1 lists them: one label per command and
// the key code each stands for. The dispatcher passes them to
// ui::function_key_help and then acts on the code it gets back.
#pragma once

inline constexpr int calculator_help_key_count = 10;
extern const char* const calculator_help_labels[calculator_help_key_count];
extern const int calculator_help_codes[calculator_help_key_count];

// ui::function_key_help over the ten entries: the chosen entry's key code,
// an extended key pressed in the panel, or -1 for Esc.
int calculator_function_key_help();
