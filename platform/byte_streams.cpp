/*
 * Wraps POSIX descriptors as a byte source and a byte sink, and counts the processors in the
 * affinity mask. A failed open, read or write leaves the system's text in reason_, while a read or
 * write interrupted by a signal is simply retried.
 */
#include "platform/byte_streams.h"

#include <fcntl.h>
#include <poll.h>
#include <sched.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

namespace platform {

namespace {

bool is_regular(int fd) {
    struct stat info{};
    return ::fstat(fd, &info) == 0 && S_ISREG(info.st_mode);
}

}  // namespace

fd_source::fd_source() : fd_(STDIN_FILENO), regular_(is_regular(STDIN_FILENO)) {}

fd_source::fd_source(const std::string& path) {
    fd_ = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd_ < 0) {
        reason_ = std::strerror(errno);
        return;
    }
    // Set only once open() succeeds, so the destructor never closes standard input.
    owned_ = true;
    struct stat info{};
    if (::fstat(fd_, &info) != 0) {
        reason_ = std::strerror(errno);
    } else if (S_ISDIR(info.st_mode)) {
        // open() with O_RDONLY succeeds on a directory, so it is turned away here.
        reason_ = std::strerror(EISDIR);
    } else {
        regular_ = S_ISREG(info.st_mode);
        return;
    }
    ::close(fd_);
    // Makes is_open() false and keeps the destructor from closing the descriptor twice.
    fd_ = -1;
}

fd_source::~fd_source() {
    if (owned_ && fd_ >= 0) ::close(fd_);
}

long fd_source::read(char* buffer, std::size_t size) {
    for (;;) {
        ssize_t got = ::read(fd_, buffer, size);
        if (got >= 0) return static_cast<long>(got);
        if (errno == EINTR) continue;
        reason_ = std::strerror(errno);
        return -1;
    }
}

bool fd_source::ready(int timeout_ms) {
    if (regular_) return true;
    pollfd waiting{fd_, POLLIN, 0};
    // Only a timeout gives 0; a hung-up pipe counts as ready.
    return ::poll(&waiting, 1, timeout_ms) != 0;  // an error too: read() will report it
}

bool stdout_sink::write(const char* bytes, std::size_t size) {
    if (!reason_.empty()) return false;
    while (size > 0) {
        ssize_t done = ::write(STDOUT_FILENO, bytes, size);
        if (done < 0) {
            if (errno == EINTR) continue;
            reason_ = std::strerror(errno);
            return false;
        }
        // After 4 of 10 bytes, the next pass writes the remaining 6.
        bytes += done;
        size -= static_cast<std::size_t>(done);
    }
    return true;
}

int usable_processor_count() {
    cpu_set_t set;
    CPU_ZERO(&set);
    if (::sched_getaffinity(0, sizeof set, &set) != 0) return 1;
    int count = CPU_COUNT(&set);
    return count > 0 ? count : 1;
}

}  // namespace platform
