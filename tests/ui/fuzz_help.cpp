// Arbitrary bytes as ZANTHERM.HLP: loading must end with every topic's
// lines inside the loaded text and within the table sizes; a file past the
// size cap, or with a line past the line cap before its end line, is not
// loaded.
#include <cstdint>
#include <cstdlib>
#include <string>

#include "platform/files.h"
#include "platform/memory_backend.h"
#include "tests/fuzz_input.h"
#include "ui/help.h"
#include "ui/screen.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, size_t size) {
    static platform::memory_backend screen;
    static bool ready = [] {
        platform::install(&screen);
        return true;
    }();
    (void)ready;
    const std::string path = write_fuzz_input("/tmp/fuzz_help_XXXXXX", data, size);
    if (path.empty()) return 0;
    screen.keys.assign(4, 27);  // answers any box the loader shows
    try {
        ui::load_help_file_from(path);
    } catch (const platform::keys_exhausted&) {
    }
    const ui::help_text& h = ui::screen().help;
    if (h.available) {
        if (size > ui::help_file_max_bytes) std::abort();
        const std::string bytes(reinterpret_cast<const char*>(data), size);
        for (std::size_t at = 0; at < bytes.size();) {
            std::size_t end = bytes.find('\n', at);
            if (end == std::string::npos) end = bytes.size();
            if (end - at > platform::longest_line_bytes) std::abort();
            if (end - at >= 2 && bytes[at] == '\xF1' && bytes[at + 1] == '\xF1') break;  // the end line
            at = end + 1;
        }
    }
    for (const std::string& line : h.lines)
        if (line.size() > platform::longest_line_bytes) std::abort();
    if (h.topics.size() > 50 || h.lines.size() > 500) std::abort();
    for (const ui::help_topic& t : h.topics) {
        if (t.first_line < 0 || t.last_line < t.first_line - 1) std::abort();
        if (t.last_line >= static_cast<int>(h.lines.size())) std::abort();
    }
    return 0;
}
