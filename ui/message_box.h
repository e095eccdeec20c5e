// Message boxes: the error box and the information panel every program
// draws its messages in, and the program-halt report for a property
// calculation that stopped on an error. Nothing under a box is saved: after
// a box the caller repaints with redraw_screen (or ends the program).
#pragma once

#include <string_view>

#include "ui/screen.h"

namespace ui {

// Error box on columns x1..x2, rows y1..y2: filled with the error colour,
// single frame with " Error " on the top edge and " Press Any Key To
// Continue " on the bottom edge. Lines go in with error_text.
void draw_error_box(int x1, int y1, int x2, int y2);
void error_text(std::string_view text, int x, int y);  // fg background, bg error

// Information panel in reversed colours (fg background, bg text); style 3
// (plain) or 7 (with " Press Any Key To Continue "). Lines and a title over
// the top edge go in with panel_text.
void draw_information_panel(int x1, int y1, int x2, int y2, box_style style);
void panel_text(std::string_view text, int x, int y);  // fg background, bg text

// Waits for any key (clock running when clock_mode is 1 or 2), then
// repaints the application's screen through redraw_screen.
void dismiss_box(int clock_mode);

// The program-halt report in the box on columns 2..79, rows 5..17: status
// "Error", the program's heading (from column 8), "calling from routine" (row left blank when
// routine is empty), the three message lines and the message number; waits
// for a key with the clock running, then redraw_screen. Lines are kept
// inside the frame (columns 3..78). The caller resets its error record.
void report_program_halt(std::string_view heading, std::string_view routine, std::string_view line1,
                         std::string_view line2, std::string_view line3, int message_number);

}  // namespace ui
