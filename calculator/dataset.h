// The calculator's working data: property set 0 (the fourteen properties and
// the unit each is shown in), equipment set 0 (seventeen quantities the suite's
// equipment programs use; kept, zeroed, copied and read, never shown), the
// comment, the changed flag, and the ten restore copies that F6 walks through.
// Values are stored in the unit their unit index names, never in engine units.
#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <string>

#include "tables/properties.h"

namespace quellor {

inline constexpr int properties_in_set = tables::property_count;    // indexed by property_id
inline constexpr int equipments_in_set = tables::equipment_count;  // indexed by equipment_id
inline constexpr int property_set_slots = 1000;
inline constexpr int equipment_set_slots = 100;
inline constexpr int restore_copy_count = 10;
inline constexpr int property_sets_per_copy_capacity = 10;
inline constexpr int property_sets_per_copy = 1;  // the number a copy really uses
inline constexpr int comment_max_length = 60;

struct property_set {
    std::array<double, properties_in_set> values{};
    std::array<std::int16_t, properties_in_set> units{};
    // When each value was typed, or read from a file, since the last F3: 0 =
    // not typed (empty, or filled in by a calculation); a higher number was
    // typed later. F2 takes its inputs from the typed values only, the most
    // recent first. Kept beside the values, so restore copies carry it.
    std::array<std::uint32_t, properties_in_set> typed_order{};
};

// Marks the property's value as typed just now, the latest of its set; a
// value of 0 ("not given") is not typed.
void mark_typed(property_set& set, int property);

struct equipment_set {
    std::array<double, equipments_in_set> values{};
    std::array<std::int16_t, equipments_in_set> units{};
    std::int16_t first_property_set = 0;
    std::int16_t property_set_count = 0;
};

// One kept state. The equipment copy's two index fields are not used.
struct restore_copy {
    std::array<property_set, property_sets_per_copy_capacity> property_sets{};
    equipment_set equipment{};
};

struct dataset {
    std::array<std::unique_ptr<property_set>, property_set_slots> property_sets;
    std::array<std::unique_ptr<equipment_set>, equipment_set_slots> equipment_sets;
    int current_equipment_set = 0;
    std::int16_t properties_used = 1;  // shown by the status panel as 1 out of 1
    std::int16_t equipments_used = 1;
    std::string comment;               // at most comment_max_length characters
    bool dataset_changed = false;      // anything typed or edited since the last save
    bool just_calculated = false;      // set by F2, cleared by take_restore_copy

    std::array<std::unique_ptr<restore_copy>, restore_copy_count> restore_copies;
    int copies_in_use = 0;                                 // 0..10
    std::array<std::int16_t, restore_copy_count> restore_age{};   // copies taken after it; 0 = newest
    std::array<std::int16_t, restore_copy_count> restore_rank{};  // lowest = the one F6 brings back next
};

// The working sets the calculator uses: property set 0 and equipment set 0.
// Valid once start-up has allocated them.
property_set& working_properties();
equipment_set& working_equipment();

// Allocate a slot: values 0, units from the initial units (equipment sets
// also get first_property_set and property_set_count 0). On failure the slot
// stays empty; with report set, the 5101 halt box is shown and a key awaited.
// Returns false on failure: the caller then ends the program.
bool allocate_property_set(int slot, bool report);
bool allocate_equipment_set(int slot, bool report);

// Allocates the ten restore copies and sets copies in use to 0. On failure
// shows the 5001 halt box with the copy number, awaits a key, returns false.
bool allocate_restore_copies();

// Zeroes the values (never the units) of property sets first..last and, only
// when first_equipment >= 0, of equipment sets first_equipment..last_equipment.
// Nothing in a zeroed property set counts as typed any more.
void zero_sets(int first_property, int last_property, int first_equipment, int last_equipment);

// Copies the working sets into a restore copy (the oldest once all ten are in
// use) and gives it the highest rank; clears just_calculated.
void take_restore_copy();

// F6: exchanges the working sets with the lowest-ranked copy, which then
// becomes the highest ranked.
void restore_dataset();

// Test seam: makes one allocation fail, as an out-of-memory would (set in
// calculator_state). -1 = none.
struct allocation_failure {
    int property_set_slot = -1;
    int equipment_set_slot = -1;
    int restore_copy_number = -1;
};

}  // namespace quellor
