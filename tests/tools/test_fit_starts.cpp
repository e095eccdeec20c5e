// The engine's fitted starts are exactly what tools/main_fit_starts.cpp makes
// from the engine's own equations: a changed equation or fit shows up here.
#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>
#include <sstream>
#include <string>

TEST(FitStarts, TableInTheEngineIsTheGeneratorsOutput) {
    const std::string program = std::string(SUITE_BIN_DIR) + "/fit_starts 2>/dev/null";
    FILE* pipe = ::popen(program.c_str(), "r");
    ASSERT_NE(pipe, nullptr);
    std::string generated;
    char buffer[4096];
    for (std::size_t n; (n = std::fread(buffer, 1, sizeof buffer, pipe)) > 0;) generated.append(buffer, n);
    ASSERT_EQ(::pclose(pipe), 0);

    std::ifstream file(std::string(SUITE_SOURCE_DIR) + "/engine/fitted_starts.h");
    ASSERT_TRUE(file.good());
    std::ostringstream stored;
    stored << file.rdbuf();
    EXPECT_EQ(generated, stored.str()) << "regenerate with build/bin/fit_starts > engine/fitted_starts.h";
}
