// Pieces of the terminal backend that work without a terminal, declared
// apart so that the tests and the repaint benchmark can reach them.
#pragma once

#include <signal.h>
#include <sys/types.h>

#include <cstdio>
#include <string>

#include "platform/platform.h"

namespace platform {

// The printer port. With ZANTHERM_PRINTER set, the file or device it names
// (appended to); otherwise the system print spooler: a pipe into `lp`,
// started at the first character of a job and closed, which submits the
// job, at close(). Every character sent answers a printer status byte.
class printer_port {
public:
    printer_port() = default;
    ~printer_port();
    printer_port(const printer_port&) = delete;
    printer_port& operator=(const printer_port&) = delete;

    void open();
    unsigned char send(unsigned char ch);
    void close();

private:
    bool connect(unsigned char& failure);
    bool start_spooler(unsigned char& failure);
    unsigned char write_byte(unsigned char ch);
    void disconnect();
    int fd_ = -1;
    pid_t spooler_ = -1;
    bool sigpipe_ignored_ = false;
    struct sigaction saved_sigpipe_ {};
};

// Milliseconds a write to the printer may wait before it answers time-out.
inline constexpr int printer_time_out_ms = 5000;

// The machine's figures as the access system shows them (see platform.h).
system_figures read_system_figures();

// A terminal backend that draws on out as a terminal of type term_name,
// 80x25, without touching the controlling terminal, signals or keyboard:
// for measuring what a repaint sends. nullptr and a reason when term_name
// is unknown. close_measuring_terminal ends it.
backend* open_measuring_terminal(std::FILE* out, const char* term_name, std::string& why_not);
void close_measuring_terminal(backend* b);

}  // namespace platform
