// Files and directories as the suite sees them: DOS-style directory search
// (case-insensitive wildcards, packed date and time), the current directory,
// and text files with CR LF line ends on disk.
#pragma once

#include <cstdint>
#include <cstdio>
#include <set>
#include <string>
#include <string_view>
#include <vector>

namespace platform {

// One directory entry as a DOS directory search reports it. The date and
// time are the modification time in local time, packed:
//   date = (year - 1980) * 512 + month * 32 + day
//   time = hour * 2048 + minute * 32 + second / 2
struct dir_entry {
    std::string name;
    std::uint64_t size_bytes = 0;
    std::uint16_t dos_date = 0;
    std::uint16_t dos_time = 0;
    bool directory = false;
};

// DOS wildcard match, ignoring case: '*' any run, '?' any one character,
// name and extension matched apart ("*.que" matches "890721AA.QUE",
// "*" and "*.*" match every name).
bool dos_name_matches(std::string_view pattern, std::string_view name);

// Normal files (regular, not hidden) of dir whose names match pattern, in
// name order.
std::vector<dir_entry> find_files(const std::string& pattern, const std::string& dir = ".");

// The directories of dir in name order, "." and ".." first as DOS lists
// them ("..": not in the root). Hidden ones are included; callers choose.
std::vector<dir_entry> find_directories(const std::string& dir = ".");

// True when dir holds an entry of any kind whose name equals name ignoring
// case: the name is taken for a DOS program.
bool dos_name_taken(const std::string& name, const std::string& dir = ".");

// The names of every entry of dir folded to lower case, read in one pass:
// for asking about many names at once (fold_name(name) in the set is
// dos_name_taken(name)).
std::set<std::string> folded_names(const std::string& dir = ".");
std::string fold_name(std::string_view name);

std::uint16_t pack_dos_date(int year, int month, int day);
std::uint16_t pack_dos_time(int hour, int minute, int second);

// The current directory as a full path ("" if it cannot be found) and
// changing it (false when the directory cannot be entered).
std::string current_directory();
bool change_directory(const std::string& path);

// The current directory held open, so that the way back to it holds when
// its path no longer leads there (renamed meanwhile, or longer than the
// system takes).
class directory_anchor {
public:
    directory_anchor();
    ~directory_anchor();
    directory_anchor(const directory_anchor&) = delete;
    directory_anchor& operator=(const directory_anchor&) = delete;
    // Makes the anchored directory current again; false when it cannot.
    bool go_back() const;
private:
    int fd_ = -1;
};

// No line of a text file the suite reads is longer than this (in bytes,
// its line feed not counted); a longer one ends the reading (see
// text_reader::cut_short).
inline constexpr std::size_t longest_line_bytes = 64 * 1024;

// A text file opened for reading. Only a regular file of at most max_bytes
// is opened: a FIFO or a terminal would wait for ever, a device like
// /dev/zero never ends, and a file far larger than any the suite writes is
// not one of its files. Lines come back without their CR and LF.
class text_reader {
public:
    text_reader(const std::string& path, std::uint64_t max_bytes);
    ~text_reader();
    text_reader(const text_reader&) = delete;
    text_reader& operator=(const text_reader&) = delete;
    bool is_open() const { return file_ != nullptr; }
    // Why the file could not be opened: the system's error number (0 when
    // it is open, or when it is no regular file: see why_not).
    int error_number() const { return error_; }
    // Why the file could not be opened, in words: the system's reason, "not
    // a regular file", or "larger than N bytes".
    std::string why_not() const;
    // A regular file larger than max_bytes (then not opened).
    bool too_large() const { return too_large_; }
    // The reading stopped early: a line ran past longest_line_bytes, the
    // file grew past max_bytes while it was read, or a read failed.
    bool cut_short() const { return cut_short_; }
    // The next line, cut to limit characters when limit > 0 (the rest of a
    // longer line is passed over). False at end of file and once the
    // reading was cut short.
    bool read_line(std::string& line, std::size_t limit = 0);
private:
    std::FILE* file_ = nullptr;
    int error_ = 0;
    std::uint64_t bytes_left_ = 0;
    std::uint64_t max_bytes_ = 0;
    bool not_regular_ = false;
    bool too_large_ = false;
    bool cut_short_ = false;
};

// A text file written whole or not at all: the text goes to a temporary
// file beside the target, and commit() renames it into place only when every
// write, the flush and the close succeeded. Line feeds are written as CR LF.
// A writer that is destroyed without a successful commit leaves nothing, and
// neither does one whose program is ended by a signal (see
// remove_unfinished_files).
//
// A target that is a symbolic link is written where the link leads (the
// temporary beside the link's final target, renamed over it), and a target
// that exists keeps its mode and, where the system allows, its owner.
class text_writer {
public:
    text_writer() = default;
    ~text_writer();
    text_writer(const text_writer&) = delete;
    text_writer& operator=(const text_writer&) = delete;
    // Starts a file that will be named path. False when the temporary file
    // cannot be created.
    bool create(const std::string& path);
    bool is_open() const { return file_ != nullptr; }
    void write(std::string_view text);
    // Finishes the file. With replace false an existing file of the target
    // name is never overwritten (commit fails instead). With replace the
    // finished text takes the target's place; a target with more than one
    // hard link gets it written into itself, so that all its names keep
    // sharing it. False: nothing left.
    bool commit(bool replace = false);
    // Finishes the file under name, a name in the target's folder that must
    // not exist. name_taken: another file got the name first; the text is
    // kept, so commit_new can be called again with another name.
    enum class commit_result { written, name_taken, failed };
    commit_result commit_new(const std::string& name);
    void discard();
    // The system's error number of the first step that failed (0: none).
    int error_number() const { return error_; }
private:
    void fail(int error_number);
    bool finish();
    std::FILE* file_ = nullptr;
    std::string target_, temporary_;
    bool failed_ = false;
    bool finished_ = false;
    int error_ = 0;
    int owned_slot_ = -1;
};

// Removes the temporary files of the writers that have not finished.
// Async-signal-safe: the handlers of the signals that end the program call
// it, so that a save cut short leaves no hidden file behind. Files of other
// programs, or of earlier runs, are never touched.
void remove_unfinished_files();

// Writes text to path whole or not at all (text_writer in one call). On
// failure *error_number, when given, gets the system's error number.
bool write_text_file(const std::string& path, std::string_view text, bool replace = true,
                     int* error_number = nullptr);

// Removes the regular file path (not a directory, device or link target).
bool remove_file(const std::string& path);

// The system's wording of an error number ("No space left on device").
std::string system_reason(int error_number);

}  // namespace platform
