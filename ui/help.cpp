// Loading the help file and showing its panels.
#include "ui/help.h"

namespace ui {

help_text help;

bool load_help_file_from(const std::string&) { return help.available; }

void load_help_file() { load_help_file_from(help_file_name); }

int function_key_help(int count, const char* const[], const int codes[]) { return count > 0 ? codes[0] : -1; }

int help_index() { return -1; }

void show_help() {}

}  // namespace ui
