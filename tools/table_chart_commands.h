// The `table` and `chart` subcommands of ifc67: the 1967 book's tables as
// text, CSV or Markdown, and its charts as SVG.
#pragma once

#include <iosfwd>
#include <string>
#include <string_view>
#include <vector>

namespace ifc67_tool {

// argv[0] is the subcommand's name ("table" or "chart"). Returns the exit
// status: 0 written, 2 a usage error (after a message on err), 1 the output
// file could not be written.
int run_table_command(int argc, const char* const argv[], std::ostream& out, std::ostream& err);
int run_chart_command(int argc, const char* const argv[], std::ostream& out, std::ostream& err);

std::string table_help_text();
std::string chart_help_text();

// A number as typed on the command line: decimal digits, sign, point and
// exponent only, the whole text, finite.
bool read_option_number(std::string_view text, double& value);

// "1,5,10" or "100:1500:50" (from:to:step, both ends included) or a mix.
// Returns false with a message naming the fault.
bool read_number_list(std::string_view text, std::vector<double>& values, std::string& error);

// Writes text to the file, or to out when the name is empty or "-".
// Returns false with a message on err when the file cannot be written.
bool write_output(const std::string& file, const std::string& text, std::ostream& out, std::ostream& err);

}  // namespace ifc67_tool
