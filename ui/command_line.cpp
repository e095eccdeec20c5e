// --version and --help.
#include "ui/command_line.h"

#include "suite_version.h"

namespace ui {

// Answers the information options with text handed back to the caller; nothing is printed here,
// and version_text supplies the --version line.
std::string version_text(std::string_view program) {
    return std::string(program) + " " + SUITE_VERSION + "\n";
}

bool information_option(int argc, const char* const argv[], std::string_view program,
                        std::string_view help_text, std::string& out) {
    // Only argv[1] counts; out stays untouched whenever the result is false.
    if (argc < 2 || argv[1] == nullptr) return false;
    const std::string_view first = argv[1];
    if (first == "--version") {
        out = version_text(program);
        return true;
    }
    if (first == "--help" || first == "-h") {
        out = std::string(help_text);
        return true;
    }
    return false;
}

}  // namespace ui
