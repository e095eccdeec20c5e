// The ncursesw backend: shows screen memory on the user's terminal, reads
// its keys, drives the printer port and reports the machine's figures.
// Only the programs' main() calls these; everything else draws through
// platform::current().
#pragma once

#include <string>

#include "platform/platform.h"

namespace platform {

// The first call of each program's main. Ctrl-C and Ctrl-backslash typed
// before the terminal is ours (at start-up, and through the hand-over to the
// other program) cannot end the program: SIGINT and SIGQUIT stay held back
// for the whole run (the mask goes with exec into the suite's own programs;
// a sibling gets the mask and actions the shell gave), and the key wait
// drops those that the terminal raised and ends the program by those sent
// with kill. SIGHUP is held the same way and taken by the key wait, which
// runs the on_hang_up step before the program ends by it.
// Every signal whose default action ends the program now
// first removes the temporary files of unfinished saves and gives the
// terminal back, then ends it as before. SIGXFSZ is ignored, so that a write
// past the file size limit fails into the error box of what was written.
void guard_signals();

// What the program does when its terminal hangs up, before it ends by
// SIGHUP as before: run once, as ordinary code, from the key wait (where a
// hang-up is taken, at most 100 ms after a calculation), with the terminal
// gone, so it must not draw.
void on_hang_up(void (*keep_unsaved_work)());

// Puts the terminal into full-screen raw mode, installs the terminal backend
// as platform::current() and returns it. When the terminal cannot be used
// (stdin or stdout is not a terminal, TERM is unset or unknown) it changes
// nothing and returns nullptr with the reason in why_not; the program then
// prints that reason on stderr and exits with status 2.
backend* open_terminal(std::string& why_not);

// Gives the terminal back as it was found (cooked mode, cursor, colours,
// main screen). Safe to call more than once and when open_terminal failed.
void close_terminal();

}  // namespace platform
