// The ifc67 batch calculator: CSV records in, completed states out, in input
// order, solved by one or more threads in blocks of records.
#pragma once

#include <iosfwd>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/byte_streams.h"
#include "tools/ifc67_columns.h"
#include "tools/ifc67_solve.h"

namespace ifc67_tool {

// The error number written for a record that could not be read (wrong
// number of fields, a field that is not a number, a line over the length
// limit); the engine's own are 1 and 3..14, the limit checks' 102 and 103.
inline constexpr int error_bad_line = -1;

// Per-thread scratch space of reading and solving records.
struct record_scratch {
    std::vector<std::string_view> fields;
    std::string text;
    ifc67::solve_error error;
    std::optional<solve_request> request;  // for the header's units, made at the first row
};

// A data record read into the engine's given values: each field a number,
// within its column's limits in the column's unit (a value past a limit
// within the tolerance and the limit's rounding taken as the limit),
// converted to engine units.
struct record_values {
    // not_a_number: a field that is no number (or out of range), unreadable
    // otherwise.
    enum class status { read, unreadable, not_a_number, out_of_limits } outcome = status::read;
    int error = 0;        // error_bad_line, or the limit error 102 or 103
    std::string message;  // why, when not read
    given_values given{};
    given_values typed{};  // each given value as read, in its column's unit (0: not given)
    // Bit p set: value p's field is written as "%.10g" writes typed[p].
    unsigned typed_as_g10 = 0;
};
record_values read_record_values(const std::vector<std::string_view>& fields, const column_layout& layout,
                                 record_scratch& scratch);

// The output line of a record over the length limit.
void append_too_long(const column_layout& layout, std::size_t limit_bytes, std::string& out);

struct run_options {
    batch_options batch;
    int threads = 1;
    bool strict = false;  // exit status 1 when any state failed
    std::string input_name = "standard input";
};

// Reads the header and every record of in, writing the output to out.
// Returns the exit status: 0 when every record was read (and with strict,
// solved), 1 when one was not, or reading or writing failed (with a message
// on err), 2 when the header is missing or bad.
int run_batch(platform::byte_source& in, platform::byte_sink& out, std::ostream& err, const run_options& options);

// The whole program: options, input file, batch. Returns the exit status
// (2 for a usage error, after a message on err).
int run_ifc67(int argc, const char* const argv[], platform::byte_source& standard_input,
              platform::byte_sink& standard_output, std::ostream& err);

std::string help_text();
std::string version_text();

}  // namespace ifc67_tool
