// CSV records read from a byte source in constant memory: a record ends at
// a line end outside double quotes (a comment, beginning with '#', at its
// line end), and one longer than the limit is passed over up to the next
// line end without being held.
#pragma once

#include <bit>
#include <cstddef>
#include <cstring>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/byte_streams.h"
#include "tools/ifc67_csv.h"

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace ifc67_tool {

inline constexpr std::size_t record_limit_bytes = 65536;

// The first '\n' in [p, end), or nullptr. Lines are mostly a few dozen
// bytes: sixteen at a time inline, where a library call per line costs
// more than the search; memchr for the last bytes.
[[gnu::always_inline]] inline const char* find_line_end(const char* p, const char* end) {
#if defined(__SSE2__)
    const __m128i line_end = _mm_set1_epi8('\n');
    for (; end - p >= 16; p += 16) {
        const __m128i bytes = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p));
        if (const auto found = static_cast<unsigned>(_mm_movemask_epi8(_mm_cmpeq_epi8(bytes, line_end))))
            return p + std::countr_zero(found);
    }
#endif
    return static_cast<const char*>(std::memchr(p, '\n', static_cast<std::size_t>(end - p)));
}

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
