// While one lives, this process's writes to a file stop at a given size and
// fail with EFBIG, as on a disk that is full; SIGXFSZ is ignored meanwhile,
// so that the limit fails a write instead of ending the test.
#pragma once

#include <signal.h>
#include <sys/resource.h>

namespace test_support {

class file_size_limit {
public:
    explicit file_size_limit(rlim_t bytes) {
        struct sigaction ignore{};
        ignore.sa_handler = SIG_IGN;
        sigaction(SIGXFSZ, &ignore, &previous_action_);
        getrlimit(RLIMIT_FSIZE, &previous_limit_);
        rlimit limited = previous_limit_;
        limited.rlim_cur = bytes;
        setrlimit(RLIMIT_FSIZE, &limited);
    }
    ~file_size_limit() {
        setrlimit(RLIMIT_FSIZE, &previous_limit_);
        sigaction(SIGXFSZ, &previous_action_, nullptr);
    }
    file_size_limit(const file_size_limit&) = delete;
    file_size_limit& operator=(const file_size_limit&) = delete;

private:
    struct sigaction previous_action_{};
    rlimit previous_limit_{};
};

}  // namespace test_support
