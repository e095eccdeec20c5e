// QUELLOR started over a memory backend in a scratch directory of its own
// (with a one-topic help file, no configuration file), so every test starts
// from the calculator's start-up screen.
#pragma once

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "calculator/calculator_state.h"
#include "calculator/dataset.h"
#include "calculator/quellor.h"
#include "engine/error.h"
#include "platform/memory_backend.h"
#include "tests/support/scratch_directory.h"
#include "ui/screen.h"

using namespace quellor;

struct quellor_test : ::testing::Test {
    platform::scoped_memory_backend m;
    const test_support::current_scratch_directory scratch{"quellor_test"};
    const std::filesystem::path dir = scratch.path();

    quellor_test() {
        std::ofstream("ZANTHERM.HLP") << "\xF1 Keys\nF2 calculates.\n\xF1\xF1\n";
        ui::screen().reset();
        calculator().reset();
        engine::reset_calc_error();
        m.screen.clock = {1989, 8, 12, 14, 7, 0};
    }

    void start(const std::string& argument = "", bool has_argument = false) {
        ASSERT_TRUE(start_quellor(has_argument, argument));
    }

    // Feeds keys to the main loop until they run out (or F10 ends it).
    void keys(std::initializer_list<int> codes) {
        m.screen.push_keys(codes);
        run();
    }
    void type(const std::string& text) {
        m.screen.type(text);
        run();
    }
    void run() {
        try {
            main_loop();
        } catch (const platform::keys_exhausted&) {
        }
    }
    // Runs f (a menu, a panel) over the keys; whatever still waits for a
    // key when they run out is left on the screen.
    template <class F>
    void with_keys(const std::vector<int>& codes, F f) {
        for (int k : codes) m.screen.keys.push_back(k);
        try {
            f();
        } catch (const platform::keys_exhausted&) {
        }
    }

    std::string text(int x, int y, int length) const { return m.screen.text(x, y, length); }
    unsigned char ch(int x, int y) const { return m.screen.read_cell(x, y).ch; }
    unsigned char attr(int x, int y) const { return m.screen.attr(x, y); }
    property_set& props() { return working_properties(); }
    // A value as the user gives it: stored in its row and marked as typed,
    // the latest, so that F2 takes it as an input.
    void give(int property, double value) {
        props().values[property] = value;
        mark_typed(props(), property);
    }
};
