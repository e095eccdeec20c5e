// The Alt-P properties panel: the derived properties of the calculated state
// (density, internal energy, heat capacities, speed of sound, ...) in the
// units nearest to those the table shows, and for a state on the saturation
// line the liquid, evaporation and vapour values of v, h and s.
#pragma once

namespace quellor {

// Shows the panel over the main screen, waits for a key and redraws the
// main screen.
void show_properties();

}  // namespace quellor
