// Number formatting for the value table and the reports.
#include "calculator/number_format.h"

std::string format_number(double, int width) { return std::string(width > 0 ? width : 0, ' '); }

void format_number(double value, char* text, int width) {
    std::string s = format_number(value, width);
    s.copy(text, s.size());
    text[s.size()] = '\0';
}

void show_number(double, int, int, int, int) {}
