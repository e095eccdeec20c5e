// ZANTHERM: start-up, the program menu, the main screen and the launcher.
#include "access/zantherm.h"

#include "access/setup.h"
#include "access/system_info.h"
#include "platform/platform.h"
#include "settings/program_settings.h"
#include "ui/help.h"
#include "ui/menu.h"
#include "ui/screen.h"

namespace zantherm {

// Runs the access menu from start-up to exit. run_zantherm records the first argument, fills in
// the screen layer's record, loads the configuration, builds the menu from the programs it finds
// and passes it to menu_loop. The loop opens Setup, ends the run or hands a name to start_program,
// which replaces the process if it succeeds. The main screen is composed as complete 80-column
// rows, over which the version, program names and system figures are then written.
const std::array<program_entry, 4> program_table{{
    {"QUELLOR", "Calculate the 1967 ASME Steam Tables                         ", true},
    {"PELLARIC", "Isentropic Efficiency of a Steam Turbine or a Water Pump     "},
    {"MORVASTE", "Material and Heat Balance for Open or Closed Feedwater Heater"},
    {"DRAVELIN", "Material and Heat Balance for Turbine / Generator Cycle      "},
}};
// Kept out of program_table because these two have no program file to look for; build_menu appends
// them whatever it finds.
const program_entry setup_entry{"Setup", "Set the screen colors and the initial units                  "};
const program_entry exit_entry{"Exit", "Return to the operating system                               "};

// The record is created on the first call and lasts until the process ends, so run_zantherm clears
// the argument itself at the start of a run.
access_state& state() {
    static access_state run;
    return run;
}

namespace {

// The search, the launch and the started program's first argument all use this one spelling of the
// file name.
std::string program_file(const std::string& name) { return name + ".exe"; }

// Code page 437 single-line frame characters.
constexpr char h_line = static_cast<char>(196), v_line = static_cast<char>(179);
constexpr char top_left = static_cast<char>(218), top_right = static_cast<char>(191);
constexpr char bottom_left = static_cast<char>(192), bottom_right = static_cast<char>(217);
// Named for the side their arm points to: tee_right joins a line at the left edge, column 1, and
// tee_left at column 80.
constexpr char tee_right = static_cast<char>(195), tee_left = static_cast<char>(180);
constexpr char tee_down = static_cast<char>(194), tee_up = static_cast<char>(193);

// A row with the frame's sides at columns 1 and 80.
std::string sided() {
    std::string s(80, ' ');
    s[0] = s[79] = v_line;
    return s;
}
// A horizontal line from column a to b (1-based, inclusive).
void line(std::string& s, int a, int b) {
    for (int x = a; x <= b; ++x) s[x - 1] = h_line;
}
void at(std::string& s, int x, char c) { s[x - 1] = c; }
// Overwrites as many characters as it inserts, which keeps the row at 80. Text running past column
// 80 would lengthen the row instead.
void at(std::string& s, int x, const std::string& text) { s.replace(x - 1, text.size(), text); }

// Our own maker's notice (title box, 24 columns) and contact lines (33).
// 22 characters like "ZANTHERM ACCESS SYSTEM" above it, so that both keep a
// blank inside the box on either side.
const char* const notice_lines[2] = {"(C)1989 Zantherm Suite", "  All Rights Reserved"};
// Written from column 47, so 33 characters reach column 79, the last one before the frame.
const char* const contact_lines[4] = {
    "Zantherm Suite Maintainers",
    "Updates: the suite's repository",
    "Problems: open an issue there,",
    "giving the program's version.",
};

}  // namespace

access_menu build_menu() {
    access_menu m;
    for (const program_entry& p : program_table) {
        // A missing program takes no place in the menu, so menu indices are not program_table
        // indices. With two programs found, Setup is entry 2 and Exit entry 3.
        if (platform::find_program(program_file(p.name)).empty()) continue;
        m.names.emplace_back(p.name);
        m.descriptions.emplace_back(p.description);
        ++m.program_count;
    }
    // Setup must come before Exit: setup_index and exit_index count back from the end of the list.
    for (const program_entry* p : {&setup_entry, &exit_entry}) {
        m.names.emplace_back(p->name);
        m.descriptions.emplace_back(p->description);
    }
    return m;
}

std::vector<std::string> launch_arguments(const std::string& program_name) {
    std::vector<std::string> argv{program_file(program_name)};
    const std::optional<std::string>& first_argument = state().first_argument;
    // The optional tells a missing argument from an empty one; an empty first argument is still
    // passed on.
    if (first_argument) argv.push_back(*first_argument);
    return argv;
}

namespace {

// Rows 5..10: the frame's top and the help text.
void add_help_rows(std::vector<std::string>& rows) {
    std::string s(80, h_line);
    at(s, 1, top_left);
    at(s, 80, top_right);
    rows.push_back(s);  // row 5
    const char* const help_lines[5] = {
        "The access system is provided to give the user a friendly way of selecting",
        "the ZANTHERM programs on a floppy or hard disk.  Use the [RIGHT] arrow key",
        "or the [LEFT] arrow key to highlight a menu choice.  Then press [ENTER] to",
        "start the program.  Or, you can also press the first letter of a menu",
        "choice to start the program.",
    };
    for (const char* text : help_lines) {  // rows 6..10
        // Each row starts from a fresh blank one, so a short line keeps nothing of a longer line
        // before it.
        s = sided();
        at(s, 4, text);
        rows.push_back(s);
    }
}

// Rows 11..17: the title box between columns 28 and 53.
void add_title_rows(std::vector<std::string>& rows) {
    std::string s(80, h_line);  // row 11
    at(s, 1, tee_right);
    // The tees at columns 28 and 53 must meet the sides of the title box drawn in the rows below.
    at(s, 28, tee_down);
    at(s, 53, tee_down);
    at(s, 80, tee_left);
    rows.push_back(s);
    const std::string title[4] = {"ZANTHERM ACCESS SYSTEM", notice_lines[0], notice_lines[1], "Version X.X (MMDDYY)"};
    const int title_column[4] = {30, 30, 30, 31};
    for (int i = 0; i < 4; ++i) {  // rows 12..15
        s = sided();
        at(s, 28, v_line);
        at(s, 53, v_line);
        at(s, title_column[i], title[i]);
        rows.push_back(s);
    }
    s = sided();  // row 16
    line(s, 29, 52);
    at(s, 28, bottom_left);
    at(s, 53, bottom_right);
    rows.push_back(s);
    // Left blank between the sides for draw_system_information, which writes the directory and
    // drive lines into row 17.
    rows.push_back(sided());  // row 17
}

// Rows 18..25: the box of the programs (draw_main_screen writes their
// names) beside the contact lines, and the frame's bottom.
void add_program_and_contact_rows(std::vector<std::string>& rows) {
    std::string s(80, h_line);  // row 18
    at(s, 1, tee_right);
    // Column 34 divides the two boxes. The same column recurs in every row down to the upward tee
    // in row 25, so moving it means changing them all.
    at(s, 34, tee_down);
    at(s, 80, tee_left);
    rows.push_back(s);
    s = sided();  // row 19
    at(s, 34, v_line);
    at(s, 5, "Available ZANTHERM Programs");
    at(s, 37, "For Updates or to Report Program Problems");
    rows.push_back(s);
    s = sided();  // row 20
    at(s, 34, v_line);
    line(s, 5, 31);
    line(s, 37, 77);
    rows.push_back(s);
    for (const char* text : contact_lines) {  // rows 21..24
        s = sided();
        at(s, 34, v_line);
        at(s, 47, text);
        rows.push_back(s);
    }
    s = std::string(80, h_line);  // row 25
    at(s, 1, bottom_left);
    at(s, 34, tee_up);
    at(s, 80, bottom_right);
    rows.push_back(s);
}

}  // namespace

// The helpers append 6, 7 and 8 rows, 21 in all. Their order sets the screen position, because
// draw_main_screen puts element i on row 5 + i.
std::vector<std::string> main_screen_lines() {
    std::vector<std::string> rows;
    add_help_rows(rows);
    add_title_rows(rows);
    add_program_and_contact_rows(rows);
    return rows;
}

void draw_main_screen(const access_menu& menu) {
    const ui::color_set& c = ui::screen().colors;
    ui::screen().deferred_drawing = true;
    ui::draw_main_frame();
    ui::status_ready();
    std::vector<std::string> rows = main_screen_lines();
    // These rows span the full width, so they go first; drawn later they would blank out the
    // version, names and figures.
    for (int i = 0; i < static_cast<int>(rows.size()); ++i) ui::put_text(rows[i], c.text, c.background, 1, 5 + i);
    // Covers the placeholder in the title box. "Version " starts at column 31 and takes 8 columns,
    // so the number begins at 39, and row 15 is the box's fourth line.
    ui::put_text(ui::screen().program_version, c.text, c.background, 39, 15);
    // Names fill a grid two across and two down: the third program found goes to column 8 of row
    // 22. The loop's limit of 4 matches these arrays.
    const int name_x[4] = {8, 21, 8, 21}, name_y[4] = {21, 21, 22, 22};
    for (int i = 0; i < menu.program_count && i < 4; ++i)
        ui::put_text(menu.names[static_cast<size_t>(i)], c.text, c.background, name_x[i], name_y[i]);
    // Figures are fetched on every draw, so the panel is brought up to date on return from Setup.
    draw_system_information(platform::current().figures());
}

bool start_program(const std::string& program_name) {
    const ui::color_set& c = ui::screen().colors;
    ui::fill_window(1, 1, 80, 25, c.background);
    ui::put_text("Please Wait ....", c.text, c.background, 1, 12);
    ui::set_cursor(18, 12);
    // The message has to be shown now, since a successful exec leaves no later chance to draw it.
    platform::current().present();
    // Searched for again rather than remembered from build_menu, so a file removed in the meantime
    // ends in false and the caller restores the screen.
    std::string path = platform::find_program(program_file(program_name));
    if (path.empty()) return false;
    // Stays at other unless the table marks the program as part of the suite, which it does for
    // QUELLOR alone.
    auto kind = platform::started_program::other;
    for (const program_entry& p : program_table)
        if (program_name == p.name && p.suite_program) kind = platform::started_program::suite;
    // Never returns when the program starts; a recording backend answers 0.
    return platform::current().exec(path, launch_arguments(program_name), kind) == 0;
}

void menu_loop(const access_menu& menu) {
    for (;;) {
        const ui::color_set& c = ui::screen().colors;
        int r = ui::horizontal_menu(menu.count(), menu.names.data(), menu.descriptions.data(), c.text, c.background,
                                    3, 2);
        // Exit and Setup are tested before the range check below, which would otherwise take both
        // for no choice, their indices being at or above program_count.
        if (r == menu.exit_index()) break;
        if (r == menu.setup_index()) {
            run_setup();
            // Setup has drawn over the main screen and may have changed the colours, so everything
            // is drawn again.
            draw_main_screen(menu);
            continue;
        }
        if (r < 0 || r >= menu.program_count) continue;  // Esc: the menu again, on its first entry
        // Returns without clearing the screen; the fill after the loop is reached through Exit
        // alone.
        if (start_program(menu.names[r])) return;
        // It could not be started: the main screen again, and the menu.
        draw_main_screen(menu);
    }
    ui::fill_window(1, 1, 80, 25, ui::screen().colors.background);
}

int run_zantherm(int argc, const char* const argv[]) {
    state().first_argument.reset();
    // Any argument is kept for the programs to be started, whether or not it is one that ZANTHERM
    // itself acts on. Later arguments are not kept.
    if (argc > 1 && argv[1] != nullptr) state().first_argument = argv[1];
    ui::select_video_writing(argc, argv);
    // The version must be set before draw_main_screen, which copies it from this record into the
    // title box.
    ui::screen().program_name = access_program_name;
    ui::screen().program_version = access_program_version;
    ui::screen().makers_notice = access_makers_notice;
    ui::screen().redraw_screen = ui::no_redraw;  // every screen here is redrawn by its caller
    // Has to come before the first drawing, which already uses the configured colours.
    settings::load_configuration();
    ui::init_video();
    ui::load_help_file();
    // Programs are looked for once per run, so one added while the menu is showing appears after a
    // restart.
    access_menu menu = build_menu();
    draw_main_screen(menu);
    menu_loop(menu);
    return 0;
}

// Returned rather than printed, because main needs the text before it opens the terminal. What it
// says of BIOS being handed on rests on launch_arguments, so the two must change together.
std::string zantherm_help_text() {
    return "Usage: zantherm [BIOS]\n"
           "\n"
           "ZANTHERM, the access system of the steam table suite: a menu of the\n"
           "suite's programs found in the current directory or beside ZANTHERM\n"
           "(QUELLOR the calculator among them), a system information panel, and\n"
           "Setup for the screen colours and the units the programs start in.\n"
           "\n"
           "  BIOS       (any case) writes the screen cell by cell; handed on to\n"
           "             the program started\n"
           "  --help     shows this text\n"
           "  --version  shows the version\n"
           "\n"
           "Files: the configuration ZANTHERM.CNF in the current directory (Setup\n"
           "writes it); the help file ZANTHERM.HLP in the current directory, beside\n"
           "the program, or in share/zantherm of the installation.\n";
}

}  // namespace zantherm
