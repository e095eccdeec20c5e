// Arbitrary bytes as ifc67's CSV input: every run ends with an exit status
// of 0, 1 or 2 and never a crash, whatever the header and lines hold.
#include <cstdint>
#include <cstdlib>
#include <sstream>
#include <string>

#include "tools/ifc67_batch.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, size_t size) {
    std::string text(reinterpret_cast<const char*>(data), size);
    std::istringstream in(text);
    std::ostringstream out, err;
    const char* argv[] = {"ifc67"};
    int status = ifc67::run_ifc67(1, argv, in, out, err);
    if (status < 0 || status > 2) std::abort();
    if (out.str().find("nan") != std::string::npos || out.str().find("inf") != std::string::npos) {
        // Only a quoted message may carry such letters; numbers never do.
        std::istringstream lines(out.str());
        std::string line;
        while (std::getline(lines, line)) {
            std::string numbers = line.substr(0, line.find('"'));
            if (numbers.find("nan") != std::string::npos || numbers.find("inf") != std::string::npos) std::abort();
        }
    }
    return 0;
}
