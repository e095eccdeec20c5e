// Typing a one-line text such as the dataset comment.
#pragma once

#include <string>

namespace quellor {

// Edits a new, empty text of at most width characters at (column, row):
// printable keys append, Backspace removes, Escape empties, Enter ends; a
// printable key when the text is full is dropped.
std::string edit_text_field(int width, int column, int row);

}  // namespace quellor
