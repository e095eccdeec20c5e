// Random states of each sub-region, the same on every run (fixed seed), for
// the benchmarks and the closeness test: a handful of fixed states would let
// the branch predictor learn them, and would miss the states between.
#pragma once

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <map>
#include <random>
#include <vector>

#include "engine/error.h"
#include "engine/saturation.h"
#include "tests/support/steam_values.h"

namespace engine_test {

enum class state_set { subregion1, subregion2, subregion3, supercritical, wet };
inline const char* const set_names[] = {"sub1", "sub2", "sub3", "supercritical", "wet"};
inline constexpr int random_state_count = 256;

using test_support::run_steam;
using test_support::saturation_pressure_psia;
using test_support::steam_values;

// A state of the set drawn from (t, p) or, for wet steam, (t, x); false
// when the draw falls outside the set.
inline bool draw(state_set set, std::mt19937_64& random, steam_values& s) {
    auto uniform = [&](double low, double high) {
        return std::uniform_real_distribution<double>(low, high)(random);
    };
    auto log_uniform = [&](double low, double high) {
        return std::exp(uniform(std::log(low), std::log(high)));
    };
    const double critical_t = 705.47, critical_p = 3208.23474;
    s = steam_values{};
    switch (set) {
    case state_set::subregion1: {
        s.T = uniform(32.1, 661.9);
        const double low = std::max(1.05 * saturation_pressure_psia(s.T), 1.0);
        if (low >= 6000) return false;
        s.P = log_uniform(low, 6000);
        return true;
    }
    case state_set::subregion2: {
        // Below the critical pressure; steam above it is in the supercritical set.
        s.T = uniform(100, 1600);
        double high = std::min(engine::boundary_pressure(s.T), critical_p);
        if (s.T < critical_t) high = std::min(high, saturation_pressure_psia(s.T) / 1.05);
        if (high <= 0.1) return false;
        s.P = log_uniform(0.1, high);
        return true;
    }
    case state_set::subregion3: {
        // Liquid above 662 F and vapour above the boundary line, below the
        // critical point.
        s.T = uniform(662.5, 704.5);
        if (uniform(0, 1) < 0.5) {
            s.P = uniform(std::max(1.05 * saturation_pressure_psia(s.T), 2100.0), 6000);
        } else {
            const double low = 1.002 * engine::boundary_pressure(s.T), high = saturation_pressure_psia(s.T) / 1.02;
            if (low >= high) return false;
            s.P = uniform(low, high);
        }
        return true;
    }
    case state_set::supercritical: {
        // Above the critical point: sub-region 3 up to the boundary line, 2 beyond.
        s.T = uniform(706, 1600);
        s.P = uniform(1.01 * critical_p, 6000);
        return true;
    }
    case state_set::wet:
        // Both sides from sub-regions 1 and 2.
        s.T = uniform(32.1, 661.9);
        s.X = uniform(1, 99);
        return true;
    }
    return false;
}

// Each set completed by Steam from its (t, p) or (t, x).
inline const std::vector<steam_values>& random_states(state_set set) {
    static std::map<state_set, std::vector<steam_values>> sets;
    std::vector<steam_values>& states = sets[set];
    if (!states.empty()) return states;
    std::mt19937_64 random(20261222 + static_cast<int>(set));
    while (static_cast<int>(states.size()) < random_state_count) {
        steam_values s;
        if (!draw(set, random, s)) continue;
        run_steam(s);
        if (engine::calc_error.flag != 0) continue;
        states.push_back(s);
    }
    return states;
}

}  // namespace engine_test
