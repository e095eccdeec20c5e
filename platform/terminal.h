// The ncursesw backend: shows screen memory on the user's terminal, reads
// its keys, drives the printer port and reports the machine's figures.
// Only the programs' main() calls these; everything else draws through
// platform::current().
#pragma once

#include <string>

#include "platform/platform.h"

namespace platform {

// The first call of each program's main. Until open_terminal has the
// terminal, Ctrl-C and Ctrl-backslash cannot end the program: SIGINT and
// SIGQUIT are held back (and exec keeps them held across the hand-over to
// the other program), and open_terminal drops what they raised once they
// arrive as keys. Every signal whose default action ends the program now
// first removes the temporary files of unfinished saves and gives the
// terminal back, then ends it as before. SIGXFSZ is ignored, so that a write
// past the file size limit fails into the error box of what was written.
void guard_signals();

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
