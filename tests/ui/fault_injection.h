// Faults a test can put in the way of the suite: a scratch directory, a
// small disk that fills up, a file size limit in a child process, a child
// with a time and memory limit, a child killed at a random moment, and a
// child that has dropped root's rights.
#pragma once

#include <fcntl.h>
#include <signal.h>
#include <sys/mount.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <functional>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "tests/support/file_bytes.h"

#if defined(__SANITIZE_ADDRESS__)
#define FAULTS_UNDER_ASAN 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define FAULTS_UNDER_ASAN 1
#endif
#endif

namespace faults {

namespace fs = std::filesystem;

// A fresh directory that is the current one for the object's lifetime.
struct scratch_dir {
    fs::path previous = fs::current_path();
    fs::path path;
    scratch_dir() {
        char tmpl[] = "/tmp/faults_XXXXXX";
        path = ::mkdtemp(tmpl);
        fs::permissions(path, fs::perms::all);  // a child without root's rights works here too
        fs::current_path(path);
    }
    ~scratch_dir() {
        fs::current_path(previous);
        std::error_code ignored;
        for (auto& e : fs::recursive_directory_iterator(path, ignored))
            fs::permissions(e.path(), fs::perms::owner_all, fs::perm_options::add, ignored);
        fs::remove_all(path, ignored);
    }
};

// Every name in dir, hidden ones included, sorted.
inline std::vector<std::string> entries(const fs::path& dir = ".") {
    std::vector<std::string> out;
    for (auto& e : fs::directory_iterator(dir)) out.push_back(e.path().filename().string());
    std::sort(out.begin(), out.end());
    return out;
}

using test_support::file_bytes;
using test_support::write_bytes;

// A tmpfs of a few pages mounted on dir (root only; ok() tells). fill()
// takes every free block, so the next write meets ENOSPC as on a full disk.
struct small_disk {
    fs::path dir;
    bool mounted = false;
    explicit small_disk(const fs::path& where, const char* size = "size=32k") : dir(where) {
        fs::create_directories(dir);
        mounted = ::mount("tmpfs", dir.c_str(), "tmpfs", 0, size) == 0;
    }
    ~small_disk() {
        if (mounted) ::umount2(dir.c_str(), MNT_DETACH);
    }
    bool ok() const { return mounted; }
    void fill() const {
        int fd = ::open((dir / "filler").c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        char block[512] = {};
        while (::write(fd, block, sizeof block) > 0) {
        }
        // tmpfs has no partial blocks: a byte more may still fit in the last page.
        while (::write(fd, block, 1) > 0) {
        }
        ::close(fd);
    }
};

// Runs f in a forked child and returns its exit status, or 128 + the
// signal that ended it. The child's writes stop at file_size_limit bytes
// (EFBIG, SIGXFSZ ignored) when one is given.
inline int in_child(const std::function<int()>& f, long file_size_limit = -1) {
    pid_t pid = ::fork();
    if (pid == 0) {
        if (file_size_limit >= 0) {
            ::signal(SIGXFSZ, SIG_IGN);
            rlimit r{};
            ::getrlimit(RLIMIT_FSIZE, &r);
            r.rlim_cur = static_cast<rlim_t>(file_size_limit);
            ::setrlimit(RLIMIT_FSIZE, &r);
        }
        int status = 99;
        try {
            status = f();
        } catch (...) {
            status = 98;
        }
        ::_exit(status);
    }
    int status = 0;
    ::waitpid(pid, &status, 0);
    return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
}

// Runs f in a forked child that is ended by SIGALRM after seconds (status
// 128 + SIGALRM) and whose allocations fail past memory_bytes of address
// space, so that a read that never ends fails the test instead of hanging
// it or filling the machine's memory. The memory limit is left out under
// the address sanitizer, which reserves far more address space than it uses.
inline int in_child_limited(const std::function<int()>& f, unsigned seconds, long memory_bytes = 512L << 20) {
    return in_child([&] {
        ::signal(SIGALRM, SIG_DFL);
        ::alarm(seconds);
#ifndef FAULTS_UNDER_ASAN
        rlimit r{static_cast<rlim_t>(memory_bytes), static_cast<rlim_t>(memory_bytes)};
        ::setrlimit(RLIMIT_AS, &r);
#else
        (void)memory_bytes;
#endif
        return f();
    });
}

// Makes a sparse file of size bytes that starts with head.
inline void sparse_file(const fs::path& p, const std::string& head, std::uint64_t size) {
    write_bytes(p, head);
    fs::resize_file(p, size);
}

// Starts f (an endless loop) in a child and kills it with SIGKILL after a
// random delay of up to max_delay_us. True when it was killed, not ended.
inline bool kill_at_random(const std::function<void()>& f, unsigned seed, int max_delay_us) {
    pid_t pid = ::fork();
    if (pid == 0) {
        try {
            f();
        } catch (...) {
        }
        ::_exit(0);
    }
    std::this_thread::sleep_for(std::chrono::microseconds(seed % static_cast<unsigned>(max_delay_us)));
    ::kill(pid, SIGKILL);
    int status = 0;
    ::waitpid(pid, &status, 0);
    return WIFSIGNALED(status);
}

// In a child: gives up root's rights so that permissions apply. False when
// that cannot be done (then permissions already apply unless still root).
inline bool drop_root() {
    if (::geteuid() != 0) return true;
    return ::setgid(65534) == 0 && ::setuid(65534) == 0;
}

}  // namespace faults
