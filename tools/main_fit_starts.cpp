// fit_starts: writes engine/fitted_starts.h, the starting estimates the
// engine's iterations begin from, fitted to the engine's own equations.
//
//   build/bin/fit_starts > engine/fitted_starts.h
//
// Each start is piecewise: pieces of a quarter octave in pressure, chosen from
// the bits of the pressure, each a polynomial in z = (p - centre) / half_width
// on -1..1. The coefficients come from a Chebyshev projection on 64 nodes
// (close to the best uniform fit), turned into powers of z for Horner's rule.
// The largest error of each table on a fine grid is written beside it.
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <numbers>
#include <string>
#include <vector>

#include "engine/constants.h"
#include "engine/error.h"
#include "engine/saturation.h"

namespace {

constexpr int first_exponent = -4;      // 2^-4 = 0.0625 psia, below the triple point
constexpr int last_exponent = 12;       // up to 2^13 = 8192 psia, beyond 6000
constexpr int pieces_per_octave = 4;
constexpr int octave_count = last_exponent - first_exponent + 1;
constexpr int piece_count = octave_count * pieces_per_octave;

struct piece {
    double centre = 0, inverse_half_width = 0;
    std::vector<double> c;  // powers of z, c[0] first
    bool used = false;
};

// Saturation temperature to the last bits, by bisection on Psl (which rises
// with t): the fit must not depend on the start it replaces.
double saturation_temperature_F(double p_psia) {
    engine::reset_calc_error();
    double low = 20, high = 705.57, slope = 0;
    for (int i = 0; i < 200 && high - low > 0; ++i) {
        const double middle = (low + high) / 2;
        if (middle == low || middle == high) break;
        (engine::Psl(middle, slope) < p_psia ? low : high) = middle;
    }
    return (low + high) / 2;
}

// Polynomial of the given degree in z on -1..1 close to f.
std::vector<double> fit(const std::function<double(double)>& f, int degree) {
    constexpr int nodes = 64;
    std::vector<double> values(nodes), chebyshev(degree + 1, 0.0);
    for (int i = 0; i < nodes; ++i)
        values[i] = f(std::cos(std::numbers::pi * (i + 0.5) / nodes));
    for (int k = 0; k <= degree; ++k) {
        double sum = 0;
        for (int i = 0; i < nodes; ++i) sum += values[i] * std::cos(std::numbers::pi * k * (i + 0.5) / nodes);
        chebyshev[k] = (k == 0 ? 1.0 : 2.0) * sum / nodes;
    }
    // T_k in powers of z: T_0 = 1, T_1 = z, T_k = 2 z T_(k-1) - T_(k-2).
    std::vector<double> powers(degree + 1, 0.0), previous(degree + 1, 0.0), current(degree + 1, 0.0);
    previous[0] = 1;
    if (degree >= 1) current[1] = 1;
    for (int k = 0; k <= degree; ++k) {
        const std::vector<double>& T = k == 0 ? previous : current;
        for (int j = 0; j <= degree; ++j) powers[j] += chebyshev[k] * T[j];
        if (k >= 1) {
            std::vector<double> next(degree + 1, 0.0);
            for (int j = 0; j < degree; ++j) next[j + 1] = 2 * current[j];
            for (int j = 0; j <= degree; ++j) next[j] -= previous[j];
            previous = current;
            current = next;
        }
    }
    return powers;
}

double horner(const std::vector<double>& c, double z) {
    double value = 0;
    for (int j = static_cast<int>(c.size()) - 1; j >= 0; --j) value = value * z + c[j];
    return value;
}

// Bounds of piece k in psia.
double piece_low(int k) {
    const int octave = k / pieces_per_octave, quarter = k % pieces_per_octave;
    return std::ldexp(1.0 + quarter / double(pieces_per_octave), first_exponent + octave);
}
double piece_high(int k) {
    const int octave = k / pieces_per_octave, quarter = k % pieces_per_octave;
    return std::ldexp(1.0 + (quarter + 1) / double(pieces_per_octave), first_exponent + octave);
}

// Fits f over [low, high] of psia, piece by piece; returns the largest error.
double fit_pieces(std::vector<piece>& table, double low, double high, int degree,
                  const std::function<double(double)>& f) {
    table.assign(piece_count, piece{});
    double worst = 0;
    for (int k = 0; k < piece_count; ++k) {
        const double a = std::max(low, piece_low(k)), b = std::min(high, piece_high(k));
        if (a >= b) continue;
        piece& pc = table[k];
        pc.used = true;
        pc.centre = (a + b) / 2;
        pc.inverse_half_width = 2 / (b - a);
        const double half = (b - a) / 2;
        pc.c = fit([&](double z) { return f(pc.centre + half * z); }, degree);
        double piece_worst = 0;
        for (int i = 0; i <= 2000; ++i) {
            const double p = a + (b - a) * i / 2000.0;
            piece_worst = std::max(piece_worst, std::fabs(horner(pc.c, (p - pc.centre) * pc.inverse_half_width) - f(p)));
        }
        if (std::getenv("FIT_STARTS_VERBOSE")) std::fprintf(stderr, "piece %d %g..%g: %.3g\n", k, a, b, piece_worst);
        worst = std::max(worst, piece_worst);
    }
    return worst;
}

void write_table(const char* name, const char* what, const std::vector<piece>& table, int degree,
                 double worst, const char* unit) {
    std::printf("// %s\n// Largest error of the start on a grid of 2000 points per piece: %.3g %s.\n", what,
                worst, unit);
    std::printf("inline constexpr piece %s[piece_count] = {\n", name);
    for (const piece& pc : table) {
        if (!pc.used) {
            std::printf("    {0, 0, {}},\n");
            continue;
        }
        std::printf("    {%.17g, %.17g, {", pc.centre, pc.inverse_half_width);
        for (int j = 0; j <= degree; ++j) std::printf("%s%.17g", j ? ", " : "", pc.c[j]);
        std::printf("}},\n");
    }
    std::printf("};\n\n");
}

}  // namespace

int main() {
    constexpr int degree = 6;
    std::vector<piece> tsl;
    const double tsl_worst = fit_pieces(tsl, engine::triple_point_pressure_psia, engine::critical_pressure_psia,
                                        degree, saturation_temperature_F);

    std::printf(
        "// Starting estimates fitted to the engine's own equations. Generated by\n"
        "// tools/main_fit_starts.cpp (build/bin/fit_starts > engine/fitted_starts.h);\n"
        "// change that program, not this file.\n"
        "#pragma once\n\n"
        "#include <bit>\n#include <cstdint>\n\n"
        "namespace engine::fitted_starts {\n\n"
        "// A piece: z = (p - centre) * inverse_half_width on -1..1, value = sum c[j] z^j.\n"
        "inline constexpr int degree = %d;\n"
        "struct piece {\n    double centre, inverse_half_width;\n    double c[degree + 1];\n};\n\n"
        "// Quarter octaves of pressure from 2^%d psia: the piece of p comes from\n"
        "// its binary exponent and the first two bits after the leading one.\n"
        "inline constexpr int first_exponent = %d;\n"
        "inline constexpr int piece_count = %d;\n"
        "inline int piece_of(double p_psia) {\n"
        "    const std::uint64_t bits = std::bit_cast<std::uint64_t>(p_psia);\n"
        "    const int exponent = static_cast<int>(bits >> 52) - 1023;\n"
        "    const int quarter = static_cast<int>((bits >> 50) & 3);\n"
        "    const int k = (exponent - first_exponent) * 4 + quarter;\n"
        "    return k < 0 ? 0 : k >= piece_count ? piece_count - 1 : k;\n"
        "}\n"
        "inline double evaluate(const piece& pc, double p_psia) {\n"
        "    const double z = (p_psia - pc.centre) * pc.inverse_half_width;\n"
        "    double value = pc.c[degree];\n"
        "    for (int j = degree - 1; j >= 0; --j) value = value * z + pc.c[j];\n"
        "    return value;\n"
        "}\n\n",
        degree, first_exponent, first_exponent, piece_count);
    write_table("saturation_temperature_F",
                "Saturation temperature (F) from pressure, 0.08865 to 3208.23474 psia.", tsl, degree, tsl_worst,
                "F");
    std::printf("}  // namespace engine::fitted_starts\n");
    std::fprintf(stderr, "saturation temperature: largest start error %.3g F\n", tsl_worst);
    return 0;
}
