// Arbitrary bytes as ifc67's CSV input: every run ends with an exit status
// of 0, 1 or 2 and never a crash, whatever the header and lines hold; no
// number is ever written as nan or inf (a row that could not be read comes
// back as it was given), and no output line is much longer
// than the longest input line allows.
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "tests/tools/ifc67_fixture.h"
#include "tools/ifc67_records.h"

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
    // The output's records, split as the tool splits its input.
    std::vector<std::string> records;
    for (const char *p = r.out.data(), *end = p + r.out.size(); p < end;) {
        ifc67_tool::scan_state state = ifc67_tool::scan_state::field_start;
        const char* stop = *p == '#' ? static_cast<const char*>(std::memchr(p, '\n', static_cast<std::size_t>(end - p)))
                                     : ifc67_tool::find_record_end(p, end, delimiter, state);
        if (!stop) std::abort();  // every output record ends with a line end
        records.emplace_back(p, stop);
        p = stop + 1;
    }
    for (const auto& line : records) {
        if (line.size() > 3 * 65536 + 4096) std::abort();
        if (!line.empty() && line[0] == '#') continue;
        auto fields = ifc67_test::fields_of(line, delimiter);
        if (!header_seen) {
            header_seen = true;
            // The block of eleven starts at T, the first field named T[...]
            // (a passed-through column of that name would have been read as T).
            for (std::size_t i = 0; i < fields.size(); ++i)
                if (fields[i].substr(0, 2) == "T[") {
                    for (std::size_t k = i; k < i + 11; ++k) property_fields.push_back(k);
                    break;
                }
            continue;
        }
        // A row that could not be read (error -1) comes back as it was
        // given, whatever its fields hold.
        if (line.find(std::string(1, delimiter) + "-1" + delimiter + '"') != std::string::npos) continue;
        for (std::size_t i : property_fields) {
            if (i >= fields.size()) break;  // a passed-through field held the delimiter inside quotes
            for (char c : fields[i])
                if (!((c >= '0' && c <= '9') || c == '-' || c == '+' || c == 'e' || c == 'E' || c == '.' || c == ','))
                    std::abort();
        }
    }
    return 0;
}
