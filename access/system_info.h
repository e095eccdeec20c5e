// The lines of ZANTHERM's system-information panel, fitted to their places:
// the memory lines end before the title box at column 28, the current
// directory before "Free memory on" at column 46, the drive line before the
// frame at column 80.
#pragma once

#include <cstdint>
#include <string>

#include "platform/platform.h"

namespace zantherm {

// "Total memory 654360 bytes"; a figure too long for the panel is shown in
// KB, MB or GB ("Total memory 23.4 GB"). width: the room for the whole line.
std::string memory_line(const std::string& label, std::uint64_t bytes, int width);

// "Current directory /home/..." with the UTF-8 path in code page 437; a path
// that would reach column 45 has its beginning replaced by "...".
std::string directory_line(const std::string& utf8_path);

// "Free memory on C:  12345678 bytes" (ten places), or in KB/MB/GB when the
// figure has more than ten digits.
std::string drive_line(const std::string& drive_name, std::uint64_t free_bytes);

// The video lines from the current mode, the adapter and the writing path.
std::string video_card_line(int video_mode, bool ega);
std::string video_writing_line(bool direct);

// Draws the seven lines in text on background.
void draw_system_information(const platform::system_figures& figures);

}  // namespace zantherm
