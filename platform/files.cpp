#include "platform/files.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <filesystem>

namespace platform {

namespace {

namespace fs = std::filesystem;

char fold(char c) { return static_cast<char>(std::tolower(static_cast<unsigned char>(c))); }

bool equal_ignoring_case(std::string_view a, std::string_view b) {
    if (a.size() != b.size()) return false;
    for (std::size_t i = 0; i < a.size(); ++i)
        if (fold(a[i]) != fold(b[i])) return false;
    return true;
}

bool less_ignoring_case(const dir_entry& a, const dir_entry& b) {
    return std::lexicographical_compare(a.name.begin(), a.name.end(), b.name.begin(), b.name.end(),
                                        [](char x, char y) { return fold(x) < fold(y); });
}

// '*' and '?' over one part (name or extension), ignoring case.
bool wildcard_matches(std::string_view pattern, std::string_view text) {
    std::size_t p = 0, t = 0, star = std::string_view::npos, mark = 0;
    while (t < text.size()) {
        if (p < pattern.size() && (pattern[p] == '?' || fold(pattern[p]) == fold(text[t]))) {
            ++p;
            ++t;
        } else if (p < pattern.size() && pattern[p] == '*') {
            star = p++;
            mark = t;
        } else if (star != std::string_view::npos) {
            p = star + 1;
            t = ++mark;
        } else {
            return false;
        }
    }
    while (p < pattern.size() && pattern[p] == '*') ++p;
    return p == pattern.size();
}

// Splits at the last point: "890721AA.QUE" -> "890721AA", "QUE".
void split_name(std::string_view s, std::string_view& base, std::string_view& ext) {
    std::size_t dot = s.rfind('.');
    if (dot == std::string_view::npos || dot == 0) {
        base = s;
        ext = {};
    } else {
        base = s.substr(0, dot);
        ext = s.substr(dot + 1);
    }
}

dir_entry entry_from_stat(const std::string& name, const struct stat& st) {
    dir_entry e;
    e.name = name;
    e.directory = S_ISDIR(st.st_mode);
    e.size_bytes = e.directory ? 0 : static_cast<std::uint64_t>(st.st_size);
    std::tm tm{};
    std::time_t t = st.st_mtime;
    if (localtime_r(&t, &tm)) {
        e.dos_date = pack_dos_date(tm.tm_year + 1900, tm.tm_mon + 1, tm.tm_mday);
        e.dos_time = pack_dos_time(tm.tm_hour, tm.tm_min, tm.tm_sec);
    }
    return e;
}

// Every entry of dir with its stat (symbolic links followed), unsorted.
template <class Keep>
std::vector<dir_entry> scan(const std::string& dir, Keep keep) {
    std::vector<dir_entry> found;
    std::error_code ec;
    fs::directory_iterator it(dir.empty() ? "." : dir, ec), end;
    if (ec) return found;
    for (; it != end; it.increment(ec)) {
        if (ec) break;
        std::string name = it->path().filename().string();
        struct stat st {};
        if (::stat(it->path().c_str(), &st) != 0) continue;
        if (keep(name, st)) found.push_back(entry_from_stat(name, st));
    }
    std::sort(found.begin(), found.end(), less_ignoring_case);
    return found;
}

}  // namespace

bool dos_name_matches(std::string_view pattern, std::string_view name) {
    if (pattern == "*" || pattern == "*.*") return true;
    std::string_view pattern_base, pattern_ext, name_base, name_ext;
    split_name(pattern, pattern_base, pattern_ext);
    split_name(name, name_base, name_ext);
    return wildcard_matches(pattern_base, name_base) && wildcard_matches(pattern_ext, name_ext);
}

std::vector<dir_entry> find_files(const std::string& pattern, const std::string& dir) {
    return scan(dir, [&](const std::string& name, const struct stat& st) {
        return S_ISREG(st.st_mode) && name[0] != '.' && dos_name_matches(pattern, name);
    });
}

std::vector<dir_entry> find_directories(const std::string& dir) {
    std::vector<dir_entry> found = scan(dir, [](const std::string&, const struct stat& st) {
        return S_ISDIR(st.st_mode);
    });
    // The directory iterator never reports "." and ".."; a DOS search lists
    // them first (the root has no "..").
    std::string here = dir.empty() ? "." : dir;
    std::error_code ec;
    fs::path full = fs::canonical(here, ec);
    struct stat st {};
    if (full.has_relative_path() && ::stat((full / "..").c_str(), &st) == 0)
        found.insert(found.begin(), entry_from_stat("..", st));
    if (::stat(here.c_str(), &st) == 0) found.insert(found.begin(), entry_from_stat(".", st));
    return found;
}

bool dos_name_taken(const std::string& name, const std::string& dir) {
    std::error_code ec;
    fs::directory_iterator it(dir.empty() ? "." : dir, ec), end;
    if (ec) return false;
    for (; it != end; it.increment(ec)) {
        if (ec) break;
        if (equal_ignoring_case(it->path().filename().string(), name)) return true;
    }
    return false;
}

std::uint16_t pack_dos_date(int year, int month, int day) {
    // The packed form holds the years 1980..2107; outside them the nearest end.
    if (year < 1980) return static_cast<std::uint16_t>(1 * 32 + 1);
    if (year > 2107) year = 2107;
    return static_cast<std::uint16_t>((year - 1980) * 512 + month * 32 + day);
}

std::uint16_t pack_dos_time(int hour, int minute, int second) {
    return static_cast<std::uint16_t>(hour * 2048 + minute * 32 + second / 2);
}

std::string current_directory() {
    std::error_code ec;
    fs::path p = fs::current_path(ec);
    return ec ? std::string() : p.string();
}

bool change_directory(const std::string& path) { return !path.empty() && ::chdir(path.c_str()) == 0; }

// ---- reading ----

text_reader::text_reader(const std::string& path) {
    struct stat st {};
    // A directory opens for reading on Linux; it is not a text file.
    if (::stat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode)) {
        error_ = EISDIR;
        return;
    }
    file_ = std::fopen(path.c_str(), "rb");
    if (file_ == nullptr) error_ = errno != 0 ? errno : ENOENT;
}

text_reader::~text_reader() {
    if (file_) std::fclose(file_);
}

bool text_reader::read_line(std::string& line, std::size_t limit) {
    line.clear();
    if (!file_) return false;
    int c;
    bool any = false;
    while ((c = std::fgetc(file_)) != EOF) {
        any = true;
        if (c == '\n') break;
        if (c == '\r') continue;
        if (limit == 0 || line.size() < limit) line.push_back(static_cast<char>(c));
    }
    return any;
}

// ---- writing ----

text_writer::~text_writer() { discard(); }

bool text_writer::create(const std::string& path) {
    discard();
    fs::path target(path);
    fs::path dir = target.parent_path();
    // Hidden and with its own extension, so that no directory search for
    // the suite's files ever lists a half-written one.
    std::string temp = (dir / ("." + target.filename().string() + ".XXXXXX")).string();
    std::vector<char> buffer(temp.begin(), temp.end());
    buffer.push_back('\0');
    error_ = 0;
    int fd = ::mkstemp(buffer.data());
    if (fd < 0) {
        fail(errno);
        return false;
    }
    // mkstemp makes the file 0600; a saved file gets the ordinary rights.
    mode_t mask = ::umask(0);
    ::umask(mask);
    ::fchmod(fd, 0666 & ~mask);
    file_ = ::fdopen(fd, "wb");
    if (!file_) {
        fail(errno);
        ::close(fd);
        ::unlink(buffer.data());
        return false;
    }
    target_ = path;
    temporary_ = buffer.data();
    failed_ = false;
    return true;
}

void text_writer::write(std::string_view text) {
    if (!file_ || failed_) return;
    for (char c : text) {
        if ((c == '\n' && std::fputc('\r', file_) == EOF) || std::fputc(static_cast<unsigned char>(c), file_) == EOF) {
            fail(errno);
            return;
        }
    }
}

void text_writer::fail(int error_number) {
    failed_ = true;
    if (error_ == 0) error_ = error_number != 0 ? error_number : EIO;
}

bool text_writer::commit(bool replace) {
    if (!file_) return false;
    bool ok = !failed_ && std::fflush(file_) == 0 && ::fsync(::fileno(file_)) == 0;
    if (!ok) fail(errno);
    if (std::fclose(file_) != 0 && ok) {
        fail(errno);
        ok = false;
    }
    file_ = nullptr;
    if (ok) {
        if (replace) {
            ok = std::rename(temporary_.c_str(), target_.c_str()) == 0;
            if (!ok) fail(errno);
        } else {
            // A hard link fails when the name exists, so nothing is ever
            // overwritten; file systems without links fall back to a
            // rename after one more look.
            if (::link(temporary_.c_str(), target_.c_str()) == 0) {
                ::unlink(temporary_.c_str());
            } else if (errno == EEXIST) {
                fail(EEXIST);
                ok = false;
            } else {
                struct stat st {};
                if (::lstat(target_.c_str(), &st) == 0) {
                    fail(EEXIST);
                    ok = false;
                } else {
                    ok = std::rename(temporary_.c_str(), target_.c_str()) == 0;
                    if (!ok) fail(errno);
                }
            }
        }
    }
    if (!ok) ::unlink(temporary_.c_str());
    temporary_.clear();
    target_.clear();
    return ok;
}

void text_writer::discard() {
    if (file_) {
        std::fclose(file_);
        file_ = nullptr;
    }
    if (!temporary_.empty()) ::unlink(temporary_.c_str());
    temporary_.clear();
    target_.clear();
}

bool write_text_file(const std::string& path, std::string_view text, bool replace, int* error_number) {
    text_writer w;
    bool ok = w.create(path);
    if (ok) {
        w.write(text);
        ok = w.commit(replace);
    }
    if (!ok && error_number != nullptr) *error_number = w.error_number();
    return ok;
}

std::string system_reason(int error_number) { return std::strerror(error_number); }

}  // namespace platform
