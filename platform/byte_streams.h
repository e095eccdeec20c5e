// Byte streams for command-line tools: a file or standard input read in
// blocks, standard output written in blocks, each failure kept with the
// system's reason; and the number of processors the process may use.
#pragma once

#include <cstddef>
#include <string>

namespace platform {

// Where bytes come from. read() returns the count read, 0 at the end, or -1
// on a failure (reason() then says why).
class byte_source {
public:
    virtual ~byte_source() = default;
    virtual long read(char* buffer, std::size_t size) = 0;
    // True when read() would not wait: a file, or data already waiting in a
    // pipe or terminal (or arriving within timeout_ms).
    virtual bool ready(int timeout_ms = 0) = 0;
    virtual std::string reason() const = 0;
};

// Where bytes go. write() writes all of the bytes or returns false (reason()
// then says why); once it has failed it keeps failing.
class byte_sink {
public:
    virtual ~byte_sink() = default;
    virtual bool write(const char* bytes, std::size_t size) = 0;
    virtual std::string reason() const = 0;
};

// A file descriptor as a byte source: standard input, or a file opened for
// reading. A path that names a directory, or cannot be opened, leaves the
// source closed with the reason ("Is a directory", "No such file or
// directory").
class fd_source final : public byte_source {
public:
    fd_source();  // standard input
    explicit fd_source(const std::string& path);
    ~fd_source() override;
    fd_source(const fd_source&) = delete;
    fd_source& operator=(const fd_source&) = delete;
    bool is_open() const { return fd_ >= 0; }
    long read(char* buffer, std::size_t size) override;
    bool ready(int timeout_ms = 0) override;
    std::string reason() const override { return reason_; }

private:
    int fd_ = -1;
    bool owned_ = false;
    bool regular_ = false;
    std::string reason_;
};

// Standard output as a byte sink (every partial write continued).
class stdout_sink final : public byte_sink {
public:
    bool write(const char* bytes, std::size_t size) override;
    std::string reason() const override { return reason_; }

private:
    std::string reason_;
};

// The processors this process may run on (its affinity mask), at least 1.
int usable_processor_count();

}  // namespace platform
