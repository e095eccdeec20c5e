// Arbitrary bytes as a dataset file: the reader must never crash, read past
// a line, or leave a non-finite value in the working sets, and a file past
// the size cap must leave the working sets as they were.
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "calculator/calculator_state.h"
#include "calculator/dataset.h"
#include "calculator/dataset_file.h"
#include "platform/memory_backend.h"
#include "tables/properties.h"
#include "tables/units.h"
#include "tests/fuzz_input.h"

using namespace quellor;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, size_t size) {
    static platform::memory_backend screen;
    static bool ready = [] {
        platform::install(&screen);
        allocate_property_set(0, false);
        allocate_equipment_set(0, false);
        working_equipment().first_property_set = 0;
        working_equipment().property_set_count = 1;
        allocate_restore_copies();
        return true;
    }();
    (void)ready;
    const std::string path = write_fuzz_input("/tmp/fuzz_dataset_XXXXXX", data, size);
    if (path.empty()) return 0;
    const property_set before = working_properties();
    const bool read = read_dataset_file(path);
    if (size > dataset_file_max_bytes && (read || !(working_properties().values == before.values))) std::abort();
    for (double v : working_properties().values)
        if (!std::isfinite(v)) std::abort();
    for (double v : working_equipment().values)
        if (!std::isfinite(v)) std::abort();
    for (int i = 0; i < tables::property_count; ++i)
        if (!tables::valid_unit(tables::property_table[i].unit_category, working_properties().units[i])) std::abort();
    for (int i = 0; i < tables::equipment_count; ++i)
        if (!tables::valid_unit(tables::equipment_table[i].unit_category, working_equipment().units[i])) std::abort();
    if (calculator().dataset.comment.size() > 200) std::abort();
    return 0;
}
