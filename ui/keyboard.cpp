// The key wait: shows the screen, keeps the clock running while it waits
// (in short timed waits, not a busy loop), and returns one key code.
#include "ui/screen.h"

namespace ui {

namespace {
constexpr int clock_poll_ms = 200;
}

int get_key(int clock_mode) {
    auto& in = platform::current();
    const bool clock = clock_mode == 1 || clock_mode == 2;
    for (;;) {
        if (clock) show_clock();
        in.present();
        if (in.key_waiting(clock_poll_ms)) break;
    }
    int k = in.read_key();
    // A zero introduces an extended key: 256 + the scan code that follows.
    if (k == 0) k = key::extended + in.read_key();
    return k;
}

}  // namespace ui
