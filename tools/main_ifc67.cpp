// ifc67: the batch steam table calculator (CSV in, completed states out),
// and its `table` and `chart` subcommands.
#include <iostream>
#include <string_view>

#include "tools/ifc67_batch.h"
#include "tools/table_chart_commands.h"

int main(int argc, char* argv[]) {
    std::ios::sync_with_stdio(false);
    if (argc > 1 && std::string_view(argv[1]) == "table")
        return ifc67::run_table_command(argc - 1, argv + 1, std::cout, std::cerr);
    if (argc > 1 && std::string_view(argv[1]) == "chart")
        return ifc67::run_chart_command(argc - 1, argv + 1, std::cout, std::cerr);
    return ifc67::run_ifc67(argc, argv, std::cin, std::cout, std::cerr);
}
