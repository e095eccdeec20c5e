// Fixture for engine tests: every test starts as the driver starts a
// calculation, with a clean error record and no cached volumes.
#pragma once

#include <gtest/gtest.h>

#include <limits>
#include <string>

#include "engine/error.h"
#include "engine/subregion3.h"

inline constexpr double not_a_number = std::numeric_limits<double>::quiet_NaN();
inline constexpr double infinity = std::numeric_limits<double>::infinity();

struct fresh_engine : ::testing::Test {
    void SetUp() override {
        engine::reset_calc_error();
        engine::reset_vptx3_state();
    }
    void TearDown() override {
        engine::reset_calc_error();
        engine::reset_vptx3_state();
    }
    static std::string message(int index = 0) { return engine::calc_error.message_buffers[index]; }
};
