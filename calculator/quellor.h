// QUELLOR, the steam table calculator: start-up, the main key loop, the
// command keys, and the ending that hands the machine back to ZANTHERM.
#pragma once

#include <string>

namespace quellor {

inline constexpr int table_rows = 11;        // table rows 0..10 show properties 0..10
inline constexpr int input_rows = 6;         // rows 0..5 take typed numbers
inline constexpr const char* access_program = "ZANTHERM.EXE";
inline constexpr const char* quellor_makers_notice = "(C) 1989 Zantherm Suite";  // the banner's

// Start-up: BIOS choice, configuration, video, help, the dataset and its
// restore copies, the first restore copy and the main screen. Returns false
// when an allocation failed (its halt box has been shown).
bool start_quellor(bool has_argument, const std::string& argument);

// Reads keys until F10: extended keys and Enter go to dispatch_command,
// digits, "." and "-" start number entry in the current row.
void main_loop();

// Acts on calculator().last_key for calculator().current_row by the command
// table, then shows the old row normal and the current row highlighted.
void dispatch_command();

// "Please wait ....", then replaces the process with ZANTHERM.EXE (argument
// 0 "ZANTHERM.EXE", argument 1 the calculator's first argument if any).
// Returns the calculator's exit status: 0 when there is no ZANTHERM to go
// back to (the calculator simply ends), 1 with end_failure set when one was
// found but could not be started.
int end_quellor();

// The whole program after the terminal is open: start-up, main loop,
// ending. Returns the exit status (non-zero after an allocation failure).
int run_quellor(bool has_argument, const std::string& argument);

// The text of quellor --help.
std::string quellor_help_text();

}  // namespace quellor
