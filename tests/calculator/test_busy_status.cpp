// "Busy " reaches the display before a calculation, a save, a retrieve or a
// print starts, not at the key wait after it: a slow disk or printer shows it.
#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "platform/files.h"
#include "platform/memory_backend.h"
#include "quellor_fixture.h"
#include "tables/properties.h"

using namespace quellor;

namespace {

using namespace ui::key;

// Notes, at every time the screen is shown, the status word and what the
// test wants to know about the work at that moment.
struct showing_backend : platform::memory_backend {
    std::function<std::string()> probe;
    std::vector<std::string> shown;  // "<status word>|<probe>"
    void present() override {
        memory_backend::present();
        shown.push_back(text(76, 1, 5) + "|" + (probe ? probe() : std::string()));
    }
    bool showed(const std::string& entry) const {
        for (const std::string& s : shown)
            if (s == entry) return true;
        return false;
    }
};

struct busy_status : quellor_test {
    showing_backend b;
    platform::backend* previous = &platform::current();
    busy_status() {
        platform::install(&b);
        b.clock = {1989, 8, 12, 14, 7, 0};
        start();
    }
    ~busy_status() override { platform::install(previous); }
    void keys(std::initializer_list<int> codes) {
        b.push_keys(codes);
        run();
    }
};

TEST_F(busy_status, before_a_calculation) {
    give(tables::prop_temperature, 212);
    b.probe = [this] { return std::to_string(static_cast<int>(props().values[tables::prop_pressure])); };
    keys({f2});
    EXPECT_TRUE(b.showed("Busy |0")) << "Busy shown while the pressure was not yet computed";
    EXPECT_EQ(b.text(76, 1, 5), "Ready");
}

TEST_F(busy_status, before_a_save_writes_the_file) {
    give(tables::prop_temperature, 212);
    b.probe = [] { return std::to_string(platform::find_files("*.QUE").size()); };
    keys({alt_s, 'G', escape});
    EXPECT_TRUE(b.showed("Busy |0"));
    EXPECT_EQ(platform::find_files("*.QUE").size(), 1u);
}

TEST_F(busy_status, before_a_retrieve_reads_the_file) {
    give(tables::prop_temperature, 212);
    keys({alt_s, 'G', escape, f3});
    b.probe = [this] { return std::to_string(static_cast<int>(props().values[tables::prop_temperature])); };
    keys({alt_r, enter});
    EXPECT_TRUE(b.showed("Busy |0")) << "Busy shown while the table was still empty";
    EXPECT_EQ(props().values[tables::prop_temperature], 212);
}

TEST_F(busy_status, before_a_print_starts) {
    give(tables::prop_temperature, 212);
    b.probe = [this] { return std::to_string(b.printed.size()); };
    keys({f4, 'G', escape});
    EXPECT_TRUE(b.showed("Busy |0"));
    EXPECT_GT(b.printed.size(), 0u);
}

}  // namespace
