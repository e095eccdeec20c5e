#include "calculator/report.h"

#include "calculator/calculator_state.h"
#include "calculator/dataset.h"
#include "calculator/number_format.h"
#include "calculator/printing.h"
#include "tables/properties.h"
#include "tables/units.h"
#include "ui/screen.h"

namespace quellor {

void report_output(std::string_view text) {
    const output_channel& channel = calculator().report_channel;
    if (channel.aborted) return;
    // Every mode but output_printer counts as file output, and without an open file the text is
    // dropped.
    if (channel.mode == output_printer) {
        send_to_printer(text);
    } else if (channel.file) {
        channel.file->write(text);
    }
}

std::string report_header_text(const std::string& comment, const platform::local_time& now) {
    // "\n  %8s %12s " notice "%s%s\n\n", then ten blanks and the comment.
    std::string name(quellor_name), version(quellor_version);
    std::string text = "\n  ";
    // Right-aligns the name in 8 columns: the 7 letters of QUELLOR get one blank. The size test
    // keeps the unsigned subtraction from wrapping on a longer name.
    text += std::string(name.size() < 8 ? 8 - name.size() : 0, ' ') + name + ' ';
    text += std::string(version.size() < 12 ? 12 - version.size() : 0, ' ') + version + ' ';
    text += report_notice;
    text += ui::clock_date_text(now);
    text += ui::clock_time_text(now);
    text += "\n\n";
    // comment_of() in retrieve.cpp cuts off exactly these ten blanks.
    text += "          " + comment + "\n\n";
    return text;
}

std::string report_table_line(int property, double value, int unit) {
    const tables::property_info& info = tables::property_table[property];
    std::string line(15, ' ');
    line += info.label;
    line += " = ";
    line += format_number(value, 12);
    line += ' ';
    line += tables::unit_name(info.unit_category, unit);
    line += '\n';
    return line;
}

// Gives the same text as write_dataset_report(), so a layout change belongs in both.
std::string dataset_report_text() {
    const property_set& set = working_properties();
    std::string text(report_title);
    text += "\n\n";
    for (int p = 0; p < report_table_rows; ++p) text += report_table_line(p, set.values[p], set.units[p]);
    return text;
}

void write_report_header(const std::string& comment) {
    report_output(report_header_text(comment, platform::current().now()));
}

void write_dataset_report() {
    // One line at a time, so that a printer error drops the rest at once.
    const property_set& set = working_properties();
    report_output(std::string(report_title) + "\n");
    report_output("\n");
    for (int p = 0; p < report_table_rows; ++p) report_output(report_table_line(p, set.values[p], set.units[p]));
}

}  // namespace quellor
