// Setup: the editor of the configuration file. Colours are edited on a
// palette with a live sample window and take effect on Save; unit choices
// and Normalize change the program's initial units at once.
#pragma once

#include <array>

#include "ui/screen.h"

namespace zantherm {

// The five colour members in the order of the colour-entry menu.
enum class colour_member { text, number, border, error, background };

int& member_value(ui::color_set& colors, colour_member m);

// One key in the palette: the cursor v moved by key (Space/Right, Left, Up,
// Down, Home, End; other keys leave it), wrapped into the member's range
// (0..15, or 0..7 for error and background) and moved off colours that
// conflict with the working colours. Enter and Esc are handled by the caller.
int palette_step(colour_member m, int v, int key, const ui::color_set& working);

extern const std::array<const char*, 16> colour_names;  // 9 characters each

// The sample window drawn from a set of colours.
void draw_sample_window(const ui::color_set& sample);

// The unit chooser for one item list: the properties or the equipment.
enum class unit_items { properties, equipment };
void choose_units(unit_items items);

// Setup's menu loop, until Esc.
void run_setup();

}  // namespace zantherm
