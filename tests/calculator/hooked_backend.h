// A memory backend that keeps the screen as it stood at every key wait and
// can run a step of the test just before a given key is read, so a test can
// see every box the user saw and change the world between two keys.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "platform/memory_backend.h"

struct hooked_backend : platform::memory_backend {
    std::vector<std::string> screens;  // all 25 rows, one string per key read
    int reads = 0;
    int hook_at = -1;  // the hook runs before the read of this key (0 = the first)
    std::function<void()> hook;

    int read_key() override {
        std::string all;
        for (const std::string& row : rows()) all += row + "\n";
        screens.push_back(all);
        if (reads++ == hook_at && hook) hook();
        return memory_backend::read_key();
    }
    // How many of the screens the user saw show text.
    int screens_showing(const std::string& text) const {
        int n = 0;
        for (const std::string& s : screens) n += s.find(text) != std::string::npos;
        return n;
    }
};

// Puts a hooked backend in place of the current one for its lifetime.
struct scoped_hooked_backend {
    hooked_backend screen;
    platform::backend* previous = &platform::current();
    scoped_hooked_backend() { platform::install(&screen); }
    ~scoped_hooked_backend() { platform::install(previous); }
};
