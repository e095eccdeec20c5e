// The CSV of the batch tool: the dialect (delimiter, decimal comma), fields
// split as RFC 4180 quotes them, numbers read and written.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace ifc67_tool {

struct csv_dialect {
    char delimiter = ',';
    bool decimal_comma = false;  // numbers read and written as 1,5
};

// Where a scan of CSV text stands: at a field's start, in an unquoted
// field, in a quoted one, or just after a quote inside one. A quote opens a
// quoted field only at the field's start (after blanks); inside an unquoted
// field it is a character like any other.
enum class scan_state : unsigned char { field_start, unquoted, quoted, quote_in_quoted };

// The fields of one record, split at the delimiter outside double quotes.
// Each field is the raw text between delimiters (quotes and blanks kept):
// a pass-through column copies it unchanged.
void split_fields(std::string_view record, char delimiter, std::vector<std::string_view>& fields);

// A raw field as text: surrounding blanks and an enclosing pair of quotes
// removed, doubled quotes inside read as one (into scratch when needed; the
// view is valid until scratch changes).
std::string_view field_text(std::string_view raw, std::string& scratch);

// A raw field as a number: decimal digits, an optional sign, one decimal
// mark (point, or comma with decimal_comma) and an exponent; no "inf",
// "nan" or hexadecimal. Blanks and quotes around it are allowed.
enum class number_status { number, empty, not_a_number, out_of_range };
number_status read_number(std::string_view raw, bool decimal_comma, double& value);

// Appends value as printf's "%.10g" writes it (the same bytes), with a comma
// for the point when decimal_comma is set. write_number writes it at out
// (at most longest_number characters) and returns its end; it needs
// number_room bytes at out, as it copies its pieces in whole words.
inline constexpr int longest_number = 24;
inline constexpr int number_room = 40;
void append_number(std::string& out, double value, bool decimal_comma = false);
char* write_number(char* out, double value, bool decimal_comma = false);

// A plain field read where it stands: [-]digits[.digits] (at most 19
// digits, of a value one correctly rounded operation gives), or nothing,
// ended by the delimiter or the end. Gives the value as read_number does
// (0 for an empty field), whether it is not 0 and written exactly as
// "%.10g" writes that value (plain notation, at most ten significant digits,
// no trailing zeros), and where the field ends. False for any other field (quotes,
// blanks, an exponent...): read_number then decides.
struct plain_number {
    double value = 0.0;
    const char* end = nullptr;
    bool as_g10 = false;
};
bool read_plain_number(const char* p, const char* end, char delimiter, bool decimal_comma, plain_number& number);

// Appends a raw field as it is, unless it opens a quote it never closes (a
// record cut at the end of the input): then closed, so that the columns
// after it stay columns.
void append_raw_field(std::string& out, std::string_view raw);

// Appends text in double quotes, every quote inside doubled.
void append_quoted(std::string& out, std::string_view text);

// At most 40 characters of a field, for a message: longer ones are cut and
// end in "..."; control bytes are shown escaped (\n, \r, \t, \x00).
std::string quoted_excerpt(std::string_view text);

}  // namespace ifc67_tool
