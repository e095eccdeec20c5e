// ifc67: the batch steam table calculator (CSV in, completed states out),
// and its `table` and `chart` subcommands.
#include <iostream>
#include <string_view>

#include "platform/byte_streams.h"
#include "tools/ifc67_batch.h"
#include "tools/table_chart_commands.h"

int main(int argc, char* argv[]) {
    if (argc > 1 && std::string_view(argv[1]) == "table") {
        std::ios::sync_with_stdio(false);
        return ifc67_tool::run_table_command(argc - 1, argv + 1, std::cout, std::cerr);
    }
    if (argc > 1 && std::string_view(argv[1]) == "chart") {
        std::ios::sync_with_stdio(false);
        return ifc67_tool::run_chart_command(argc - 1, argv + 1, std::cout, std::cerr);
    }
    platform::fd_source standard_input;
    platform::stdout_sink standard_output;
    return ifc67_tool::run_ifc67(argc, argv, standard_input, standard_output, std::cerr);
}
