#include <gtest/gtest.h>

#include "platform/memory_backend.h"

TEST(MemoryBackend, RowRunsAreClippedToTheScreen) {
    platform::scoped_memory_backend m;
    platform::cell run[4] = {{'a', 7}, {'b', 7}, {'c', 7}, {'d', 7}};
    m.screen.write_cells(78, 2, run, 4);
    EXPECT_EQ(m.screen.text(78, 2, 3), "abc");
    m.screen.write_cells(1, 26, run, 4);  // below the screen: dropped
    EXPECT_THROW(m.screen.read_key(), platform::keys_exhausted);
}
