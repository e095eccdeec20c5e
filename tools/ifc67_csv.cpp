// CSV fields, numbers read with from_chars and written as "%.10g" from the
// shortest representation.
#include "tools/ifc67_csv.h"

#include <charconv>
#include <cmath>
#include <cstring>

namespace ifc67_tool {

void split_fields(std::string_view record, char delimiter, std::vector<std::string_view>& fields) {
    fields.clear();
    // Most records hold no quote: split them at each delimiter directly.
    if (record.find('"') == std::string_view::npos) {
        for (;;) {
            std::size_t at = record.find(delimiter);
            fields.push_back(record.substr(0, at));
            if (at == std::string_view::npos) return;
            record.remove_prefix(at + 1);
        }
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

std::string_view trim_blanks(std::string_view text) {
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

number_status read_number(std::string_view raw, bool decimal_comma, double& value) {
    std::string_view text = trim_blanks(raw);
    if (text.size() >= 2 && text.front() == '"' && text.back() == '"') text = trim_blanks(text.substr(1, text.size() - 2));
    if (text.empty()) return number_status::empty;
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
    auto [end, error] = std::from_chars(buffer, buffer + length, value, std::chars_format::general);
    if (end != buffer + length) return number_status::not_a_number;
    if (error == std::errc::result_out_of_range) return number_status::out_of_range;
    if (error != std::errc{} || !std::isfinite(value)) return number_status::not_a_number;
    if (value == 0.0) value = 0.0;  // no negative zero
    return number_status::number;
}

namespace {

// %g's layout of a significand of n digits (no trailing zeros) and a
// decimal exponent: plain notation for -4 <= exponent < 10, else d.ddde+XX.
char* layout_g(char* out, bool negative, const char* digits, int n, int exponent, char point) {
    if (negative) *out++ = '-';
    if (exponent < -4 || exponent >= 10) {
        *out++ = digits[0];
        if (n > 1) {
            *out++ = point;
            std::memcpy(out, digits + 1, static_cast<std::size_t>(n - 1));
            out += n - 1;
        }
        *out++ = 'e';
        *out++ = exponent < 0 ? '-' : '+';
        int e = exponent < 0 ? -exponent : exponent;
        if (e >= 100) *out++ = static_cast<char>('0' + e / 100);
        *out++ = static_cast<char>('0' + e / 10 % 10);
        *out++ = static_cast<char>('0' + e % 10);
    } else if (exponent >= 0) {
        int whole = exponent + 1;
        for (int i = 0; i < whole; ++i) *out++ = i < n ? digits[i] : '0';
        if (n > whole) {
            *out++ = point;
            std::memcpy(out, digits + whole, static_cast<std::size_t>(n - whole));
            out += n - whole;
        }
    } else {
        *out++ = '0';
        *out++ = point;
        for (int i = -1; i > exponent; --i) *out++ = '0';
        std::memcpy(out, digits, static_cast<std::size_t>(n));
        out += n;
    }
    return out;
}

}  // namespace

// The shortest digits that read back as value are exact at ten significant
// digits when there are at most ten. With twelve or more, rounding them to
// ten gives what rounding the exact binary value gives: a midpoint between
// two ten-digit numbers has eleven digits, and one lying between the value
// and its shortest digits would itself read back as the value, so it would
// have been the shortest. Only eleven digits ending in 5 can be such a
// midpoint; those take the exact path. (Both hold for the 53 bits of a
// normal double.)
void append_number(std::string& out, double value, bool decimal_comma) {
    const char point = decimal_comma ? ',' : '.';
    char text[40];
    char* end = std::to_chars(text, text + sizeof text, value, std::chars_format::scientific).ptr;
    // text: [-]d[.ddd]e(+|-)XX
    const char* p = text;
    bool negative = *p == '-';
    if (negative) ++p;
    char digits[20];
    int n = 0;
    while (*p != 'e') {
        if (*p != '.') digits[n++] = *p;
        ++p;
    }
    int exponent = 0;
    std::from_chars(p + (p[1] == '+' ? 2 : 1), end, exponent);
    // A subnormal value has too few bits for the argument above.
    if ((n == 11 && digits[10] == '5') || std::fpclassify(value) == FP_SUBNORMAL) {
        end = std::to_chars(text, text + sizeof text, value, std::chars_format::general, 10).ptr;
        if (decimal_comma)
            for (char* c = text; c != end; ++c)
                if (*c == '.') *c = ',';
        out.append(text, static_cast<std::size_t>(end - text));
        return;
    }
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
    while (n > 1 && digits[n - 1] == '0') --n;
    char formatted[40];
    char* formatted_end = layout_g(formatted, negative, digits, n, exponent, point);
    out.append(formatted, static_cast<std::size_t>(formatted_end - formatted));
}

void append_quoted(std::string& out, std::string_view text) {
    out += '"';
    for (char c : text) {
        if (c == '"') out += '"';
        out += c;
    }
    out += '"';
}

std::string quoted_excerpt(std::string_view text) {
    constexpr std::size_t most = 40;
    if (text.size() <= most) return std::string(text);
    std::size_t cut = most;
    // Not inside a UTF-8 character.
    while (cut > 0 && (static_cast<unsigned char>(text[cut]) & 0xC0) == 0x80) --cut;
    return std::string(text.substr(0, cut)) + "...";
}

}  // namespace ifc67_tool
