// The one seam between the suite and the machine: screen memory, cursor,
// video mode, keyboard, clock, process replacement, printer and the system
// figures. Two backends implement it: the terminal (ncursesw, terminal*.cpp)
// and an in-memory one for tests (memory_backend.h). Files and directories
// are plain procedures in files.h; they need no second backend.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "platform/screen_buffer.h"

namespace platform {

struct local_time {
    int year = 1989, month = 1, day = 1;  // month 1..12, day 1..31
    int hour = 0, minute = 0, second = 0;  // hour 0..23
};

// What the access system's information panel reports.
struct system_figures {
    std::uint64_t total_memory_bytes = 0;
    std::uint64_t free_memory_bytes = 0;      // memory really available to the process
    int os_major = 0, os_minor = 0;           // the kernel's version
    std::string drive_name;                   // letter or name of the file system of the current directory
    std::uint64_t drive_free_bytes = 0;
    std::uint64_t drive_total_bytes = 0;
    bool coprocessor = true;
};

// Printer status bits, as the BIOS printer service reports them.
namespace printer_status {
inline constexpr unsigned char time_out = 0x01;
inline constexpr unsigned char io_error = 0x08;
inline constexpr unsigned char selected = 0x10;
inline constexpr unsigned char out_of_paper = 0x20;
inline constexpr unsigned char acknowledge = 0x40;
inline constexpr unsigned char not_busy = 0x80;
}  // namespace printer_status

// What exec starts: one of the suite's own programs, whose key wait takes
// the keyboard signals held through the hand-over, or any other program
// (a sibling), which gets the signal mask and dispositions this program
// started with.
enum class started_program { suite, other };

class backend {
public:
    virtual ~backend() = default;

    // Screen memory: the one screen buffer of the display, held here for
    // every backend. Positions are 1-based, columns 1..80, rows 1..25;
    // cells that would fall outside the screen are dropped.
    const screen_buffer& screen_memory() const { return screen_memory_; }
    // The direct row-run write.
    virtual void write_cells(int x, int y, const cell* cells, int count) {
        screen_memory_.write(x, y, cells, count);
    }
    cell read_cell(int x, int y) const { return screen_memory_.at(x, y); }

    // The cursor, kept here for every backend beside screen memory; the
    // terminal backend shows it at present() when it is visible and on the
    // screen.
    void set_cursor(int x, int y) {
        cursor_x_ = x;
        cursor_y_ = y;
    }
    void get_cursor(int& x, int& y) const {
        x = cursor_x_;
        y = cursor_y_;
    }
    int cursor_x() const { return cursor_x_; }
    int cursor_y() const { return cursor_y_; }
    void show_cursor(bool visible) { cursor_visible_ = visible; }
    bool cursor_visible() const { return cursor_visible_; }
    // The BIOS path: write ch with attr at the cursor, count times along the row
    // (the cursor itself does not move). It goes through write_cells, so that
    // a backend watching writes sees these too.
    void write_at_cursor(unsigned char ch, unsigned char attr, int count) {
        std::vector<cell> run(count > 0 ? static_cast<size_t>(count) : 0, cell{ch, attr});
        write_cells(cursor_x_, cursor_y_, run.data(), static_cast<int>(run.size()));
    }

    // Video: 7 = monochrome text, 3 = 80x25 colour text.
    virtual int video_mode() const = 0;
    virtual void set_video_mode(int mode) = 0;
    virtual bool ega_present() const = 0;

    // Show screen memory and the cursor on the display now. The terminal
    // backend sends only what changed; called before every key wait.
    virtual void present() = 0;

    // Keyboard. key_waiting waits up to timeout_ms for a key; read_key
    // returns one key_code (1..255, or 256 + scan code for an extended key).
    virtual bool key_waiting(int timeout_ms) = 0;
    virtual int read_key() = 0;

    // Clock.
    virtual local_time now() const = 0;

    // Replaces the running program by path with argv (argv[0] included).
    // The terminal backend restores the terminal first and returns only on
    // failure (-1); the memory backend records the call and returns 0.
    virtual int exec(const std::string& path, const std::vector<std::string>& argv, started_program kind) = 0;

    // Printer: sends one character, returns the status byte. printer_open and
    // printer_close bracket one print job (one Print Menu visit).
    virtual void printer_open() = 0;
    virtual unsigned char printer_send(unsigned char ch) = 0;
    virtual void printer_close() = 0;

    virtual system_figures figures() const = 0;

protected:
    screen_buffer screen_memory_;
    int cursor_x_ = 1, cursor_y_ = 1;
    bool cursor_visible_ = true;
};

// The backend every caller draws through. The program's main installs the
// terminal backend; tests install a memory backend.
backend& current();
void install(backend* b);

// Full path of the running executable's directory ("" if unknown).
std::string executable_dir();

// Finds the program file "NAME.exe" as DOS would: a file named, in any case,
// "NAME.exe" or "name", in the current directory, then beside the running
// executable. Returns its path, or "" when there is none.
std::string find_program(const std::string& dos_name);

// Finds a data file (the help file): the current directory, then beside the
// running executable, then in share/zantherm beside its bin directory (an
// installed tree); any case. Returns its path or "".
std::string find_data_file(const std::string& dos_name);
// The same with program_dir in place of the running executable's directory.
std::string find_data_file(const std::string& dos_name, const std::string& program_dir);

}  // namespace platform
