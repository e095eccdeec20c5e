// The Print Menu and the printer side of the report output.
#include <gtest/gtest.h>

#include <algorithm>

#include "calculator/calculator_state.h"
#include "calculator/printing.h"
#include "calculator/report.h"
#include "quellor_fixture.h"
#include "tables/properties.h"

using namespace quellor;

namespace {

struct printing_test : quellor_test {
    printing_test() {
        m.screen.clock = {1989, 7, 21, 9, 30, 0};
        start();
        props().values[tables::prop_temperature] = 212;
    }
    void menu(const std::vector<int>& codes) {
        with_keys(codes, [] { print_menu(); });
    }
    std::string printed() const { return std::string(m.screen.printed.begin(), m.screen.printed.end()); }
};

// The report as the printer must receive it: CR before every LF.
std::string with_cr(const std::string& text) {
    std::string out;
    for (char c : text) {
        if (c == '\n') out += '\r';
        out += c;
    }
    return out;
}

TEST_F(printing_test, GoPrintsEighteenLinesWithCarriageReturnsAndNoFormFeed) {
    calculator().dataset.comment = "Pump 3";
    menu({ui::key::enter, ui::key::escape});
    std::string expected = with_cr(report_header_text("Pump 3", m.screen.clock) + dataset_report_text());
    EXPECT_EQ(printed(), expected);
    EXPECT_EQ(std::count(expected.begin(), expected.end(), '\n'), 18);
    EXPECT_EQ(expected.find('\f'), std::string::npos);
    EXPECT_NE(expected.find("          Pump 3\r\n"), std::string::npos);
    EXPECT_NE(expected.find("Temperature            =          212 F         \r\n"), std::string::npos);
    EXPECT_EQ(m.screen.printer_opens, 1);
    EXPECT_EQ(m.screen.printer_closes, 1);
    EXPECT_EQ(text(5, 6, 22), "Temperature           ");  // main screen after Quit
}

TEST_F(printing_test, PageAndLineAndTheComment) {
    m.screen.keys = {'P', 'L', 'C'};
    m.screen.type("Run 12");
    menu({ui::key::enter, 'Q'});
    EXPECT_EQ(printed(), "\f\r\n");
    EXPECT_EQ(calculator().dataset.comment, "Run 12");
    EXPECT_TRUE(calculator().dataset.dataset_changed);
}

TEST_F(printing_test, ALongCommentPrintsNothingOfItself) {
    // Keys past the 60th character once printed a report ("G") and fed a
    // page ("P") from the menu.
    const std::string sixty = "Pump 3 at full load, taken on the second shift of the 21st. ";
    ASSERT_EQ(sixty.size(), 60u);
    m.screen.keys = {'C'};
    m.screen.type(sixty + "Go, Page, Line");
    menu({ui::key::enter, 'Q'});
    EXPECT_EQ(printed(), "");
    EXPECT_EQ(calculator().dataset.comment, sixty);
}

TEST_F(printing_test, StatusBytesAndTheirMessages) {
    EXPECT_TRUE(printer_status_ok(0x90));
    EXPECT_TRUE(printer_status_ok(0x10));
    struct row { unsigned char status; int number; const char* text; };
    const row rows[] = {
        {0x01, 111, "Printer is busy"},        {0x29, 111, "Printer is busy"},
        {0x08, 112, "Printer is not on line"}, {0x28, 112, "Printer is not on line"},
        {0x20, 113, "Printer is out of paper"}, {0x30, 113, "Printer is out of paper"},
        {0x00, 114, "Miscellaneous printer error"}, {0xD0, 114, "Miscellaneous printer error"},
        {0x80, 114, "Miscellaneous printer error"},
    };
    for (const row& r : rows) {
        EXPECT_FALSE(printer_status_ok(r.status)) << int(r.status);
        EXPECT_EQ(classify_printer_status(r.status).number, r.number) << int(r.status);
        EXPECT_STREQ(classify_printer_status(r.status).text, r.text);
    }
}

TEST_F(printing_test, AnErrorShowsOneBoxDropsTheRestAndShowsTheMenuAgain) {
    // The carriage return's own status is not judged; the fifth byte fails.
    m.screen.printer_answers = {0x08, 0x90, 0x90, 0x90, 0x20};
    menu({ui::key::enter});
    EXPECT_EQ(text(23, 5, 23), "Printer is out of paper");
    EXPECT_EQ(text(23, 7, 34), "The error message number is   113.");
    EXPECT_EQ(m.screen.printed.size(), 5u);

    m.screen.printed.clear();
    m.screen.printer_answers = {0x90, 0x00};  // the first line feed fails
    menu({ui::key::enter, ui::key::space});  // the box's key: then the menu waits again
    EXPECT_EQ(printed(), "\r\n");
    EXPECT_EQ(text(35, 15, 12), " Print Menu ");
    EXPECT_EQ(text(10, 17, 29), "Go  Page  Line  Comment  Quit");
    EXPECT_EQ(text(5, 6, 22), "Temperature           ");  // over the redrawn main screen
    EXPECT_EQ(text(23, 5, 11), std::string(11, ' '));

    // Go again prints the whole report from its beginning.
    m.screen.printed.clear();
    m.screen.printer_answers = {0x90, 0x01};
    menu({ui::key::enter, ui::key::space, ui::key::enter, ui::key::escape});
    std::string full = with_cr(report_header_text("", m.screen.clock) + dataset_report_text());
    EXPECT_EQ(printed(), "\r\n" + full);
    EXPECT_EQ(m.screen.printer_closes, 1);  // the runs above were left inside the menu
}

}  // namespace
