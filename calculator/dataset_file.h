// Saving the dataset as a report file (yymmddLL.QUE), the save-before-exit
// prompt and the reader that takes a saved report back into the working sets.
#pragma once

#include <cstdint>
#include <string>

#include "platform/platform.h"

namespace quellor {

// The Save Menu (Alt-S, and "Yes" in the save-before-exit prompt): "Go"
// writes the report under today's first free name, "Comment" edits the
// comment, "Quit" or Escape returns. Ends with draw_main_screen.
void save_menu();

// "Go" of the Save Menu: writes the report to the first free name of the
// day, whole or not at all. False (after the 9000 box) when nothing was
// written; dataset_changed is cleared only on success.
bool save_dataset();

// When the terminal hangs up while the dataset has changed since it was
// last saved: the report under the day's first free name (never over a
// file), and a note QUELLOR.RCV naming it (never over an earlier note).
// Nothing is drawn: the terminal is gone.
void keep_unsaved_dataset();
inline constexpr const char* recovery_note_name = "QUELLOR.RCV";
inline constexpr const char* recovery_note_signature = "QUELLOR dataset kept when the terminal closed";

// The dataset file a recovery note names, or "" (no note, or not one of
// ours); at start-up, a box that names it, after which the note is removed.
std::string kept_dataset_name();
void tell_of_a_kept_dataset();

// The first free name yymmddLL.QUE of the day in the current directory, AA
// to ZZ; "" when all 676 are taken.
std::string free_dataset_file_name(const platform::local_time& today);

// The prompt F10 shows while dataset_changed is set. Returns 0 Yes (the Save
// Menu has run), 1 No, 2 Cancel, -1 Escape. Escape backs out as Cancel
// does: after every answer but No the main screen has been redrawn.
inline constexpr int exit_answer_yes = 0, exit_answer_no = 1, exit_answer_cancel = 2, exit_answer_escape = -1;
int confirm_exit();

// Reads a dataset file into the working sets. Opens the file first: when it
// cannot be opened nothing changes and the result is false. Otherwise takes
// a restore copy, zeroes the working values (units stay) and takes every
// property and equipment line it recognises. dataset_changed is not touched.
bool read_dataset_file(const std::string& file_name);

// A saved dataset holds about 1.3 KB; a file named like one but larger than
// this is neither listed nor read.
inline constexpr std::uint64_t dataset_file_max_bytes = 1 << 20;

// Text shown in a field of width characters: a longer path keeps its end,
// its beginning replaced by "...".
std::string fit_path(const std::string& path, std::size_t width);

}  // namespace quellor
