// ZANTHERM.CNF read as if every unit list held seven units, the most any
// list has: every unit index 0..6 a file gives is taken as written.
#pragma once

#include "settings/config.h"

namespace test_support {

inline settings::unit_list_lengths seven_units_each() {
    settings::unit_list_lengths l;
    l.property.fill(7);
    l.equipment.fill(7);
    return l;
}

}  // namespace test_support
