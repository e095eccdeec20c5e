// QUELLOR's start-up, main key loop, dispatcher and ending.
#include "calculator/quellor.h"

#include <vector>

#include "calculator/calculator_state.h"
#include "calculator/commands.h"
#include "calculator/dataset.h"
#include "calculator/dataset_file.h"
#include "calculator/help_keys.h"
#include "calculator/main_screen.h"
#include "calculator/number_format.h"
#include "platform/platform.h"
#include "settings/program_settings.h"
#include "tables/properties.h"
#include "tables/units.h"
#include "ui/help.h"
#include "ui/screen.h"

namespace quellor {

bool start_quellor(bool has_argument, const std::string& argument) {
    calculator_state& state = calculator();
    state.first_argument_given = has_argument;
    state.first_argument = has_argument ? argument : std::string();
    ui::screen().program_name = "QUELLOR";
    ui::screen().program_version = "3.0 (081289)";
    ui::screen().makers_notice = quellor_makers_notice;
    ui::screen().redraw_screen = draw_main_screen;

    ui::screen().direct_video = !(has_argument && ui::is_bios_argument(argument));
    ui::screen().deferred_drawing = false;
    settings::load_configuration();  // colours and initial units, or the defaults
    ui::init_video();
    ui::load_help_file();

    state.exit_requested = false;
    state.dataset.comment.clear();
    if (!allocate_property_set(0, true)) return false;
    if (!allocate_equipment_set(0, true)) return false;
    state.dataset.current_equipment_set = 0;
    working_equipment().first_property_set = 0;
    working_equipment().property_set_count = 1;
    if (!allocate_restore_copies()) return false;

    state.dataset.just_calculated = false;
    state.dataset.dataset_changed = false;
    state.current_row = 0;
    state.dataset.properties_used = 1;
    state.dataset.equipments_used = 1;
    // The empty start-up dataset is the first state F6 can bring back.
    take_restore_copy();
    draw_main_screen();
    tell_of_a_kept_dataset();  // after a hang-up of the last run
    return true;
}

void main_loop() {
    calculator_state& state = calculator();
    while (!state.exit_requested) {
        state.last_key = ui::get_key(1);
        const int key = state.last_key;
        if (key >= platform::key::extended || key == platform::key::enter) {
            dispatch_command();
        } else if ((key >= '0' && key <= '9') || key == '.' || key == '-') {
            enter_property_value();
        }
        // "e" and "E" only count inside an entry; every other key is ignored.
    }
}

void dispatch_command() {
    calculator_state& state = calculator();
    const int old_row = state.current_row;
    if (state.last_key == platform::key::f1) state.last_key = calculator_function_key_help();
    const calculator_command* command = find_calculator_command(state.last_key);
    if (command && command->handler) command->handler();

    show_property_value(old_row, show_normal);
    show_property_value(state.current_row, show_highlighted);
}

int end_quellor() {
    calculator_state& state = calculator();
    const ui::color_set& c = ui::screen().colors;
    ui::fill_window(1, 1, 80, 25, c.background);
    ui::put_text("Please wait ....", c.text, c.background, 1, 12);
    ui::set_cursor(18, 12);
    platform::current().present();

    std::vector<std::string> argv{access_program};
    if (state.first_argument_given) argv.push_back(state.first_argument);
    const std::string path = platform::find_program(access_program);
    // QUELLOR run on its own: F10 is "Exit to operating system", and that
    // is a normal end, not a failure.
    if (path.empty()) return 0;
    // The terminal backend gives the terminal back before it replaces the
    // process and returns only when that failed.
    if (platform::current().exec(path, argv, platform::started_program::suite) != 0) {
        state.end_failure = std::string("quellor: cannot start ") + access_program + " (" + path + ")";
        return 1;
    }
    return 0;
}

int run_quellor(bool has_argument, const std::string& argument) {
    calculator().end_failure.clear();
    // An allocation failure has shown its halt box: the program cannot work.
    if (!start_quellor(has_argument, argument)) return 1;
    main_loop();
    return end_quellor();
}

std::string quellor_help_text() {
    return "Usage: quellor [BIOS]\n"
           "\n"
           "QUELLOR, the steam table calculator (1967 IFC formulation): type any\n"
           "sufficient set of temperature, pressure, quality, specific volume,\n"
           "enthalpy and entropy, each in a unit of your choice, and F2 completes\n"
           "the state. F1 in the program lists every key. Leaving with F10 starts\n"
           "ZANTHERM in its place.\n"
           "\n"
           "  BIOS       (any case) writes the screen cell by cell; handed on to\n"
           "             ZANTHERM when QUELLOR ends\n"
           "  --help     shows this text\n"
           "  --version  shows the version\n"
           "\n"
           "Files: the configuration ZANTHERM.CNF and the dataset files *.QUE in the\n"
           "current directory; the help file ZANTHERM.HLP in the current directory,\n"
           "beside the program, or in share/zantherm of the installation.\n";
}

}  // namespace quellor
