// The unit change dialog over the table's left side.
#include "calculator/unit_dialog.h"

#include <string>
#include <vector>

#include "calculator/main_screen.h"
#include "tables/properties.h"
#include "tables/units.h"
#include "ui/menu.h"
#include "ui/message_box.h"
#include "ui/screen.h"

namespace quellor {

void change_unit_dialog(property_set& set, int property) {
    using namespace ui;
    // An index outside the set returns before the panel is drawn, so the screen stays as it was.
    if (property < 0 || property >= properties_in_set) return;
    const color_set& c = screen().colors;
    const int category = tables::property_table[property].unit_category;
    const int n = tables::unit_table[category].offered;

    draw_information_panel(4, 5, 29, n + 8, box_style::double_separated);
    put_text("Please choose new unit", c.background, c.text, 6, 6);

    // The names are listed in unit order, so the menu's answer is itself the unit index.
    std::vector<std::string> names;
    for (int u = 0; u < n; ++u) names.emplace_back(tables::unit_name(category, u));
    const int chosen = vertical_menu(n, names.data(), 12, 8, c.background, c.text, n);
    if (chosen >= 0 && chosen < n) {
        // The value is converted before the unit is recorded, because convert_unit needs the old
        // unit as its source. With the two lines swapped it would convert from the chosen unit to
        // itself.
        set.values[property] = tables::convert_unit(category, set.values[property], set.units[property], chosen);
        set.units[property] = static_cast<std::int16_t>(chosen);
    }
    draw_main_screen();
}

}  // namespace quellor
