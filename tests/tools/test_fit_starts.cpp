// The engine's fitted starts are what tools/main_fit_starts.cpp makes from
// the engine's own equations: a changed equation or fit shows up here. The
// numbers are compared to 1e-8: sub-region 3's volumes come from Vptx3,
// which itself starts from the table, so their last digits follow the table
// the generator was built with.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

namespace {

// The text split into numbers and the runs of other characters between them.
struct token {
    bool number;
    std::string text;
    double value;
};

std::vector<token> tokens_of(const std::string& s) {
    std::vector<token> out;
    std::size_t i = 0;
    while (i < s.size()) {
        const char c = s[i];
        const bool starts_number = (c >= '0' && c <= '9') ||
                                   ((c == '-' || c == '.') && i + 1 < s.size() && s[i + 1] >= '0' && s[i + 1] <= '9');
        // Digits inside a name (side_p_degree, saturation_temperature_F) are text.
        const bool in_name = i > 0 && (std::isalnum(static_cast<unsigned char>(s[i - 1])) || s[i - 1] == '_');
        if (starts_number && !in_name) {
            char* end = nullptr;
            const double value = std::strtod(s.c_str() + i, &end);
            const std::size_t length = static_cast<std::size_t>(end - (s.c_str() + i));
            out.push_back({true, s.substr(i, length), value});
            i += length;
        } else {
            if (out.empty() || out.back().number) out.push_back({false, "", 0});
            out.back().text += c;
            ++i;
        }
    }
    return out;
}

}  // namespace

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

    const std::vector<token> a = tokens_of(generated), b = tokens_of(stored.str());
    ASSERT_EQ(a.size(), b.size()) << "regenerate with build/bin/fit_starts > engine/fitted_starts.h";
    for (std::size_t i = 0; i < a.size(); ++i) {
        ASSERT_EQ(a[i].number, b[i].number) << a[i].text << " | " << b[i].text;
        if (!a[i].number) {
            ASSERT_EQ(a[i].text, b[i].text);
        } else {
            ASSERT_NEAR(a[i].value, b[i].value, 1e-8 * std::fmax(std::fabs(b[i].value), 1.0))
                << "token " << i << ": regenerate with build/bin/fit_starts > engine/fitted_starts.h";
        }
    }
}
