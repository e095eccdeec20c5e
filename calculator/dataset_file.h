// Saving the dataset as a report file (yymmddLL.QUE), the save-before-exit
// prompt and the reader that takes a saved report back into the working sets.
#pragma once

#include <string>

// The Save Menu (Alt-S, and "Yes" in the save-before-exit prompt): "Go"
// writes the report under today's first free name, "Comment" edits the
// comment, "Quit" or Escape returns. Ends with draw_main_screen.
void save_menu();

// The prompt F10 shows while dataset_changed is set. Returns 0 Yes (the Save
// Menu has run), 1 No, 2 Cancel (main screen redrawn), -1 Escape.
int confirm_exit();

// Reads a dataset file into the working sets. Takes a restore copy and zeroes
// the working sets only once the file is open; returns false (dataset
// untouched) when it cannot be opened.
bool read_dataset_file(const std::string& file_name);
