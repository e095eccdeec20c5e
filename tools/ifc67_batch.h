// The ifc67 batch calculator: one CSV line in, one completed state out,
// streamed line by line.
#pragma once

#include <iosfwd>
#include <string>
#include <string_view>

#include "tools/ifc67_columns.h"

namespace ifc67 {

// The error number written for a line that could not be read (wrong number
// of fields, a field that is not a number); the engine's own are 1 and
// 3..14, the limit checks' 102 and 103.
inline constexpr int error_bad_line = -1;

// Solves one data line and writes its output line (no line end) into out.
// Returns false when the line could not be parsed; limit and engine errors
// are results, not parse failures.
bool solve_line(std::string_view line, const column_layout& layout, std::string& out);

// Reads the header and then every line of in, writing the output header
// and one line per input line to out. Returns the exit status: 0 when every
// line parsed, 1 when any did not, 2 when the header is missing or bad
// (its message goes to err).
int run_batch(std::istream& in, std::ostream& out, std::ostream& err, const unit_system& system,
              bool system_for_output);

// The whole program: options, input file, batch. Returns the exit status
// (2 for a usage error, after a message on err).
int run_ifc67(int argc, const char* const argv[], std::istream& standard_input, std::ostream& out,
              std::ostream& err);

// The text of --help.
std::string help_text();

}  // namespace ifc67
