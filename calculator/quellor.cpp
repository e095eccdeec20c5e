#include "calculator/quellor.h"

int current_row = 0;
int last_key = 0;
bool exit_requested = false;
std::string first_argument;
bool first_argument_given = false;

bool start_quellor(bool, const std::string&) { return true; }
void main_loop() {}
void dispatch_command() {}
int end_quellor() { return 1; }
int run_quellor(bool, const std::string&) { return 1; }
