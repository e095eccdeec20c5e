#include "platform/terminal.h"

namespace platform {

backend* open_terminal(std::string& why_not) {
    why_not = "the terminal backend is not built yet";
    return nullptr;
}

void close_terminal() {}

}  // namespace platform
