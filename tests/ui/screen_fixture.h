// A memory backend and the screen layer's program-wide state put back to
// its start-up values, so every test starts from a blank direct screen.
#pragma once

#include <gtest/gtest.h>

#include <string>

#include "platform/memory_backend.h"
#include "ui/screen.h"

struct screen_test : ::testing::Test {
    platform::scoped_memory_backend m;

    screen_test() {
        ui::screen().reset();
        ui::screen().program_name = "QUELLOR";
        ui::screen().program_version = "3.0 (081289)";
        ui::screen().makers_notice = "(C) 1989 Zantherm Suite";
        m.screen.clock = {1989, 8, 12, 14, 7, 0};
    }

    std::string text(int x, int y, int length) const { return m.screen.text(x, y, length); }
    unsigned char ch(int x, int y) const { return m.screen.read_cell(x, y).ch; }
    unsigned char attr(int x, int y) const { return m.screen.attr(x, y); }

    // Runs a menu (or any key loop) until the scripted keys run out.
    template <class F>
    void run_until_keys_exhausted(F&& f) {
        EXPECT_THROW(f(), platform::keys_exhausted);
    }
};

// A row of n repetitions of byte c.
inline std::string repeated(unsigned char c, int n) { return std::string(static_cast<size_t>(n), static_cast<char>(c)); }
