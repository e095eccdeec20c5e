// The options every program of the suite answers on standard output before
// its full screen starts: --version and --help.
#pragma once

#include <string>
#include <string_view>

namespace ui {

// "NAME VERSION" with the suite's one version number.
std::string version_text(std::string_view program);

// True when the first argument is --version or --help (or -h); out then
// holds the text to print: the version line, or help_text.
bool information_option(int argc, const char* const argv[], std::string_view program,
                        std::string_view help_text, std::string& out);

}  // namespace ui
