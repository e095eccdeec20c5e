// Typing a one-line text such as the dataset comment.
#pragma once

#include <string>

namespace quellor {

// Edits a new, empty text of at most width characters at (column, row):
// printable keys append, Backspace removes, Escape empties, Enter ends; a
// printable key when the text is full is dropped.
std::string edit_text_field(int width, int column, int row);

// The dataset comment's field in the Save and Print menus: from column 11
// of row, as wide as the longest comment. show_comment_field draws the
// comment there; edit_comment_field takes a new one typed there.
void show_comment_field(int row);
void edit_comment_field(int row);

}  // namespace quellor
