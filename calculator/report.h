// The dataset report: the text a saved dataset file holds and the Print Menu
// prints (header, comment, title and one table line per property row), and
// the output channel it goes through: the printer or the open file of a save.
#pragma once

#include <string>
#include <string_view>

#include "platform/files.h"
#include "platform/platform.h"

namespace quellor {

inline constexpr std::string_view quellor_name = "QUELLOR";
inline constexpr std::string_view quellor_version = "3.0 (081289)";
// The maker's notice of line 2 (31 characters); never read back.
inline constexpr std::string_view report_notice = "(C) 1986-1989 Zantherm Software";
inline constexpr std::string_view report_title = "                             Steam Table Calculator";
inline constexpr int report_table_rows = 11;  // properties 0..10, as on screen

inline constexpr int output_printer = 1;
inline constexpr int output_file = 2;

struct output_channel {
    int mode = output_printer;
    platform::text_writer* file = nullptr;  // the open file of the current save
    bool aborted = false;                   // set by a printer error until the next menu choice
};

// Sends text to the current output; nothing while output is aborted. File
// mode appends to the open file (a failed write makes its commit fail);
// printer mode sends it character by character (printing.h).
void report_output(std::string_view text);

// Lines 1 to 5: the program line with the clock's date and time texts, and
// the comment.
void write_report_header(const std::string& comment);
// Lines 6 to 18: the title and the table lines of property set 0.
void write_dataset_report();

// The same texts, for a given clock and property set.
std::string report_header_text(const std::string& comment, const platform::local_time& now);
std::string report_table_line(int property, double value, int unit);
std::string dataset_report_text();

}  // namespace quellor
