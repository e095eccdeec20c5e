// Arbitrary bytes as ZANTHERM.CNF: the reader must end with colours 0..15
// and unit indices inside each item's list, whatever the file holds, and
// with the defaults for a file past the size cap or with a line past the
// line cap.
#include <cstdint>
#include <cstdlib>
#include <string>

#include "platform/files.h"
#include "tests/fuzz_input.h"
#include "settings/config.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, size_t size) {
    static settings::unit_list_lengths lengths = [] {
        settings::unit_list_lengths l;
        for (int& n : l.property) n = 3;
        for (int& n : l.equipment) n = 2;
        return l;
    }();
    const std::string path = write_fuzz_input("/tmp/fuzz_config_XXXXXX", data, size);
    if (path.empty()) return 0;
    settings::config_values v = settings::read_config_file(path, lengths);
    const std::string bytes(reinterpret_cast<const char*>(data), size);
    bool line_too_long = false;
    for (std::size_t at = 0; at < bytes.size() && !line_too_long;) {
        std::size_t end = bytes.find('\n', at);
        if (end == std::string::npos) end = bytes.size();
        line_too_long = end - at > platform::longest_line_bytes;
        at = end + 1;
    }
    if ((size > settings::config_file_max_bytes || line_too_long) && !(v == settings::config_values{})) std::abort();
    for (int c : {v.background, v.text, v.number, v.border, v.error})
        if (c < 0 || c > 15) std::abort();
    for (int i = 0; i < settings::config_property_count; ++i)
        if (v.property_units[i] < 0 || v.property_units[i] >= lengths.property[i]) std::abort();
    for (int i = 0; i < settings::config_equipment_count; ++i)
        if (v.equipment_units[i] < 0 || v.equipment_units[i] >= lengths.equipment[i]) std::abort();
    return 0;
}
