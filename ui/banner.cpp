// Row 1: program name and version, the maker's notice, date, time and the
// status word. The clock is polled from the key wait, never by a timer.
#include <cstdio>
#include <string>

#include "ui/screen.h"

namespace ui {

namespace {
void status_word(std::string_view word, int fg) { put_text(word, fg, screen().colors.text, 76, 1); }
}  // namespace

void show_banner() {
    screen_state& state = screen();
    char banner[96];
    std::snprintf(banner, sizeof banner, "%s %s", state.program_name.c_str(), state.program_version.c_str());
    put_text(banner, state.colors.text, state.colors.background, 1, 1);
    put_text(state.makers_notice, state.colors.text, state.colors.background, 25, 1);
    state.shown_time.clear();
}

std::string clock_time_text(const platform::local_time& t) {
    int hour = t.hour;
    const char letter = hour > 11 ? 'p' : 'a';
    if (hour > 12) hour -= 12;
    char text[32];
    std::snprintf(text, sizeof text, " %2d:%02d %cm ", hour, t.minute, letter);
    return text;
}

std::string clock_date_text(const platform::local_time& t) {
    char text[32];
    std::snprintf(text, sizeof text, " %2d/%02d/%4d ", t.month, t.day, t.year);
    return text;
}

void show_clock() {
    const platform::local_time now = platform::current().now();
    std::string time = clock_time_text(now);
    screen_state& state = screen();
    if (time == state.shown_time) return;
    state.shown_time = time;
    put_text(state.shown_time, state.colors.text, state.colors.background, 64, 1);
    state.shown_date = clock_date_text(now);
    put_text(state.shown_date, state.colors.text, state.colors.background, 51, 1);
}

void status_ready() { status_word("Ready", screen().colors.background); }
// Shown at once, not at the next key wait: the work that follows may keep the
// program from the key wait for a while (a slow disk, a printer).
void status_busy() {
    status_word("Busy ", screen().colors.background + color::blink);
    if (!screen().deferred_drawing) platform::current().present();
}
void status_edit() { status_word("Edit ", screen().colors.background); }
void status_error() { status_word("Error", screen().colors.background); }

}  // namespace ui
