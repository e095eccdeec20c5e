// The %.10g writer against printf itself, and the number reader.
#include <gtest/gtest.h>

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <random>
#include <string>

#include "tools/ifc67_csv.h"

namespace {

std::string printf_g10(double value) {
    char text[64];
    std::snprintf(text, sizeof text, "%.10g", value);
    return text;
}

std::string ours(double value) {
    std::string out;
    ifc67_tool::append_number(out, value);
    return out;
}

// Counts mismatches and shows the first few.
struct comparison {
    int mismatches = 0;
    void check(double value) {
        std::string expected = printf_g10(value), got = ours(value);
        if (expected != got && ++mismatches <= 5)
            ADD_FAILURE() << "%.10g of " << printf_g10(value) << " (bits " << std::hex
                          << std::bit_cast<std::uint64_t>(value) << "): printf " << expected << ", ours " << got;
    }
};

TEST(Ifc67Numbers, SameBytesAsPrintfOnMillionsOfValues) {
    comparison c;
    std::mt19937_64 random(1967);
    // Any finite double, by its bits.
    for (int i = 0; i < 1000000; ++i) {
        double value = std::bit_cast<double>(random());
        if (std::isfinite(value)) c.check(value);
    }
    // The values steam tables hold: 1e-8 .. 1e5, short decimals and long ones.
    std::uniform_real_distribution<double> exponent(-8.0, 5.0);
    for (int i = 0; i < 1000000; ++i) {
        double value = std::pow(10.0, exponent(random));
        c.check(value);
        c.check(-value);
        c.check(std::round(value * 1e6) / 1e6);
    }
    // Exact ties at the eleventh digit (half-integers of ten digits, integers
    // of eleven digits ending in 5, and those scaled by powers of two), which
    // printf rounds to even; and values whose shortest digits end in ...5 at
    // the eleventh without being a tie.
    std::uniform_int_distribution<std::int64_t> ten_digits(1000000000, 9999999999);
    for (int i = 0; i < 200000; ++i) {
        std::int64_t n = ten_digits(random);
        c.check(static_cast<double>(n) + 0.5);
        c.check(static_cast<double>(n * 10 + 5));
        c.check(std::ldexp(static_cast<double>(n * 10 + 5), -static_cast<int>(random() % 40)));
        c.check((static_cast<double>(n) + 0.5) / 1e5);
    }
    // Carries: 9.9999999995 and its neighbours, at many scales.
    for (int e = -20; e <= 20; ++e) {
        double base = 9.9999999995 * std::pow(10.0, e);
        c.check(base);
        c.check(std::nextafter(base, 0.0));
        c.check(std::nextafter(base, 1e300));
    }
    // Powers of ten and their neighbours (the decimal exponent's edges), and
    // the edges of the range the writer takes inline.
    for (int e = -16; e <= 12; ++e) {
        const double power = std::pow(10.0, e);
        for (double value : {power, std::nextafter(power, 0.0), std::nextafter(power, 1e300)}) {
            c.check(value);
            c.check(-value);
        }
    }
    for (int binary : {-41, -40, 32, 33, 34}) {
        const double edge = std::ldexp(1.0, binary);
        for (double value : {edge, std::nextafter(edge, 0.0), std::nextafter(edge, 1e300)}) c.check(value);
    }
    for (double special : {0.0, -0.0, 1.0, 1e-5, 1e-4, 0.0001234567891, 1e9, 9999999999.0, 1e10, 12345678901.0,
                           5e-324, 1.7976931348623157e308, 2.2250738585072014e-308})
        c.check(special);
    EXPECT_EQ(c.mismatches, 0);
}

// Every number the writer writes, and long and odd decimals, read back as
// strtod reads them.
TEST(Ifc67Numbers, ReadsAsStrtodReads) {
    std::mt19937_64 random(89);
    int mismatches = 0;
    auto check = [&](const std::string& text) {
        double ours = -1, theirs = std::strtod(text.c_str(), nullptr);
        if (ifc67_tool::read_number(text, false, ours) != ifc67_tool::number_status::number ||
            std::bit_cast<std::uint64_t>(ours) != std::bit_cast<std::uint64_t>(theirs == 0.0 ? 0.0 : theirs))
            if (++mismatches <= 5) ADD_FAILURE() << text << ": " << ours << " against " << theirs;
    };
    char text[64];
    for (int i = 0; i < 300000; ++i) {
        double value = std::pow(10.0, std::uniform_real_distribution<double>(-12, 12)(random));
        check(ours(value));
        for (int digits : {3, 9, 15, 16, 17, 19, 25}) {
            std::snprintf(text, sizeof text, "%.*g", digits, value);
            check(text);
        }
        std::snprintf(text, sizeof text, "%.25f", value);
        check(text);
    }
    for (const char* t : {"9007199254740993", "9007199254740992", "0.1", "1e22", "1e23", "123456789012345678901234567890",
                          "0.000000000000000000000000000001", "4.9e-324", "1.7976931348623157e308", "00012.50"})
        check(t);
    EXPECT_EQ(mismatches, 0);
}

TEST(Ifc67Numbers, DecimalCommaWritesAComma) {
    std::string out;
    ifc67_tool::append_number(out, 1.5, true);
    ifc67_tool::append_number(out, 2.5e-7, true);
    EXPECT_EQ(out, "1,52,5e-07");
}

TEST(Ifc67Numbers, ReadsDecimalNumbersOnly) {
    using ifc67_tool::number_status;
    struct read_case {
        const char* text;
        bool comma;
        number_status status;
        double value;
    };
    const read_case cases[] = {
        {"212", false, number_status::number, 212},     {" +1.5e2 ", false, number_status::number, 150},
        {"\"-3\"", false, number_status::number, -3},   {"-0", false, number_status::number, 0},
        {"", false, number_status::empty, 0},           {"  \"\" ", false, number_status::empty, 0},
        {"1,5", true, number_status::number, 1.5},      {"1.5", true, number_status::not_a_number, 0},
        {"1,5", false, number_status::not_a_number, 0}, {"inf", false, number_status::not_a_number, 0},
        {"nan", false, number_status::not_a_number, 0}, {"0x10", false, number_status::not_a_number, 0},
        {"+-1", false, number_status::not_a_number, 0}, {"1e", false, number_status::not_a_number, 0},
        {"1e999", false, number_status::out_of_range, 0}, {"1 2", false, number_status::not_a_number, 0},
    };
    for (const auto& c : cases) {
        double value = -99;
        EXPECT_EQ(ifc67_tool::read_number(c.text, c.comma, value), c.status) << c.text;
        if (c.status == number_status::number) {
            EXPECT_EQ(value, c.value) << c.text;
            if (value == 0.0) {
                EXPECT_FALSE(std::signbit(value)) << c.text;
            }
        }
    }
}

}  // namespace

// The one-pass reader of plain fields gives read_number's value to the bit,
// stops at the delimiter, leaves every other field to read_number, and says
// a field (not 0) is as %.10g writes it exactly when the writer writes that
// text.
TEST(Ifc67Numbers, PlainFieldsReadAsReadNumberReads) {
    std::mt19937_64 random(17);
    int mismatches = 0;
    auto check = [&](const std::string& text, bool comma) {
        const std::string record = text + (comma ? ";" : ",") + "9";
        const char delimiter = comma ? ';' : ',';
        ifc67_tool::plain_number plain;
        const bool read =
            ifc67_tool::read_plain_number(record.data(), record.data() + record.size(), delimiter, comma, plain);
        // The padded reader, which loads whole words past the field: the same
        // answer with digits after the record's end (as another record's
        // may be), and with the delimiter and padding after the field.
        const std::string next_record = "75,5";
        for (const std::string& padded : {text + next_record + std::string(ifc67_tool::plain_number_padding, '\0'),
                                          record + std::string(ifc67_tool::plain_number_padding, '\0')}) {
            const bool at_record_end = padded.size() == text.size() + next_record.size() + ifc67_tool::plain_number_padding;
            ifc67_tool::plain_number whole_words;
            const bool read_too = ifc67_tool::read_padded_plain_number(
                padded.data(), padded.data() + (at_record_end ? text.size() : record.size()), delimiter, comma,
                whole_words);
            if ((read_too != read ||
                 (read && (std::bit_cast<std::uint64_t>(whole_words.value) != std::bit_cast<std::uint64_t>(plain.value) ||
                           whole_words.end - padded.data() != plain.end - record.data() ||
                           whole_words.as_g10 != plain.as_g10))) &&
                ++mismatches <= 5)
                ADD_FAILURE() << '"' << text << "\": the padded reader reads " << whole_words.value << " (as %.10g "
                              << whole_words.as_g10 << ") against " << plain.value << " (" << plain.as_g10 << ")";
        }
        if (!read) return;
        double general = -1;
        auto status = ifc67_tool::read_number(text, comma, general);
        bool same_value = status == ifc67_tool::number_status::empty
                              ? plain.value == 0.0 && !std::signbit(plain.value)
                              : status == ifc67_tool::number_status::number &&
                                    std::bit_cast<std::uint64_t>(plain.value) == std::bit_cast<std::uint64_t>(general);
        std::string written;
        ifc67_tool::append_number(written, plain.value, comma);
        bool as_g10 = plain.value != 0.0 && written == text;  // 0 is never a given value
        if ((!same_value || plain.end != record.data() + text.size() || plain.as_g10 != as_g10) && ++mismatches <= 5)
            ADD_FAILURE() << '"' << text << "\": " << plain.value << " against " << general << ", as %.10g "
                          << plain.as_g10 << " (the writer writes " << written << ")";
    };
    char text[64];
    const char* shapes[] = {"%.*g", "%.*f", "-%.*g", "0%.*f", "%.*f0"};
    for (int i = 0; i < 300000; ++i) {
        double value = std::pow(10.0, std::uniform_real_distribution<double>(-7, 11)(random));
        int digits = static_cast<int>(random() % 14);
        for (const char* shape : shapes) {
            std::snprintf(text, sizeof text, shape, digits, value);
            check(text, false);
        }
        std::string written = ours(value);
        check(written, false);
        std::replace(written.begin(), written.end(), '.', ',');
        check(written, true);
    }
    for (const char* t : {"", "0", "-0", "0.0", "5.", ".5", "-", "0.0001", "0.00001", "0.0001234567891", "1234567890",
                          "12345678901", "1234567890.5", "123456789.5", "0.1234567891", "0.12345678912", "00.5",
                          "9007199254740993", "1e5", "+5", " 5", "5 ", "\"5\"", "1234567.1234567", "12345678.5",
                          "5.12345678", "-0.0000123", "0000001", "7;5", "5x"})
        check(t, false);
    EXPECT_EQ(mismatches, 0);
}
