#include "platform/files.h"

#include <fcntl.h>
#include <limits.h>
#include <signal.h>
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
    // The root is its own parent, and a directory removed while current
    // leads nowhere. (Asked of the directories themselves, not of a full
    // path, which may be longer than the system takes.)
    std::string here = dir.empty() ? "." : dir;
    struct stat self {}, parent {};
    const bool has_self = ::stat(here.c_str(), &self) == 0;
    const bool has_parent = has_self && self.st_nlink > 0 && ::stat((here + "/..").c_str(), &parent) == 0;
    if (has_parent && !(parent.st_ino == self.st_ino && parent.st_dev == self.st_dev))
        found.insert(found.begin(), entry_from_stat("..", parent));
    if (has_self) found.insert(found.begin(), entry_from_stat(".", self));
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

std::string fold_name(std::string_view name) {
    std::string folded(name);
    for (char& c : folded) c = fold(c);
    return folded;
}

std::set<std::string> folded_names(const std::string& dir) {
    std::set<std::string> names;
    std::error_code ec;
    fs::directory_iterator it(dir.empty() ? "." : dir, ec), end;
    if (ec) return names;
    for (; it != end; it.increment(ec)) {
        if (ec) break;
        names.insert(fold_name(it->path().filename().string()));
    }
    return names;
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

directory_anchor::directory_anchor() {
    // O_PATH needs no right to read the directory, only to be in it.
    fd_ = ::open(".", O_PATH | O_DIRECTORY | O_CLOEXEC);
    if (fd_ < 0) fd_ = ::open(".", O_RDONLY | O_DIRECTORY | O_CLOEXEC);
}

directory_anchor::~directory_anchor() {
    if (fd_ >= 0) ::close(fd_);
}

bool directory_anchor::go_back() const { return fd_ >= 0 && ::fchdir(fd_) == 0; }

// ---- reading ----

text_reader::text_reader(const std::string& path, std::uint64_t max_bytes) : max_bytes_(max_bytes) {
    // Non-blocking, so that opening a FIFO without a writer (or a terminal)
    // returns at once; the file's kind is then judged on what was opened,
    // not on a name that may have been swapped meanwhile.
    int fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
    if (fd < 0) {
        error_ = errno != 0 ? errno : ENOENT;
        return;
    }
    struct stat st {};
    if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
        error_ = S_ISDIR(st.st_mode) ? EISDIR : 0;
        not_regular_ = true;
        ::close(fd);
        return;
    }
    if (static_cast<std::uint64_t>(st.st_size) > max_bytes) {
        too_large_ = true;
        error_ = EFBIG;
        ::close(fd);
        return;
    }
    file_ = ::fdopen(fd, "rb");
    if (!file_) {
        error_ = errno;
        ::close(fd);
        return;
    }
    bytes_left_ = max_bytes;
}

std::string text_reader::why_not() const {
    if (too_large_) return "larger than " + std::to_string(max_bytes_) + " bytes";
    if (error_ == 0 && not_regular_) return "not a regular file";
    return system_reason(error_);
}

text_reader::~text_reader() {
    if (file_) std::fclose(file_);
}

bool text_reader::read_line(std::string& line, std::size_t limit) {
    line.clear();
    if (!file_ || cut_short_) return false;
    int c;
    bool any = false;
    std::size_t length = 0;
    while ((c = std::fgetc(file_)) != EOF) {
        any = true;
        // A file that grew past its cap while it was read.
        if (bytes_left_ == 0) {
            cut_short_ = true;
            return true;
        }
        --bytes_left_;
        if (c == '\n') break;
        if (++length > longest_line_bytes) {
            cut_short_ = true;
            return true;
        }
        if (c == '\r') continue;
        if (limit == 0 || line.size() < limit) line.push_back(static_cast<char>(c));
    }
    if (c == EOF && std::ferror(file_)) cut_short_ = true;
    return any;
}

// ---- writing ----

namespace {

// The temporaries of unfinished writers, for the signal path: plain
// buffers, a slot taken or given back only with the signals blocked.
constexpr int owned_slots = 4;
char owned_paths[owned_slots][PATH_MAX];
volatile sig_atomic_t owned_in_use[owned_slots] = {};

// Runs step with every signal that can be caught held back, so that a
// handler never sees a file made but not yet listed, or listed but gone.
template <class Step>
auto with_signals_blocked(Step step) {
    sigset_t all, previous;
    sigfillset(&all);
    sigprocmask(SIG_BLOCK, &all, &previous);
    auto result = step();
    sigprocmask(SIG_SETMASK, &previous, nullptr);
    return result;
}

int own(const std::string& path) {
    // A full path, so that a change of directory meanwhile does not matter;
    // where the full path is too long, the path as given.
    std::string full = path;
    if (!full.empty() && full[0] != '/') {
        std::string here = current_directory();
        if (!here.empty() && here.size() + 1 + full.size() < PATH_MAX) full = here + "/" + full;
    }
    if (full.size() >= PATH_MAX) return -1;
    for (int i = 0; i < owned_slots; ++i)
        if (!owned_in_use[i]) {
            std::memcpy(owned_paths[i], full.c_str(), full.size() + 1);
            owned_in_use[i] = 1;
            return i;
        }
    return -1;
}

void disown(int& slot) {
    if (slot >= 0) owned_in_use[slot] = 0;
    slot = -1;
}

// Where a write to path lands: path itself, or the final target of the
// symbolic links it names. "" when the links go round in a circle.
std::string final_target(const std::string& path) {
    fs::path target(path);
    for (int hops = 0; hops < 40; ++hops) {
        struct stat st {};
        if (::lstat(target.c_str(), &st) != 0 || !S_ISLNK(st.st_mode)) return target.string();
        std::error_code ec;
        fs::path to = fs::read_symlink(target, ec);
        if (ec) return target.string();
        target = to.is_absolute() ? to : target.parent_path() / to;
    }
    return "";
}

// The whole of a small file, read from its descriptor; false on an error.
bool read_whole(int fd, std::string& out) {
    out.clear();
    char buffer[4096];
    for (off_t at = 0;;) {
        ssize_t n = ::pread(fd, buffer, sizeof buffer, at);
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) return false;
        if (n == 0) return true;
        out.append(buffer, static_cast<std::size_t>(n));
        at += n;
    }
}

bool write_whole(int fd, std::string_view text) {
    for (std::size_t done = 0; done < text.size();) {
        ssize_t n = ::pwrite(fd, text.data() + done, text.size() - done, static_cast<off_t>(done));
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) return false;
        done += static_cast<std::size_t>(n);
    }
    return ::ftruncate(fd, static_cast<off_t>(text.size())) == 0 && ::fsync(fd) == 0;
}

// A target with more than one hard link gets the finished temporary's text
// written into it, so that every name of it sees the new text (a rename
// would leave the other names with the old file). False when that cannot
// be done (not writable, not that file any more, a write failed): the
// caller renames instead, and a half-written target first gets its old
// text back.
bool write_into_linked_target(const std::string& target, const std::string& temporary) {
    struct stat named {};
    if (::stat(target.c_str(), &named) != 0 || !S_ISREG(named.st_mode) || named.st_nlink < 2) return false;
    int from = ::open(temporary.c_str(), O_RDONLY | O_CLOEXEC);
    if (from < 0) return false;
    std::string text;
    bool read = read_whole(from, text);
    ::close(from);
    if (!read) return false;
    int fd = ::open(target.c_str(), O_RDWR | O_CLOEXEC | O_NOCTTY | O_NONBLOCK | O_NOFOLLOW);
    if (fd < 0) return false;
    struct stat opened {};
    std::string old_text;
    bool ok = ::fstat(fd, &opened) == 0 && opened.st_dev == named.st_dev && opened.st_ino == named.st_ino &&
              S_ISREG(opened.st_mode) && read_whole(fd, old_text);
    if (ok && !write_whole(fd, text)) {
        (void)write_whole(fd, old_text);
        ok = false;
    }
    ::close(fd);
    return ok;
}

}  // namespace

void remove_unfinished_files() {
    for (int i = 0; i < owned_slots; ++i)
        if (owned_in_use[i]) {
            ::unlink(owned_paths[i]);
            owned_in_use[i] = 0;
        }
}

text_writer::~text_writer() { discard(); }

bool text_writer::create(const std::string& path) {
    discard();
    const std::string target_path = final_target(path);
    if (target_path.empty()) return false;
    fs::path target(target_path);
    fs::path dir = target.parent_path();
    // Hidden and with its own extension, so that no directory search for
    // the suite's files ever lists a half-written one.
    std::string temp = (dir / ("." + target.filename().string() + ".XXXXXX")).string();
    std::vector<char> buffer(temp.begin(), temp.end());
    buffer.push_back('\0');
    error_ = 0;
    int fd = with_signals_blocked([&] {
        int made = ::mkstemp(buffer.data());
        if (made >= 0) owned_slot_ = own(buffer.data());
        else fail(errno);
        return made;
    });
    if (fd < 0) return false;
    struct stat old {};
    if (::stat(target_path.c_str(), &old) == 0 && S_ISREG(old.st_mode)) {
        // The file being replaced keeps what its owner gave it; the owner
        // first, as a change of owner clears the set-id bits.
        if (old.st_uid != ::geteuid() || old.st_gid != ::getegid()) (void)::fchown(fd, old.st_uid, old.st_gid);
        ::fchmod(fd, old.st_mode & 07777);
    } else {
        // mkstemp makes the file 0600; a new file gets the ordinary rights.
        mode_t mask = ::umask(0);
        ::umask(mask);
        ::fchmod(fd, 0666 & ~mask);
    }
    file_ = ::fdopen(fd, "wb");
    if (!file_) {
        fail(errno);
        ::close(fd);
        with_signals_blocked([&] {
            ::unlink(buffer.data());
            disown(owned_slot_);
            return 0;
        });
        return false;
    }
    target_ = target_path;
    temporary_ = buffer.data();
    failed_ = false;
    finished_ = false;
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

// Flush, sync and close, once; false when any of them (or a write) failed.
bool text_writer::finish() {
    if (finished_) return !failed_;
    if (!file_) return false;
    bool ok = !failed_ && std::fflush(file_) == 0 && ::fsync(::fileno(file_)) == 0;
    if (!ok) fail(errno);
    if (std::fclose(file_) != 0 && ok) {
        fail(errno);
        ok = false;
    }
    file_ = nullptr;
    finished_ = true;
    return ok;
}

text_writer::commit_result text_writer::commit_new(const std::string& name) {
    if (temporary_.empty()) return commit_result::failed;
    if (!finish()) {
        discard();
        return commit_result::failed;
    }
    // A hard link fails when the name exists, so nothing is ever
    // overwritten; file systems without links fall back to a rename after
    // one more look.
    int error_number = 0;
    commit_result result = with_signals_blocked([&] {
        if (::link(temporary_.c_str(), name.c_str()) == 0) {
            ::unlink(temporary_.c_str());
        } else if (errno == EEXIST) {
            return commit_result::name_taken;
        } else {
            struct stat st {};
            if (::lstat(name.c_str(), &st) == 0) return commit_result::name_taken;
            if (std::rename(temporary_.c_str(), name.c_str()) != 0) {
                error_number = errno;
                return commit_result::failed;
            }
        }
        disown(owned_slot_);
        return commit_result::written;
    });
    if (result == commit_result::written) {
        temporary_.clear();
        target_.clear();
    } else if (result == commit_result::failed) {
        fail(error_number);
        discard();
    }
    return result;
}

bool text_writer::commit(bool replace) {
    if (temporary_.empty()) return false;
    if (!replace) {
        commit_result r = commit_new(target_);
        if (r == commit_result::name_taken) fail(EEXIST);
        discard();  // a name taken meanwhile: nothing is left
        return r == commit_result::written;
    }
    if (!finish()) {
        discard();
        return false;
    }
    int error_number = 0;
    bool ok = with_signals_blocked([&] {
        if (write_into_linked_target(target_, temporary_)) {
            ::unlink(temporary_.c_str());
            disown(owned_slot_);
            return true;
        }
        bool renamed = std::rename(temporary_.c_str(), target_.c_str()) == 0;
        if (renamed) disown(owned_slot_);
        else error_number = errno;
        return renamed;
    });
    if (ok) {
        temporary_.clear();
        target_.clear();
    } else {
        fail(error_number);
        discard();
    }
    return ok;
}

void text_writer::discard() {
    if (file_) {
        std::fclose(file_);
        file_ = nullptr;
    }
    if (!temporary_.empty()) {
        with_signals_blocked([&] {
            ::unlink(temporary_.c_str());
            disown(owned_slot_);
            return 0;
        });
    }
    disown(owned_slot_);
    temporary_.clear();
    target_.clear();
    finished_ = false;
    failed_ = false;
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

bool remove_file(const std::string& path) {
    struct stat st {};
    return ::lstat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode) && ::unlink(path.c_str()) == 0;
}

std::string system_reason(int error_number) { return std::strerror(error_number); }

}  // namespace platform
