// The screen layer of the suite's text-mode library: the 80x25 screen with
// colour attributes, the direct and BIOS write paths, deferred whole-screen
// repaints, boxes, the banner row with date, time and status word, and the
// keyboard with one integer code per key.
// Positions are 1-based: columns 1..80, rows 1..25. Text that would fall
// outside the screen is clipped; nothing is ever written outside it.
#pragma once

#include <memory>
#include <string>
#include <string_view>

#include "platform/keys.h"
#include "platform/platform.h"
#include "ui/help.h"

namespace ui {

inline constexpr int screen_columns = platform::screen_columns;
inline constexpr int screen_rows = platform::screen_rows;

// ---- Program-wide state ---------------------------------------------------

// The five colour numbers 0..15, in the order of the configuration file.
struct color_set {
    int background = 0;  // every screen's background; letters of reversed panels and boxes
    int text = 7;        // all text; the colour of information panels
    int number = 15;     // numbers of the calculator's table and number entry
    int border = 7;      // frames of the main screen and of the Setup boxes
    int error = 7;       // error boxes and the program-halt report
};

void no_redraw();  // the default whole-screen repaint: nothing

// Everything the screen layer keeps for the whole run, in one record.
struct screen_state {
    color_set colors;

    // true: cells go straight into screen memory a row-run at a time (default);
    // false: every character goes through the BIOS path (cursor move + one cell).
    bool direct_video = true;

    // While set, put_text and fill_window draw into the repaint being
    // prepared, not into screen memory; flush_screen puts the whole repaint
    // into screen memory and clears the flag.
    bool deferred_drawing = false;

    // The repaint being prepared while drawing is deferred: screen memory as
    // it was at the first deferred write, with the deferred drawing on top.
    // Empty the rest of the time: screen memory (platform::screen_buffer,
    // held by the backend) is then the one copy of the screen, and every
    // cell is written there once.
    std::unique_ptr<platform::screen_buffer> prepared_repaint;

    // Supplied by each application: the banner texts and the whole-screen
    // repaint that follows every closed box, menu or panel.
    std::string program_name;
    std::string program_version;
    std::string makers_notice;  // at column 25 of the banner row, 23 characters
    void (*redraw_screen)() = no_redraw;

    // The banner's clock texts as last shown; the time is empty after
    // show_banner, so the next show_clock repaints.
    std::string shown_time;
    std::string shown_date;

    // ZANTHERM.HLP as loaded at start-up (help.h).
    help_text help;

    // Back to how a program starts, no repaint being prepared.
    void reset();
};

// The screen layer's one state record.
screen_state& screen();

// The cell the program has drawn at (x, y): the repaint being prepared while
// drawing is deferred, screen memory otherwise.
platform::cell drawn_cell(int x, int y);

// Start-up steps 1 and 2: direct writing unless the first argument is
// "BIOS" in any case; deferred drawing off.
void select_video_writing(int argc, const char* const argv[]);
bool is_bios_argument(std::string_view argument);

// ---- Attributes -----------------------------------------------------------

// ((bg AND 7) << 4) + fg in 8 bits; fg is not masked, so fg + 128 blinks.
unsigned char make_attribute(int fg, int bg);

// The PC text colours.
namespace color {
inline constexpr int black = 0, blue = 1, green = 2, cyan = 3, red = 4, magenta = 5, brown = 6,
                     light_gray = 7, gray = 8, light_blue = 9, light_green = 10, light_cyan = 11,
                     light_red = 12, light_magenta = 13, yellow = 14, white = 15;
inline constexpr int blink = 128;
}  // namespace color

// ---- Drawing --------------------------------------------------------------

void put_text(std::string_view text, int fg, int bg, int x, int y);
void fill_window(int x1, int y1, int x2, int y2, int bg);  // spaces, black foreground
void flush_screen();

// Box styles, numbered as the old library numbered them: 1 double, 3 single,
// 5 blank (erases a frame), 6 double with a single separator on row y1 + 2,
// 7 single with " Press Any Key To Continue " centred on the bottom edge,
// 8 as 7 plus " Error " at x1 + 8 on the top edge.
enum class box_style : int {
    double_line = 1,
    single_line = 3,
    blank = 5,
    double_separated = 6,
    press_any_key = 7,
    error = 8,
};
void draw_box(int x1, int y1, int x2, int y2, box_style style, int fg, int bg);
void draw_main_frame();

// Cursor, drawn through the platform at once (also while deferred).
void set_cursor(int x, int y);

// ---- Banner row -----------------------------------------------------------

inline constexpr std::string_view press_any_key_text = " Press Any Key To Continue ";
inline constexpr std::string_view error_legend_text = " Error ";

void show_banner();  // program name and version, maker's notice; forgets the time text
void show_clock();   // date and time, redrawn only when the time text changed

// The time and date texts show_clock would write for t (" 0:05 am ", ...).
std::string clock_time_text(const platform::local_time& t);
std::string clock_date_text(const platform::local_time& t);

void status_ready();
void status_busy();   // blinking, and shown on the display at once
void status_edit();
void status_error();

// ---- Keyboard and video ---------------------------------------------------

// The key codes are the platform's: ui only gives them its own name.
namespace key = platform::key;

// Shows the screen, then waits for one key. clock_mode 1 or 2 keeps the
// clock on row 1 running while it waits; 0 only waits.
int get_key(int clock_mode);

int get_video_mode();  // 7 = monochrome text
int ega_present();     // 1 when the adapter answers the EGA query
void init_video();     // 80x25 colour text (mode 3) unless the mode is 7

}  // namespace ui
