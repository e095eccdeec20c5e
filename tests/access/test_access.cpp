/*
 * Checks the access menu from the program files found, through the choice of an entry by key, to
 * the hand-over to the chosen program, and the main screen cell by cell. The fixture tests put
 * files in a scratch directory or fill a menu by hand, queue keys, run the loop or the whole
 * program, and then read the recorded execs and screen cells. Keys must be queued before the loop
 * runs: a read from the empty queue throws keys_exhausted, which also serves to end loops that
 * would go on waiting. The formatters of the system information are called directly, without a
 * fixture.
 */
#include <vector>

#include "access/system_info.h"
#include "platform/files.h"
#include "ui/help.h"
#include "tests/access/access_fixture.h"

using namespace zantherm;

using namespace ui;

TEST_F(access_test, menu_offers_the_programs_present_then_setup_and_exit) {
    program_file("QUELLOR.exe");
    access_menu menu = build_menu();
    EXPECT_EQ(menu.names, (std::vector<std::string>{"QUELLOR", "Setup", "Exit"}));
    // Setup and Exit follow the programs, so with one program they stand at 1 and 2.
    EXPECT_EQ(menu.setup_index(), 1);
    EXPECT_EQ(menu.exit_index(), 2);
    for (const std::string& d : menu.descriptions) EXPECT_EQ(d.size(), 61u);

    program_file("dravelin");  // a Linux program name without ".exe", any case
    program_file("PELLARIC.EXE");
    // A menu is a snapshot of the directory, so the files added since need a new build.
    menu = build_menu();
    // The order is not that in which the files were made: DRAVELIN was written before PELLARIC and
    // comes after it. The lower-case file name is shown in capitals.
    EXPECT_EQ(menu.names, (std::vector<std::string>{"QUELLOR", "PELLARIC", "DRAVELIN", "Setup", "Exit"}));
    EXPECT_EQ(menu.program_count, 3);
}

TEST_F(access_test, launch_arguments_carry_the_first_argument) {
    // The fixture has reset the state, so there is no first argument yet and the list holds the
    // program's name alone, with no empty second entry.
    EXPECT_EQ(launch_arguments("QUELLOR"), std::vector<std::string>{"QUELLOR.exe"});
    state().first_argument = "bios";
    EXPECT_EQ(launch_arguments("QUELLOR"), (std::vector<std::string>{"QUELLOR.exe", "bios"}));
}

TEST_F(access_test, letters_choose_at_once) {
    program_file("QUELLOR.exe");
    access_menu menu = build_menu();

    m.screen.push_keys({'e'});
    menu_loop(menu);  // Exit: the loop ends
    EXPECT_TRUE(m.screen.execs.empty());
    // Exit leaves no wait message behind; a started program does, as the check after 'q' shows.
    EXPECT_EQ(row(12), std::string(80, ' '));

    m.screen.push_keys({'q'});
    menu_loop(menu);
    ASSERT_EQ(m.screen.execs.size(), 1u);
    EXPECT_EQ(m.screen.execs[0].argv, std::vector<std::string>{"QUELLOR.exe"});
    EXPECT_EQ(std::filesystem::path(m.screen.execs[0].path).filename(), "QUELLOR.exe");
    EXPECT_EQ(row(12).substr(0, 16), "Please Wait ....");

    m.screen.push_keys({'S'});
    // Setup opens a menu of its own, which asks for a further key. The empty queue then throws,
    // and its menu is still on the screen to be read.
    EXPECT_THROW(menu_loop(menu), platform::keys_exhausted);
    EXPECT_EQ(text(3, 2, 6), "Colors");  // Setup's menu
}

TEST_F(access_test, quellor_is_started_as_ours_and_a_sibling_as_another_program) {
    // Ours takes the keyboard signals held through the hand-over; a sibling
    // must get them as the shell gave them.
    program_file("QUELLOR.exe");
    program_file("PELLARIC.exe");
    access_menu menu = build_menu();
    m.screen.push_keys({'q'});
    menu_loop(menu);
    m.screen.push_keys({'p'});
    menu_loop(menu);
    ASSERT_EQ(m.screen.execs.size(), 2u);
    // The kind recorded with the exec is what tells the two cases apart.
    EXPECT_EQ(m.screen.execs[0].kind, platform::started_program::suite);
    EXPECT_EQ(m.screen.execs[1].argv, std::vector<std::string>{"PELLARIC.exe"});
    EXPECT_EQ(m.screen.execs[1].kind, platform::started_program::other);
}

TEST_F(access_test, esc_restarts_the_menu_on_its_first_entry) {
    program_file("QUELLOR.exe");
    access_menu menu = build_menu();
    // Right moves from QUELLOR to Setup, and Esc must undo that. If the highlight stayed, Enter
    // would open Setup and run out of keys instead of recording an exec.
    m.screen.push_keys({key::right, key::escape, key::enter});
    menu_loop(menu);
    ASSERT_EQ(m.screen.execs.size(), 1u);
}

TEST_F(access_test, a_program_that_cannot_start_brings_back_the_main_screen) {
    program_file("QUELLOR.exe");
    help_file();
    // Makes the backend report a failed start, so control comes back to the program instead of
    // leaving it.
    m.screen.exec_result = -1;
    m.screen.push_keys({'Q'});
    const char* argv[] = {"zantherm"};
    // The one key is spent on the failed start; the throw shows that the menu is waiting for input
    // again.
    EXPECT_THROW(run_zantherm(1, argv), platform::keys_exhausted);
    EXPECT_EQ(m.screen.execs.size(), 1u);
    EXPECT_EQ(text(5, 19, 27), "Available ZANTHERM Programs");
    EXPECT_EQ(text(3, 2, 7), "QUELLOR");
}

TEST_F(access_test, started_with_bios) {
    program_file("QUELLOR.exe");
    help_file();
    // 640 * 1024 is 655360, while the panel shows 654360: 1000 bytes are taken off before the line
    // is made.
    m.screen.system.total_memory_bytes = 640 * 1024;
    m.screen.system.os_major = 6;
    m.screen.system.os_minor = 1;
    m.screen.push_keys({'Q'});
    const char* argv[] = {"zantherm", "bios"};
    // The started program receives "bios"; the panel was drawn through the BIOS path.
    m.screen.exec_result = -1;  // stay, to read the panel
    EXPECT_THROW(run_zantherm(2, argv), platform::keys_exhausted);
    EXPECT_FALSE(screen().direct_video);
    EXPECT_EQ(m.screen.execs.at(0).argv, (std::vector<std::string>{"QUELLOR.exe", "bios"}));
    EXPECT_EQ(text(55, 14, 20), "Video writing = BIOS");
    EXPECT_EQ(text(3, 12, 25), "Total memory 654360 bytes");
    EXPECT_EQ(text(55, 12, 15), "DOS Version 6.1");
    EXPECT_EQ(text(39, 15, 12), "3.0 (080889)");
    EXPECT_EQ(text(30, 12, 22), "ZANTHERM ACCESS SYSTEM");
    // Puts back the direct writing that the "bios" argument switched off in the shared screen
    // state.
    screen().direct_video = true;
}

TEST_F(access_test, main_screen_frame_and_names) {
    std::vector<std::string> lines = main_screen_lines();
    // One line for each of the screen rows 5 to 25.
    ASSERT_EQ(lines.size(), 21u);
    for (const std::string& l : lines) EXPECT_EQ(l.size(), 80u);
    // Mode 7 is the monochrome text mode, hence MONO in the video card line below.
    m.screen.mode = 7;
    access_menu menu;
    menu.names = {"PELLARIC", "DRAVELIN", "Setup", "Exit"};
    // The menu is filled by hand, so no program files are needed; the descriptions are kept as
    // many as the names.
    menu.descriptions.resize(4);
    menu.program_count = 2;
    draw_main_screen(menu);
    flush_screen();
    // The frame characters are checked by their codes in the screen's code page: 195, 194 and 193
    // are junctions, 217 the lower right corner.
    EXPECT_EQ(ch(1, 11), 195);
    EXPECT_EQ(ch(28, 11), 194);
    EXPECT_EQ(ch(53, 16), 217);
    EXPECT_EQ(ch(34, 25), 193);
    EXPECT_EQ(ch(80, 25), 217);
    EXPECT_EQ(text(55, 13, 22), "Video card type = MONO");
    // Only the programs found are listed as available, in the table's order
    // from the first place on: a missing QUELLOR is not offered here either.
    EXPECT_EQ(text(8, 21, 21), "PELLARIC     DRAVELIN");
    EXPECT_EQ(text(8, 22, 21), std::string(21, ' '));
}

TEST(system_information, lines_fit_their_panels) {
    EXPECT_EQ(memory_line("Total memory", 640 * 1024 - 1000, 25), "Total memory 654360 bytes");
    EXPECT_EQ(memory_line("Free memory", 1234567, 25), "Free memory 1234567 bytes");
    // The unit changes only when the count in bytes no longer fits the width: this line would take
    // 26 characters, one too many, so 12345678 / 1048576 gives 11.8 MB. The 7-digit count above
    // fills exactly 25.
    EXPECT_EQ(memory_line("Free memory", 12345678, 25), "Free memory 11.8 MB");
    EXPECT_EQ(memory_line("Total memory", 25125558681ULL, 25), "Total memory 23.4 GB");
    EXPECT_EQ(memory_line("Total memory", 1000000, 25), "Total memory 976.6 KB");

    const std::string path25(25, 'p');
    // 25 characters is the longest path shown whole; a longer one becomes "..." and its last 21
    // characters.
    EXPECT_EQ(directory_line(path25), "Current directory " + path25);
    const std::string path = "/home/user/projects/steam/tables";
    std::string shortened = directory_line(path);
    EXPECT_EQ(shortened, "Current directory ...projects/steam/tables");
    // The line starts in column 3 and is 18 + 24 = 42 characters long, so it ends exactly in
    // column 44.
    EXPECT_LE(3 + static_cast<int>(shortened.size()) - 1, 44);
    // UTF-8 names in the screen's code page, counted and cut by character;
    // what the code page lacks, and bytes that are not UTF-8, show as '?'.
    EXPECT_EQ(directory_line("/tmp/d\xC3\xA4t\xC3\xA9n \xE2\x82\xAC\xFF"), "Current directory /tmp/d\x84t\x82n ??");
    // The 21 characters kept begin with the two-byte letter; a cut by bytes would split it. The
    // literals are broken after the escapes because the following "b" would be read as another hex
    // digit.
    EXPECT_EQ(directory_line("/srv/daten/\xC3\x9C" "berhitzer/Ergebnisse"), "Current directory ...\x9A" "berhitzer/Ergebnisse");
    // 26 characters in 27 bytes: one more than fits, so the path is shortened to 3 + 21.
    EXPECT_EQ(directory_line(std::string(12, 'a') + std::string(13, 'b') + "\xC3\xBC").size(), 18u + 24u);

    EXPECT_EQ(drive_line("C", 9999999999ULL), "Free memory on C:9999999999 bytes");
    // The count is right-aligned in ten places, so the word "bytes" stays in the same column for
    // counts up to ten digits.
    EXPECT_EQ(drive_line("C", 123), "Free memory on C:       123 bytes");
    std::string big = drive_line("D", 2ULL << 40);
    EXPECT_EQ(big, "Free memory on D: 2048.0 GB");
    EXPECT_LE(46 + static_cast<int>(big.size()) - 1, 79);

    EXPECT_EQ(video_card_line(3, true), "Video card type = EGA");
    // Both calls are for mode 3; the flag alone decides between EGA and CGA.
    EXPECT_EQ(video_card_line(3, false), "Video card type = CGA");
    EXPECT_EQ(video_writing_line(true), "Video writing = DIRECT");
}

TEST_F(access_test, the_suites_help_file_loads_whole_and_fits_its_panels) {
    // Loads the real help file from the source tree. The macro has to be a string literal, since
    // it is joined to the path by the compiler.
    ASSERT_TRUE(load_help_file_from(SUITE_SOURCE_DIR "/access/ZANTHERM.HLP"));
    EXPECT_GE(screen().help.topics.size(), 20u);
    for (const help_topic& t : screen().help.topics) {
        EXPECT_LE(t.title.size(), 30u) << t.title;
        EXPECT_GE(t.last_line, t.first_line) << t.title;  // every topic has text
        // first_line and last_line are both inclusive indices into the one list of lines shared by
        // the topics, hence the + 1.
        EXPECT_LE(t.last_line - t.first_line + 1, 22) << t.title;
        for (int i = t.first_line; i <= t.last_line; ++i) EXPECT_LE(screen().help.lines[i].size(), 44u) << screen().help.lines[i];
    }
    screen().reset();
}

TEST_F(access_test, main_screen_rows_5_to_25_in_text_on_background) {
    // The first number is the background, the second the text and the fourth the border. An
    // attribute holds the background in its high four bits, so text is 0x1E (1 and 14) and the
    // border 0x1C (1 and 12).
    screen().colors = {1, 14, 15, 12, 4};
    m.screen.system.total_memory_bytes = 640 * 1024;
    m.screen.system.free_memory_bytes = 401000;
    m.screen.system.os_major = 3;
    m.screen.system.os_minor = 30;
    m.screen.system.drive_name = "D";
    m.screen.system.drive_free_bytes = 1234567;
    m.screen.ega = false;
    access_menu menu;
    for (const program_entry& p : program_table) menu.names.emplace_back(p.name);
    // Must match the names taken from the table: it keeps Setup and Exit, added next, out of the
    // list of available programs.
    menu.program_count = 4;
    menu.names.insert(menu.names.end(), {"Setup", "Exit"});
    menu.descriptions.resize(menu.names.size());
    draw_main_screen(menu);
    flush_screen();

    const std::string h = repeated(196, 1), v = repeated(179, 1);
    // Joins the parts, each repeated its number of times, so that a frame row reads as its run
    // lengths; those of a full row add up to 80.
    auto runs = [](std::initializer_list<std::pair<std::string, int>> parts) {
        std::string s;
        for (const auto& [text, times] : parts)
            for (int i = 0; i < times; ++i) s += text;
        return s;
    };
    // Pads the inside to the 78 columns between the two side lines.
    auto sided = [&](const std::string& inside) { return v + inside + repeated(' ', 78 - static_cast<int>(inside.size())) + v; };
    const std::string sp = " ";

    EXPECT_EQ(row(5), "\xDA" + repeated(196, 78) + "\xBF");
    EXPECT_EQ(row(6), sided("  The access system is provided to give the user a friendly way of selecting"));
    EXPECT_EQ(row(7), sided("  the ZANTHERM programs on a floppy or hard disk.  Use the [RIGHT] arrow key"));
    EXPECT_EQ(row(8), sided("  or the [LEFT] arrow key to highlight a menu choice.  Then press [ENTER] to"));
    EXPECT_EQ(row(9), sided("  start the program.  Or, you can also press the first letter of a menu"));
    EXPECT_EQ(row(10), sided("  choice to start the program."));
    EXPECT_EQ(row(11), runs({{"\xC3", 1}, {h, 26}, {"\xC2", 1}, {h, 24}, {"\xC2", 1}, {h, 26}, {"\xB4", 1}}));
    // Title box on 28..53; system information left of it (from 3) and right of it (from 55).
    EXPECT_EQ(row(12), v + " Total memory 654360 bytes" + v + " ZANTHERM ACCESS SYSTEM " + v +
                           " DOS Version 3.30" + repeated(' ', 9) + v);
    EXPECT_EQ(row(13).substr(0, 28), v + " Free memory 400000 bytes " + v);
    // substr counts from 0 and screen columns from 1, so 52 is column 53, the right side of the
    // title box.
    EXPECT_EQ(row(13).substr(52), v + " Video card type = CGA    " + v);
    EXPECT_EQ(row(14).substr(0, 28), v + repeated(' ', 26) + v);
    EXPECT_EQ(row(14).substr(52), v + " Video writing = DIRECT   " + v);
    EXPECT_EQ(row(15), v + repeated(' ', 26) + v + "  Version 3.0 (080889)  " + v + repeated(' ', 26) + v);
    EXPECT_EQ(row(16), v + repeated(' ', 26) + "\xC0" + repeated(196, 24) + "\xD9" + repeated(' ', 26) + v);
    // Every line of the title box keeps a blank inside both of its sides.
    for (int r = 12; r <= 15; ++r) {
        EXPECT_EQ(ch(29, r), ' ') << row(r);
        EXPECT_EQ(ch(52, r), ' ') << row(r);
    }
    // The directory differs from run to run, so the expected text comes from directory_line
    // itself, whose results are checked on fixed paths above.
    const std::string directory = directory_line(platform::current_directory());
    // A directory line takes at most 18 + 25 = 43 characters, so the padding is never negative and
    // the drive line starts in column 46.
    EXPECT_EQ(row(17), v + sp + directory + repeated(' ', 43 - static_cast<int>(directory.size())) +
                           "Free memory on D:   1234567 bytes" + repeated(' ', 1) + v);
    EXPECT_EQ(row(18), runs({{"\xC3", 1}, {h, 32}, {"\xC2", 1}, {h, 45}, {"\xB4", 1}}));
    EXPECT_EQ(row(19), v + "   Available ZANTHERM Programs  " + v + "  For Updates or to Report Program Problems  " + v);
    EXPECT_EQ(row(20), runs({{v, 1}, {sp, 3}, {h, 27}, {sp, 2}, {v, 1}, {sp, 2}, {h, 41}, {sp, 2}, {v, 1}}));
    // Names stand two to a row, from columns 8 and 21.
    EXPECT_EQ(row(21).substr(0, 34), v + "      QUELLOR      PELLARIC     " + v);
    EXPECT_EQ(row(22).substr(0, 34), v + "      MORVASTE     DRAVELIN     " + v);
    for (int y = 23; y <= 24; ++y) EXPECT_EQ(row(y).substr(0, 34), v + repeated(' ', 32) + v) << y;
    // The wording of the contact lines is left open; only their first column and the frame are
    // fixed.
    for (int y = 21; y <= 24; ++y) {
        EXPECT_EQ(row(y).substr(34, 12), repeated(' ', 12)) << y;  // contact lines from column 47
        EXPECT_NE(ch(47, y), ' ') << y;
        EXPECT_EQ(ch(80, y), 179) << y;
    }
    EXPECT_EQ(row(25), runs({{"\xC0", 1}, {h, 32}, {"\xC1", 1}, {h, 45}, {"\xD9", 1}}));

    // Every cell of rows 5..25 in the text colour on the background, the
    // frame included (the fixed lines are not drawn in the border colour).
    for (int y = 5; y <= 25; ++y)
        for (int x = 1; x <= 80; ++x) ASSERT_EQ(attr(x, y), 0x1E) << x << "," << y;
    EXPECT_EQ(attr(1, 2), 0x1C);  // the header box keeps the border colour
    EXPECT_EQ(text(76, 1, 5), "Ready");
}
