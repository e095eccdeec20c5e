// The dataset's records, their one-time allocation with its halt boxes,
// zeroing (F3), and the ten restore copies with their ages and ranks (F6).
#include "calculator/dataset.h"

#include <algorithm>
#include <cstdio>
#include <new>
#include <utility>

#include "calculator/calculator_state.h"
#include "settings/program_settings.h"
#include "ui/screen.h"

namespace quellor {

void mark_typed(property_set& set, int property) {
    if (property < 0 || property >= properties_in_set) return;
    set.typed_order[property] = 0;
    if (set.values[property] == 0) return;
    set.typed_order[property] = *std::max_element(set.typed_order.begin(), set.typed_order.end()) + 1;
}

property_set& working_properties() {
    return *calculator().dataset.property_sets[0];
}

equipment_set& working_equipment() {
    dataset& d = calculator().dataset;
    return *d.equipment_sets[d.current_equipment_set];
}

namespace {

// Both halt boxes: an error box over columns 10..70, rows 10..17, three
// lines at column 15, then a key (clock not running). The caller ends the
// program.
void show_allocation_halt(const char* line13, int error_number) {
    using namespace ui;
    const color_set& c = screen().colors;
    fill_window(10, 10, 70, 17, c.error);
    draw_box(10, 10, 70, 17, box_style::error, c.background, c.error);
    put_text("The program has halted while allocating memory for the", c.background, c.error, 15, 12);
    put_text(line13, c.background, c.error, 15, 13);
    char number_line[64];
    std::snprintf(number_line, sizeof number_line, "The error message number is %6d.", error_number);
    put_text(number_line, c.background, c.error, 15, 15);
    if (screen().deferred_drawing) flush_screen();
    get_key(0);
}

void report_set_allocation_failure(int slot) {
    char line[64];
    std::snprintf(line, sizeof line, "Properties or Equipments array # %d.", slot);
    show_allocation_halt(line, 5101);
}

template <typename T>
std::unique_ptr<T> allocate_record(bool fail) {
    if (fail) return nullptr;
    return std::unique_ptr<T>(new (std::nothrow) T());
}

// The copy in use with the lowest rank: F6 brings it back next.
int lowest_ranked_copy() {
    dataset& d = calculator().dataset;
    int picked = -1;
    int lowest = 100;
    for (int i = 0; i < d.copies_in_use; ++i) {
        if (d.restore_rank[i] < lowest) {
            lowest = d.restore_rank[i];
            picked = i;
        }
    }
    return picked;
}

// Once all ten copies are in use the new one replaces the oldest.
int oldest_copy() {
    dataset& d = calculator().dataset;
    int picked = 0;
    int greatest = -100;
    for (int i = 0; i < d.copies_in_use; ++i) {
        if (d.restore_age[i] > greatest) {
            greatest = d.restore_age[i];
            picked = i;
        }
    }
    return picked;
}

// Ranks of the copies in use become 0 .. n-1 in their present order; the
// new copy (rank 100) ends last. All n copies in use take part, the new one
// included: leaving it out would leave it at 100 and lose the oldest state
// from the F6 cycle.
void renumber_ranks(int new_slot) {
    dataset& d = calculator().dataset;
    const int n = d.copies_in_use;
    for (int k = 0; k < n; ++k) {
        int candidate = new_slot;
        for (int i = 0; i < n; ++i) {
            if (d.restore_rank[i] < d.restore_rank[candidate] &&
                d.restore_rank[i] >= k)
                candidate = i;
        }
        d.restore_rank[candidate] = static_cast<std::int16_t>(k);
    }
}

void working_range(int& first, int& last) {
    const equipment_set& equipment = working_equipment();
    first = equipment.first_property_set;
    last = first + equipment.property_set_count - 1;
    if (last - first + 1 > property_sets_per_copy) last = first + property_sets_per_copy - 1;
}

}  // namespace

bool allocate_property_set(int slot, bool report) {
    calculator_state& state = calculator();
    if (slot < 0 || slot >= property_set_slots) return false;
    auto record = allocate_record<property_set>(state.injected_allocation_failure.property_set_slot == slot);
    if (!record) {
        state.dataset.property_sets[slot].reset();
        if (report) report_set_allocation_failure(slot);
        return false;
    }
    record->values.fill(0.0);
    record->units = settings::initial_units().property;
    state.dataset.property_sets[slot] = std::move(record);
    return true;
}

bool allocate_equipment_set(int slot, bool report) {
    calculator_state& state = calculator();
    if (slot < 0 || slot >= equipment_set_slots) return false;
    auto record = allocate_record<equipment_set>(state.injected_allocation_failure.equipment_set_slot == slot);
    if (!record) {
        state.dataset.equipment_sets[slot].reset();
        if (report) report_set_allocation_failure(slot);
        return false;
    }
    record->values.fill(0.0);
    record->units = settings::initial_units().equipment;
    record->first_property_set = 0;
    record->property_set_count = 0;
    state.dataset.equipment_sets[slot] = std::move(record);
    return true;
}

bool allocate_restore_copies() {
    calculator_state& state = calculator();
    for (int i = 0; i < restore_copy_count; ++i) {
        auto copy = allocate_record<restore_copy>(state.injected_allocation_failure.restore_copy_number == i);
        if (!copy) {
            char line[64];
            std::snprintf(line, sizeof line, "restore numbers array # %d.", i);
            show_allocation_halt(line, 5001);
            return false;
        }
        state.dataset.restore_copies[i] = std::move(copy);
    }
    state.dataset.copies_in_use = 0;
    state.dataset.restore_age.fill(0);
    state.dataset.restore_rank.fill(0);
    return true;
}

void zero_sets(int first_property, int last_property, int first_equipment, int last_equipment) {
    dataset& d = calculator().dataset;
    for (int p = first_property; p <= last_property; ++p) {
        if (p < 0 || p >= property_set_slots || !d.property_sets[p]) continue;
        d.property_sets[p]->values.fill(0.0);
        d.property_sets[p]->typed_order.fill(0);
    }
    if (first_equipment < 0) return;
    for (int e = first_equipment; e <= last_equipment; ++e) {
        if (e >= equipment_set_slots || !d.equipment_sets[e]) continue;
        d.equipment_sets[e]->values.fill(0.0);
    }
}

void take_restore_copy() {
    dataset& d = calculator().dataset;
    d.just_calculated = false;
    int first = 0, last = 0;
    working_range(first, last);

    int slot;
    if (d.copies_in_use < restore_copy_count) {
        slot = d.copies_in_use;
        d.copies_in_use = slot + 1;
    } else {
        slot = oldest_copy();
    }
    d.restore_age[slot] = -1;

    restore_copy& copy = *d.restore_copies[slot];
    for (int p = first; p <= last; ++p) copy.property_sets[p - first] = *d.property_sets[p];
    const equipment_set& equipment = working_equipment();
    copy.equipment.values = equipment.values;
    copy.equipment.units = equipment.units;

    for (int i = 0; i < d.copies_in_use; ++i) ++d.restore_age[i];

    d.restore_rank[slot] = 100;
    renumber_ranks(slot);
}

void restore_dataset() {
    dataset& d = calculator().dataset;
    int first = 0, last = 0;
    working_range(first, last);
    const int picked = lowest_ranked_copy();
    if (picked < 0) return;

    restore_copy& copy = *d.restore_copies[picked];
    equipment_set& equipment = working_equipment();
    std::swap(equipment.values, copy.equipment.values);
    std::swap(equipment.units, copy.equipment.units);
    // Values, units and which values were typed: a restored state computes
    // from the same inputs as when it was kept.
    for (int p = first; p <= last; ++p) std::swap(*d.property_sets[p], copy.property_sets[p - first]);

    d.restore_rank[picked] = static_cast<std::int16_t>(d.copies_in_use);
    for (int i = 0; i < d.copies_in_use; ++i) --d.restore_rank[i];
}

}  // namespace quellor
