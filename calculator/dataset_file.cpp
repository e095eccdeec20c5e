#include "calculator/dataset_file.h"

void save_menu() {}
int confirm_exit() { return 1; }
bool read_dataset_file(const std::string&) { return false; }
