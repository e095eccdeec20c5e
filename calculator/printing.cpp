/*
 * Runs the Print Menu and sends report text to the printer one character at a time. print_menu
 * switches the shared report channel to the printer and opens it, and each choice then writes
 * through that channel, which ends in send_to_printer. A bad printer status shows an error box and
 * marks the channel aborted, so the rest of that choice's output is dropped. The mark is cleared
 * before the next choice, and the printer stays open until the menu ends.
 */
#include "calculator/printing.h"

#include <cstdio>
#include <string>

#include "calculator/calculator_state.h"
#include "calculator/dataset.h"
#include "calculator/main_screen.h"
#include "calculator/report.h"
#include "calculator/text_field.h"
#include "platform/platform.h"
#include "ui/menu.h"
#include "ui/message_box.h"
#include "ui/screen.h"

namespace quellor {

namespace {

constexpr int menu_entries = 5;
const char* const menu_names[menu_entries] = {"Go", "Page", "Line", "Comment", "Quit"};
const char* const menu_descriptions[menu_entries] = {
    "Print the dataset on the printer                   ",
    "Advance the printer to the end of the page         ",
    "Advance the printer by one line                    ",
    "Input a comment for printing below the print header",
    "Return to the program                              ",
};
// These values are positions in menu_names and menu_descriptions, so all three lists must keep the
// same order.
enum { choice_go, choice_page, choice_line, choice_comment, choice_quit };

void draw_print_menu_frame() {
    const ui::color_set& c = ui::screen().colors;
    ui::draw_information_panel(8, 15, 73, 22, ui::box_style::single_line);
    ui::put_text(" Print Menu ", c.background, c.text, 35, 15);
    show_comment_field(20);
}

// Waits for a key, then rebuilds the screen under the box. The main screen has to come first,
// because it is a complete redraw and would wipe out the menu frame.
void show_printer_error(unsigned char status) {
    printer_message m = classify_printer_status(status);
    ui::status_error();
    ui::draw_error_box(20, 3, 60, 9);
    ui::error_text(m.text, 23, 5);
    char line[48];
    std::snprintf(line, sizeof line, "The error message number is %5d.", m.number);
    ui::error_text(line, 23, 7);
    ui::get_key(1);
    draw_main_screen();
    draw_print_menu_frame();
}

}  // namespace

// Compares the whole byte: 0x10 must be set, 0x80 may be, and any further bit makes the status
// fail.
bool printer_status_ok(unsigned char status) { return status == 0x90 || status == 0x10; }

// The first matching bit wins, so a status with both time_out and out_of_paper set reports 111. A
// status with none of the three bits, such as 0, gives 114.
printer_message classify_printer_status(unsigned char status) {
    if (status & platform::printer_status::time_out) return {"Printer is busy", 111};
    if (status & platform::printer_status::io_error) return {"Printer is not on line", 112};
    if (status & platform::printer_status::out_of_paper) return {"Printer is out of paper", 113};
    return {"Miscellaneous printer error", 114};
}

void send_to_printer(std::string_view text) {
    output_channel& channel = calculator().report_channel;
    platform::backend& printer = platform::current();
    for (char ch : text) {
        // Checked for each character, so after a failure the remaining text is skipped, as is any
        // later call until print_menu clears the mark.
        if (channel.aborted) return;
        // The printer needs the carriage return; its status is not judged.
        if (ch == '\n') printer.printer_send('\r');
        unsigned char status = printer.printer_send(static_cast<unsigned char>(ch));
        if (!printer_status_ok(status)) {
            show_printer_error(status);
            channel.aborted = true;
        }
    }
}

void print_menu() {
    output_channel& channel = calculator().report_channel;
    const ui::color_set& c = ui::screen().colors;
    draw_print_menu_frame();
    channel.mode = output_printer;
    platform::current().printer_open();
    for (;;) {
        // Without this, one printer error would silence all later choices in the same menu
        // session.
        channel.aborted = false;
        int choice = ui::horizontal_menu(menu_entries, menu_names, menu_descriptions, c.background, c.text, 10, 17);
        // A negative result is no entry at all and ends the menu just as Quit does.
        if (choice == choice_quit || choice < 0) break;
        switch (choice) {
        case choice_go:
            // If the header fails, the channel stays aborted and the dataset report that follows
            // sends nothing, so the user sees one error box and not one per line.
            ui::status_busy();
            write_report_header(calculator().dataset.comment);
            write_dataset_report();
            ui::status_ready();
            break;
        case choice_page:
            report_output("\f");
            break;
        case choice_line:
            report_output("\n");
            break;
        case choice_comment:
            edit_comment_field(20);
            // Set after every visit to the comment field, whether or not the text was altered.
            calculator().dataset.dataset_changed = true;
            break;
        }
    }
    // Closing the job hands it to the spooler.
    platform::current().printer_close();
    draw_main_screen();
}

}  // namespace quellor
