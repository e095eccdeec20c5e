// Arbitrary bytes as ifc67's CSV input: every run ends with an exit status
// of 0, 1 or 2 and never a crash, whatever the header and lines hold; no
// number is ever written as nan or inf, and no output line is much longer
// than the longest input line allows.
#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

#include "tests/tools/ifc67_fixture.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, size_t size) {
    std::string text(reinterpret_cast<const char*>(data), size);
    // The first byte picks the dialect and the threads, so both get tried.
    const char* argv_comma[] = {"-j", "1"};
    const char* argv_semicolon[] = {"--decimal-comma", "-j", "3"};
    std::vector<const char*> args;
    if (!text.empty() && (text[0] & 1)) args.assign(std::begin(argv_semicolon), std::end(argv_semicolon));
    else args.assign(std::begin(argv_comma), std::end(argv_comma));
    ifc67_test::string_source in(text, 7);
    ifc67_test::string_sink out;
    auto r = ifc67_test::run_with(args, in, out, &out.text);
    if (r.status < 0 || r.status > 2) std::abort();
    // The property block: every field of it empty or a number's characters.
    bool comma = !args.empty() && std::string(args[0]) == "--decimal-comma";
    char delimiter = comma ? ';' : ',';
    std::vector<std::size_t> property_fields;
    bool header_seen = false;
    for (const auto& line : ifc67_test::lines_of(r.out)) {
        if (line.size() > 3 * 65536 + 4096) std::abort();
        if (!line.empty() && line[0] == '#') continue;
        auto fields = ifc67_test::fields_of(line, delimiter);
        if (!header_seen) {
            header_seen = true;
            for (std::size_t i = 0; i < fields.size(); ++i)
                if (fields[i] == "x" || (fields[i].find('[') != std::string::npos && fields[i].back() == ']'))
                    property_fields.push_back(i);
            continue;
        }
        for (std::size_t i : property_fields) {
            if (i >= fields.size()) break;  // a passed-through field held the delimiter inside quotes
            for (char c : fields[i])
                if (!((c >= '0' && c <= '9') || c == '-' || c == '+' || c == 'e' || c == 'E' || c == '.' || c == ','))
                    std::abort();
        }
    }
    return 0;
}
