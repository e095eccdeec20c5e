/*
 * Plays the machine from queues and fields that a test fills beforehand and inspects afterwards.
 * Scripted keys and printer answers are consumed front first, while printed bytes and exec calls
 * pile up in order. Within the backend, only key_waiting moves the clock. Nested
 * scoped_memory_backend objects must end in reverse order, since each reinstalls the backend it
 * found.
 */
#include "platform/memory_backend.h"

#include <algorithm>
#include <ctime>

namespace platform {

memory_backend::memory_backend() {
    system.total_memory_bytes = 655360;
    system.free_memory_bytes = 524288;
    system.os_major = 6;
    system.os_minor = 1;
    system.drive_name = "C";
    system.drive_free_bytes = 10485760;
    system.drive_total_bytes = 20971520;
}

std::string memory_backend::row_text(int y) const { return text(1, y, screen_columns); }

std::string memory_backend::text(int x, int y, int length) const {
    return screen_memory_.text(x, y, length);
}

unsigned char memory_backend::attr(int x, int y) const { return screen_memory_.at(x, y).attr; }

std::vector<std::string> memory_backend::rows() const {
    std::vector<std::string> r;
    for (int y = 1; y <= screen_rows; ++y) r.push_back(row_text(y));
    return r;
}

void memory_backend::push_keys(std::initializer_list<int> codes) {
    for (int c : codes) keys.push_back(c);
}

void memory_backend::type(const std::string& s) {
    // Going through unsigned char keeps bytes above 127 as codes 128..255 instead of negative
    // numbers.
    for (unsigned char c : s) keys.push_back(c);
}

bool memory_backend::key_waiting(int) {
    ++key_waits;
    if (clock_step_seconds != 0) {
        std::tm t{};
        t.tm_year = clock.year - 1900;
        t.tm_mon = clock.month - 1;
        t.tm_mday = clock.day;
        t.tm_hour = clock.hour;
        t.tm_min = clock.minute;
        t.tm_sec = clock.second + clock_step_seconds;
        t.tm_isdst = 0;
        // Called for its normalising of t: 23:59:58 with a step of 5 gives tm_sec 63, which
        // becomes 00:00:03 on the next day.
        timegm(&t);
        clock = {t.tm_year + 1900, t.tm_mon + 1, t.tm_mday, t.tm_hour, t.tm_min, t.tm_sec};
    }
    // An empty script answers "waiting" too, so that read_key can end the run.
    return true;
}

int memory_backend::read_key() {
    if (keys.empty()) throw keys_exhausted();
    int k = keys.front();
    keys.pop_front();
    return k;
}

int memory_backend::exec(const std::string& path, const std::vector<std::string>& argv, started_program kind) {
    execs.push_back({path, argv, kind});
    return exec_result;
}

unsigned char memory_backend::printer_send(unsigned char ch) {
    // not_busy plus selected, used once the scripted answers run out.
    unsigned char status = 0x90;
    if (!printer_answers.empty()) {
        status = printer_answers.front();
        printer_answers.pop_front();
    }
    printed.push_back(ch);
    return status;
}

scoped_memory_backend::scoped_memory_backend() : previous(&current()) { install(&screen); }
// The body runs before the member screen is destroyed, so the installed pointer does not outlive
// it.
scoped_memory_backend::~scoped_memory_backend() { install(previous); }

}  // namespace platform
