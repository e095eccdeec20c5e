// One-line text editing, as for the dataset comment.
#include "calculator/text_field.h"

#include <cstdio>

#include "calculator/calculator_state.h"
#include "calculator/dataset.h"
#include "ui/screen.h"

namespace quellor {

std::string edit_text_field(int width, int column, int row) {
    const auto& c = ui::screen().colors;
    ui::status_edit();
    calculator().dataset.dataset_changed = true;
    std::string text;  // the previous text is not offered for editing
    for (;;) {
        std::string shown = text;
        if (static_cast<int>(shown.size()) < width) shown.append(width - shown.size(), ' ');
        ui::put_text(shown, c.text, c.background, column, row);
        ui::set_cursor(column + static_cast<int>(text.size()), row);
        int key = ui::get_key(1);
        if (key >= 32 && key <= 255) {
            // A full text drops the key and goes on: ending the editing here
            // would hand the rest of a long comment to the menu, whose first
            // letters save, print or feed paper.
            if (static_cast<int>(text.size()) < width) text.push_back(static_cast<char>(key));
        } else if (key == platform::key::backspace) {
            if (!text.empty()) text.pop_back();
        } else if (key == platform::key::enter) {
            break;
        } else if (key == platform::key::escape) {
            text.clear();
        }
    }
    ui::status_ready();
    return text;
}

namespace {
constexpr int comment_column = 11;
}

void show_comment_field(int row) {
    const auto& c = ui::screen().colors;
    char line[comment_max_length + 4];
    std::snprintf(line, sizeof line, "%-60.60s", calculator().dataset.comment.c_str());
    ui::put_text(line, c.text, c.background, comment_column, row);
}

void edit_comment_field(int row) {
    calculator().dataset.comment = edit_text_field(comment_max_length, comment_column, row);
}

}  // namespace quellor
