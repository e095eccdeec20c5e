// --version and --help of the three programs: answered on standard output
// without a terminal, with the one version number of the suite.
#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <sys/wait.h>
#include <unistd.h>

#include "suite_version.h"

namespace {

struct run_result {
    std::string out;
    int status = -1;
};

// Standard input from /dev/null and standard output a pipe: no terminal.
run_result run(const std::string& program, const std::string& option) {
    const std::string command = std::string(SUITE_BIN_DIR) + "/" + program + " " + option + " </dev/null 2>&1";
    run_result r;
    FILE* pipe = ::popen(command.c_str(), "r");
    if (!pipe) return r;
    char buffer[4096];
    std::size_t n;
    while ((n = std::fread(buffer, 1, sizeof buffer, pipe)) > 0) r.out.append(buffer, n);
    const int status = ::pclose(pipe);
    r.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    return r;
}

TEST(program_options, version_and_help_without_the_full_screen) {
    for (const char* program : {"quellor", "zantherm", "ifc67"}) {
        if (::access((std::string(SUITE_BIN_DIR) + "/" + program).c_str(), X_OK) != 0) {
            std::printf("%s is not built here (no ncursesw?): skipped\n", program);
            continue;
        }
        const run_result version = run(program, "--version");
        EXPECT_EQ(version.status, 0) << program;
        EXPECT_EQ(version.out, std::string(program) + " " + SUITE_VERSION + "\n");

        const run_result help = run(program, "--help");
        EXPECT_EQ(help.status, 0) << program;
        EXPECT_EQ(help.out.rfind("Usage: " + std::string(program), 0), 0u) << help.out;
        EXPECT_NE(help.out.find("--version"), std::string::npos) << program;
        EXPECT_EQ(help.out.find('\x1b'), std::string::npos) << program << ": no terminal output";
    }
}

}  // namespace

namespace {

// The manual page names every option and subcommand that --help lists (an
// option that is only in --help is one a reader of the manual never finds).
TEST(program_options, ifc67_manual_page_names_every_option_of_its_help) {
    std::string page;
    {
        FILE* in = std::fopen((std::string(SUITE_SOURCE_DIR) + "/man/ifc67.1").c_str(), "r");
        ASSERT_NE(in, nullptr);
        char buffer[4096];
        std::size_t n;
        while ((n = std::fread(buffer, 1, sizeof buffer, in)) > 0) page.append(buffer, n);
        std::fclose(in);
    }
    // roff writes a minus as \-.
    std::string plain;
    for (std::size_t i = 0; i < page.size(); ++i) {
        if (page.compare(i, 2, "\\-") == 0) ++i;
        plain += page[i];
    }
    for (const char* word : {"ifc67 table", "ifc67 chart", "KIND"}) EXPECT_NE(plain.find(word), std::string::npos) << word;
    const std::string help = run("ifc67", "--help").out;
    std::size_t at = 0;
    int options = 0;
    while ((at = help.find("\n  --", at)) != std::string::npos) {
        at += 3;
        std::size_t end = help.find_first_of(" =\n", at);
        const std::string option = help.substr(at, end - at);
        ++options;
        EXPECT_NE(plain.find(option), std::string::npos) << option << " is in --help, not in ifc67.1";
    }
    EXPECT_GT(options, 8);
}

}  // namespace
