// One-line text editing.
#include "calculator/text_field.h"

std::string edit_text_field(int, int, int) { return {}; }
