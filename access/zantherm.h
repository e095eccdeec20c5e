// ZANTHERM, the access system: the menu of the suite's programs found in the
// current directory (or beside the running program) with Setup and Exit,
// the main screen with its system-information panel, and the launcher that
// replaces ZANTHERM by the chosen program.
#pragma once

#include <array>
#include <optional>
#include <string>
#include <vector>

namespace zantherm {

inline constexpr const char* access_program_name = "ZANTHERM";
inline constexpr const char* access_program_version = "3.0 (080889)";
inline constexpr const char* access_makers_notice = "(C) 1989 Zantherm Suite";  // the banner's

struct program_entry {
    const char* name;
    const char* description;  // 61 characters, blank padded
    bool suite_program = false;  // ours (takes the keyboard signals), not a sibling
};
extern const std::array<program_entry, 4> program_table;
extern const program_entry setup_entry;
extern const program_entry exit_entry;

// The entries offered: the programs found, in the table's order, then Setup
// and Exit.
struct access_menu {
    std::vector<std::string> names;
    std::vector<std::string> descriptions;
    int program_count = 0;
    int count() const { return static_cast<int>(names.size()); }
    int setup_index() const { return count() - 2; }
    int exit_index() const { return count() - 1; }
};

// Probes "%s.exe" for each program of the table with platform::find_program.
access_menu build_menu();

// What ZANTHERM keeps for the whole run besides the screen layer's record
// (ui::screen()): the first command-line argument, passed on unchanged to
// every program it starts. Reached through state(); reset() empties it.
struct access_state {
    std::optional<std::string> first_argument;
    void reset() { *this = access_state{}; }
};
access_state& state();

// The argument list a started program receives: "NAME.exe", then the first
// argument if ZANTHERM had one.
std::vector<std::string> launch_arguments(const std::string& program_name);

// The 21 fixed lines of rows 5..25 (code page 437 bytes, 80 each).
std::vector<std::string> main_screen_lines();

// The whole main screen, drawn deferred: frame, fixed lines, version,
// the names of the menu's programs under "Available ZANTHERM Programs"
// (only those found, so a missing one is never shown as available) and the
// system information.
void draw_main_screen(const access_menu& menu);

// "Please Wait ....", then replaces the process by the program. Returns
// only when it could not be started (the file vanished, exec failed), or
// with true when a recording backend took the call.
bool start_program(const std::string& program_name);

// The menu loop until Exit (true) or a program was started (false).
void menu_loop(const access_menu& menu);

// The whole program once the terminal is open: start-up, menu loop, end.
// argv as main received it. Returns the exit status.
int run_zantherm(int argc, const char* const argv[]);

// The text of zantherm --help.
std::string zantherm_help_text();

}  // namespace zantherm
