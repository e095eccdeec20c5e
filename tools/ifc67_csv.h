// The CSV of the batch tool: the dialect (delimiter, decimal comma), fields
// split as RFC 4180 quotes them, numbers read and written.
#pragma once

#include <bit>
#include <cmath>
#include <cstdint>
#include <cstring>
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
inline char* write_number(char* out, double value, bool decimal_comma = false);

// Any value, out of line: write_number takes the common ones itself and
// hands this the rest (0, values past its range, values near a midpoint).
char* write_any_number(char* out, double value, bool decimal_comma);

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

// The same for a field that has plain_number_padding bytes readable past
// the end of its record (the batch tool's blocks hold that many more): the
// common fields, up to seven digits before the point and seven after, read
// in whole words, the rest by read_plain_number.
inline constexpr std::size_t plain_number_padding = 32;
[[gnu::always_inline]] inline bool read_padded_plain_number(const char* p, const char* end, char delimiter,
                                                            bool decimal_comma, plain_number& number);

// Appends a raw field as it is, unless it opens a quote it never closes (a
// record cut at the end of the input): then closed, so that the columns
// after it stay columns.
void append_raw_field(std::string& out, std::string_view raw);

// Appends text in double quotes, every quote inside doubled.
void append_quoted(std::string& out, std::string_view text);

// At most 40 characters of a field, for a message: longer ones are cut and
// end in "..."; control bytes are shown escaped (\n, \r, \t, \x00).
std::string quoted_excerpt(std::string_view text);

// write_number's common case, inline: the row writer writes seven to twenty
// numbers a row. A normal value from 2^-40 up to below 2^33 (about 9.1e-13
// to 8.6e9) has a decimal exponent e from -13 to 9, so a times the exact
// power 10^(9 - e) is rounded once: within half a unit in the last place of
// a number below 2^34, a millionth, of the exact product. Its nearest integer
// is then the exact product's, the ten digits printf rounds to, unless the
// product lies within 1e-4 of a midpoint (then write_any_number's exact
// path). The layout has no branch on the digits: plain numbers below 1 get
// their zeros as digits before the first, so that one store pattern writes
// every plain number.
namespace number_writing {

// Up to sixteen digit characters in two words, the first character in the
// lowest byte of the first: written with whole 8-byte stores. (Not one
// 128-bit value: the compiler keeps such a value on the stack and reads it
// back with one load over two fresh stores, which waits for both.)
static_assert(std::endian::native == std::endian::little, "a word's first character is its lowest byte");

// 10^(i - 12): a value at least 10^(e + 1) has decimal exponent e + 1. These
// are the nearest doubles; a value that lies between one and the power
// itself gets ten 9s rounded up, which write_any_number then writes.
inline constexpr double boundaries[23] = {1e-12, 1e-11, 1e-10, 1e-9, 1e-8, 1e-7, 1e-6, 1e-5, 1e-4, 1e-3, 1e-2, 1e-1,
                                          1e0,   1e1,   1e2,   1e3,  1e4,  1e5,  1e6,  1e7,  1e8,  1e9,  1e10};
inline constexpr double exact_powers[23] = {1e0,  1e1,  1e2,  1e3,  1e4,  1e5,  1e6,  1e7,  1e8,  1e9,  1e10, 1e11,
                                            1e12, 1e13, 1e14, 1e15, 1e16, 1e17, 1e18, 1e19, 1e20, 1e21, 1e22};
inline constexpr char digit_pairs[] =
    "00010203040506070809101112131415161718192021222324252627282930313233343536373839"
    "40414243444546474849505152535455565758596061626364656667686970717273747576777879"
    "8081828384858687888990919293949596979899";
// "", "0", "00", "000", "0000" as the low bytes of a word.
inline constexpr std::uint32_t leading_zeros[5] = {0, 0x30, 0x3030, 0x303030, 0x30303030};

inline void store_words(char* out, std::uint64_t low, std::uint64_t high) {
    std::memcpy(out, &low, 8);
    std::memcpy(out + 8, &high, 8);
}

}  // namespace number_writing

namespace number_writing {

// The first step: the ten digits as an integer m (10^9 to 10^10 - 1) and
// the decimal exponent e, or fast false (write_any_number's values). No
// branch: a row's values go through this one after another, and each is
// worked out while the others are, before any is laid out.
struct scaled_number {
    std::uint64_t m;
    int e;
    bool fast;
};

[[gnu::always_inline]] inline scaled_number scale(double value) {
    const auto bits = std::bit_cast<std::uint64_t>(value);
    const std::uint64_t magnitude_bits = bits & ~(std::uint64_t{1} << 63);
    const int binary_exponent = static_cast<int>(magnitude_bits >> 52) - 1023;
    // 0, subnormals, infinities and values outside the range are not fast;
    // they go on as 1 (in the tables' range), for nothing.
    const bool in_range = static_cast<unsigned>(binary_exponent + 40) <= 72u;
    const double a = in_range ? std::bit_cast<double>(magnitude_bits) : 1.0;
    int e = ((in_range ? binary_exponent : 0) * 1233) >> 12;  // floor(binary_exponent * log10(2)): e or e - 1
    e += a >= boundaries[e + 13];
    const double scaled = a * exact_powers[9 - e];
    // Rounded to the nearest integer by adding 2^52 (0 < scaled < 2^34: the
    // sum, its difference and the fraction are exact).
    constexpr double two52 = 4503599627370496.0;
    const double rounded = scaled + two52;
    const bool clear_of_midpoint = std::fabs(scaled - (rounded - two52)) <= 0.5 - 1e-4;
    std::uint64_t m = std::bit_cast<std::uint64_t>(rounded) - std::bit_cast<std::uint64_t>(two52);
    // Ten 9s rounded up (a value just below a power of ten, once in many
    // millions of table values) go the exact way too.
    const bool carried = m == 10000000000u;
    return {m, e, static_cast<bool>(in_range & clear_of_midpoint & !carried)};
}

// The second: value laid out from its scaled form (at most longest_number
// characters, number_room bytes at out).
[[gnu::always_inline]] inline char* place(char* out, double value, scaled_number number, char point) {
    if (!number.fast) [[unlikely]]
        return write_any_number(out, value, point == ',');
    const std::uint64_t m = number.m;
    const int e = number.e;
    // The first two digits from the table; the other eight as one word, a
    // digit a byte, from two halves of four by lane-wise steps (in each lane
    // the product is exact: four digits times 5243 stays below 2^27, two
    // times 103 below 2^14).
    const auto first_two = static_cast<std::uint32_t>(m / 100000000u);
    const auto rest = static_cast<std::uint32_t>(m - std::uint64_t{first_two} * 100000000u);
    std::uint64_t lanes = (rest / 10000) | (std::uint64_t{rest % 10000} << 32);
    const std::uint64_t hundreds = ((lanes * 5243) >> 19) & 0x0000007F0000007Fu;  // lane / 100
    lanes = hundreds | ((lanes - hundreds * 100) << 16);
    const std::uint64_t tens = ((lanes * 103) >> 10) & 0x000F000F000F000Fu;  // lane / 10
    lanes = tens | ((lanes - tens * 10) << 8);
    std::uint16_t first_pair;
    std::memcpy(&first_pair, digit_pairs + 2 * first_two, 2);
    const std::uint64_t last_eight = lanes + 0x3030303030303030u;
    std::uint64_t low = first_pair | last_eight << 16, high = last_eight >> 48 | 0x3030303030300000u;
    // Without the trailing zeros: the zero bytes at the top of the word.
    int n = lanes != 0 ? 10 - std::countl_zero(lanes) / 8 : (first_two % 10 == 0 ? 1 : 2);

    *out = '-';
    out += std::bit_cast<std::uint64_t>(value) >> 63;
    if (e >= -4) [[likely]] {
        // Plain: 0.000ddd as the digits 0000ddd with one whole digit.
        const int zeros = e < 0 ? -e : 0;
        const int whole = e < 0 ? 1 : e + 1;
        const int shift = 8 * zeros;  // 0 to 32
        high = high << shift | (low >> 1) >> (63 - shift);
        low = low << shift | leading_zeros[zeros];
        n += zeros;
        // The point and the fraction written whether or not there is one
        // (past the end when not); the places past n hold '0'.
        store_words(out, low, high);
        out[whole] = point;
        const int at = 8 * whole;  // 8 to 80
        const std::uint64_t fraction_low = at < 64 ? low >> at | high << (64 - at) : high >> (at - 64);
        const std::uint64_t fraction_high = at < 64 ? high >> at : 0;
        store_words(out + whole + 1, fraction_low, fraction_high);
        return out + (n > whole ? n + 1 : whole);
    }
    // d.ddde-XX, e from -13 to -5.
    out[0] = static_cast<char>(low);
    out[1] = point;
    store_words(out + 2, low >> 8 | high << 56, high >> 8);
    out += n > 1 ? n + 1 : 1;
    std::uint16_t exponent_digits;
    std::memcpy(&exponent_digits, digit_pairs + 2 * -e, 2);
    const std::uint32_t tail = 'e' | '-' << 8 | std::uint32_t{exponent_digits} << 16;
    std::memcpy(out, &tail, 4);
    return out + 4;
}

}  // namespace number_writing

[[gnu::always_inline]] inline char* write_number(char* out, double value, bool decimal_comma) {
    return number_writing::place(out, value, number_writing::scale(value), decimal_comma ? ',' : '.');
}

// read_padded_plain_number, inline: the batch tool reads every plain field
// through it (the call cost a sixth of the reading).
namespace plain_reading {

inline std::uint64_t load_word(const char* p) {
    std::uint64_t word;
    std::memcpy(&word, p, 8);
    return word;
}

// The high bit of each byte of word that is not a digit (each byte xor '0'
// is 0..9 exactly for a digit; below 0x80 it then stays below 0x80 when 0x76
// is added, and no byte carries into the next).
inline std::uint64_t non_digit_bytes(std::uint64_t word) {
    const std::uint64_t x = word ^ 0x3030303030303030u;
    return (((x & 0x7F7F7F7F7F7F7F7Fu) + 0x7676767676767676u) | x) & 0x8080808080808080u;
}

// Where the digits at p stop: at the first byte that is not one, or at end
// (bytes past it are another field's, or padding). 8: none stops in the word.
inline int digit_count(std::uint64_t word, const char* p, const char* end) {
    std::uint64_t stops = non_digit_bytes(word);
    const std::ptrdiff_t room = end - p;
    if (room < 8) stops |= ~std::uint64_t{0} << (8 * room) & 0x8080808080808080u;
    return stops == 0 ? 8 : std::countr_zero(stops) / 8;
}

// The number the first count digits of word make (count 1..7, the first
// digit in the lowest byte): moved to the top, so that the ones past them
// go, then pairs, fours and eights put together by multiplication.
inline std::uint64_t digits_value(std::uint64_t word, int count) {
    word = (word & 0x0F0F0F0F0F0F0F0Fu) << (8 * (8 - count));
    word = ((word * 2561) >> 8) & 0x00FF00FF00FF00FFu;
    word = ((word * 6553601) >> 16) & 0x0000FFFF0000FFFFu;
    return (word * 42949672960001u) >> 32;
}

inline constexpr std::uint64_t integer_powers_of_ten[8] = {1, 10, 100, 1000, 10000, 100000, 1000000, 10000000};

}  // namespace plain_reading

[[gnu::always_inline]] inline bool read_padded_plain_number(const char* p, const char* end, char delimiter,
                                                            bool decimal_comma, plain_number& number) {
    using namespace plain_reading;
    const char* const whole = p + (p != end && *p == '-');
    const std::uint64_t whole_word = load_word(whole);
    const int whole_digits = digit_count(whole_word, whole, end);
    if (whole_digits == 0 || whole_digits == 8) return read_plain_number(p, end, delimiter, decimal_comma, number);
    std::uint64_t digits = digits_value(whole_word, whole_digits);
    const char* after = whole + whole_digits;
    int fraction_digits = 0;
    const bool point = after != end && *after == (decimal_comma ? ',' : '.');
    if (point) {
        const char* const fraction = after + 1;
        const std::uint64_t fraction_word = load_word(fraction);
        fraction_digits = digit_count(fraction_word, fraction, end);
        if (fraction_digits == 0 || fraction_digits == 8)
            return read_plain_number(p, end, delimiter, decimal_comma, number);
        digits = digits * integer_powers_of_ten[fraction_digits] + digits_value(fraction_word, fraction_digits);
        after = fraction + fraction_digits;
    }
    if (after != end && *after != delimiter) return false;
    // As read_plain_number: at most 14 digits, so the value is one
    // correctly rounded division of exact numbers.
    number.end = after;
    double magnitude = static_cast<double>(digits);
    if (fraction_digits > 0) magnitude /= number_writing::exact_powers[fraction_digits];
    number.value = whole != p && digits != 0 ? -magnitude : magnitude;  // no negative zero
    const char first = *whole;
    if (first == '0' && whole_digits > 1) {
        number.as_g10 = false;
    } else if (!point) {
        number.as_g10 = first != '0';
    } else if (after[-1] == '0') {
        number.as_g10 = false;
    } else if (first != '0') {
        number.as_g10 = whole_digits + fraction_digits <= 10;
    } else {
        // 0.000ddd: at most three zeros after the point.
        number.as_g10 = fraction_digits <= 4 || digits >= integer_powers_of_ten[fraction_digits - 4];
    }
    return true;
}

}  // namespace ifc67_tool
