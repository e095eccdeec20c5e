// CSV fields, numbers read with from_chars and written as "%.10g" from the
// shortest representation.
#include "tools/ifc67_csv.h"

#include <algorithm>
#include <bit>
#include <charconv>
#include <cstdint>
#include <cmath>
#include <cstring>

namespace ifc67_tool {

void split_fields(std::string_view record, char delimiter, std::vector<std::string_view>& fields) {
    fields.clear();
    // Most records are short and hold no quote: split them at each
    // delimiter in one pass (a quote found starts over with the scan below).
    {
        std::size_t start = 0, i = 0;
        for (; i < record.size(); ++i) {
            char c = record[i];
            if (c == '"') break;
            if (c == delimiter) {
                fields.push_back(record.substr(start, i - start));
                start = i + 1;
            }
        }
        if (i == record.size()) {
            fields.push_back(record.substr(start));
            return;
        }
        fields.clear();
    }
    scan_state state = scan_state::field_start;
    std::size_t start = 0;
    for (std::size_t i = 0; i < record.size(); ++i) {
        char c = record[i];
        bool field_ends = false;
        switch (state) {
            case scan_state::field_start:
                if (c == '"') state = scan_state::quoted;
                else if (c == delimiter) field_ends = true;
                else if (c != ' ' && c != '\t') state = scan_state::unquoted;
                break;
            case scan_state::unquoted:
                field_ends = c == delimiter;
                break;
            case scan_state::quoted:
                if (c == '"') state = scan_state::quote_in_quoted;
                break;
            case scan_state::quote_in_quoted:
                if (c == '"') state = scan_state::quoted;  // a doubled quote
                else if (c == delimiter) field_ends = true;
                else state = scan_state::unquoted;
                break;
        }
        if (field_ends) {
            fields.push_back(record.substr(start, i - start));
            start = i + 1;
            state = scan_state::field_start;
        }
    }
    fields.push_back(record.substr(start));
}

namespace {

inline std::string_view trim_blanks(std::string_view text) {
    while (!text.empty() && (text.back() == ' ' || text.back() == '\t' || text.back() == '\r')) text.remove_suffix(1);
    while (!text.empty() && (text.front() == ' ' || text.front() == '\t')) text.remove_prefix(1);
    return text;
}

}  // namespace

std::string_view field_text(std::string_view raw, std::string& scratch) {
    std::string_view text = trim_blanks(raw);
    if (text.size() < 2 || text.front() != '"' || text.back() != '"') return text;
    text = text.substr(1, text.size() - 2);
    if (text.find('"') == std::string_view::npos) return text;
    scratch.clear();
    for (std::size_t i = 0; i < text.size(); ++i) {
        scratch += text[i];
        if (text[i] == '"' && i + 1 < text.size() && text[i + 1] == '"') ++i;
    }
    return scratch;
}

namespace {

constexpr double exact_powers[] = {1e0,  1e1,  1e2,  1e3,  1e4,  1e5,  1e6,  1e7,  1e8,  1e9,  1e10, 1e11,
                                   1e12, 1e13, 1e14, 1e15, 1e16, 1e17, 1e18, 1e19, 1e20, 1e21, 1e22};

// The common decimal: at most 2^53 as an integer of its digits, times a power
// of ten that a double holds exactly. One multiplication or division of two
// exact numbers, rounded once, is the correctly rounded value, which is what
// from_chars gives. False for anything else (from_chars then decides).
bool read_short_decimal(const char* p, const char* end, char decimal_point, double& value) {
    bool negative = p != end && *p == '-';
    if (negative) ++p;
    // The digits before and after the point, at most 19 of them (no
    // overflow); more go to from_chars.
    std::uint64_t digits = 0;
    const char* first = p;
    while (p != end && static_cast<unsigned char>(*p - '0') < 10) digits = digits * 10 + static_cast<unsigned>(*p++ - '0');
    auto count = p - first;
    int scale = 0;
    if (p != end && *p == decimal_point) {
        const char* fraction = ++p;
        while (p != end && static_cast<unsigned char>(*p - '0') < 10) digits = digits * 10 + static_cast<unsigned>(*p++ - '0');
        scale = -static_cast<int>(p - fraction);
        count += p - fraction;
    }
    if (count == 0 || count > 19) return false;
    if (p != end) {
        if (*p != 'e' && *p != 'E') return false;
        ++p;
        bool negative_exponent = p != end && *p == '-';
        if (p != end && (*p == '-' || *p == '+')) ++p;
        if (p == end) return false;
        int exponent = 0;
        for (; p != end; ++p) {
            if (*p < '0' || *p > '9' || exponent > 1000) return false;
            exponent = exponent * 10 + (*p - '0');
        }
        scale += negative_exponent ? -exponent : exponent;
    }
    if (digits > (std::uint64_t{1} << 53) || scale > 22 || scale < -22) return false;
    double magnitude = static_cast<double>(digits);
    magnitude = scale >= 0 ? magnitude * exact_powers[scale] : magnitude / exact_powers[-scale];
    value = negative ? -magnitude : magnitude;
    return true;
}

}  // namespace

number_status read_number(std::string_view raw, bool decimal_comma, double& value) {
    std::string_view text = trim_blanks(raw);
    if (text.size() >= 2 && text.front() == '"' && text.back() == '"') text = trim_blanks(text.substr(1, text.size() - 2));
    if (text.empty()) return number_status::empty;
    // Most fields are plain decimals: read in place, no copy.
    if (text.size() <= 64 && read_short_decimal(text.data(), text.data() + text.size(), decimal_comma ? ',' : '.', value)) {
        if (value == 0.0) value = 0.0;
        return number_status::number;
    }
    // from_chars takes neither a leading '+' nor a comma: a copy of at most
    // 64 characters in the form it takes (no real number is longer).
    char buffer[64];
    std::size_t length = 0;
    if (text.front() == '+') {
        text.remove_prefix(1);
        if (text.empty() || text.front() == '-' || text.front() == '+') return number_status::not_a_number;
    }
    if (text.size() > sizeof buffer) return number_status::not_a_number;
    const char point = decimal_comma ? ',' : '.';
    for (char c : text) {
        if (c == point) {
            c = '.';
        } else if (!((c >= '0' && c <= '9') || c == '-' || c == '+' || c == 'e' || c == 'E')) {
            return number_status::not_a_number;
        }
        buffer[length++] = c;
    }
    if (read_short_decimal(buffer, buffer + length, '.', value)) {
        if (value == 0.0) value = 0.0;
        return number_status::number;
    }
    auto [end, error] = std::from_chars(buffer, buffer + length, value, std::chars_format::general);
    if (end != buffer + length) return number_status::not_a_number;
    if (error == std::errc::result_out_of_range) return number_status::out_of_range;
    if (error != std::errc{} || !std::isfinite(value)) return number_status::not_a_number;
    if (value == 0.0) value = 0.0;  // no negative zero
    return number_status::number;
}

namespace {

// Up to sixteen digit characters in one register, the first in the lowest
// byte: the layout below writes them with whole 16-byte stores and never
// reads back bytes it has just stored (a load over several fresh small
// stores waits for them all).
using digit_word = unsigned __int128;
static_assert(std::endian::native == std::endian::little, "the digit word's first byte is its lowest");

void store_word(char* out, digit_word word) { std::memcpy(out, &word, 16); }

// %g's layout of a significand of n digits (no trailing zeros; '0' in the
// places from n to 16) and a decimal exponent: plain notation for
// -4 <= exponent < 10, else d.ddde+XX. out has number_room bytes.
char* layout_g(char* out, bool negative, digit_word digits, int n, int exponent, char point) {
    if (negative) *out++ = '-';
    if (exponent < -4 || exponent >= 10) {
        *out++ = static_cast<char>(digits);
        if (n > 1) {
            *out++ = point;
            store_word(out, digits >> 8);
            out += n - 1;
        }
        *out++ = 'e';
        *out++ = exponent < 0 ? '-' : '+';
        int e = exponent < 0 ? -exponent : exponent;
        if (e >= 100) *out++ = static_cast<char>('0' + e / 100);
        *out++ = static_cast<char>('0' + e / 10 % 10);
        *out++ = static_cast<char>('0' + e % 10);
    } else if (exponent >= 0) {
        int whole = exponent + 1;  // at most 10: the zeros past n are in digits
        // The point and the fraction written whether or not there is one
        // (past the end when not), so that no branch depends on the digits.
        store_word(out, digits);
        out[whole] = point;
        store_word(out + whole + 1, digits >> (8 * whole));
        out += n > whole ? n + 1 : whole;
    } else {
        // 0.000ddd: the zeros first, the digits over the ones past -exponent - 1.
        out[0] = '0';
        out[1] = point;
        std::memcpy(out + 2, "0000", 4);
        store_word(out + 1 - exponent, digits);
        out += 1 - exponent + n;
    }
    return out;
}

}  // namespace

// Powers of ten that doubles hold exactly.
constexpr double exact_powers_of_ten[] = {1e0,  1e1,  1e2,  1e3,  1e4,  1e5,  1e6,  1e7,  1e8,  1e9,  1e10, 1e11,
                                          1e12, 1e13, 1e14, 1e15, 1e16, 1e17, 1e18, 1e19, 1e20, 1e21, 1e22};
constexpr int largest_exact_power = 22;

// 10^-20 .. 10^30 (the nearest doubles: a value within an ulp of one may get
// the wrong exponent at first, and the digit count puts that right).
constexpr double decimal_boundaries[] = {
    1e-20, 1e-19, 1e-18, 1e-17, 1e-16, 1e-15, 1e-14, 1e-13, 1e-12, 1e-11, 1e-10, 1e-9, 1e-8, 1e-7, 1e-6, 1e-5, 1e-4,
    1e-3,  1e-2,  1e-1,  1e0,   1e1,   1e2,   1e3,   1e4,   1e5,   1e6,   1e7,   1e8,   1e9,   1e10,  1e11, 1e12,
    1e13,  1e14,  1e15,  1e16,  1e17,  1e18,  1e19,  1e20,  1e21,  1e22,  1e23,  1e24,  1e25,  1e26,  1e27, 1e28,
    1e29,  1e30};

constexpr char digit_pairs[] =
    "00010203040506070809101112131415161718192021222324252627282930313233343536373839"
    "40414243444546474849505152535455565758596061626364656667686970717273747576777879"
    "8081828384858687888990919293949596979899";

// Ten significant digits of a (a positive normal double) rounded as printf
// rounds them, and the decimal exponent of the first: a times an exact power
// of ten is rounded once, so the product is within a millionth of the exact
// one (half a unit in the last place of a number below 2^34) and its nearest
// integer is the exact one's, unless the product lies within 1e-4 of a
// midpoint: then false, and the caller takes the exact path. False also
// where no exact power of ten reaches.
[[gnu::always_inline]] inline bool ten_digits_by_scaling(double a, digit_word& digits, int& n, int& exponent) {
    int binary_exponent = static_cast<int>((std::bit_cast<std::uint64_t>(a) >> 52) & 0x7ff) - 1023;
    int e = (binary_exponent * 1233) >> 12;  // floor(binary_exponent * log10(2)), or one less
    if (e >= -20 && e < 30 && a >= decimal_boundaries[e + 21]) ++e;
    for (int attempt = 0; attempt < 3; ++attempt) {
        int k = 9 - e;
        if (k > largest_exact_power || k < -largest_exact_power) return false;
        double scaled = k >= 0 ? a * exact_powers_of_ten[k] : a / exact_powers_of_ten[-k];
        // Rounded to the nearest integer by adding 2^52 (0 < scaled < 2^37:
        // the sum, its difference and the fraction are exact).
        constexpr double two52 = 4503599627370496.0;
        double rounded = scaled + two52;
        double fraction = scaled - (rounded - two52);
        if (std::fabs(fraction) > 0.5 - 1e-4) return false;
        auto m = std::bit_cast<std::uint64_t>(rounded) - std::bit_cast<std::uint64_t>(two52);
        if (m < 1000000000u) {
            --e;
            continue;
        }
        if (m > 10000000000u) {
            ++e;
            continue;
        }
        if (m == 10000000000u) {
            m = 1000000000u;
            ++e;
        }
        // The first two digits from the table; the other eight as one word,
        // a digit a byte, from two halves of four by lane-wise steps (in each
        // lane the product is exact: four digits times 5243 stays below
        // 2^27, two times 103 below 2^14).
        auto first_two = static_cast<std::uint32_t>(m / 100000000u);
        auto rest = static_cast<std::uint32_t>(m - std::uint64_t{first_two} * 100000000u);
        std::uint64_t lanes = (rest / 10000) | (std::uint64_t{rest % 10000} << 32);
        std::uint64_t hundreds = ((lanes * 5243) >> 19) & 0x0000007F0000007Fu;  // lane / 100
        lanes = hundreds | ((lanes - hundreds * 100) << 16);
        std::uint64_t tens = ((lanes * 103) >> 10) & 0x000F000F000F000Fu;  // lane / 10
        lanes = tens | ((lanes - tens * 10) << 8);
        std::uint16_t first_pair;
        std::memcpy(&first_pair, digit_pairs + 2 * first_two, 2);
        digits = first_pair | digit_word{lanes + 0x3030303030303030u} << 16 | digit_word{0x303030303030u} << 80;
        // Trailing zeros: the zero bytes at the top of the word.
        n = lanes != 0 ? 10 - std::countl_zero(lanes) / 8 : (first_two % 10 == 0 ? 1 : 2);
        exponent = e;
        return true;
    }
    return false;
}

// The digits of value to ten places from its shortest representation: those
// are exact at ten significant digits when there are at most ten. With twelve
// or more, rounding them to ten gives what rounding the exact binary value
// gives: a midpoint between two ten-digit numbers has eleven digits, and one
// lying between the value and its shortest digits would itself read back as
// the value, so it would have been the shortest. Only eleven digits ending in
// 5 can be such a midpoint; false for those (and for subnormal values, with
// too few bits for the argument), which take the exact path.
bool ten_digits_from_shortest(double value, char* digits, int& n, int& exponent) {
    char text[40];
    char* end = std::to_chars(text, text + sizeof text, value, std::chars_format::scientific).ptr;
    // text: [-]d[.ddd]e(+|-)XX
    const char* p = text;
    if (*p == '-') ++p;
    n = 0;
    while (*p != 'e') {
        if (*p != '.') digits[n++] = *p;
        ++p;
    }
    std::from_chars(p + (p[1] == '+' ? 2 : 1), end, exponent);
    if ((n == 11 && digits[10] == '5') || std::fpclassify(value) == FP_SUBNORMAL) return false;
    if (n > 10) {
        bool up = digits[10] >= '5';
        n = 10;
        if (up) {
            int i = 9;
            while (i >= 0 && digits[i] == '9') digits[i--] = '0';
            if (i >= 0) {
                ++digits[i];
            } else {
                digits[0] = '1';
                ++exponent;
            }
        }
    }
    return true;
}

char* write_any_number(char* out, double value, bool decimal_comma) {
    const char point = decimal_comma ? ',' : '.';
    const bool negative = std::signbit(value);
    digit_word digits = 0;
    int n = 10, exponent = 0;
    if (value == 0.0) {
        digits = '0';
        n = 1;
    } else if (!(std::fpclassify(value) == FP_NORMAL && ten_digits_by_scaling(std::fabs(value), digits, n, exponent))) {
        char text[48];
        if (!ten_digits_from_shortest(value, text, n, exponent)) {
            char* end = std::to_chars(out, out + longest_number, value, std::chars_format::general, 10).ptr;
            if (decimal_comma)
                for (char* c = out; c != end; ++c)
                    if (*c == '.') *c = ',';
            return end;
        }
        while (n > 1 && text[n - 1] == '0') --n;
        std::memcpy(&digits, text, 16);
        // '0' in the places past n (n is at most 10).
        const digit_word zeros = digit_word{0x3030303030303030u} << 64 | 0x3030303030303030u;
        digits = (digits & ((digit_word{1} << (8 * n)) - 1)) | zeros << (8 * n);
    }
    return layout_g(out, negative, digits, n, exponent, point);
}

void append_number(std::string& out, double value, bool decimal_comma) {
    char text[number_room];
    char* end = write_number(text, value, decimal_comma);
    out.append(text, static_cast<std::size_t>(end - text));
}

bool read_plain_number(const char* p, const char* end, char delimiter, bool decimal_comma, plain_number& number) {
    const char* const start = p;
    const bool negative = p != end && *p == '-';
    if (negative) ++p;
    const char* const whole = p;
    std::uint64_t digits = 0;
    while (p != end && static_cast<unsigned char>(*p - '0') < 10) digits = digits * 10 + static_cast<unsigned>(*p++ - '0');
    const auto whole_digits = p - whole;
    long fraction_digits = 0;
    const bool point = p != end && *p == (decimal_comma ? ',' : '.');
    if (point) {
        const char* fraction = ++p;
        while (p != end && static_cast<unsigned char>(*p - '0') < 10) digits = digits * 10 + static_cast<unsigned>(*p++ - '0');
        fraction_digits = p - fraction;
    }
    if (p != end && *p != delimiter) return false;
    number.end = p;
    if (p == start) {  // empty
        number.value = 0.0;
        number.as_g10 = false;
        return true;
    }
    const auto count = whole_digits + fraction_digits;
    if (count == 0 || count > 19 || digits > (std::uint64_t{1} << 53) || fraction_digits > 22) return false;
    double magnitude = static_cast<double>(digits);
    if (fraction_digits > 0) magnitude /= exact_powers[fraction_digits];
    number.value = negative ? -magnitude : magnitude;
    if (number.value == 0.0) number.value = 0.0;  // no negative zero
    // As %.10g writes it: no leading zero but the one of a number below 1,
    // no trailing zero after the point; at most ten significant digits, and
    // from 10^-4 up to below 10^10 (beyond, an exponent).
    const char first = *whole;
    if (whole_digits == 0 || (first == '0' && whole_digits > 1)) {
        number.as_g10 = false;
    } else if (!point) {
        number.as_g10 = first != '0' && whole_digits <= 10;
    } else if (fraction_digits == 0 || p[-1] == '0') {
        number.as_g10 = false;
    } else if (first != '0') {
        number.as_g10 = count <= 10;
    } else {
        // 0.000ddd: at most three zeros after the point.
        number.as_g10 = digits < 10000000000u && (fraction_digits <= 4 || digits >= exact_powers[fraction_digits - 4]);
    }
    return true;
}

void append_raw_field(std::string& out, std::string_view raw) {
    if (raw.find('"') == std::string_view::npos) {
        out += raw;
        return;
    }
    scan_state state = scan_state::field_start;
    for (char c : raw) {
        switch (state) {
            case scan_state::field_start:
                if (c == '"') state = scan_state::quoted;
                else if (c != ' ' && c != '\t') state = scan_state::unquoted;
                break;
            case scan_state::unquoted:
                break;
            case scan_state::quoted:
                if (c == '"') state = scan_state::quote_in_quoted;
                break;
            case scan_state::quote_in_quoted:
                state = c == '"' ? scan_state::quoted : scan_state::unquoted;
                break;
        }
    }
    // Left in the quote, every quote after the opening one is half of a
    // doubled pair: closing it is all it needs.
    out += raw;
    if (state == scan_state::quoted) out += '"';
}

void append_quoted(std::string& out, std::string_view text) {
    out += '"';
    for (char c : text) {
        if (c == '"') out += '"';
        out += c;
    }
    out += '"';
}

namespace {

// A field's bytes for a message: control bytes escaped, as a NUL or a line
// end would cut the message (and the output line) for whatever reads it.
std::string with_control_bytes_escaped(std::string_view text) {
    std::string out;
    out.reserve(text.size());
    for (char c : text) {
        const auto byte = static_cast<unsigned char>(c);
        if (byte >= 0x20 && byte != 0x7F) {
            out += c;
        } else if (c == '\n') {
            out += "\\n";
        } else if (c == '\r') {
            out += "\\r";
        } else if (c == '\t') {
            out += "\\t";
        } else {
            static const char digits[] = "0123456789abcdef";
            out += "\\x";
            out += digits[byte >> 4];
            out += digits[byte & 0xF];
        }
    }
    return out;
}

}  // namespace

std::string quoted_excerpt(std::string_view text) {
    constexpr std::size_t most = 40;
    if (text.size() <= most) return with_control_bytes_escaped(text);
    std::size_t cut = most;
    // Not inside a UTF-8 character.
    while (cut > 0 && (static_cast<unsigned char>(text[cut]) & 0xC0) == 0x80) --cut;
    return with_control_bytes_escaped(text.substr(0, cut)) + "...";
}

}  // namespace ifc67_tool
