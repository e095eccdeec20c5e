// ifc67: the batch steam table calculator (CSV in, completed states out).
#include <iostream>

#include "tools/ifc67_batch.h"

int main(int argc, char* argv[]) {
    std::ios::sync_with_stdio(false);
    return ifc67::run_ifc67(argc, argv, std::cin, std::cout, std::cerr);
}
