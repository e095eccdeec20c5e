// ifc67 against failing reads and writes, full disks, closed and full
// outputs, directories, missing files and lines without end.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <poll.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <string>

#include "tests/tools/ifc67_fixture.h"
#include "tests/ui/fault_injection.h"
#include "tools/ifc67_records.h"

namespace {

using namespace ifc67_test;

std::string tp_rows(int count) {
    std::string text = "T,P\n";
    for (int i = 0; i < count; ++i) text += std::to_string(300 + i % 1000) + ",1000\n";
    return text;
}

// A read error ends the run with the reason, after writing what was read.
TEST(Ifc67Faults, ReadErrorIsReportedWithExitOne) {
    std::string input = tp_rows(37500);
    for (int threads : {1, 4}) {
        std::string j = std::to_string(threads);
        string_source in(input, 4096, 1024 * 9);
        string_sink out;
        auto r = run_with({"-j", j.c_str()}, in, out, &out.text);
        EXPECT_EQ(r.status, 1) << threads;
        EXPECT_EQ(r.err, "ifc67: cannot read standard input: Input/output error\n") << threads;
        auto lines = lines_of(r.out);
        EXPECT_GT(lines.size(), 500u);
        EXPECT_LT(lines.size(), 1100u);
        // Every line written is whole.
        for (const auto& line : lines) EXPECT_EQ(fields_of(line).size(), 13u) << line;
    }
}

// A write error ends the run with the reason, whatever the thread count.
TEST(Ifc67Faults, WriteErrorIsReportedWithExitOne) {
    std::string input = tp_rows(20000);
    for (int threads : {1, 4}) {
        std::string j = std::to_string(threads);
        string_source in(input);
        string_sink out(100000);
        auto r = run_with({"-j", j.c_str()}, in, out, &out.text);
        EXPECT_EQ(r.status, 1) << threads;
        EXPECT_EQ(r.err, "ifc67: cannot write standard output: No space left on device\n");
        EXPECT_EQ(out.text.size(), 100000u);
    }
    // Also when nothing but the help text is written.
    string_source in("");
    string_sink out(10);
    EXPECT_EQ(run_with({"--help"}, in, out, nullptr).status, 1);
}

// Records over the limit: error -1 with the reason, the rest of the line
// passed over, the next lines solved; quotes may hold line ends.
TEST(Ifc67Faults, LongLinesAndQuotedLineEnds) {
    std::string huge(200000, ',');
    std::string input = "T,P,note\n212,1000,\"two\nlines\"\n" + huge + "\n300,1000,x\r\n\"" + std::string(70000, 'q') +
                        "\n212,,\n";
    for (std::size_t chunk : {std::size_t{1} << 20, std::size_t{1}, std::size_t{4093}}) {
        string_source in(input, chunk);
        string_sink out;
        auto r = run_with({"-j", "2"}, in, out, &out.text);
        EXPECT_EQ(r.status, 1) << chunk;
        auto lines = lines_of(r.out);
        ASSERT_EQ(lines.size(), 7u) << chunk;
        EXPECT_EQ(lines[1].substr(0, 9), "212,1000,");
        EXPECT_NE(lines[1].find("\"two"), std::string::npos);
        EXPECT_EQ(lines[2], "lines\",0,\"\"");
        EXPECT_EQ(lines[3], ",,,,,,,,,,,,-1,\"line longer than 65536 bytes\"");
        EXPECT_EQ(lines[4].substr(0, 9), "300,1000,") << chunk;
        EXPECT_EQ(lines[4].substr(lines[4].size() - 7), ",x,0,\"\"");  // CR dropped
        EXPECT_EQ(lines[5], ",,,,,,,,,,,,-1,\"line longer than 65536 bytes\"");
        EXPECT_EQ(lines[6].substr(0, 4), "212,");
    }
}

TEST(Ifc67Faults, RecordEndsOutsideQuotesOnly) {
    struct scan_case {
        const char* text;
        int end;  // offset of the record's line end, -1 none
    };
    const scan_case cases[] = {
        {"a,b\nc", 3},         {"\"a\nb\",c\nd", 7},     {"a\"b\nc", 3},  // a quote inside a field is a character
        {" \"x\"\"\n\"\n", 7}, {"\"open\n", -1},         {"x,\"\",\n", 5},
    };
    for (const auto& c : cases) {
        std::string text = c.text;
        ifc67_tool::scan_state state = ifc67_tool::scan_state::field_start;
        const char* end = ifc67_tool::find_record_end(text.data(), text.data() + text.size(), ',', state);
        EXPECT_EQ(end ? static_cast<int>(end - text.data()) : -1, c.end) << c.text;
    }
}

// Lines taken in one piece, split at each line end with a CR before it
// dropped, give the records next() gives one by one, whatever the reads
// deliver: quotes (which may hold line ends) and lines over the limit are
// left to next().
TEST(Ifc67Faults, PlainLinesTakenWholeAreTheRecordsOfNext) {
    const std::string inputs[] = {
        "a,b\nc,d\r\n\n# note\n#\"q\n\n  \ne,f",
        "1,2\n3,\"x\ny\"\n4,5\n\"\n6\n",
        "12345678901234567890\n1,2\n123456789012345678\r\n3\n",
        "x\"y\n1\r\n\r\n2\n# a \"b\nc\"\n3",
        // Sixteen bytes and more ahead: the search takes them a block at a time.
        "1,2\n3,4\n5,6\n7,8\n9,\"x\ny\"\n10,11\n12,13\n14,15\n16,\"17\"\n18,19\n20,21\n22,23\n",
    };
    using ifc67_tool::record_reader;
    for (const auto& input : inputs) {
        for (std::size_t chunk : {std::size_t{1} << 20, std::size_t{1}, std::size_t{7}}) {
            auto records_of = [&](bool take_lines) {
                ifc67_test::string_source in(input, chunk);
                record_reader reader(in, ',', 16);
                std::vector<std::string> records;
                for (;;) {
                    std::string lines;
                    if (take_lines && reader.take_plain_lines(lines, 2, 1000) > 0) {
                        for (std::size_t at = 0; at < lines.size();) {
                            std::size_t line_end = lines.find('\n', at);
                            std::string line = lines.substr(at, line_end - at);
                            if (!line.empty() && line.back() == '\r') line.pop_back();
                            records.push_back(line);
                            at = line_end + 1;
                        }
                        continue;
                    }
                    std::string_view record;
                    auto result = reader.next(record);
                    if (result == record_reader::result::end) break;
                    records.push_back(result == record_reader::result::too_long ? "(too long)" : std::string(record));
                }
                return records;
            };
            EXPECT_EQ(records_of(true), records_of(false)) << input << " in reads of " << chunk;
        }
    }
}

// The built program, as scripts use it.
class Ifc67Program : public ::testing::Test {
protected:
    std::string program = std::string(SUITE_BIN_DIR) + "/ifc67";
    void SetUp() override {
        if (!std::filesystem::exists(program)) GTEST_SKIP() << "ifc67 not built";
    }
    // Output, error text and exit status of a shell command line.
    run_result shell(const std::string& command) {
        std::string err_path = "/tmp/ifc67_err_" + std::to_string(::getpid());
        FILE* pipe = ::popen(("(" + command + ") 2>" + err_path).c_str(), "r");
        std::string out;
        char buffer[4096];
        std::size_t got;
        while ((got = std::fread(buffer, 1, sizeof buffer, pipe)) > 0) out.append(buffer, got);
        int status = ::pclose(pipe);
        std::string err = faults::file_bytes(err_path);
        std::filesystem::remove(err_path);
        return {WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status), out, err};
    }
};

TEST_F(Ifc67Program, PipesAndExitStatus) {
    auto r = shell("printf 'T\\n212\\n' | " + program);
    EXPECT_EQ(r.status, 0);
    auto lines = lines_of(r.out);
    ASSERT_EQ(lines.size(), 2u);
    EXPECT_EQ(lines[1].substr(0, 15), "212,14.69598669");
    EXPECT_EQ(shell("printf 'T\\nx\\n' | " + program + " >/dev/null").status, 1);
    EXPECT_EQ(shell("printf 'Z\\n' | " + program + " >/dev/null").status, 2);
}

TEST_F(Ifc67Program, FullOrClosedOutputAndBadFiles) {
    struct program_case {
        std::string command;
        int status;
        std::string err;
    };
    const program_case cases[] = {
        {"printf 'T,P\\n212,14.696\\n' | " + program + " >/dev/full", 1,
         "ifc67: cannot write standard output: No space left on device\n"},
        {"printf 'T,P\\n212,14.696\\n' | " + program + " >&-", 1,
         "ifc67: cannot write standard output: Bad file descriptor\n"},
        {program + " --help >/dev/full", 1, "ifc67: cannot write standard output: No space left on device\n"},
        {program + " /tmp", 2, "ifc67: cannot open \"/tmp\": Is a directory\n"},
        {program + " /nonexistent.csv", 2, "ifc67: cannot open \"/nonexistent.csv\": No such file or directory\n"},
        {program + " < /tmp", 1, "ifc67: cannot read standard input: Is a directory\n"},
    };
    for (const auto& c : cases) {
        auto r = shell(c.command);
        EXPECT_EQ(r.status, c.status) << c.command;
        EXPECT_EQ(r.err, c.err) << c.command;
    }
}

// A full disk: the output stops at the disk's size, the program says so.
TEST_F(Ifc67Program, FullDiskEndsWithTheReason) {
    faults::scratch_dir scratch;
    faults::small_disk disk(scratch.path / "disk", "size=64k");
    if (!disk.ok()) GTEST_SKIP() << "no tmpfs (needs root)";
    std::string input = (scratch.path / "in.csv").string();
    faults::write_bytes(input, tp_rows(200000));
    auto r = shell(program + " -j 4 " + input + " > " + (disk.dir / "out.csv").string());
    EXPECT_EQ(r.status, 1);
    EXPECT_EQ(r.err, "ifc67: cannot write standard output: No space left on device\n");
}

// A line of 100 MB in a process limited to 256 MB of address space: one
// error line, the next line solved.
TEST_F(Ifc67Program, HugeLineInConstantMemory) {
#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
    GTEST_SKIP() << "the sanitizers' shadow memory does not fit in a 256 MB address space";
#endif
    auto r = shell("ulimit -v 262144; (printf 'T,P\\n'; head -c 100000000 /dev/zero | tr '\\0' ,; printf '\\n212,\\n') | " +
                   program + " -j 1");
    EXPECT_EQ(r.status, 1) << r.err;
    EXPECT_EQ(r.err, "");
    auto lines = lines_of(r.out);
    ASSERT_EQ(lines.size(), 3u);
    EXPECT_EQ(lines[1], ",,,,,,,,,,,-1,\"line longer than 65536 bytes\"");
    EXPECT_EQ(lines[2].substr(0, 4), "212,");
}

// A person typing gets each answer before typing the next line.
TEST_F(Ifc67Program, AnswersEachLineAsItComes) {
    for (const char* threads : {"1", "4"}) {
        int to_child[2], from_child[2];
        ASSERT_EQ(::pipe(to_child), 0);
        ASSERT_EQ(::pipe(from_child), 0);
        pid_t pid = ::fork();
        if (pid == 0) {
            ::dup2(to_child[0], 0);
            ::dup2(from_child[1], 1);
            ::close(to_child[1]);
            ::close(from_child[0]);
            ::execl(program.c_str(), "ifc67", "-j", threads, static_cast<char*>(nullptr));
            ::_exit(127);
        }
        ::close(to_child[0]);
        ::close(from_child[1]);
        std::string seen;
        auto lines_within = [&](std::size_t count) {
            auto until = std::chrono::steady_clock::now() + std::chrono::seconds(20);
            while (lines_of(seen).size() < count && std::chrono::steady_clock::now() < until) {
                pollfd p{from_child[0], POLLIN, 0};
                if (::poll(&p, 1, 100) <= 0) continue;
                char buffer[4096];
                long got = ::read(from_child[0], buffer, sizeof buffer);
                if (got <= 0) break;
                seen.append(buffer, static_cast<std::size_t>(got));
            }
            return lines_of(seen).size();
        };
        ASSERT_EQ(::write(to_child[1], "T\n212\n", 6), 6);
        EXPECT_EQ(lines_within(2), 2u) << threads;
        ASSERT_EQ(::write(to_child[1], "300\n", 4), 4);
        EXPECT_EQ(lines_within(3), 3u) << threads;
        ::close(to_child[1]);
        lines_within(4);
        ::close(from_child[0]);
        int status = 0;
        ::waitpid(pid, &status, 0);
        EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << threads;
    }
}

}  // namespace
