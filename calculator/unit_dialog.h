// F5: another unit for one property; the stored value is converted at once.
#pragma once

#include "calculator/dataset.h"

namespace quellor {

// Offers the units of the property's category; a choice converts the value
// and records the unit. Escape (or an extended key ending the list) changes
// nothing. Ends with draw_main_screen. Does not mark the dataset changed.
void change_unit_dialog(property_set& set, int property);

}  // namespace quellor
