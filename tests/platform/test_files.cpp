// Directory search with DOS rules, packed dates, the current directory and
// text files written whole or not at all.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <utime.h>

#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <fstream>

#include "platform/files.h"
#include "tests/support/file_bytes.h"
#include "tests/support/file_size_limit.h"
#include "tests/support/scratch_directory.h"

namespace {

using test_support::file_bytes;
using test_support::write_bytes;

namespace fs = std::filesystem;

// Exercises the DOS view of a Linux directory and the text file reader and writer, using real
// files in a scratch directory that each test makes current. Searches are compared by name through
// this helper, while directory_listing reads the directory without the platform code and so also
// shows leftovers. The writer tests follow one path: create, write, then commit, with nothing left
// on disk if the last step fails or never comes.
std::vector<std::string> names(const std::vector<platform::dir_entry>& entries) {
    std::vector<std::string> out;
    for (auto& e : entries) out.push_back(e.name);
    return out;
}

std::vector<std::string> directory_listing() {
    std::vector<std::string> out;
    for (auto& e : fs::directory_iterator(".")) out.push_back(e.path().filename().string());
    // directory_iterator gives no fixed order, so the names are sorted before they are compared.
    std::sort(out.begin(), out.end());
    return out;
}

TEST(DosNameMatch, WildcardsIgnoreCaseAndMatchNameAndExtensionApart) {
    struct row { const char* pattern; const char* name; bool match; };
    const row rows[] = {
        {"*.que", "890721AA.QUE", true},
        {"*.que", "890721aa.Que", true},
        {"*.que", "890721AA.QUEX", false},
        {"*.que", "QUE", false},
        {"*.que", "a.b.que", true},
        {"890721AA.QUE", "890721aa.que", true},
        {"8907??AA.QUE", "890721AA.QUE", true},
        {"8907??AA.QUE", "8907211AA.QUE", false},
        {"*", "README", true},
        {"*.*", "a.b", true},
    };
    for (const row& r : rows) EXPECT_EQ(platform::dos_name_matches(r.pattern, r.name), r.match) << r.pattern << " " << r.name;
}

TEST(DirectorySearch, NormalFilesByPatternWithSizeAndPackedLocalTime) {
    const test_support::current_scratch_directory dir{"files_test"};
    write_bytes("890721AB.QUE", "12345");
    write_bytes("890721aa.que", "");
    write_bytes("notes.txt", "x");
    // This file and the directory below both fit "*.que" but must be missing from the result:
    // names with a leading point and directories are not normal files.
    write_bytes(".hidden.que", "x");
    fs::create_directory("sub.que");

    // 21 July 1989, 13:05:42 local time: 2 s resolution, so 42 s packs as 21.
    std::tm tm{};
    // tm_year counts from 1900 and tm_mon from 0, so 89 and 6 mean July 1989.
    tm.tm_year = 89; tm.tm_mon = 6; tm.tm_mday = 21; tm.tm_hour = 13; tm.tm_min = 5; tm.tm_sec = 42;
    // -1 lets mktime decide whether summer time applied; a wrong fixed value could shift the hour
    // read back.
    tm.tm_isdst = -1;
    utimbuf times{std::mktime(&tm), std::mktime(&tm)};
    ASSERT_EQ(::utime("890721AB.QUE", &times), 0);

    auto found = platform::find_files("*.que");
    // The order ignores case: in plain byte order "AB" would come before "aa". The assertion also
    // guards the use of found[1].
    ASSERT_EQ(names(found), (std::vector<std::string>{"890721aa.que", "890721AB.QUE"}));
    const platform::dir_entry& e = found[1];
    EXPECT_EQ(e.size_bytes, 5u);
    EXPECT_FALSE(e.directory);
    // Year since 1980, month and day in one word: 9 * 512 + 7 * 32 + 21 = 4853.
    EXPECT_EQ(e.dos_date, (1989 - 1980) * 512 + 7 * 32 + 21);
    // Hours, minutes and two-second units: 13 * 2048 + 5 * 32 + 21 = 26805.
    EXPECT_EQ(e.dos_time, 13 * 2048 + 5 * 32 + 21);

    EXPECT_TRUE(platform::dos_name_taken("890721AA.QUE"));
    EXPECT_TRUE(platform::dos_name_taken("SUB.QUE"));  // a directory takes the name too
    EXPECT_FALSE(platform::dos_name_taken("890721AC.QUE"));
}

TEST(DirectorySearch, DirectoriesWithPointEntriesFirstAndNoFiles) {
    const test_support::current_scratch_directory dir{"files_test"};
    fs::create_directory("beta");
    fs::create_directory("Alpha");
    // Unlike the file search, the directory search does list names with a leading point.
    fs::create_directory(".git");
    write_bytes("file", "");
    EXPECT_EQ(names(platform::find_directories()),
              (std::vector<std::string>{".", "..", ".git", "Alpha", "beta"}));
    for (auto& e : platform::find_directories()) EXPECT_TRUE(e.directory);
    // The root has no parent entry.
    EXPECT_EQ(names(platform::find_directories("/"))[0], ".");
    EXPECT_NE(names(platform::find_directories("/"))[1], "..");
}

TEST(CurrentDirectory, ChangeAndFailure) {
    const test_support::current_scratch_directory dir{"files_test"};
    fs::create_directory("sub");
    std::string here = platform::current_directory();
    // Compared in canonical form, since the scratch path may run through a symbolic link.
    EXPECT_EQ(fs::path(here), fs::canonical(dir.path()));
    EXPECT_TRUE(platform::change_directory("sub"));
    EXPECT_EQ(fs::path(platform::current_directory()), fs::canonical(dir.path() / "sub"));
    EXPECT_FALSE(platform::change_directory("missing"));
    EXPECT_FALSE(platform::change_directory(""));
    // Going up one level reaches the starting directory only if the two failed changes left the
    // process in "sub".
    EXPECT_TRUE(platform::change_directory(".."));
    EXPECT_EQ(platform::current_directory(), here);
}

TEST(TextFiles, WrittenWithCrLfAndReadBackWithoutLineEnds) {
    const test_support::current_scratch_directory dir{"files_test"};
    ASSERT_TRUE(platform::write_text_file("a.txt", "one\n\ntwo\n"));
    EXPECT_EQ(file_bytes("a.txt"), "one\r\n\r\ntwo\r\n");

    write_bytes("b.txt", "crlf\r\nlf only\nlong line here\nlast without end");
    platform::text_reader in("b.txt", 1024);
    ASSERT_TRUE(in.is_open());
    std::string line;
    std::vector<std::string> lines;
    while (in.read_line(line, 9)) lines.push_back(line);
    // The limit of 9 cuts "long line here" to "long line", and the rest is dropped: the next read
    // starts at the following line, not at " here". A last line without a line end still counts.
    EXPECT_EQ(lines, (std::vector<std::string>{"crlf", "lf only", "long line", "last with"}));

    EXPECT_FALSE(platform::text_reader("missing.txt", 1024).is_open());
    fs::create_directory("d");
    // Linux can open a directory for reading, so a successful open alone does not prove a regular
    // file.
    EXPECT_FALSE(platform::text_reader("d", 1024).is_open());
}

TEST(TextFiles, OnlyRegularFilesWithinTheirSizeAndLineCaps) {
    const test_support::current_scratch_directory dir{"files_test"};
    // Opened at once and refused: a FIFO nobody writes to, an endless device.
    ASSERT_EQ(::mkfifo("fifo", 0644), 0);
    fs::create_symlink("/dev/zero", "zero");
    for (const char* name : {"fifo", "zero"}) {
        // An ordinary open of a FIFO for reading blocks until a writer comes, so a reader that
        // waited would hang this test instead of failing it.
        platform::text_reader in(name, 1024);
        EXPECT_FALSE(in.is_open()) << name;
        EXPECT_FALSE(in.too_large()) << name;
    }
    // Larger than the cap: refused, and said so.
    write_bytes("big", std::string(1025, '\n'));
    platform::text_reader big("big", 1024);
    EXPECT_FALSE(big.is_open());
    EXPECT_TRUE(big.too_large());
    // The cap is inclusive: 1025 bytes pass a cap of 1025 and fail one of 1024.
    EXPECT_TRUE(platform::text_reader("big", 1025).is_open());

    // A line past the longest a text file may hold ends the reading there.
    write_bytes("long",
                "first\n" + std::string(platform::longest_line_bytes + 1, 'x') + "\nnever\n");
    platform::text_reader in("long", 1 << 20);
    std::string line;
    ASSERT_TRUE(in.read_line(line, 10));
    EXPECT_EQ(line, "first");
    EXPECT_FALSE(in.cut_short());
    // The overlong line is still delivered, cut to the 10 asked for, and only then does reading
    // stop. cut_short is what tells this from a normal end of file, and "never" is not reached.
    EXPECT_TRUE(in.read_line(line, 10));
    EXPECT_EQ(line, "xxxxxxxxxx");
    EXPECT_TRUE(in.cut_short());
    EXPECT_FALSE(in.read_line(line));
}

TEST(TextFiles, NothingLeftBehindUnlessCommitted) {
    const test_support::current_scratch_directory dir{"files_test"};
    {
        // The writer is destroyed at the end of this block without a commit, which must remove
        // whatever it had put on disk.
        platform::text_writer w;
        ASSERT_TRUE(w.create("gone.txt"));
        w.write("half");
    }
    EXPECT_TRUE(directory_listing().empty());

    // Without replace, an existing file is never overwritten.
    write_bytes("kept.txt", "old");
    platform::text_writer w;
    // Creating succeeds although the name is taken; the clash is reported only by commit.
    ASSERT_TRUE(w.create("kept.txt"));
    w.write("new\n");
    EXPECT_FALSE(w.commit(false));
    EXPECT_EQ(file_bytes("kept.txt"), "old");
    // The writer is still alive here, so the failed commit itself must have cleared its unfinished
    // file.
    EXPECT_EQ(directory_listing(), (std::vector<std::string>{"kept.txt"}));

    // A commit with no create before it fails.
    EXPECT_FALSE(platform::text_writer().commit());
    EXPECT_FALSE(platform::write_text_file("no/such/dir/x.txt", "x"));
}

TEST(TextFiles, DiskFullWhileWritingLeavesNoFile) {
    const test_support::current_scratch_directory dir{"files_test"};
    bool written = true;
    {
        // The block confines the limit to this one write, whose 10000 characters go far beyond 64.
        test_support::file_size_limit limit(64);
        written = platform::write_text_file("big.txt", std::string(10000, 'x'), false);
    }
    EXPECT_FALSE(written);
    EXPECT_TRUE(directory_listing().empty());
}

}  // namespace
