#include "platform/platform.h"

#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <filesystem>

#include "platform/memory_backend.h"

namespace platform {

namespace {
// Until a program installs its backend, drawing goes to screen memory that
// nobody shows, never to a null pointer.
memory_backend& fallback() {
    static memory_backend b;
    return b;
}
backend* installed = nullptr;

std::string lower(std::string s) {
    std::transform(s.begin(), s.end(), s.begin(), [](unsigned char c) { return std::tolower(c); });
    return s;
}

// A file in dir whose name equals one of the wanted names, ignoring case.
std::string find_in(const std::filesystem::path& dir, const std::vector<std::string>& wanted) {
    std::error_code ec;
    std::filesystem::directory_iterator it(dir, ec), end;
    if (ec) return "";
    std::string best;
    for (; it != end; it.increment(ec)) {
        if (ec) break;
        std::error_code fec;
        if (!it->is_regular_file(fec)) continue;
        std::string name = lower(it->path().filename().string());
        for (size_t i = 0; i < wanted.size(); ++i)
            if (name == wanted[i]) {
                // Prefer the earlier wanted name when both forms exist.
                if (best.empty() || i == 0) best = it->path().string();
            }
    }
    return best;
}
}  // namespace

backend& current() { return installed ? *installed : fallback(); }
void install(backend* b) { installed = b; }

std::string executable_dir() {
    std::error_code ec;
    auto p = std::filesystem::read_symlink("/proc/self/exe", ec);
    if (ec) return "";
    return p.parent_path().string();
}

static std::string find_file(const std::vector<std::string>& wanted) {
    std::string here = find_in(".", wanted);
    if (!here.empty()) return here;
    std::string dir = executable_dir();
    if (dir.empty()) return "";
    return find_in(dir, wanted);
}

std::string find_program(const std::string& dos_name) {
    std::string full = lower(dos_name);
    std::string stem = full;
    if (stem.size() > 4 && stem.compare(stem.size() - 4, 4, ".exe") == 0) stem.resize(stem.size() - 4);
    std::string found = find_file({full, stem});
    if (found.empty()) return "";
    if (access(found.c_str(), X_OK) != 0) return "";
    return found;
}

std::string find_data_file(const std::string& dos_name, const std::string& program_dir) {
    const std::vector<std::string> wanted = {lower(dos_name)};
    std::string found = find_in(".", wanted);
    if (!found.empty() || program_dir.empty()) return found;
    found = find_in(program_dir, wanted);
    if (!found.empty()) return found;
    // An installed program lives in PREFIX/bin, its data in PREFIX/share/zantherm.
    return find_in(std::filesystem::path(program_dir).parent_path() / "share" / "zantherm", wanted);
}

std::string find_data_file(const std::string& dos_name) { return find_data_file(dos_name, executable_dir()); }

}  // namespace platform
