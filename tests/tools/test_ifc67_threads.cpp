// Threads change nothing in the output: -j 8 writes the bytes of -j 1.
#include <gtest/gtest.h>

#include <cstdint>
#include <random>
#include <string>

#include "tests/tools/ifc67_fixture.h"

namespace {

using namespace ifc67_test;

// 200,000 rows of every kind: T-P, P-h, T-X, P-s, h-s, wet and supercritical
// states, limit and engine errors, lines that cannot be read, comments,
// blank lines, quoted notes.
std::string mixed_rows(int count) {
    std::mt19937 random(17);
    auto uniform = [&](double low, double high) { return std::uniform_real_distribution<double>(low, high)(random); };
    std::string text = "id,T,P,X,h,s,note\n";
    char line[200];
    for (int i = 0; i < count; ++i) {
        switch (random() % 12) {
            case 0: case 1: case 2:
                std::snprintf(line, sizeof line, "%d,%.6g,%.6g,,,,\n", i, uniform(40, 1550), uniform(1, 5500));
                break;
            case 3: case 4:
                std::snprintf(line, sizeof line, "%d,,%.6g,,%.6g,,\n", i, uniform(1, 4000), uniform(20, 1500));
                break;
            case 5:
                std::snprintf(line, sizeof line, "%d,%.6g,,%.4g,,,\"wet, %d\"\n", i, uniform(40, 700), uniform(0, 100), i);
                break;
            case 6:
                std::snprintf(line, sizeof line, "%d,,%.6g,,,%.5g,\n", i, uniform(1, 3000), uniform(0.1, 2.0));
                break;
            case 7:
                std::snprintf(line, sizeof line, "%d,,,,%.6g,%.5g,\n", i, uniform(800, 1500), uniform(1.2, 2.0));
                break;
            case 8:
                std::snprintf(line, sizeof line, "%d,%.6g,,,,,\n", i, uniform(1500, 1700));  // limit errors too
                break;
            case 9:
                std::snprintf(line, sizeof line, "%d,,%.6g,,,,\n", i, uniform(3000, 6000));  // above critical: error 1
                break;
            case 10:
                std::snprintf(line, sizeof line, i % 3 ? "%d,abc,1,,,,\n" : "%d,1,2\n", i);
                break;
            default:
                std::snprintf(line, sizeof line, i % 2 ? "# comment %d\n" : "\n", i);
                break;
        }
        text += line;
    }
    return text;
}

TEST(Ifc67Threads, EightThreadsWriteTheBytesOfOne) {
    std::string input = mixed_rows(200000);
    auto one = run({"-j", "1"}, input);
    auto eight = run({"-j", "8"}, input);
    EXPECT_EQ(one.status, 1);
    EXPECT_EQ(eight.status, one.status);
    EXPECT_GT(lines_of(one.out).size(), 180000u);
    EXPECT_TRUE(one.out == eight.out) << "the outputs differ";
    // A trickling source (many small reads) changes nothing either.
    string_source trickle(input, 997);
    string_sink out;
    run_with({"-j", "3"}, trickle, out, nullptr);
    EXPECT_TRUE(out.text == one.out);
}

}  // namespace
