// The printer port failing in the middle of a report, from the main screen:
// one message box, nothing sent after the failing byte, and the calculator
// goes on taking numbers and calculating.
#include <gtest/gtest.h>

#include "hooked_backend.h"
#include "quellor_fixture.h"
#include "tables/properties.h"

using namespace quellor;

namespace {

struct printer_faults : quellor_test {
    scoped_hooked_backend h;
    printer_faults() {
        h.screen.clock = m.screen.clock;
        start();
    }
    void keys(std::initializer_list<int> codes) {
        h.screen.push_keys(codes);
        run();
    }
};

}  // namespace

TEST_F(printer_faults, a_failure_mid_report_shows_one_box_and_the_program_goes_on) {
    give(tables::prop_temperature, 212);
    keys({ui::key::f2, ui::key::f4, ui::key::enter, ui::key::escape});
    const std::size_t whole = h.screen.printed.size();
    ASSERT_GT(whole, 800u);
    ASSERT_EQ(h.screen.printed[whole - 2], '\r');

    struct fault {
        std::size_t failing_byte;  // 1-based, never a carriage return (its status is not judged)
        unsigned char status;
        const char* message;
    };
    const fault cases[] = {
        {2, 0x08, "Printer is not on line"},  // the first line feed
        {whole / 2 + (h.screen.printed[whole / 2 - 1] == '\r'), 0x20, "Printer is out of paper"},
        {whole, 0x01, "Printer is busy"},
        {whole - 5, 0x00, "Miscellaneous printer error"},
    };
    for (const fault& f : cases) {
        SCOPED_TRACE(f.failing_byte);
        h.screen.printed.clear();
        h.screen.screens.clear();
        h.screen.printer_answers.assign(f.failing_byte - 1, 0x90);
        h.screen.printer_answers.push_back(f.status);
        // Zero, then Go fails; a key closes the box, Escape the menu; then a
        // new number is typed and calculated.
        keys({ui::key::f3, ui::key::f4, ui::key::enter, ui::key::space, ui::key::escape, ui::key::home, '3', '0', '0', ui::key::enter,
              ui::key::f2});

        EXPECT_EQ(h.screen.printed.size(), f.failing_byte);
        EXPECT_EQ(h.screen.screens_showing(f.message), 1);
        EXPECT_EQ(h.screen.screens_showing("The error message number is"), 1);
        EXPECT_EQ(props().values[tables::prop_temperature], 300);
        EXPECT_NEAR(props().values[tables::prop_saturation_pressure], 67.0, 0.05);
        EXPECT_EQ(h.screen.row_text(17).find("Go  Page"), std::string::npos);  // the menu is closed
    }
    EXPECT_EQ(h.screen.printer_opens, h.screen.printer_closes);
}
