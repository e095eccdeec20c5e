// System-information panel: memory, kernel version, video, current directory
// and the free space of the file system that holds it.
#include "access/system_info.h"

#include <cstdio>

#include "platform/files.h"
#include "platform/glyphs.h"
#include "ui/screen.h"

namespace zantherm {

namespace {

// The figure in the largest of KB, MB, GB that keeps it at 1 or more, one decimal.
std::string scaled(std::uint64_t bytes) {
    static const char* const words[] = {"KB", "MB", "GB"};
    double value = static_cast<double>(bytes) / 1024.0;
    int w = 0;
    while (w < 2 && value >= 1024.0) {
        value /= 1024.0;
        ++w;
    }
    char out[40];
    std::snprintf(out, sizeof out, "%.1f %s", value, words[w]);
    return out;
}

// On the kernel the panel's "minus 1000" of the runtime's own use is kept,
// but never below 0.
std::uint64_t less_runtime(std::uint64_t bytes) { return bytes > 1000 ? bytes - 1000 : 0; }

}  // namespace

std::string memory_line(const std::string& label, std::uint64_t bytes, int width) {
    std::string line = label + " " + std::to_string(bytes) + " bytes";
    if (static_cast<int>(line.size()) <= width) return line;
    return label + " " + scaled(bytes);
}

std::string directory_line(const std::string& utf8_path) {
    const std::string label = "Current directory ";
    const std::string path = platform::cp437_from_utf8(utf8_path);
    // The line starts at column 3 and must end before column 45 once shortened;
    // a path that ends by column 45 already leaves a blank before column 46.
    constexpr std::size_t whole_room = 25, shortened_room = 24;
    if (path.size() <= whole_room) return label + path;
    return label + "..." + path.substr(path.size() - (shortened_room - 3));
}

std::string drive_line(const std::string& drive_name, std::uint64_t free_bytes) {
    char letter = drive_name.empty() ? 'C' : drive_name[0];
    char out[64];
    if (free_bytes <= 9999999999ULL)
        std::snprintf(out, sizeof out, "Free memory on %c:%10llu bytes", letter,
                      static_cast<unsigned long long>(free_bytes));
    else
        std::snprintf(out, sizeof out, "Free memory on %c:%10s", letter, scaled(free_bytes).c_str());
    return out;
}

std::string video_card_line(int video_mode, bool ega) {
    if (video_mode == 7) return "Video card type = MONO";
    return ega ? "Video card type = EGA" : "Video card type = CGA";
}

std::string video_writing_line(bool direct) { return direct ? "Video writing = DIRECT" : "Video writing = BIOS"; }

void draw_system_information(const platform::system_figures& f) {
    const ui::color_set& c = ui::screen().colors;
    auto put = [&](const std::string& s, int x, int y) { ui::put_text(s, c.text, c.background, x, y); };
    // Columns 3..27 lie left of the title box.
    put(memory_line("Total memory", less_runtime(f.total_memory_bytes), 25), 3, 12);
    put(memory_line("Free memory", less_runtime(f.free_memory_bytes), 25), 3, 13);
    char version[40];
    std::snprintf(version, sizeof version, "DOS Version %d.%d", f.os_major, f.os_minor);
    put(version, 55, 12);
    put(video_card_line(ui::get_video_mode(), ui::ega_present() != 0), 55, 13);
    put(video_writing_line(ui::screen().direct_video), 55, 14);
    put(directory_line(platform::current_directory()), 3, 17);
    put(drive_line(f.drive_name, f.drive_free_bytes), 46, 17);
}

}  // namespace zantherm
