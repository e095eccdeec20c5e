// Files and directories as the suite sees them: DOS-style directory search
// (case-insensitive wildcards, packed date and time), the current directory,
// and text files with CR LF line ends on disk.
#pragma once

#include <cstdint>
#include <cstdio>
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

std::uint16_t pack_dos_date(int year, int month, int day);
std::uint16_t pack_dos_time(int hour, int minute, int second);

// The current directory as a full path ("" if it cannot be found) and
// changing it (false when the directory cannot be entered).
std::string current_directory();
bool change_directory(const std::string& path);

// A text file opened for reading. Lines come back without their CR and LF.
class text_reader {
public:
    explicit text_reader(const std::string& path);
    ~text_reader();
    text_reader(const text_reader&) = delete;
    text_reader& operator=(const text_reader&) = delete;
    bool is_open() const { return file_ != nullptr; }
    // Why the file could not be opened: the system's error number (0 when
    // it is open).
    int error_number() const { return error_; }
    // The next line, cut to limit characters when limit > 0 (the rest of a
    // longer line is passed over). False at end of file.
    bool read_line(std::string& line, std::size_t limit = 0);
private:
    std::FILE* file_ = nullptr;
    int error_ = 0;
};

// A text file written whole or not at all: the text goes to a temporary
// file beside the target, and commit() renames it into place only when every
// write, the flush and the close succeeded. Line feeds are written as CR LF.
// A writer that is destroyed without a successful commit leaves nothing.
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
    // name is never overwritten (commit fails instead). False: nothing left.
    bool commit(bool replace = false);
    void discard();
    // The system's error number of the first step that failed (0: none).
    int error_number() const { return error_; }
private:
    void fail(int error_number);
    std::FILE* file_ = nullptr;
    std::string target_, temporary_;
    bool failed_ = false;
    int error_ = 0;
};

// Writes text to path whole or not at all (text_writer in one call). On
// failure *error_number, when given, gets the system's error number.
bool write_text_file(const std::string& path, std::string_view text, bool replace = true,
                     int* error_number = nullptr);

// The system's wording of an error number ("No space left on device").
std::string system_reason(int error_number);

}  // namespace platform
