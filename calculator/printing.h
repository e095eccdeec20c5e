// The Print Menu: the dataset report on the printer, paper feed by page or
// line, and the comment printed under the report header.
#pragma once

#include <string_view>

namespace quellor {

// The Print Menu (F4). Ends with draw_main_screen.
void print_menu();

// The printer side of report_output: every character through the printer
// service, a carriage return before each line feed. A status other than
// 0x90 or 0x10 shows its message box, redraws the main screen and the Print
// Menu frame, and sets output aborted, which drops the rest.
void send_to_printer(std::string_view text);

struct printer_message {
    const char* text;
    int number;
};
// The message for a failing status byte: busy 111, not on line 112, out of
// paper 113, anything else 114 (tested in that order).
printer_message classify_printer_status(unsigned char status);
bool printer_status_ok(unsigned char status);

}  // namespace quellor
