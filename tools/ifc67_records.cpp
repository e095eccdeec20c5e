#include "tools/ifc67_records.h"

#include <algorithm>
#include <cstring>

namespace ifc67_tool {

namespace {

constexpr std::size_t read_chunk_bytes = 65536;

// The first '\n' or '"' in [p, end), or nullptr: as find_line_end.
const char* find_line_end_or_quote(const char* p, const char* end) {
#if defined(__SSE2__)
    const __m128i line_end = _mm_set1_epi8('\n'), quote = _mm_set1_epi8('"');
    for (; end - p >= 16; p += 16) {
        const __m128i bytes = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p));
        const __m128i found = _mm_or_si128(_mm_cmpeq_epi8(bytes, line_end), _mm_cmpeq_epi8(bytes, quote));
        if (const auto mask = static_cast<unsigned>(_mm_movemask_epi8(found))) return p + std::countr_zero(mask);
    }
#endif
    for (; p != end; ++p)
        if (*p == '\n' || *p == '"') return p;
    return nullptr;
}

}  // namespace

const char* find_record_end(const char* p, const char* end, char delimiter, scan_state& state) {
    // Most records hold no quote: the line end is the next '\n'.
    if (state == scan_state::field_start || state == scan_state::unquoted) {
        const char* line_end = static_cast<const char*>(std::memchr(p, '\n', static_cast<std::size_t>(end - p)));
        if (line_end && !std::memchr(p, '"', static_cast<std::size_t>(line_end - p))) {
            state = scan_state::field_start;
            return line_end;
        }
    }
    for (; p != end; ++p) {
        char c = *p;
        switch (state) {
            case scan_state::field_start:
                if (c == '"') state = scan_state::quoted;
                else if (c == '\n') return p;
                else if (c != ' ' && c != '\t' && c != delimiter) state = scan_state::unquoted;
                break;
            case scan_state::unquoted:
                if (c == delimiter) state = scan_state::field_start;
                else if (c == '\n') { state = scan_state::field_start; return p; }
                break;
            case scan_state::quoted:
                if (c == '"') state = scan_state::quote_in_quoted;
                break;
            case scan_state::quote_in_quoted:
                if (c == '"') state = scan_state::quoted;  // a doubled quote
                else if (c == delimiter) state = scan_state::field_start;
                else if (c == '\n') { state = scan_state::field_start; return p; }
                else state = scan_state::unquoted;
                break;
        }
    }
    return nullptr;
}

record_reader::record_reader(platform::byte_source& source, char delimiter, std::size_t limit_bytes)
    : source_(source), delimiter_(delimiter), limit_(limit_bytes), buffer_(limit_bytes + 1 + read_chunk_bytes) {}

bool record_reader::fill() {
    if (start_ > 0) {
        std::memmove(buffer_.data(), buffer_.data() + start_, end_ - start_);
        scan_ -= start_;
        end_ -= start_;
        start_ = 0;
    }
    if (before_wait && !source_.ready()) before_wait();
    std::size_t room = std::min(buffer_.size() - end_, read_chunk_bytes);
    long got = source_.read(buffer_.data() + end_, room);
    if (got < 0) {
        failed_ = true;
        return false;
    }
    if (got == 0) {
        at_end_ = true;
        return false;
    }
    end_ += static_cast<std::size_t>(got);
    return true;
}

// The rest of a record over the limit ends at the first line end after its
// first limit bytes (inside quotes or not: an unclosed quote ends there too).
// Drops the bytes held and reads on to that line end, chunk by chunk.
void record_reader::pass_over_long_record() {
    const char* base = buffer_.data();
    std::size_t from = start_ + limit_;
    if (from < end_) {
        if (auto* line_end = static_cast<const char*>(std::memchr(base + from, '\n', end_ - from))) {
            start_ = scan_ = static_cast<std::size_t>(line_end - base) + 1;
            state_ = scan_state::field_start;
            return;
        }
    }
    start_ = scan_ = end_ = 0;
    state_ = scan_state::field_start;
    for (;;) {
        if (before_wait && !source_.ready()) before_wait();
        long got = source_.read(buffer_.data(), read_chunk_bytes);
        if (got < 0) {
            failed_ = true;
            return;
        }
        if (got == 0) {
            at_end_ = true;
            return;
        }
        auto* line_end = static_cast<char*>(std::memchr(buffer_.data(), '\n', static_cast<std::size_t>(got)));
        if (line_end) {
            start_ = scan_ = static_cast<std::size_t>(line_end - buffer_.data()) + 1;
            end_ = static_cast<std::size_t>(got);
            return;
        }
    }
}

std::size_t record_reader::take_plain_lines(std::string& into, std::size_t most, std::size_t room) {
    if (failed_ || scan_ != start_ || state_ != scan_state::field_start) return 0;
    const char* const base = buffer_.data() + start_;
    const char* const end = base + std::min(room, end_ - start_);
    const char* p = base;
    std::size_t lines = 0;
    // Only the lines before the first quote: a quote may open a field that
    // holds a line end. (Found in the same search, so that lines before a
    // quote far ahead are not scanned again at each call.)
    while (lines < most) {
        const char* line_end = find_line_end_or_quote(p, end);
        if (!line_end || *line_end == '"' || static_cast<std::size_t>(line_end - p) > limit_) break;
        p = line_end + 1;
        ++lines;
    }
    if (lines == 0) return 0;
    into.append(base, static_cast<std::size_t>(p - base));
    start_ = scan_ = start_ + static_cast<std::size_t>(p - base);
    return lines;
}

record_reader::result record_reader::next(std::string_view& record) {
    for (;;) {
        if (failed_) return result::failed;
        const char* base = buffer_.data();
        // A comment line ends at its line end, whatever quotes it holds.
        if (scan_ == start_ && start_ < end_) comment_ = base[start_] == '#';
        const char* line_end =
            comment_ ? static_cast<const char*>(std::memchr(base + scan_, '\n', end_ - scan_))
                     : find_record_end(base + scan_, base + end_, delimiter_, state_);
        std::size_t stop = line_end ? static_cast<std::size_t>(line_end - base) : end_;
        if (stop - start_ > limit_) {
            pass_over_long_record();
            return result::too_long;
        }
        if (line_end || (at_end_ && start_ < end_)) {
            std::size_t length = stop - start_;
            if (length > 0 && base[start_ + length - 1] == '\r') --length;
            record = std::string_view(base + start_, length);
            start_ = scan_ = line_end ? stop + 1 : stop;
            state_ = scan_state::field_start;
            return result::record;
        }
        scan_ = end_;
        if (at_end_) return result::end;
        if (!fill() && failed_) return result::failed;
    }
}

}  // namespace ifc67_tool
