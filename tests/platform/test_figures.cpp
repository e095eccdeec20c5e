// The system figures on Linux and the program and data file finders.
#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "platform/platform.h"
#include "platform/terminal_parts.h"
#include "tests/support/scratch_directory.h"

namespace fs = std::filesystem;

// Runs the platform layer against the real machine and real files. The memory and drive figures
// are held to loose bounds, then read again in a child process whose address space is capped. The
// finder tests work inside a scratch directory that is also the current one, which is why hits
// there are expected as "./name" with the spelling found on disk. They add files step by step, so
// each new file must win over those already present.
TEST(SystemFigures, PlausibleForThisMachine) {
    platform::system_figures f = platform::read_system_figures();
    EXPECT_GT(f.total_memory_bytes, 16u << 20);
    EXPECT_GT(f.free_memory_bytes, 0u);
    EXPECT_LE(f.free_memory_bytes, f.total_memory_bytes);
    EXPECT_GE(f.os_major, 3);
    EXPECT_GE(f.os_minor, 0);
    // An assertion, not an expectation, because the next lines index the first character.
    ASSERT_EQ(f.drive_name.size(), 1u);
    EXPECT_GE(f.drive_name[0], 'C');
    EXPECT_LE(f.drive_name[0], 'Z');
    EXPECT_GT(f.drive_total_bytes, 0u);
    EXPECT_LE(f.drive_free_bytes, f.drive_total_bytes);
}

TEST(SystemFigures, FreeMemoryHonoursTheAddressSpaceLimit) {
    // The limit is set in a child because a lowered hard limit cannot be raised again by an
    // ordinary process and would squeeze the later tests.
    pid_t pid = fork();
    ASSERT_GE(pid, 0);
    if (pid == 0) {
        // Room for 64 MB more than the process already has mapped.
        std::ifstream status("/proc/self/status");
        std::string line;
        unsigned long long vm_kb = 0;
        // The label is seven characters long; stoull skips the blanks after it and stops before
        // the "kB" unit.
        while (std::getline(status, line))
            if (line.rfind("VmSize:", 0) == 0) vm_kb = std::stoull(line.substr(7));
        rlimit lim{};
        // The sum is in kB: 100000 kB mapped gives (100000 + 65536) * 1024 = 169508864 bytes.
        lim.rlim_cur = lim.rlim_max = (vm_kb + 65536) * 1024;
        if (setrlimit(RLIMIT_AS, &lim) != 0) _exit(3);
        auto f = platform::read_system_figures();
        // The parent sees only the exit status: 0 for a figure above zero and at most 72 MB, 1 for
        // any other, 3 if the limit could not be set. _exit keeps the child from running the
        // parent's exit handlers.
        _exit(f.free_memory_bytes <= (64ull << 20) + (8ull << 20) && f.free_memory_bytes > 0 ? 0 : 1);
    }
    int status = 0;
    waitpid(pid, &status, 0);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << status;
}

namespace {

struct in_temp_dir : test_support::current_scratch_directory {
    in_temp_dir() : current_scratch_directory("find_program") {}
    void program(const std::string& name, bool executable = true) {
        std::ofstream(path() / name) << "#!/bin/sh\n";
        fs::permissions(path() / name, executable ? fs::perms::owner_all
                                                  : fs::perms::owner_read | fs::perms::owner_write);
    }
};

}  // namespace

TEST(FindProgram, DosNameInAnyCaseWithOrWithoutExe) {
    struct row {
        const char* on_disk;
        const char* asked;
        bool found;
    };
    const row table[] = {
        // (names that nothing beside the test program answers to)
        {"QPROBE.EXE", "QPROBE.EXE", true}, {"qprobe.exe", "QPROBE.EXE", true}, {"qprobe", "QPROBE.EXE", true},
        {"Qprobe", "qprobe.exe", true},     {"qprobe.com", "QPROBE.EXE", false}, {"qprobex", "QPROBE.EXE", false},
    };
    for (const row& r : table) {
        // A fresh directory for each row, so a file from an earlier row cannot answer for this
        // one.
        in_temp_dir dir;
        dir.program(r.on_disk);
        std::string found = platform::find_program(r.asked);
        if (r.found) EXPECT_EQ(found, (fs::path(".") / r.on_disk).string()) << r.on_disk;
        else EXPECT_EQ(found, "") << r.on_disk;
    }
}

TEST(FindProgram, NotExecutableOrADirectoryIsNoProgram) {
    in_temp_dir dir;
    dir.program("qprobe", false);
    // Directories normally carry execute permission, so a check of the permission bits alone would
    // accept this one.
    fs::create_directory(dir.path() / "QPROBE.EXE");
    EXPECT_EQ(platform::find_program("QPROBE.EXE"), "");
}

TEST(FindProgram, FullNamePreferredAndCurrentDirectoryBeforeTheExecutablesOwn) {
    in_temp_dir dir;
    dir.program("zz_probe");
    dir.program("ZZ_PROBE.EXE");
    EXPECT_EQ(platform::find_program("zz_probe.exe"), "./ZZ_PROBE.EXE");

    // Beside the running executable, when the current directory has none.
    std::string beside = platform::executable_dir() + "/zz_probe_" + std::to_string(getpid());
    std::ofstream(beside) << "#!/bin/sh\n";
    fs::permissions(beside, fs::perms::owner_all);
    // Asked for in capitals with .EXE, while the file is lower case without it: process 1234 asks
    // for ZZ_PROBE_1234.EXE and gets zz_probe_1234.
    std::string name = "ZZ_PROBE_" + std::to_string(getpid()) + ".EXE";
    EXPECT_EQ(platform::find_program(name), beside);
    dir.program(name);
    EXPECT_EQ(platform::find_program(name), "./" + name);
    // This file lies outside the scratch directory, so the test removes it itself.
    fs::remove(beside);
}

TEST(FindDataFile, CurrentDirectoryThenBesideTheExecutableAnyCase) {
    in_temp_dir dir;
    EXPECT_EQ(platform::find_data_file("ZZ_NONE.HLP"), "");
    std::ofstream(dir.path() / "zantherm.hlp") << "x";
    EXPECT_EQ(platform::find_data_file("ZANTHERM.HLP"), "./zantherm.hlp");
}

TEST(FindDataFile, AnInstalledProgramFindsItsDataInShareZantherm) {
    in_temp_dir dir;
    const fs::path prefix = dir.path() / "prefix";
    fs::create_directories(prefix / "bin");
    fs::create_directories(prefix / "share" / "zantherm");
    // Passing the program's directory lets a made-up prefix play the installation. Files are then
    // added from the last place searched to the first: share/zantherm, bin, current directory.
    const std::string bin = (prefix / "bin").string();
    EXPECT_EQ(platform::find_data_file("ZANTHERM.HLP", bin), "");
    std::ofstream(prefix / "share" / "zantherm" / "ZANTHERM.HLP") << "x";
    EXPECT_EQ(platform::find_data_file("ZANTHERM.HLP", bin), (prefix / "share" / "zantherm" / "ZANTHERM.HLP").string());
    std::ofstream(prefix / "bin" / "zantherm.hlp") << "x";  // beside the program comes first
    EXPECT_EQ(platform::find_data_file("ZANTHERM.HLP", bin), (prefix / "bin" / "zantherm.hlp").string());
    std::ofstream(dir.path() / "ZANTHERM.HLP") << "x";  // and the current directory before that
    EXPECT_EQ(platform::find_data_file("ZANTHERM.HLP", bin), "./ZANTHERM.HLP");
}
