// CSV records read from a byte source in constant memory: a record ends at
// a line end outside double quotes (a comment, beginning with '#', at its
// line end), and one longer than the limit is passed over up to the next
// line end without being held.
#pragma once

#include <cstddef>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/byte_streams.h"
#include "tools/ifc67_csv.h"

namespace ifc67_tool {

inline constexpr std::size_t record_limit_bytes = 65536;

// The first line end outside quotes in [p, end), or nullptr with state
// updated for the next bytes. Quotes open a field only at its start (after
// blanks); a quote inside an unquoted field is a character like any other.
const char* find_record_end(const char* p, const char* end, char delimiter, scan_state& state);

class record_reader {
public:
    record_reader(platform::byte_source& source, char delimiter, std::size_t limit_bytes = record_limit_bytes);

    enum class result { record, too_long, end, failed };

    // The next record without its line end (nor a CR before it). The view is
    // valid until the next call. too_long: a record of more than the limit,
    // passed over. failed: the source failed (reason()).
    result next(std::string_view& record);

    // Whole lines from the bytes already read, when the next record starts
    // a line: at most most of them, together at most room bytes, none
    // holding a quote nor longer than the limit, appended to into as they
    // are (line ends and all) for the caller to split at each '\n' as next()
    // would (a CR before it dropped, '#' a comment). Returns how many; 0 when
    // none can be taken so (next() then reads on).
    std::size_t take_plain_lines(std::string& into, std::size_t most, std::size_t room);

    // Called before a read that would wait for more input (a person typing,
    // a slow pipe), so that what is done so far can be written out first.
    std::function<void()> before_wait;

    std::string reason() const { return source_.reason(); }
    std::size_t limit_bytes() const { return limit_; }

private:
    bool fill();
    void pass_over_long_record();

    platform::byte_source& source_;
    char delimiter_;
    std::size_t limit_;
    std::vector<char> buffer_;
    std::size_t start_ = 0, scan_ = 0, end_ = 0;
    scan_state state_ = scan_state::field_start;
    bool comment_ = false;  // the record begins with '#'
    bool at_end_ = false, failed_ = false;
};

}  // namespace ifc67_tool
