// The in-memory backend for tests: screen memory that nobody shows, scripted
// keys, a settable clock, a printer that records bytes and answers chosen
// status bytes, and an exec that records its call.
#pragma once

#include <deque>
#include <stdexcept>

#include "platform/platform.h"

namespace platform {

// Thrown by read_key when the script has no key left, so that a test can run
// a program's endless key loop over a fixed script.
struct keys_exhausted : std::runtime_error {
    keys_exhausted() : std::runtime_error("scripted keys exhausted") {}
};

class memory_backend : public backend {
public:
    memory_backend();

    // Test controls.
    std::deque<int> keys;                 // scripted key codes, consumed front first
    local_time clock;                     // what now() answers
    int clock_step_seconds = 0;           // added to the clock at every key wait
    int mode = 3;                         // video mode
    bool ega = true;
    std::vector<unsigned char> printed;   // bytes the printer accepted
    std::deque<unsigned char> printer_answers;  // status per byte; empty = 0x90
    int printer_opens = 0, printer_closes = 0;
    struct exec_call { std::string path; std::vector<std::string> argv; started_program kind; };
    std::vector<exec_call> execs;
    int exec_result = 0;                  // what exec returns
    system_figures system;
    int presents = 0;                     // how often present() was called
    int key_waits = 0;

    // Screen read-back from screen memory: row y (1..25) as 80 characters
    // (code page 437 bytes) and the attribute of one cell.
    std::string row_text(int y) const;
    std::string text(int x, int y, int length) const;
    unsigned char attr(int x, int y) const;
    std::vector<std::string> rows() const;
    void push_keys(std::initializer_list<int> codes);
    void type(const std::string& s);  // pushes each character as a key

    int video_mode() const override { return mode; }
    void set_video_mode(int m) override { mode = m; }
    bool ega_present() const override { return ega; }
    void present() override { ++presents; }
    bool key_waiting(int timeout_ms) override;
    int read_key() override;
    local_time now() const override { return clock; }
    int exec(const std::string& path, const std::vector<std::string>& argv, started_program kind) override;
    void printer_open() override { ++printer_opens; }
    unsigned char printer_send(unsigned char ch) override;
    void printer_close() override { ++printer_closes; }
    system_figures figures() const override { return system; }
};

// Installs a fresh memory backend for the lifetime of the object and puts
// the previous backend back afterwards.
struct scoped_memory_backend {
    memory_backend screen;
    backend* previous;
    scoped_memory_backend();
    ~scoped_memory_backend();
    scoped_memory_backend(const scoped_memory_backend&) = delete;
    scoped_memory_backend& operator=(const scoped_memory_backend&) = delete;
};

}  // namespace platform
