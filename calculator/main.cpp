// QUELLOR, the steam table calculator. Only the first argument counts:
// "BIOS" in any case selects BIOS screen writing, and it is handed on
// unchanged to ZANTHERM when the calculator ends.
#include <cstdio>
#include <string>

#include "calculator/calculator_state.h"
#include "calculator/dataset_file.h"
#include "calculator/quellor.h"
#include "platform/terminal.h"
#include "ui/command_line.h"

int main(int argc, char* argv[]) {
    std::string information;
    if (ui::information_option(argc, argv, "quellor", quellor::quellor_help_text(), information)) {
        std::fputs(information.c_str(), stdout);
        return 0;
    }
    // Before anything else: no keyboard signal, cut-off write or kill may
    // end the program with the terminal raw or a save half done.
    platform::guard_signals();
    platform::on_hang_up(quellor::keep_unsaved_dataset);
    const bool has_argument = argc > 1;
    const std::string argument = has_argument ? argv[1] : "";

    std::string why_not;
    if (platform::open_terminal(why_not) == nullptr) {
        std::fprintf(stderr, "quellor: %s\n", why_not.c_str());
        return 2;
    }
    const int status = quellor::run_quellor(has_argument, argument);
    platform::close_terminal();
    const std::string& failure = quellor::calculator().end_failure;
    if (!failure.empty()) std::fprintf(stderr, "%s\n", failure.c_str());
    return status;
}
