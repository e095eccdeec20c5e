// Row 1: program name and version, the maker's notice, date, time and the
// status word. The clock is polled from the key wait, never by a timer.
#include <cstdio>
#include <string>

#include "ui/screen.h"

namespace ui {

namespace {
std::string shown_time;  // empty after show_banner, so the next show_clock repaints
std::string shown_date;

void status_word(std::string_view word, int fg) { put_text(word, fg, screen_colors.text, 76, 1); }
}  // namespace

void show_banner() {
    char banner[96];
    std::snprintf(banner, sizeof banner, "%s %s", program_name.c_str(), program_version.c_str());
    put_text(banner, screen_colors.text, screen_colors.background, 1, 1);
    put_text(makers_notice, screen_colors.text, screen_colors.background, 25, 1);
    shown_time.clear();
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
    if (time == shown_time) return;
    shown_time = time;
    put_text(shown_time, screen_colors.text, screen_colors.background, 64, 1);
    shown_date = clock_date_text(now);
    put_text(shown_date, screen_colors.text, screen_colors.background, 51, 1);
}

void status_ready() { status_word("Ready", screen_colors.background); }
// Shown at once, not at the next key wait: the work that follows may keep the
// program from the key wait for a while (a slow disk, a printer).
void status_busy() {
    status_word("Busy ", screen_colors.background + color::blink);
    if (!deferred_drawing) platform::current().present();
}
void status_edit() { status_word("Edit ", screen_colors.background); }
void status_error() { status_word("Error", screen_colors.background); }

}  // namespace ui
