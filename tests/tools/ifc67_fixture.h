// ifc67 run in the test process over strings, with a source that can fail
// or trickle and a sink that can fill up.
#pragma once

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <sstream>
#include <string>
#include <vector>

#include "platform/byte_streams.h"
#include "tools/ifc67_batch.h"
#include "tools/ifc67_csv.h"

namespace ifc67_test {

// Bytes of a string, at most chunk at a time; read fails (EIO) once
// fail_after bytes have been handed out.
class string_source final : public platform::byte_source {
public:
    explicit string_source(std::string text, std::size_t chunk = 1 << 20, std::size_t fail_after = std::string::npos)
        : text_(std::move(text)), chunk_(chunk), fail_after_(fail_after) {}
    long read(char* buffer, std::size_t size) override {
        if (at_ >= fail_after_) {
            reason_ = std::strerror(EIO);
            return -1;
        }
        std::size_t n = std::min({size, chunk_, text_.size() - at_, fail_after_ - at_});
        std::memcpy(buffer, text_.data() + at_, n);
        at_ += n;
        return static_cast<long>(n);
    }
    bool ready(int = 0) override { return true; }
    std::string reason() const override { return reason_; }

private:
    std::string text_;
    std::size_t chunk_, fail_after_, at_ = 0;
    std::string reason_;
};

// Keeps what is written; fails (ENOSPC) past room bytes, keeping what fit.
class string_sink final : public platform::byte_sink {
public:
    explicit string_sink(std::size_t room = std::string::npos) : room_(room) {}
    bool write(const char* bytes, std::size_t size) override {
        ++writes;
        if (failed_) return false;
        std::size_t fits = std::min(size, room_ - text.size());
        text.append(bytes, fits);
        if (fits < size) {
            failed_ = true;
            return false;
        }
        return true;
    }
    std::string reason() const override { return failed_ ? std::strerror(ENOSPC) : ""; }
    std::string text;
    int writes = 0;

private:
    std::size_t room_;
    bool failed_ = false;
};

struct run_result {
    int status;
    std::string out, err;
};

inline run_result run_with(std::vector<const char*> args, platform::byte_source& in, platform::byte_sink& out_sink,
                           const std::string* out_text) {
    args.insert(args.begin(), "ifc67");
    std::ostringstream err;
    int status = ifc67_tool::run_ifc67(static_cast<int>(args.size()), args.data(), in, out_sink, err);
    return {status, out_text ? *out_text : std::string(), err.str()};
}

inline run_result run(std::vector<const char*> args, const std::string& input) {
    string_source in(input);
    string_sink out;
    return run_with(std::move(args), in, out, &out.text);
}

inline std::vector<std::string> lines_of(const std::string& text) {
    std::vector<std::string> lines;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);) lines.push_back(line);
    return lines;
}

// Fields split as the tool splits them (a quote opens a quoted field only at
// the field's start).
inline std::vector<std::string> fields_of(const std::string& line, char delimiter = ',') {
    std::vector<std::string_view> views;
    ifc67_tool::split_fields(line, delimiter, views);
    return {views.begin(), views.end()};
}

inline double field_value(const std::string& line, int index) { return std::stod(fields_of(line).at(index)); }

}  // namespace ifc67_test
