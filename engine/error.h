// The engine's error record: one per thread, so that calculations running in
// different threads never see each other's failures. Set by the failing
// routine, read and reset by the driver and the halt report. Nothing is thrown.
#pragma once

#include <cstdint>

namespace engine {

inline constexpr int message_buffer_size = 81;  // 80 characters and the terminator

struct calc_error_record {
    std::int16_t flag = 0;            // 1: a routine failed, the calculation must stop
    const char* line1 = "";           // message buffer 1 or a constant text
    const char* routine = "";         // routine the engine was entered from ("Steam", ...)
    const char* line2 = "";
    const char* line3 = "";
    std::int16_t message_number = 0;  // 1, 3..14
    char message_buffers[3][message_buffer_size] = {};
};

// Constant-initialised, so that every use is a plain thread-local access
// without an initialisation check.
extern constinit thread_local calc_error_record calc_error;

// Message numbers of the engine and its driver.
inline constexpr std::int16_t msg_not_enough_input = 1;
inline constexpr std::int16_t msg_psl_temperature = 3;
inline constexpr std::int16_t msg_tsl_pressure = 4;
inline constexpr std::int16_t msg_tsl_iterations = 5;
inline constexpr std::int16_t msg_shvpt1_pressure = 6;
inline constexpr std::int16_t msg_shvpt1_temperature = 7;
inline constexpr std::int16_t msg_shvpt2_pressure = 8;
inline constexpr std::int16_t msg_shvpt2_temperature = 9;
inline constexpr std::int16_t msg_shpvt3_volume = 10;
inline constexpr std::int16_t msg_shpvt3_temperature = 11;
inline constexpr std::int16_t msg_vptx3_pressure = 12;
inline constexpr std::int16_t msg_vptx3_iterations = 13;
inline constexpr std::int16_t msg_tpshvx_iterations = 14;

// Start of every calculation: empty buffers, lines pointed at them, flag and
// number 0. The routine name and the Vptx3 state are the driver's to set.
void reset_calc_error();

// After the halt report has shown the record: flag, number, routine, line2
// and line3 reset; line1 stays where it points.
void clear_calc_error_after_report();

// A routine's failure: formats into message buffer 1 (printf family, cut to
// 80 characters whatever the field values), sets flag = 1 and the number.
// The format is always one of the engine's own constant texts.
void set_calc_error(std::int16_t message_number, const char* format, ...)
    __attribute__((format(printf, 2, 3)));

// Formats into message buffer 2 or 3 (index 1 or 2), cut to 80 characters.
void format_message_buffer(int index, const char* format, ...)
    __attribute__((format(printf, 2, 3)));

}  // namespace engine
