// Number entry in a table field: the three rights (minus, exponent, point),
// the length limit, the limit check and the error box.
#include "calculator/number_entry.h"

#include <string>

#include "calculator/calculator_state.h"
#include "calculator/dataset.h"
#include "calculator/number_format.h"
#include "calculator/quellor.h"
#include "ui/message_box.h"
#include "ui/screen.h"

namespace quellor {

namespace {

// What may still be typed in the current attempt. A fresh set, with everything allowed, goes with
// an empty text, so the two are reset together.
struct entry_rights {
    bool minus = true;
    bool exponent = true;
    bool point = true;
};

bool is_number_character(int key, const entry_rights& rights) {
    if (key >= '0' && key <= '9') return true;
    if (key == '-') return rights.minus;
    if (key == 'e' || key == 'E') return rights.exponent;
    if (key == '.') return rights.point;
    return false;
}

// Expects a character that is_number_character has accepted. Any character uses up the minus, and
// an exponent letter gives it back once: in "1e-5" the "1" takes the minus away, "e" restores it
// and bars a second exponent or a point, and "-" takes it away again.
void take_character(std::string& text, int key, entry_rights& rights) {
    text.push_back(static_cast<char>(key));
    rights.minus = false;
    if (key == 'e' || key == 'E') {
        rights.minus = true;  // the exponent may be negative
        rights.exponent = false;
        rights.point = false;
    } else if (key == '.') {
        rights.point = false;
    }
}

// The "0" of an empty field is display only; text itself stays empty, so the first digit typed
// does not follow a zero. Padding on the left keeps the number against the right edge, where the
// cursor stands.
void show_field(const std::string& text, int width, int column, int row, int fg, int bg) {
    std::string shown = text.empty() ? "0" : text;
    if (static_cast<int>(shown.size()) < width) shown.insert(0, width - shown.size(), ' ');
    ui::put_text(shown, fg, bg, column, row);
    ui::set_cursor(column + width - 1, row);
}

// The box lies in the half of the screen away from the field.
void show_entry_error(int error, double number, double maximum, double minimum, int row) {
    ui::status_error();
    int top = row <= 12 ? 14 : 2;
    ui::draw_error_box(1, top + 1, 80, top + 7);
    ui::error_text(tables::limit_error_message(error, number, maximum, minimum), 3, top + 3);
    ui::error_text(tables::error_number_text(error), 21, top + 5);
    // This key only dismisses the box. The entry loop reads a new key before it looks at last_key
    // again, so it is not taken as input.
    calculator().last_key = ui::get_key(1);
    if (ui::screen().redraw_screen) ui::screen().redraw_screen();
}

}  // namespace

double enter_number(double maximum, double minimum, int width, int column, int row, show_mode mode) {
    const auto& c = ui::screen().colors;
    const int fg = mode == show_highlighted ? c.background : c.number;
    const int bg = mode == show_highlighted ? c.number : c.background;
    ui::status_edit();
    // Set before any key is looked at, so the dataset counts as changed even when the same number
    // is typed again.
    calculator().dataset.dataset_changed = true;
    // Only the very first pass uses the key already in last_key; it stays false across retries,
    // which therefore start with a fresh key.
    bool first_key_waiting = true;
    for (;;) {
        std::string text;
        entry_rights rights;
        show_field(text, width, column, row, fg, bg);
        int error = 0;
        for (bool complete = false; !complete && error == 0;) {
            if (first_key_waiting) {
                first_key_waiting = false;
            } else {
                calculator().last_key = ui::get_key(1);
            }
            int key = calculator().last_key;
            if (is_number_character(key, rights)) {
                // Tested before the character is added: with width 12 the twelfth is taken and the
                // thirteenth ends the attempt. Backspace, Escape and the ending keys are not held
                // to this limit.
                if (static_cast<int>(text.size()) >= width) {
                    error = tables::error_too_many_digits;
                    break;
                }
                take_character(text, key, rights);
            } else if (key == platform::key::backspace) {
                // The rights are not given back: after "1." and Backspace no
                // point can be typed until Escape.
                if (!text.empty()) text.pop_back();
            } else if (key == platform::key::tab || key == platform::key::enter || key >= platform::key::extended) {
                complete = true;
            } else if (key == platform::key::escape) {
                // Escape empties the field but does not leave it; the entry goes on with all
                // rights restored.
                text.clear();
                rights = entry_rights{};
            }
            show_field(text, width, column, row, fg, bg);
        }
        // Stays 0 when the length limit ended the attempt, since the text is then not converted;
        // the error box receives that 0.
        double number = 0.0;
        if (error == 0) {
            number = tables::read_typed_number(text);
            error = tables::limit_error(number, maximum, minimum);
        }
        if (error == 0) {
            ui::status_ready();
            return number;
        }
        show_entry_error(error, number, maximum, minimum, row);
    }
}

}  // namespace quellor
