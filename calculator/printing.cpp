#include "calculator/printing.h"

void print_menu() {}
