// A directory of a test's own under /tmp, removed with everything in it when
// the test ends, however it ends (an ASSERT that fails included).
#pragma once

#include <stdlib.h>

#include <filesystem>
#include <stdexcept>
#include <string>
#include <system_error>

namespace test_support {

class scratch_directory {
public:
    explicit scratch_directory(const std::string& prefix) {
        std::string name = "/tmp/" + prefix + "_XXXXXX";
        if (!::mkdtemp(name.data())) throw std::runtime_error("cannot make a scratch directory " + name);
        path_ = name;
    }
    ~scratch_directory() {
        std::error_code ignored;
        std::filesystem::remove_all(path_, ignored);
    }
    scratch_directory(const scratch_directory&) = delete;
    scratch_directory& operator=(const scratch_directory&) = delete;

    const std::filesystem::path& path() const { return path_; }

private:
    std::filesystem::path path_;
};

// A scratch directory that is the current directory while it lives; the
// directory current before it is current again afterwards.
class current_scratch_directory {
public:
    explicit current_scratch_directory(const std::string& prefix)
        : previous_(std::filesystem::current_path()), scratch_(prefix) {
        std::filesystem::current_path(scratch_.path());
    }
    ~current_scratch_directory() {
        std::error_code ignored;
        std::filesystem::current_path(previous_, ignored);
    }
    current_scratch_directory(const current_scratch_directory&) = delete;
    current_scratch_directory& operator=(const current_scratch_directory&) = delete;

    const std::filesystem::path& path() const { return scratch_.path(); }

private:
    std::filesystem::path previous_;
    scratch_directory scratch_;  // removed after the way back
};

}  // namespace test_support
