// The ncursesw backend: shows screen memory on the user's terminal, reads
// its keys, drives the printer port and reports the machine's figures.
// Only the programs' main() calls these; everything else draws through
// platform::current().
#pragma once

#include <string>

#include "platform/platform.h"

namespace platform {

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
