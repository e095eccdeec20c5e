// On-line help: the help file ZANTHERM.HLP, loaded once at start-up, its
// index and topic panels, and the function-key panel the calculator shows
// on F1.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace ui {

inline constexpr const char* help_file_name = "ZANTHERM.HLP";
inline constexpr int max_help_topics = 49;
inline constexpr int max_help_lines = 499;
inline constexpr unsigned char help_heading_mark = 241;  // 0xF1 in column 1
// 49 topics of 499 lines hold some 40 KB; a file of more than this is not a
// help file (and reading it would only fill memory).
inline constexpr std::uint64_t help_file_max_bytes = 4 << 20;

struct help_topic {
    std::string title;
    int first_line = 0;
    int last_line = -1;  // one before first_line for a topic without text
};

// The loaded help text, kept for the whole run in screen().help.
struct help_text {
    bool available = false;  // help_available: set after a complete load
    std::vector<help_topic> topics;
    std::vector<std::string> lines;
};

// Loads ZANTHERM.HLP (current directory, else beside the program). On a
// failure shows the 8001 box once and leaves help switched off.
void load_help_file();
// The same from a given path (tests, tools). Returns screen().help.available.
bool load_help_file_from(const std::string& path);

// The panel " FUNCTION KEY HELP " listing count labels. Returns the code
// paired with the chosen label, -1 for Esc, or an extended key's code
// pressed in the panel. The caller acts on it as if that key was pressed.
int function_key_help(int count, const char* const labels[], const int codes[]);

// The index panel: the chosen topic's index, -1 for Esc, or an extended
// key's code.
int help_index();

// The index and, for the chosen topic, its text; nothing when help is off.
void show_help();

}  // namespace ui
