// The Print Menu: the dataset report on the printer, paper feed by page or
// line, and the comment printed under the report header.
#pragma once

// The Print Menu (F4). Ends with draw_main_screen.
void print_menu();
