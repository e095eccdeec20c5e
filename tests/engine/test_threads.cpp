// Calculations in several threads at once: each thread owns its error record
// and Vptx3 cache, so every thread gets exactly the results of one thread.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <thread>
#include <vector>

#include "engine/error.h"
#include "engine/subregion3.h"
#include "tests/support/engine_fixture.h"

namespace {

using test_support::run_steam;
using test_support::steam_values;

struct outcome {
    steam_values values;
    int flag = 0, message_number = 0;
    std::string line1, routine, line2, line3;
};

outcome solve(const steam_values& given) {
    outcome o;
    o.values = given;
    engine::calc_error.routine = "";
    run_steam(o.values);
    o.flag = engine::calc_error.flag;
    o.message_number = engine::calc_error.message_number;
    o.line1 = engine::calc_error.line1;
    o.routine = engine::calc_error.routine;
    o.line2 = engine::calc_error.line2;
    o.line3 = engine::calc_error.line3;
    return o;
}

bool same(const outcome& a, const outcome& b) {
    return std::memcmp(&a.values, &b.values, sizeof a.values) == 0 && a.flag == b.flag &&
           a.message_number == b.message_number && a.line1 == b.line1 && a.routine == b.routine &&
           a.line2 == b.line2 && a.line3 == b.line3;
}

// States in every region and of every input row, with failures among them
// (out of range, Vptx3 and TPSHVX iteration limits), so that the error
// record and the volume cache are both exercised in every thread.
std::vector<steam_values> mixed_states() {
    std::vector<steam_values> states;
    for (double T = 20; T <= 1700; T += 23.7)
        for (double P = 0.05; P <= 7000; P *= 1.45) states.push_back({.T = T, .P = P});
    for (double T = 30; T <= 760; T += 41.3) {
        states.push_back({.T = T, .X = 40});
        for (double v = 0.015; v < 3000; v *= 3.1) states.push_back({.T = T, .v = v});
        for (double h = 20; h < 1600; h += 131) states.push_back({.T = T, .h = h});
    }
    for (double P = 0.07; P <= 6500; P *= 2.3) {
        states.push_back({.P = P, .X = 70});
        for (double s = 0.05; s < 2.5; s += 0.23) states.push_back({.P = P, .s = s});
    }
    for (double h = 50; h < 1600; h += 117)
        for (double s = 0.1; s < 2.4; s += 0.29) states.push_back({.h = h, .s = s});
    return states;
}

TEST(engine_threads, eight_threads_give_the_results_of_one_thread_bit_for_bit) {
    const std::vector<steam_values> states = mixed_states();
    ASSERT_GT(states.size(), 2000u);

    std::vector<outcome> expected;
    for (const steam_values& s : states) expected.push_back(solve(s));
    int failures = 0;
    for (const outcome& o : expected) failures += o.flag != 0;
    ASSERT_GT(failures, 0) << "the states should include failures";
    ASSERT_LT(failures, static_cast<int>(states.size()) / 2);

    // Each thread starts at its own place in the list, so that at any moment
    // the threads work on different states; each goes round twice.
    constexpr int thread_count = 8;
    std::vector<int> mismatches(thread_count, 0), first_mismatch(thread_count, -1);
    std::vector<std::thread> threads;
    for (int t = 0; t < thread_count; ++t) {
        threads.emplace_back([&, t] {
            const std::size_t n = states.size();
            for (std::size_t k = 0; k < 2 * n; ++k) {
                const std::size_t i = (k + t * n / thread_count) % n;
                if (!same(solve(states[i]), expected[i])) {
                    if (mismatches[t]++ == 0) first_mismatch[t] = static_cast<int>(i);
                }
            }
        });
    }
    for (std::thread& th : threads) th.join();
    for (int t = 0; t < thread_count; ++t)
        EXPECT_EQ(mismatches[t], 0) << "thread " << t << ", first at state " << first_mismatch[t];
}

}  // namespace
