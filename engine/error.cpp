// The engine's error record and the helpers that fill it.
#include "engine/error.h"

#include <cstdarg>
#include <cstdio>

namespace engine {

constinit thread_local calc_error_record calc_error;

void reset_calc_error() {
    for (auto& buffer : calc_error.message_buffers) buffer[0] = '\0';
    calc_error.line1 = calc_error.message_buffers[0];
    calc_error.line2 = calc_error.message_buffers[1];
    calc_error.line3 = calc_error.message_buffers[2];
    calc_error.flag = 0;
    calc_error.message_number = 0;
}

void clear_calc_error_after_report() {
    calc_error.flag = 0;
    calc_error.message_number = 0;
    calc_error.routine = "";
    calc_error.line2 = "";
    calc_error.line3 = "";
}

namespace {
// vsnprintf writes at most 80 characters and the terminator, however wide
// the field values make the text.
void format_into(int index, const char* format, va_list args) {
    std::vsnprintf(calc_error.message_buffers[index], message_buffer_size, format, args);
}
}  // namespace

void set_calc_error(std::int16_t message_number, const char* format, ...) {
    va_list args;
    va_start(args, format);
    format_into(0, format, args);
    va_end(args);
    calc_error.flag = 1;
    calc_error.message_number = message_number;
}

void format_message_buffer(int index, const char* format, ...) {
    if (index < 0 || index > 2) return;
    va_list args;
    va_start(args, format);
    format_into(index, format, args);
    va_end(args);
}

}  // namespace engine
