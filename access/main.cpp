// ZANTHERM's entry: opens the terminal, runs the access system, gives the
// terminal back.
#include <cstdio>
#include <string>

#include "access/zantherm.h"
#include "platform/terminal.h"
#include "ui/command_line.h"

int main(int argc, char* argv[]) {
    std::string information;
    if (ui::information_option(argc, argv, "zantherm", zantherm::zantherm_help_text(), information)) {
        std::fputs(information.c_str(), stdout);
        return 0;
    }
    // Before anything else: no keyboard signal, cut-off write or kill may
    // end the program with the terminal raw or a save half done.
    platform::guard_signals();
    std::string why_not;
    if (platform::open_terminal(why_not) == nullptr) {
        std::fprintf(stderr, "zantherm: %s\n", why_not.c_str());
        return 2;
    }
    int status = zantherm::run_zantherm(argc, argv);
    platform::close_terminal();
    return status;
}
