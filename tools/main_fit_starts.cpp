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
#include <initializer_list>
#include <numbers>
#include <string>
#include <vector>

#include "engine/constants.h"
#include "engine/error.h"
#include "engine/saturation.h"
#include "engine/state.h"
#include "engine/subregion3.h"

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

// Chebyshev coefficients in one variable into powers of that variable.
std::vector<double> chebyshev_to_powers(const std::vector<double>& c) {
    // T_k in powers of z: T_0 = 1, T_1 = z, T_k = 2 z T_(k-1) - T_(k-2).
    const int degree = static_cast<int>(c.size()) - 1;
    std::vector<double> powers(degree + 1, 0.0), previous(degree + 1, 0.0), current(degree + 1, 0.0);
    previous[0] = 1;
    if (degree >= 1) current[1] = 1;
    for (int k = 0; k <= degree; ++k) {
        const std::vector<double>& T = k == 0 ? previous : current;
        for (int j = 0; j <= degree; ++j) powers[j] += c[k] * T[j];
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
    return chebyshev_to_powers(chebyshev);
}

// The n Chebyshev nodes cos(pi (i + 1/2) / n) on -1..1.
std::vector<double> chebyshev_nodes(int n) {
    std::vector<double> nodes(n);
    for (int i = 0; i < n; ++i) nodes[i] = std::cos(std::numbers::pi * (i + 0.5) / n);
    return nodes;
}

// The polynomial in (zp, u) of degrees p_degree and u_degree close to the
// values given at the Chebyshev nodes (values[i][j] at zp node i, u node j):
// projected on the Chebyshev products, then into powers of u for each order
// in zp, then powers of zp. a[di][dj] multiplies zp^di u^dj.
std::vector<std::vector<double>> fit_on_nodes(const std::vector<std::vector<double>>& values, int p_degree,
                                              int u_degree) {
    const int p_nodes = static_cast<int>(values.size()), u_nodes = static_cast<int>(values[0].size());
    std::vector<std::vector<double>> c(p_degree + 1, std::vector<double>(u_degree + 1, 0.0));
    for (int di = 0; di <= p_degree; ++di)
        for (int dj = 0; dj <= u_degree; ++dj) {
            double sum = 0;
            for (int i = 0; i < p_nodes; ++i)
                for (int j = 0; j < u_nodes; ++j)
                    sum += values[i][j] * std::cos(std::numbers::pi * di * (i + 0.5) / p_nodes) *
                           std::cos(std::numbers::pi * dj * (j + 0.5) / u_nodes);
            c[di][dj] = (di == 0 ? 1.0 : 2.0) * (dj == 0 ? 1.0 : 2.0) * sum / (p_nodes * u_nodes);
        }
    for (auto& row : c) row = chebyshev_to_powers(row);
    std::vector<std::vector<double>> a(p_degree + 1, std::vector<double>(u_degree + 1, 0.0));
    for (int dj = 0; dj <= u_degree; ++dj) {
        std::vector<double> column(p_degree + 1);
        for (int di = 0; di <= p_degree; ++di) column[di] = c[di][dj];
        const std::vector<double> powers = chebyshev_to_powers(column);
        for (int di = 0; di <= p_degree; ++di) a[di][dj] = powers[di];
    }
    return a;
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

// The saturation line in extended precision, the same formula as Psl.
long double saturation_pressure_extended(long double t_F) {
    using namespace engine::saturation_constants;
    const long double theta = (t_F + engine::absolute_offset_R) / engine::critical_temperature_R;
    const long double x = 1 - theta;
    const long double N = x * (k1 + x * (k2 + x * (k3 + x * (k4 + x * static_cast<long double>(k5)))));
    const long double D1 = 1 + k6 * x + k7 * x * x;
    const long double D2 = k8 * x * x + k9;
    return engine::critical_pressure_psia * std::exp(N / (theta * D1) - x / D2);
}

// The temperature where that line reaches p: Newton steps in extended
// precision from the bisection on Psl, so that the table's values are the
// line's own and not the last bits of Psl's rounding.
long double saturation_temperature_extended(long double p_psia) {
    long double t = saturation_temperature_F(static_cast<double>(p_psia));
    for (int i = 0; i < 8; ++i) {
        const long double h = 1e-6L;
        const long double slope =
            (saturation_pressure_extended(t + h) - saturation_pressure_extended(t - h)) / (2 * h);
        t -= (saturation_pressure_extended(t) - p_psia) / slope;
    }
    return t;
}

// Tsl itself: sixteenth octaves of pressure (from the exponent and the first
// four bits after the leading one), degree 8, fitted in extended precision,
// up to 3000 psia. Near the critical point the line bends too sharply for
// such pieces; Tsl takes Newton steps on Psl there.
constexpr int line_pieces_per_octave = 16;
constexpr int line_degree = 8;
constexpr int line_piece_count = octave_count * line_pieces_per_octave;
constexpr double line_limit_psia = 3000;

struct line_piece {
    double centre = 0, inverse_half_width = 0;
    std::vector<double> c;
    bool used = false;
};

double line_piece_low(int k) {
    const int octave = k / line_pieces_per_octave, part = k % line_pieces_per_octave;
    return std::ldexp(1.0 + part / double(line_pieces_per_octave), first_exponent + octave);
}
double line_piece_high(int k) {
    const int octave = k / line_pieces_per_octave, part = k % line_pieces_per_octave;
    return std::ldexp(1.0 + (part + 1) / double(line_pieces_per_octave), first_exponent + octave);
}

// Chebyshev projection on 48 nodes in extended precision, then powers of z.
std::vector<double> fit_extended(const std::function<long double(long double)>& f, int degree) {
    constexpr int nodes = 48;
    const long double pi = std::numbers::pi_v<long double>;
    std::vector<long double> values(nodes), chebyshev(degree + 1, 0.0L);
    for (int i = 0; i < nodes; ++i) values[i] = f(std::cos(pi * (i + 0.5L) / nodes));
    for (int k = 0; k <= degree; ++k) {
        long double sum = 0;
        for (int i = 0; i < nodes; ++i) sum += values[i] * std::cos(pi * k * (i + 0.5L) / nodes);
        chebyshev[k] = (k == 0 ? 1.0L : 2.0L) * sum / nodes;
    }
    std::vector<long double> powers(degree + 1, 0.0L), previous(degree + 1, 0.0L), current(degree + 1, 0.0L);
    previous[0] = 1;
    if (degree >= 1) current[1] = 1;
    for (int k = 0; k <= degree; ++k) {
        const std::vector<long double>& T = k == 0 ? previous : current;
        for (int j = 0; j <= degree; ++j) powers[j] += chebyshev[k] * T[j];
        if (k >= 1) {
            std::vector<long double> next(degree + 1, 0.0L);
            for (int j = 0; j < degree; ++j) next[j + 1] = 2 * current[j];
            for (int j = 0; j <= degree; ++j) next[j] -= previous[j];
            previous = current;
            current = next;
        }
    }
    return std::vector<double>(powers.begin(), powers.end());
}

// The pieces of Tsl; returns the largest error of the double evaluation
// against the extended line, in units of the last place of the temperature.
double fit_line(std::vector<line_piece>& table) {
    table.assign(line_piece_count, line_piece{});
    double worst_ulps = 0;
    for (int k = 0; k < line_piece_count; ++k) {
        const double a = std::max(engine::triple_point_pressure_psia, line_piece_low(k));
        const double b = std::min(line_limit_psia, line_piece_high(k));
        if (a >= b) continue;
        line_piece& pc = table[k];
        pc.used = true;
        pc.centre = (a + b) / 2;
        pc.inverse_half_width = 2 / (b - a);
        const long double centre = pc.centre, half = (static_cast<long double>(b) - a) / 2;
        pc.c = fit_extended([&](long double z) { return saturation_temperature_extended(centre + half * z); },
                            line_degree);
        for (int i = 0; i <= 200; ++i) {
            const double p = a + (b - a) * i / 200.0;
            const double z = (p - pc.centre) * pc.inverse_half_width;
            double t = pc.c[line_degree];
            for (int j = line_degree - 1; j >= 0; --j) t = t * z + pc.c[j];
            const long double truth = saturation_temperature_extended(p);
            const double ulp = std::nextafter(static_cast<double>(truth), 1e9) - static_cast<double>(truth);
            worst_ulps = std::max(worst_ulps, static_cast<double>(std::fabs(t - truth) / ulp));
        }
    }
    return worst_ulps;
}

void write_line(const std::vector<line_piece>& table, double worst_ulps) {
    std::printf(
        "// Tsl itself from 0.08865 to line_limit_psia: sixteenth octaves of pressure\n"
        "// from 2^%d psia (the exponent of p and the first four bits after the\n"
        "// leading one), each a polynomial of degree %d in z as above, fitted to the\n"
        "// line in extended precision. Largest error on a grid of 200 points per\n"
        "// piece: %.2f units in the last place of the temperature.\n"
        "inline constexpr double line_limit_psia = %.17g;\n"
        "inline constexpr int line_degree = %d;\n"
        "inline constexpr int line_piece_count = %d;\n"
        "struct line_piece {\n    double centre, inverse_half_width;\n    double c[line_degree + 1];\n};\n"
        "inline int line_piece_of(double p_psia) {\n"
        "    const std::uint64_t bits = std::bit_cast<std::uint64_t>(p_psia);\n"
        "    const int exponent = static_cast<int>(bits >> 52) - 1023;\n"
        "    const int part = static_cast<int>((bits >> 48) & 15);\n"
        "    const int k = (exponent - first_exponent) * 16 + part;\n"
        "    return k < 0 ? 0 : k >= line_piece_count ? line_piece_count - 1 : k;\n"
        "}\n"
        "inline double evaluate(const line_piece& pc, double p_psia) {\n"
        "    const double z = (p_psia - pc.centre) * pc.inverse_half_width;\n"
        "    double value = pc.c[line_degree];\n"
        "    for (int j = line_degree - 1; j >= 0; --j) value = value * z + pc.c[j];\n"
        "    return value;\n"
        "}\n",
        first_exponent, line_degree, worst_ulps, line_limit_psia, line_degree, line_piece_count);
    std::printf("inline constexpr line_piece saturation_line_F[line_piece_count] = {\n");
    for (const line_piece& pc : table) {
        if (!pc.used) {
            std::printf("    {0, 0, {}},\n");
            continue;
        }
        std::printf("    {%.17g, %.17g, {", pc.centre, pc.inverse_half_width);
        for (int j = 0; j <= line_degree; ++j) std::printf("%s%.17g", j ? ", " : "", pc.c[j]);
        std::printf("}},\n");
    }
    std::printf("};\n\n");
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


// ---- Temperature from pressure and h, s or v on one side of the line ----

// Octaves up to 2048 psia, then narrower pieces towards the critical point
// and through the dense supercritical states, where the fluid changes fastest.
const std::vector<double> side_bounds = {
    0.08865, 0.125, 0.25, 0.5, 1, 2, 4, 8, 16, 32, 64, 128, 256, 512, 1024, 1536, 2048,
    2250, 2450, 2650, 2800, 2950, 3050, 3125, 3180, 3208.23474, 3240, 3300, 3400, 3550,
    3750, 4000, 4300, 4650, 5050, 5500, 6000};
const int side_piece_count = static_cast<int>(side_bounds.size()) - 1;
constexpr int side_p_degree = 4, side_u_degree = 9, side_bound_degree = 6;

// Pieces of temperature for the searches at a known temperature, narrower
// towards the critical point.
const std::vector<double> temperature_bounds = {
    32.018, 50, 80, 120, 160, 200, 250, 300, 350, 400, 450, 500, 550, 600, 630, 662, 680, 690,
    698, 703, 705.47, 708, 715, 730, 760, 800, 860, 950, 1100, 1300, 1600};

struct side_kind {
    const char* name;
    const char* what;
    bool liquid;
    engine::property_code code;
    bool logarithmic;  // fitted in ln v
    bool known_temperature = false;  // else the pressure is known and t sought
    bool logarithmic_unknown = false;  // the sought pressure placed in ln p
    // Sub-region 3's volume at a known temperature from ln p, fitted as ln v
    // itself (its bracket has no ends known beforehand).
    bool subregion3_volume = false;
    // The sought value's bracket cut into parts at these fractions of it (in
    // the placed variable), each fitted on its own; split_index is the part.
    const std::vector<double>* split_fractions = nullptr;
    int split_index = 0;
    // The liquid's enthalpy on the branch where it falls from the line (see
    // lower_branch_bounds).
    bool lower_branch = false;
    int split_count() const { return split_fractions ? static_cast<int>(split_fractions->size()) - 1 : 1; }
};
const side_kind sides[] = {
    {"liquid_enthalpy", "Liquid (quality 0), enthalpy", true, engine::code_enthalpy, false},
    {"liquid_entropy", "Liquid (quality 0), entropy", true, engine::code_entropy, false},
    {"vapour_enthalpy", "Vapour (quality 100), enthalpy", false, engine::code_enthalpy, false},
    {"vapour_entropy", "Vapour (quality 100), entropy", false, engine::code_entropy, false},
    {"vapour_volume", "Vapour (quality 100), volume (fitted in ln v)", false, engine::code_volume, true},
    {"liquid_volume", "Liquid (quality 0), volume (fitted in ln v) from 45 F", true, engine::code_volume, true},
};
// The liquid's enthalpy at fixed t rises and falls with pressure below about
// 545 F (two pressures give one enthalpy there): its pieces start at
// liquid_enthalpy_low_temperature_F, above which it falls steadily with
// pressure up to 6000 psia. Its entropy turns near 39 F, so its pieces start
// at 50 F.
constexpr double liquid_enthalpy_low_temperature_F = 550;
// From about 507 F, where h(6000 psia) falls below the saturated liquid's hf,
// an enthalpy between the two is met once only, on the branch that falls
// from the line to the minimum of h along the isotherm (beyond it h rises
// again, but no higher than h(6000 psia)). Its own table covers those
// enthalpies up to liquid_enthalpy_low_temperature_F: the pressure placed in
// the whole bracket, the line to 6000 psia, the enthalpy in hf .. h(6000).
const std::vector<double> lower_branch_bounds = {508, 520, 535, liquid_enthalpy_low_temperature_F};
// Each known-temperature table is fitted in parts of its pressure bracket
// (in ln p where the pressure is placed in ln p), at these fractions of it:
// the steam's parts narrow towards the saturation line and the dense fluid
// above the critical temperature, where it departs most from the ideal gas.
const std::vector<double> vapour_split_fractions = {0, 0.5, 0.72, 0.86, 0.94, 1};
const std::vector<double> even_split_fractions = {0, 0.2, 0.4, 0.6, 0.8, 1};
constexpr int pressure_split_count = 5;

// The temperature from pressure and volume (P-v) in parts of the temperature
// bracket as well: the liquid's narrow towards 45 F, where its volume hardly
// changes with temperature, the steam's towards the line.
const std::vector<double> liquid_volume_split_fractions = {0, 0.1, 0.25, 0.45, 0.7, 1};
const std::vector<double> vapour_volume_split_fractions = {0, 0.05, 0.12, 0.25, 0.5, 1};
constexpr int temperature_split_count = 5;
const side_kind volume_split_sides[] = {
    {"temperature_liquid_volume", "Liquid (quality 0), temperature from volume (fitted in ln v) from 45 F", true,
     engine::code_volume, true},
    {"temperature_vapour_volume", "Vapour (quality 100), temperature from volume (fitted in ln v)", false,
     engine::code_volume, true},
};
const side_kind pressure_sides[] = {
    {"pressure_liquid_volume", "Liquid (quality 0), volume (fitted in ln v)", true, engine::code_volume, true, true, false},
    {"pressure_liquid_entropy", "Liquid (quality 0), entropy, from 50 F", true, engine::code_entropy, false, true, false},
    {"pressure_liquid_enthalpy", "Liquid (quality 0), enthalpy, from 550 F", true, engine::code_enthalpy, false, true, false},
    {"pressure_vapour_enthalpy", "Vapour (quality 100), enthalpy", false, engine::code_enthalpy, false, true, false},
    {"pressure_vapour_entropy", "Vapour (quality 100), entropy", false, engine::code_entropy, false, true, true},
    {"pressure_vapour_volume", "Vapour (quality 100), volume (fitted in ln v)", false, engine::code_volume, true, true, true},
};

// Pieces of temperature for sub-region 3's volumes, from 662 F to where the
// boundary line passes 6000 psia; none in the band just below the critical
// temperature, where Vptx3 starts between the sides.
const std::vector<double> volume_bounds = {662, 672, 682, 690, 696, 700, 703, 705, 705.47,
                                           708, 715, 730, 760, 800, 860};
const side_kind volume_sides[] = {
    {"volume_liquid", "Sub-region 3, liquid side: ln v from ln p", true, engine::code_volume, true, true, true, true},
    {"volume_vapour", "Sub-region 3, vapour side: ln v from ln p", false, engine::code_volume, true, true, true, true},
};

const std::vector<double>& bounds_of(const side_kind& k) {
    if (k.subregion3_volume) return volume_bounds;
    if (k.lower_branch) return lower_branch_bounds;
    return k.known_temperature ? temperature_bounds : side_bounds;
}

// The property at the known value x and the sought value g.
double property_at(const side_kind& k, double x, double g) {
    engine::reset_calc_error();
    engine::reset_vptx3_state();
    if (k.subregion3_volume) return std::log(engine::SHPvt3(g, x, engine::code_pressure));
    const double p = k.known_temperature ? g : x, t = k.known_temperature ? x : g;
    const double y = engine::property_from_ptx(p, t, k.liquid ? 0.0 : 100.0, k.code);
    return k.logarithmic ? std::log(y) : y;
}

// The side's bracket for the sought value at x, as TPSHVX has it.
double saturation_end_F(double p) { return p < engine::critical_pressure_psia ? saturation_temperature_F(p) : 705.47; }
double saturation_pressure_psia(double t) {
    double slope = 0;
    engine::reset_calc_error();
    return engine::Psl(t, slope);
}
// The liquid's volume falls with temperature up to about 39 F (water is
// densest there): its pieces start above that.
constexpr double liquid_volume_low_temperature_F = 45;
// Sub-region 3's pressures at t on each side: the liquid's from the line to
// 6000 psia, the vapour's from the boundary line to the line (or 6000 psia).
double volume_pressure_low(const side_kind& k, double t) {
    engine::reset_calc_error();
    return k.liquid ? saturation_pressure_psia(t) : std::fmax(engine::boundary_pressure(t), 2002.78);
}
double volume_pressure_high(const side_kind& k, double t) {
    return k.liquid || t >= 705.47 ? 6000.0 : saturation_pressure_psia(t);
}
// Vptx3's root, then bisection on the pressure in a bracket fixed by its
// first eight digits, so that the fit does not depend on how Vptx3 (which
// starts from this very fit) got there.
double volume_at(const side_kind& k, double p, double t) {
    engine::reset_calc_error();
    engine::reset_vptx3_state();
    const double v = engine::Vptx3(p, t, k.liquid ? 0.0 : 100.0);
    if (!(v > 0)) return v;
    char digits[32];
    std::snprintf(digits, sizeof digits, "%.7e", v);
    const double rounded = std::strtod(digits, nullptr);
    double low = rounded * (1 - 1e-6), high = rounded * (1 + 1e-6);
    auto pressure = [&](double volume) {
        engine::reset_calc_error();
        return engine::SHPvt3(volume, t, engine::code_pressure);
    };
    for (int i = 0; i < 80; ++i) {
        const double middle = (low + high) / 2;
        if (middle == low || middle == high) break;
        (pressure(middle) > p ? low : high) = middle;  // the pressure falls with the volume
    }
    return (low + high) / 2;
}
double whole_bracket_low(const side_kind& k, double x) {
    if (k.subregion3_volume) return volume_at(k, volume_pressure_high(k, x), x);
    if (k.known_temperature) return k.liquid ? saturation_pressure_psia(x) : 0.08865;
    if (k.liquid && k.code == engine::code_volume) return liquid_volume_low_temperature_F;
    return k.liquid ? 32.018 : saturation_end_F(x);
}
double whole_bracket_high(const side_kind& k, double x) {
    if (k.subregion3_volume) return volume_at(k, volume_pressure_low(k, x), x);
    if (k.known_temperature) return k.liquid || x >= 705.47 ? 6000.0 : saturation_pressure_psia(x);
    return k.liquid ? saturation_end_F(x) : 1600.0;
}
// The sought value as the fit places it (ln p or the value itself).
double placed(const side_kind& k, double g) { return k.logarithmic_unknown ? std::log(g) : g; }
double unplaced(const side_kind& k, double m) { return k.logarithmic_unknown ? std::exp(m) : m; }
// The end of part `index` of the bracket at x (index == split_count: the high end),
// as the engine works it out from the whole bracket.
double split_end(const side_kind& k, double x, int index) {
    if (index == 0) return whole_bracket_low(k, x);
    if (index == k.split_count()) return whole_bracket_high(k, x);
    const double low = placed(k, whole_bracket_low(k, x)), high = placed(k, whole_bracket_high(k, x));
    return unplaced(k, low + (high - low) * (*k.split_fractions)[index]);
}
double bracket_low(const side_kind& k, double x) { return split_end(k, x, k.split_index); }
double bracket_high(const side_kind& k, double x) { return split_end(k, x, k.split_index + 1); }

// The sought value at which the side's property is y, by bisection (the
// property rises with t at fixed p and falls with p at fixed t).
// The pressure of the least enthalpy along the liquid's isotherm at t (6000
// psia where it falls all the way), by golden sections; the last one kept.
double enthalpy_minimum_pressure_psia(double t) {
    static double last_t = std::nan(""), last_p = 0;
    if (t == last_t) return last_p;
    double a = saturation_pressure_psia(t), b = 6000;
    auto h = [&](double p) { return property_at(side_kind{"", "", true, engine::code_enthalpy, false, true}, t, p); };
    for (int i = 0; i < 200 && b - a > 1e-9 * b; ++i) {
        const double m1 = a + (b - a) * 0.381966011250105, m2 = a + (b - a) * 0.618033988749895;
        (h(m1) < h(m2) ? b : a) = h(m1) < h(m2) ? m2 : m1;
    }
    last_t = t;
    last_p = (a + b) / 2;
    return last_p;
}

double unknown_of(const side_kind& k, double x, double y) {
    if (k.subregion3_volume) return volume_at(k, std::exp(y), x);
    double low = placed(k, bracket_low(k, x)), high = placed(k, bracket_high(k, x));
    // On the falling branch only.
    if (k.lower_branch) high = enthalpy_minimum_pressure_psia(x);
    const double tolerance = k.known_temperature ? 1e-13 : 1e-11;
    for (int i = 0; i < 100 && high - low > tolerance; ++i) {
        const double middle = (low + high) / 2;
        const bool below = property_at(k, x, unplaced(k, middle)) < y;
        (below != k.known_temperature ? low : high) = middle;
    }
    return unplaced(k, (low + high) / 2);
}

// Where the saturated values come from the fits; nearer the critical point
// they change too fast for the pieces.
constexpr double saturated_fit_limit_psia = 3050;
// Above the critical pressure the liquid at 705.47 F divides liquid from
// vapour; its values come from the fits from here up.
constexpr double critical_isotherm_fit_from_psia = 3400;

struct side_piece {
    bool used = false;
    double centre = 0, inverse_half_width = 0;
    std::vector<double> low, high;          // powers of zp
    std::vector<std::vector<double>> a;     // a[i][j]: zp^i u^j
};

struct start_estimate {
    double g, dg_dy;
};

start_estimate evaluate_side(const side_kind& k, const side_piece& pc, double p, double y, double t_low,
                             double t_high) {
    const double zp = (p - pc.centre) * pc.inverse_half_width;
    const double y_low = horner(pc.low, zp), y_high = horner(pc.high, zp);
    // The lower branch in the root of the enthalpy's distance from h(6000 psia):
    // its pressure goes as that root next to the least enthalpy.
    const double r = k.lower_branch ? std::sqrt((y - y_high) / (y_low - y_high)) : 0;
    const double u = k.lower_branch ? 2 * r - 1 : 2 * (y - y_low) / (y_high - y_low) - 1;
    const double du_dy = k.lower_branch ? 1 / (r * (y_low - y_high)) : 2 / (y_high - y_low);
    double w = 0, dw = 0;
    for (int i = side_p_degree; i >= 0; --i) {
        double wi = 0, dwi = 0;
        for (int j = side_u_degree; j >= 0; --j) {
            dwi = dwi * u + wi;
            wi = wi * u + pc.a[i][j];
        }
        w = w * zp + wi;
        dw = dw * zp + dwi;
    }
    if (k.subregion3_volume) {
        const double g = std::exp(w);
        return {g, g * dw * 2 / (y_high - y_low)};
    }
    if (k.logarithmic_unknown) {
        const double low = std::log(t_low), span = (std::log(t_high) - low) / 2;
        const double g = std::exp(low + (w + 1) * span);
        return {g, g * span * dw * 2 / (y_high - y_low)};
    }
    const double span = (t_high - t_low) / 2;
    return {t_low + (w + 1) * span, span * dw * du_dy};
}

int subregion_of(const side_kind& k, double x, double g) {
    if (k.subregion3_volume) return 3;
    const double p = k.known_temperature ? g : x, t = k.known_temperature ? x : g;
    if (k.liquid) return t <= 662 ? 1 : 3;
    engine::reset_calc_error();
    return engine::boundary_pressure(t) >= p ? 2 : 3;
}

struct side_result {
    std::vector<side_piece> pieces;
    double worst[4] = {0, 0, 0, 0};  // by sub-region 1..3
    double worst_near_critical[4] = {0, 0, 0, 0};  // 3150..3300 psia
    double saturated_error = 0;  // of the fitted saturated value, below the critical pressure
    double critical_isotherm_error = 0;  // of the liquid's value at 705.47 F from critical_isotherm_fit_from_psia
    // At a known temperature, per piece: of the fitted saturated value (the
    // bracket end on the line: the liquid's low end, the steam's high end
    // below the critical temperature), 0 where there is none.
    std::vector<double> saturated_end_error;
};

side_result fit_side(const side_kind& k) {
    constexpr int p_nodes = 12, u_nodes = 32;
    side_result r;
    const std::vector<double>& bounds = bounds_of(k);
    const int piece_count = static_cast<int>(bounds.size()) - 1;
    r.pieces.assign(piece_count, side_piece{});
    r.saturated_end_error.assign(piece_count, 0.0);
    for (int n = 0; n < piece_count; ++n) {
        const double a = bounds[n], b = bounds[n + 1];
        // Liquid has no pieces above the critical temperature, nor its entropy below 50 F.
        if (k.known_temperature && k.liquid &&
            (a >= 705.47 || (k.code == engine::code_entropy && b <= 50) ||
             (k.code == engine::code_enthalpy && !k.lower_branch && a < liquid_enthalpy_low_temperature_F)))
            continue;
        // Sub-region 3's volumes: the liquid below the critical temperature, the
        // vapour where the boundary line lies below the line (or 6000 psia); none
        // in the band 705..705.47 F.
        if (k.subregion3_volume && ((a >= 705 && b <= 705.47) || (k.liquid && a >= 705.47) ||
                                    !(volume_pressure_low(k, a) < volume_pressure_high(k, a)) ||
                                    !(volume_pressure_low(k, b) < volume_pressure_high(k, b))))
            continue;
        // Nor the liquid's volume below 0.25 psia, where the line lies under 45 F.
        if (!k.known_temperature && k.liquid && k.code == engine::code_volume && a < 0.25) continue;
        side_piece& pc = r.pieces[n];
        pc.used = true;
        pc.centre = (a + b) / 2;
        pc.inverse_half_width = 2 / (b - a);
        const double half = (b - a) / 2;
        auto y_low = [&](double p) { return property_at(k, p, bracket_low(k, p)); };
        auto y_high = [&](double p) { return property_at(k, p, bracket_high(k, p)); };
        pc.low = fit([&](double z) { return y_low(pc.centre + half * z); }, side_bound_degree);
        pc.high = fit([&](double z) { return y_high(pc.centre + half * z); }, side_bound_degree);

        // w(zp, u) on Chebyshev nodes in both, projected, then into powers.
        std::vector<std::vector<double>> values(p_nodes, std::vector<double>(u_nodes));
        const std::vector<double> zp_node = chebyshev_nodes(p_nodes), u_node = chebyshev_nodes(u_nodes);
        for (int i = 0; i < p_nodes; ++i) {
            const double p = pc.centre + half * zp_node[i];
            const double lo = y_low(p), hi = y_high(p), t_low = bracket_low(k, p), t_high = bracket_high(k, p);
            for (int j = 0; j < u_nodes; ++j) {
                const double r = (u_node[j] + 1) / 2;
                const double y = k.lower_branch ? hi + r * r * (lo - hi) : lo + r * (hi - lo);
                values[i][j] = k.subregion3_volume ? std::log(unknown_of(k, p, y))
                               : k.logarithmic_unknown
                                   ? 2 * (placed(k, unknown_of(k, p, y)) - placed(k, t_low)) /
                                             (placed(k, t_high) - placed(k, t_low)) - 1
                                   : 2 * (unknown_of(k, p, y) - t_low) / (t_high - t_low) - 1;
            }
        }
        pc.a = fit_on_nodes(values, side_p_degree, side_u_degree);

        // At a known temperature, the end of the bracket on the line, in the
        // part that has it, below the critical temperature.
        const bool saturated_end_part = k.liquid ? k.split_index == 0 : k.split_index == k.split_count() - 1;
        for (int i = 0; k.known_temperature && saturated_end_part && i <= 400; ++i) {
            const double t = a + (b - a) * i / 400.0;
            if (t >= 705.47) break;
            const double exact = k.liquid ? y_low(t) : y_high(t);
            const double fitted = horner(k.liquid ? pc.low : pc.high, (t - pc.centre) * pc.inverse_half_width);
            r.saturated_end_error[n] = std::max(r.saturated_end_error[n], std::fabs(fitted - exact));
        }

        // The end of the bracket on the saturation line, below the critical pressure.
        for (int i = 0; !k.known_temperature && i <= 400; ++i) {
            const double p = a + (b - a) * i / 400.0;
            if (p >= saturated_fit_limit_psia) break;
            const double exact = k.liquid ? y_high(p) : y_low(p);
            const double fitted = horner(k.liquid ? pc.high : pc.low, (p - pc.centre) * pc.inverse_half_width);
            r.saturated_error = std::max(r.saturated_error, std::fabs(fitted - exact));
        }

        // The liquid's bracket end at 705.47 F above the critical pressure.
        for (int i = 0; !k.known_temperature && k.liquid && i <= 400; ++i) {
            const double p = a + (b - a) * i / 400.0;
            if (p < critical_isotherm_fit_from_psia) continue;
            const double fitted = horner(pc.high, (p - pc.centre) * pc.inverse_half_width);
            r.critical_isotherm_error = std::max(r.critical_isotherm_error, std::fabs(fitted - y_high(p)));
        }

        // Largest start error on a grid of states of the side, by sub-region.
        for (int i = 0; i <= 16; ++i) {
            const double p = a + (b - a) * i / 16.0;
            const double lo = y_low(p), hi = y_high(p), t_low = bracket_low(k, p), t_high = bracket_high(k, p);
            for (int j = 0; j <= 40; ++j) {
                const double t = unplaced(k, placed(k, t_low) + (placed(k, t_high) - placed(k, t_low)) * j / 40.0);
                const double y = property_at(k, p, t);
                if (!(y >= std::min(lo, hi) && y <= std::max(lo, hi))) continue;
                if (k.lower_branch && t > enthalpy_minimum_pressure_psia(p)) continue;
                // In psia relative to the pressure where the pressure is sought.
                const double found = evaluate_side(k, pc, p, y, t_low, t_high).g;
                const double error = k.known_temperature ? std::fabs(found - t) / t : std::fabs(found - t);
                const int region = subregion_of(k, p, t);
                const bool near_critical = k.known_temperature ? p >= 700 && p <= 712 : p >= 3150 && p <= 3300;
                double& worst = near_critical ? r.worst_near_critical[region] : r.worst[region];
                worst = std::max(worst, error);
                if (std::getenv("FIT_STARTS_VERBOSE") && error > std::atof(std::getenv("FIT_STARTS_VERBOSE")))
                    std::fprintf(stderr, "%s %g psia %g F: %.3g\n", k.name, p, t, error);
            }
        }
    }
    return r;
}

void write_pieces(const side_result& r);

void write_side(const side_kind& k, const side_result& r) {
    const char* unit = k.known_temperature ? " (relative)" : " F";
    std::printf("// %s. Largest start error on a grid of 17 x 41 states per piece:\n//  ", k.what);
    for (int region = 1; region <= 3; ++region)
        if (r.worst[region] > 0) std::printf(" sub-region %d %.3g%s;", region, r.worst[region], unit);
    std::printf(k.known_temperature ? " from 700 to 712 F" : " from 3150 to 3300 psia");
    for (int region = 1; region <= 3; ++region)
        if (r.worst_near_critical[region] > 0)
            std::printf(" sub-region %d %.3g%s;", region, r.worst_near_critical[region], unit);
    std::printf("\n");
    if (k.subregion3_volume) {
        std::printf("inline constexpr side_piece %s[volume_piece_count] = {\n", k.name);
        write_pieces(r);
        return;
    }
    if (k.known_temperature) {
        std::printf("inline constexpr side_piece %s[temperature_piece_count] = {\n", k.name);
        write_pieces(r);
        return;
    }
    std::printf("// Largest error of its saturated value (the bracket end on the line) below\n"
                "// saturated_fit_limit_psia%s.\n",
                k.logarithmic ? ", in ln v" : "");
    std::printf("inline constexpr double %s_saturated_error = %.3g;\n", k.name, r.saturated_error);
    if (k.liquid)
        std::printf("// Largest error of its value at 705.47 F from critical_isotherm_fit_from_psia.\n"
                    "inline constexpr double %s_critical_isotherm_error = %.3g;\n",
                    k.name, r.critical_isotherm_error);
    std::printf("inline constexpr side_piece %s[side_piece_count] = {\n", k.name);
    write_pieces(r);
}

void write_piece_rows(const side_result& r);
void write_pieces(const side_result& r) {
    write_piece_rows(r);
    std::printf("};\n\n");
}

// A known-temperature table in parts of its bracket: the largest errors over
// all parts, then one row of pieces per part.
void write_split_side(const side_kind& k, const std::vector<side_result>& parts) {
    side_result worst;
    for (const side_result& r : parts)
        for (int region = 1; region <= 3; ++region) {
            worst.worst[region] = std::max(worst.worst[region], r.worst[region]);
            worst.worst_near_critical[region] = std::max(worst.worst_near_critical[region], r.worst_near_critical[region]);
        }
    const char* unit = k.known_temperature ? " (relative)" : " F";
    std::printf("// %s, in %d parts of the %s bracket. Largest start error on a grid\n"
                "// of 17 x 41 states per piece and part:\n//  ", k.what, k.split_count(),
                k.known_temperature ? "pressure" : "temperature");
    for (int region = 1; region <= 3; ++region)
        if (worst.worst[region] > 0) std::printf(" sub-region %d %.3g%s;", region, worst.worst[region], unit);
    std::printf(k.known_temperature ? " from 700 to 712 F" : " from 3150 to 3300 psia");
    for (int region = 1; region <= 3; ++region)
        if (worst.worst_near_critical[region] > 0)
            std::printf(" sub-region %d %.3g%s;", region, worst.worst_near_critical[region], unit);
    std::printf("\n");
    if (k.known_temperature) {
        const side_result& line = k.liquid ? parts.front() : parts.back();
        std::printf("// Largest error of its saturated value (the end of the bracket on the line%s)\n"
                    "// per piece, 0 where there is none.\n"
                    "inline constexpr double %s_saturated_error[temperature_piece_count] = {",
                    k.logarithmic ? ", in ln v" : "", k.name);
        for (std::size_t n = 0; n < line.saturated_end_error.size(); ++n)
            std::printf("%s%.3g", n ? ", " : "", line.saturated_end_error[n]);
        std::printf("};\n");
    }
    std::printf("inline constexpr %s %s = {\n  {", k.known_temperature ? "split_table" : "temperature_split_table", k.name);
    for (std::size_t j = 0; j < k.split_fractions->size(); ++j)
        std::printf("%s%.17g", j ? ", " : "", (*k.split_fractions)[j]);
    std::printf("},\n  {\n");
    for (const side_result& r : parts) {
        std::printf("  {\n");
        write_piece_rows(r);
        std::printf("  },\n");
    }
    std::printf("}};\n\n");
}

void write_piece_rows(const side_result& r) {
    for (const side_piece& pc : r.pieces) {
        if (!pc.used) {
            std::printf("    {},\n");
            continue;
        }
        std::printf("    {%.17g, %.17g,\n     {", pc.centre, pc.inverse_half_width);
        for (int j = 0; j <= side_bound_degree; ++j) std::printf("%s%.10g", j ? ", " : "", pc.low[j]);
        std::printf("},\n     {");
        for (int j = 0; j <= side_bound_degree; ++j) std::printf("%s%.10g", j ? ", " : "", pc.high[j]);
        std::printf("},\n     {");
        for (int i = 0; i <= side_p_degree; ++i) {
            std::printf("%s{", i ? ",\n      " : "");
            for (int j = 0; j <= side_u_degree; ++j) std::printf("%s%.10g", j ? ", " : "", pc.a[i][j]);
            std::printf("}");
        }
        std::printf("}},\n");
    }
}

// The pieces of a table by cells of `cell` from `from` to the last bound, as the
// engine reads the bounds (`printed`): each cell holds the piece of its low
// edge, and as no piece from `from` up is narrower than a cell (checked), a
// value in the cell lies in that piece or the next.
std::string piece_cells(const std::vector<double>& printed, double from, double cell, int& count) {
    for (std::size_t n = 0; n + 1 < printed.size(); ++n)
        if (printed[n] >= from && !(printed[n + 1] - printed[n] > cell))
            std::fprintf(stderr, "piece %zu from %g narrower than a cell of %g\n", n, from, cell), std::exit(1);
    std::string text;
    count = 0;
    for (int c = 0; from + c * cell < printed.back(); ++c, ++count) {
        const double edge = from + c * cell;
        int piece = 0;
        while (piece + 2 < static_cast<int>(printed.size()) && edge >= printed[piece + 1]) ++piece;
        text += (text.empty() ? "" : ", ") + std::to_string(piece);
    }
    return text;
}
std::vector<double> as_printed(const std::vector<double>& bounds, const char* format) {
    std::vector<double> printed;
    for (double b : bounds) {
        char number[32];
        std::snprintf(number, sizeof number, format, b);
        printed.push_back(std::strtod(number, nullptr));
    }
    return printed;
}

void write_side_header() {
    // side_piece_of takes the pieces below 1024 psia from the binary exponent.
    for (int n = 1; n <= 14; ++n)
        if (side_bounds[n] != std::ldexp(1.0, n - 4)) std::fprintf(stderr, "side_bounds no longer octaves at %d\n", n), std::exit(1);
    std::string bounds;
    for (double b : side_bounds) bounds += (bounds.empty() ? "" : ", ") + std::to_string(b);
    constexpr double side_cell_psia = 16;
    int side_cell_count = 0;
    const std::string side_cell_text = piece_cells(as_printed(side_bounds, "%f"), 1024, side_cell_psia, side_cell_count);
    std::printf(
        "// Temperature (F) from pressure and h, s or v on one side of the saturation\n"
        "// line, for TPSHVX's searches at a known pressure: pieces of pressure between\n"
        "// side_bounds; in a piece, zp = (p - centre) * inverse_half_width, the\n"
        "// property's values at the ends of the side's temperature bracket are\n"
        "// polynomials low(zp) and high(zp), u = 2 (y - low) / (high - low) - 1, and\n"
        "// w = sum a[i][j] zp^i u^j places t in the bracket: t = t_low + (w + 1) (t_high - t_low) / 2.\n"
        "inline constexpr int side_piece_count = %d;\n"
        "inline constexpr int side_p_degree = %d, side_u_degree = %d, side_bound_degree = %d;\n"
        "struct side_piece {\n"
        "    double centre, inverse_half_width;\n"
        "    double low[side_bound_degree + 1], high[side_bound_degree + 1];\n"
        "    double a[side_p_degree + 1][side_u_degree + 1];\n"
        "};\n"
        "inline constexpr double side_bounds[side_piece_count + 1] = {%s};\n"
        "// Below 1024 psia the pieces are octaves, found from the binary exponent;\n"
        "// above, the narrower ones by cells of side_cell_psia from 1024 psia, each\n"
        "// with the piece of its low edge (none is narrower than a cell: p lies in\n"
        "// that piece or the next). From the last bound up, the last piece.\n"
        "inline constexpr double side_cell_psia = %g;\n"
        "inline constexpr int side_cell_count = %d;\n"
        "inline constexpr unsigned char side_cells[side_cell_count] = {%s};\n"
        "inline int side_piece_of(double p_psia) {\n"
        "    // Below the first bound, and a pressure without a value, the first piece.\n"
        "    if (!(p_psia >= side_bounds[0])) return 0;\n"
        "    if (p_psia < 1024) {\n"
        "        const int k = static_cast<int>(std::bit_cast<std::uint64_t>(p_psia) >> 52) - 1023 + 4;\n"
        "        return k < 0 ? 0 : k;\n"
        "    }\n"
        "    if (!(p_psia < side_bounds[side_piece_count])) return side_piece_count - 1;\n"
        "    const int piece = side_cells[static_cast<int>((p_psia - 1024) * (1 / side_cell_psia))];\n"
        "    return p_psia >= side_bounds[piece + 1] ? piece + 1 : piece;\n"
        "}\n"
        "// The liquid's volume table starts here (water is densest near 39 F).\n"
        "inline constexpr double liquid_volume_low_temperature_F = %g;\n"
        "// The fitted saturated values serve below this pressure.\n"
        "inline constexpr double saturated_fit_limit_psia = %g;\n"
        "// Above the critical pressure, the liquid's values at 705.47 F serve from here up.\n"
        "inline constexpr double critical_isotherm_fit_from_psia = %g;\n"
        "// The fitted value of the property at one end of the bracket.\n"
        "inline double bracket_end_value(const side_piece& pc, double p_psia, bool high_end) {\n"
        "    const double zp = (p_psia - pc.centre) * pc.inverse_half_width;\n"
        "    const double* c = high_end ? pc.high : pc.low;\n"
        "    double y = c[side_bound_degree];\n"
        "    for (int j = side_bound_degree - 1; j >= 0; --j) y = y * zp + c[j];\n"
        "    return y;\n"
        "}\n"
        "// The start and the slope dt/dy of the fit there.\n"
        "struct side_start {\n    double t_F, dt_dy;\n};\n"
        "inline side_start evaluate(const side_piece& pc, double p_psia, double y, double t_low_F, double t_high_F);\n"
        "// The volume's tables for P-v come in temperature_split_count parts of the\n"
        "// bracket t_low..t_high, cut at its fractions, each part with its own pieces;\n"
        "// the volume rises with temperature, so the part of y is the last one\n"
        "// whose low end lies at or below y.\n"
        "inline constexpr int temperature_split_count = %d;\n"
        "struct temperature_split_table {\n"
        "    double fractions[temperature_split_count + 1];\n"
        "    side_piece parts[temperature_split_count][side_piece_count];\n"
        "};\n"
        "inline side_start evaluate_temperature(const temperature_split_table& table, int piece, double p_psia,\n"
        "                                       double y, double t_low_F, double t_high_F) {\n"
        "    int part = 0;\n"
        "    while (part + 1 < temperature_split_count &&\n"
        "           y >= bracket_end_value(table.parts[part + 1][piece], p_psia, false))\n"
        "        ++part;\n"
        "    auto end = [&](int index) {\n"
        "        return index == 0 ? t_low_F\n"
        "               : index == temperature_split_count ? t_high_F\n"
        "                                                  : t_low_F + (t_high_F - t_low_F) * table.fractions[index];\n"
        "    };\n"
        "    return evaluate(table.parts[part][piece], p_psia, y, end(part), end(part + 1));\n"
        "}\n"
        "// A side piece at z, its first variable scaled to -1..1: the given value's\n"
        "// range there, and the fitted sum w at (z, u) with its slope dw/du (the sum\n"
        "// taken column by column). Every start from a side piece goes through both.\n"
        "struct side_range {\n    double low, high;\n};\n"
        "inline side_range side_range_at(const side_piece& pc, double z) {\n"
        "    double y_low = pc.low[side_bound_degree], y_high = pc.high[side_bound_degree];\n"
        "    for (int j = side_bound_degree - 1; j >= 0; --j) {\n"
        "        y_low = y_low * z + pc.low[j];\n"
        "        y_high = y_high * z + pc.high[j];\n"
        "    }\n"
        "    return {y_low, y_high};\n"
        "}\n"
        "struct side_sum {\n    double w, dw_du;\n};\n"
        "inline side_sum side_sum_at(const side_piece& pc, double z, double u) {\n"
        "    double w = 0, dw = 0;\n"
        "    for (int i = side_p_degree; i >= 0; --i) {\n"
        "        double wi = 0, dwi = 0;\n"
        "        for (int j = side_u_degree; j >= 0; --j) {\n"
        "            dwi = dwi * u + wi;\n"
        "            wi = wi * u + pc.a[i][j];\n"
        "        }\n"
        "        w = w * z + wi;\n"
        "        dw = dw * z + dwi;\n"
        "    }\n"
        "    return {w, dw};\n"
        "}\n"
        "inline side_start evaluate(const side_piece& pc, double p_psia, double y, double t_low_F,\n"
        "                           double t_high_F) {\n"
        "    const double zp = (p_psia - pc.centre) * pc.inverse_half_width;\n"
        "    const auto [y_low, y_high] = side_range_at(pc, zp);\n"
        "    const double u = 2 * (y - y_low) / (y_high - y_low) - 1;\n"
        "    const auto [w, dw] = side_sum_at(pc, zp, u);\n"
        "    const double span = (t_high_F - t_low_F) / 2;\n"
        "    return {t_low_F + (w + 1) * span, span * dw * 2 / (y_high - y_low)};\n"
        "}\n\n",
        side_piece_count, side_p_degree, side_u_degree, side_bound_degree, bounds.c_str(), side_cell_psia,
        side_cell_count, side_cell_text.c_str(), liquid_volume_low_temperature_F, saturated_fit_limit_psia, critical_isotherm_fit_from_psia,
        temperature_split_count);
}
void write_pressure_header() {
    std::string bounds;
    for (double b : temperature_bounds) bounds += (bounds.empty() ? "" : ", ") + std::to_string(b);
    // The pieces by cells of temperature (the engine reads the bounds as printed).
    constexpr double temperature_cell_F = 2;
    std::vector<double> printed;
    for (double b : temperature_bounds) printed.push_back(std::strtod(std::to_string(b).c_str(), nullptr));
    for (std::size_t n = 0; n + 1 < printed.size(); ++n)
        if (!(printed[n + 1] - printed[n] > temperature_cell_F))
            std::fprintf(stderr, "temperature piece %zu narrower than a cell\n", n), std::exit(1);
    std::vector<int> cells;
    for (int c = 0; printed[0] + c * temperature_cell_F < printed.back(); ++c) {
        const double edge = printed[0] + c * temperature_cell_F;
        int piece = 0;
        while (piece + 2 < static_cast<int>(printed.size()) && edge >= printed[piece + 1]) ++piece;
        cells.push_back(piece);
    }
    std::string cell_text;
    for (int c : cells) cell_text += (cell_text.empty() ? "" : ", ") + std::to_string(c);
    std::printf(
        "// Pressure (psia) from temperature and v, h or s on one side of the line, for\n"
        "// TPSHVX's searches at a known temperature: the same pieces (side_piece) in\n"
        "// temperature between temperature_bounds, with the sought pressure placed in\n"
        "// its bracket in ln p (in p itself for the vapour's enthalpy, which changes\n"
        "// little with pressure where the steam is nearly ideal).\n"
        "inline constexpr int temperature_piece_count = %d;\n"
        "inline constexpr double temperature_bounds[temperature_piece_count + 1] = {%s};\n"
        "// Cells of temperature_cell_F from the first bound, each with the piece of its\n"
        "// low edge; no piece is narrower than a cell, so the piece of t is that one or\n"
        "// a neighbour. Below the bounds the first piece, above them (and a t without\n"
        "// a value) the last.\n"
        "inline constexpr double temperature_cell_F = %g;\n"
        "inline constexpr int temperature_cell_count = %d;\n"
        "inline constexpr unsigned char temperature_cells[temperature_cell_count] = {%s};\n"
        "inline int temperature_piece_of(double t_F) {\n"
        "    if (t_F < temperature_bounds[0]) return 0;\n"
        "    if (!(t_F < temperature_bounds[temperature_piece_count])) return temperature_piece_count - 1;\n"
        "    const int cell = static_cast<int>((t_F - temperature_bounds[0]) * (1 / temperature_cell_F));\n"
        "    int piece = temperature_cells[cell < temperature_cell_count ? cell : temperature_cell_count - 1];\n"
        "    if (t_F >= temperature_bounds[piece + 1]) ++piece;\n"
        "    else if (t_F < temperature_bounds[piece]) --piece;\n"
        "    return piece;\n"
        "}\n"
        "// The liquid's enthalpy table starts here: below, two pressures may give\n"
        "// one enthalpy.\n"
        "inline constexpr double pressure_liquid_enthalpy_low_temperature_F = %g;\n"
        "// The start and the slope dp/dy of the fit there.\n"
        "struct pressure_start {\n    double p_psia, dp_dy;\n};\n"
        "// Each table comes in pressure_split_count parts of the bracket p_low..p_high\n"
        "// (in ln p where logarithmic), cut at its fractions, each part with its own\n"
        "// pieces; the property falls with pressure, so the part of y is the last\n"
        "// one whose low-pressure end lies above y.\n"
        "inline constexpr int pressure_split_count = %d;\n"
        "struct split_table {\n"
        "    double fractions[pressure_split_count + 1];\n"
        "    side_piece parts[pressure_split_count][temperature_piece_count];\n"
        "};\n"
        "inline pressure_start evaluate_pressure(const split_table& table, int piece, double t_F, double y,\n"
        "                                        double p_low_psia, double p_high_psia, bool logarithmic) {\n"
        "    int part = 0;\n"
        "    while (part + 1 < pressure_split_count && y < bracket_end_value(table.parts[part + 1][piece], t_F, false))\n"
        "        ++part;\n"
        "    const double low = logarithmic ? std::log(p_low_psia) : p_low_psia;\n"
        "    const double high = logarithmic ? std::log(p_high_psia) : p_high_psia;\n"
        "    auto end = [&](int index) {\n"
        "        return index == 0 ? low : index == pressure_split_count ? high : low + (high - low) * table.fractions[index];\n"
        "    };\n"
        "    // t takes the place of p in the piece; its low and high are the property at\n"
        "    // the ends of the part.\n"
        "    const side_start start = evaluate(table.parts[part][piece], t_F, y, end(part), end(part + 1));\n"
        "    if (!logarithmic) return {start.t_F, start.dt_dy};\n"
        "    const double p = std::exp(start.t_F);\n"
        "    return {p, p * start.dt_dy};\n"
        "}\n\n",
        static_cast<int>(temperature_bounds.size()) - 1, bounds.c_str(), temperature_cell_F,
        static_cast<int>(cells.size()), cell_text.c_str(), liquid_enthalpy_low_temperature_F, pressure_split_count);
}

// The liquid's enthalpy on its lower branch (lower_branch_bounds), with the
// largest errors of its fitted ends hf and h(6000 psia) per piece: the engine
// takes the start only for an enthalpy plainly between them.
void write_liquid_enthalpy_lower_branch() {
    side_kind k{"pressure_liquid_enthalpy_lower_branch", "", true, engine::code_enthalpy, false, true, false};
    k.lower_branch = true;
    const side_result r = fit_side(k);
    std::vector<double> high_error(r.pieces.size(), 0.0);
    for (std::size_t n = 0; n < r.pieces.size(); ++n) {
        const side_piece& pc = r.pieces[n];
        for (int i = 0; i <= 400; ++i) {
            const double t = lower_branch_bounds[n] + (lower_branch_bounds[n + 1] - lower_branch_bounds[n]) * i / 400.0;
            const double fitted = horner(pc.high, (t - pc.centre) * pc.inverse_half_width);
            high_error[n] = std::max(high_error[n], std::fabs(fitted - property_at(k, t, 6000.0)));
        }
    }
    std::string bounds, low_errors, high_errors;
    for (double b : lower_branch_bounds) bounds += (bounds.empty() ? "" : ", ") + std::to_string(b);
    for (std::size_t n = 0; n < r.pieces.size(); ++n) {
        char text[64];
        std::snprintf(text, sizeof text, "%s%.3g", n ? ", " : "", r.saturated_end_error[n]);
        low_errors += text;
        std::snprintf(text, sizeof text, "%s%.3g", n ? ", " : "", high_error[n]);
        high_errors += text;
    }
    std::printf("// Liquid (quality 0), enthalpy from %g F to pressure_liquid_enthalpy_low_temperature_F\n"
                "// on the branch that falls from the line: an enthalpy between h(6000 psia) and\n"
                "// hf is met there only. The pressure placed in the whole bracket (the line to\n"
                "// 6000 psia), in p itself; low and high of a piece are hf and h(6000 psia),\n"
                "// and the enthalpy is placed by the root of its distance from h(6000 psia),\n"
                "// u = 2 sqrt((y - high) / (low - high)) - 1 (next to the least enthalpy the\n"
                "// pressure goes as that root).\n"
                "// Largest start error on a grid of 17 x 41 states per piece: sub-region 1 %.3g\n"
                "// (relative).\n"
                "inline constexpr int lower_branch_piece_count = %d;\n"
                "inline constexpr double lower_branch_bounds[lower_branch_piece_count + 1] = {%s};\n"
                "// Largest errors of the fitted hf and h(6000 psia) per piece, in btu/lbm.\n"
                "inline constexpr double lower_branch_saturated_error[lower_branch_piece_count] = {%s};\n"
                "inline constexpr double lower_branch_high_error[lower_branch_piece_count] = {%s};\n"
                "inline constexpr side_piece pressure_liquid_enthalpy_lower_branch[lower_branch_piece_count] = {\n",
                lower_branch_bounds.front(), r.worst[1], static_cast<int>(r.pieces.size()), bounds.c_str(),
                low_errors.c_str(), high_errors.c_str());
    write_pieces(r);
    std::printf("inline pressure_start evaluate_lower_branch(const side_piece& pc, double t_F, double y, double p_low_psia,\n"
                "                                            double p_high_psia) {\n"
                "    const double zt = (t_F - pc.centre) * pc.inverse_half_width;\n"
                "    const auto [y_low, y_high] = side_range_at(pc, zt);\n"
                "    const double r = std::sqrt((y - y_high) / (y_low - y_high));\n"
                "    const double u = 2 * r - 1;\n"
                "    const auto [w, dw] = side_sum_at(pc, zt, u);\n"
                "    const double span = (p_high_psia - p_low_psia) / 2;\n"
                "    return {p_low_psia + (w + 1) * span, span * dw / (r * (y_low - y_high))};\n"
                "}\n\n");
    std::fprintf(stderr, "%s: largest relative start error sub-region 1 %.3g, ends %s / %s\n", k.name, r.worst[1],
                 low_errors.c_str(), high_errors.c_str());
}

void write_volume_header() {
    std::string bounds;
    for (double b : volume_bounds) bounds += (bounds.empty() ? "" : ", ") + std::to_string(b);
    constexpr double volume_cell_F = 0.25;
    int volume_cell_count = 0;
    const std::string volume_cell_text =
        piece_cells(as_printed(volume_bounds, "%f"), volume_bounds[0], volume_cell_F, volume_cell_count);
    std::printf(
        "// Sub-region 3's volume (ft3/lbm) from pressure and temperature on each side,\n"
        "// for Vptx3: pieces of temperature between volume_bounds, the same side_piece\n"
        "// with t in place of p, low and high the ln p at the ends of the side's\n"
        "// pressures, and w = ln v itself.\n"
        "inline constexpr int volume_piece_count = %d;\n"
        "inline constexpr double volume_bounds[volume_piece_count + 1] = {%s};\n"
        "// The pieces by cells of volume_cell_F from the first bound, each with the\n"
        "// piece of its low edge (none is narrower than a cell: t lies in that piece\n"
        "// or the next); -1 outside the pieces.\n"
        "inline constexpr double volume_cell_F = %g;\n"
        "inline constexpr int volume_cell_count = %d;\n"
        "inline constexpr unsigned char volume_cells[volume_cell_count] = {%s};\n"
        "inline int volume_piece_of(double t_F) {\n"
        "    if (!(t_F >= volume_bounds[0] && t_F < volume_bounds[volume_piece_count])) return -1;\n"
        "    const int piece = volume_cells[static_cast<int>((t_F - volume_bounds[0]) * (1 / volume_cell_F))];\n"
        "    return t_F >= volume_bounds[piece + 1] ? piece + 1 : piece;\n"
        "}\n"
        "// The start and the slope dv/d(ln p) of the fit there.\n"
        "struct volume_start {\n    double v_ft3_per_lbm, dv_dlnp;\n};\n"
        "inline volume_start evaluate_volume(const side_piece& pc, double t_F, double ln_p) {\n"
        "    const double zt = (t_F - pc.centre) * pc.inverse_half_width;\n"
        "    const auto [y_low, y_high] = side_range_at(pc, zt);\n"
        "    const double u = 2 * (ln_p - y_low) / (y_high - y_low) - 1;\n"
        "    const auto [w, dw] = side_sum_at(pc, zt, u);\n"
        "    const double v = std::exp(w);\n"
        "    return {v, v * dw * 2 / (y_high - y_low)};\n"
        "}\n\n",
        static_cast<int>(volume_bounds.size()) - 1, bounds.c_str(), volume_cell_F, volume_cell_count,
        volume_cell_text.c_str());
}


// ---- Starts of the searches at a known pressure with h or s, by sub-region ----
// T(p, h) and T(p, s) on each side close enough that one Newton step from
// them as a rule meets the search's tolerance: the placed value u split into
// cells, each its own polynomial, and above the pressure where the boundary
// line meets the saturation line (at 662 F) each side fitted on either side
// of its seam (662 F for the liquid, the boundary line for the vapour), where
// the properties jump and bend.

constexpr int start_p_degree = 5, start_u_degree = 6, start_u_cells = 8, start_bound_degree = 10;

// Where the seams enter the sides' brackets.
double seam_pressure_psia() { return saturation_pressure_psia(662.0); }

// The pieces of the side tables with the seam pressure as one more bound.
std::vector<double> start_bounds() {
    std::vector<double> bounds = side_bounds;
    const double seam = seam_pressure_psia();
    bounds.insert(std::upper_bound(bounds.begin(), bounds.end(), seam), seam);
    return bounds;
}

// The boundary line's temperature at p on its rising branch (above 662 F):
// the last temperature below it (sub-region 3 side) or the first at or
// above it (sub-region 2 side), by bisection on the boundary pressure.
double boundary_temperature_F(double p_psia, bool subregion2_side) {
    double low = 662, high = 1100;
    for (int i = 0; i < 200; ++i) {
        const double middle = (low + high) / 2;
        if (middle == low || middle == high) break;
        engine::reset_calc_error();
        (engine::boundary_pressure(middle) >= p_psia ? high : low) = middle;
    }
    return subregion2_side ? high : low;
}

struct start_kind {
    const char* name;
    const char* what;
    bool liquid;
    engine::property_code code;
    bool subregion3_part;  // else the sub-region 1 or 2 part (all of the side below the seam pressure)
};
const start_kind start_kinds[] = {
    {"start_liquid_enthalpy", "Liquid enthalpy, sub-region 1 (32.018 F to the line or 662 F)", true, engine::code_enthalpy, false},
    {"start_liquid_enthalpy_3", "Liquid enthalpy, sub-region 3 (662 F to the line or 705.47 F)", true, engine::code_enthalpy, true},
    {"start_liquid_entropy", "Liquid entropy, sub-region 1", true, engine::code_entropy, false},
    {"start_liquid_entropy_3", "Liquid entropy, sub-region 3", true, engine::code_entropy, true},
    {"start_vapour_enthalpy", "Vapour enthalpy, sub-region 2 (the line or the boundary line to 1600 F)", false, engine::code_enthalpy, false},
    {"start_vapour_enthalpy_3", "Vapour enthalpy, sub-region 3 (the line or 705.47 F to the boundary line)", false, engine::code_enthalpy, true},
    {"start_vapour_entropy", "Vapour entropy, sub-region 2", false, engine::code_entropy, false},
    {"start_vapour_entropy_3", "Vapour entropy, sub-region 3", false, engine::code_entropy, true},
};

double start_t_low(const start_kind& k, double p) {
    if (k.liquid) return k.subregion3_part ? std::nextafter(662.0, 1000.0) : 32.018;
    const double line = saturation_end_F(p);
    if (k.subregion3_part || p < seam_pressure_psia()) return line;
    return std::max(line, boundary_temperature_F(p, true));
}
double start_t_high(const start_kind& k, double p) {
    if (k.liquid) return k.subregion3_part ? saturation_end_F(p) : std::min(saturation_end_F(p), 662.0);
    return k.subregion3_part ? boundary_temperature_F(p, false) : 1600.0;
}
double start_property(const start_kind& k, double p, double t) {
    engine::reset_calc_error();
    engine::reset_vptx3_state();
    return engine::property_from_ptx(p, t, k.liquid ? 0.0 : 100.0, k.code);
}
// The temperature at which the part's property is y, by bisection.
double start_unknown(const start_kind& k, double p, double y) {
    double low = start_t_low(k, p), high = start_t_high(k, p);
    for (int i = 0; i < 100 && high - low > 1e-12; ++i) {
        const double middle = (low + high) / 2;
        (start_property(k, p, middle) < y ? low : high) = middle;
    }
    return (low + high) / 2;
}

struct start_piece {
    bool used = false;
    double centre = 0, inverse_half_width = 0;
    std::vector<double> low, high;                       // powers of zp
    std::vector<std::vector<std::vector<double>>> a;     // a[cell][i][j]: zp^i uc^j
};

struct start_estimate_2 {
    double t, dt_dy;
};
start_estimate_2 evaluate_start(const start_piece& pc, double p, double y, double t_low, double t_high) {
    const double zp = (p - pc.centre) * pc.inverse_half_width;
    const double y_low = horner(pc.low, zp), y_high = horner(pc.high, zp);
    const double x = (y - y_low) / (y_high - y_low) * start_u_cells;
    const int cell = !(x >= 0) ? 0 : x >= start_u_cells ? start_u_cells - 1 : static_cast<int>(x);
    const double uc = 2 * (x - cell) - 1;
    double w = 0, dw = 0;
    for (int i = start_p_degree; i >= 0; --i) {
        double wi = 0, dwi = 0;
        for (int j = start_u_degree; j >= 0; --j) {
            dwi = dwi * uc + wi;
            wi = wi * uc + pc.a[cell][i][j];
        }
        w = w * zp + wi;
        dw = dw * zp + dwi;
    }
    const double span = (t_high - t_low) / 2;
    return {t_low + (w + 1) * span, span * dw * 2 * start_u_cells / (y_high - y_low)};
}

struct start_result {
    std::vector<start_piece> pieces;
    double worst = 0, worst_near_critical = 0;
    double seam_error = 0;  // of the fitted value at the seam, from the seam pressure up
};

start_result fit_start(const start_kind& k) {
    constexpr int p_nodes = 12, u_nodes = 16;
    const std::vector<double> bounds = start_bounds();
    const int count = static_cast<int>(bounds.size()) - 1;
    const double seam = seam_pressure_psia();
    start_result r;
    r.pieces.assign(count, start_piece{});
    for (int n = 0; n < count; ++n) {
        const double a = bounds[n], b = bounds[n + 1];
        if (k.subregion3_part && a < seam) continue;
        start_piece& pc = r.pieces[n];
        pc.used = true;
        pc.centre = (a + b) / 2;
        pc.inverse_half_width = 2 / (b - a);
        const double half = (b - a) / 2;
        auto y_low = [&](double p) { return start_property(k, p, start_t_low(k, p)); };
        auto y_high = [&](double p) { return start_property(k, p, start_t_high(k, p)); };
        pc.low = fit([&](double z) { return y_low(pc.centre + half * z); }, start_bound_degree);
        pc.high = fit([&](double z) { return y_high(pc.centre + half * z); }, start_bound_degree);
        const std::vector<double> zp_node = chebyshev_nodes(p_nodes), u_node = chebyshev_nodes(u_nodes);
        pc.a.assign(start_u_cells, {});
        for (int cell = 0; cell < start_u_cells; ++cell) {
            // w at the nodes, u placed by the fitted ends as the engine places it.
            std::vector<std::vector<double>> values(p_nodes, std::vector<double>(u_nodes));
            for (int i = 0; i < p_nodes; ++i) {
                const double p = pc.centre + half * zp_node[i];
                const double lo = horner(pc.low, zp_node[i]), hi = horner(pc.high, zp_node[i]);
                const double t_low = start_t_low(k, p), t_high = start_t_high(k, p);
                for (int j = 0; j < u_nodes; ++j) {
                    const double fraction = (cell + (u_node[j] + 1) / 2) / start_u_cells;
                    const double y = lo + fraction * (hi - lo);
                    values[i][j] = 2 * (start_unknown(k, p, y) - t_low) / (t_high - t_low) - 1;
                }
            }
            pc.a[cell] = fit_on_nodes(values, start_p_degree, start_u_degree);
        }
        // The coefficients as the table prints them (twelve digits), so
        // that the errors below are those of the printed table.
        for (auto& cell_rows : pc.a)
            for (auto& row : cell_rows)
                for (double& c : row) {
                    char digits[32];
                    std::snprintf(digits, sizeof digits, "%.12g", c);
                    c = std::strtod(digits, nullptr);
                }
        // The sub-region 1 and 2 parts' ends at the seam.
        for (int i = 0; !k.subregion3_part && a >= seam && i <= 400; ++i) {
            const double p = a + (b - a) * i / 400.0;
            const double zp = (p - pc.centre) * pc.inverse_half_width;
            const double fitted = horner(k.liquid ? pc.high : pc.low, zp);
            r.seam_error = std::max(r.seam_error, std::fabs(fitted - (k.liquid ? y_high(p) : y_low(p))));
        }
        // Largest start error on a grid of states of the part.
        for (int i = 0; i <= 16; ++i) {
            const double p = a + (b - a) * i / 16.0;
            const double t_low = start_t_low(k, p), t_high = start_t_high(k, p);
            // (Not where the part's bracket closes, at the seam pressure.)
            for (int j = 0; t_high - t_low > 0.01 && j <= 80; ++j) {
                const double t = t_low + (t_high - t_low) * j / 80.0;
                const double y = start_property(k, p, t);
                const double error = std::fabs(evaluate_start(pc, p, y, t_low, t_high).t - t);
                double& worst = p >= 3150 && p <= 3300 ? r.worst_near_critical : r.worst;
                worst = std::max(worst, error);
                if (std::getenv("FIT_STARTS_VERBOSE") && error > 1e-4)
                    std::fprintf(stderr, "%s %g psia %g F: %.3g\n", k.name, p, t, error);
            }
        }
    }
    return r;
}

void write_start_header() {
    const std::vector<double> bounds = start_bounds();
    std::string list;
    for (double b : bounds) {
        char number[32];
        std::snprintf(number, sizeof number, "%.17g", b);
        list += (list.empty() ? "" : ", ") + std::string(number);
    }
    constexpr double start_cell_psia = 16;
    int start_cell_count = 0;
    const std::string start_cell_text = piece_cells(as_printed(bounds, "%.17g"), 1024, start_cell_psia, start_cell_count);
    std::printf(
        "// Temperature (F) from pressure and h or s on one side of the line, by\n"
        "// sub-region, for TPSHVX's searches at a known pressure: the pieces of\n"
        "// side_bounds with the seam pressure (Psl at 662 F) as one more bound; in a\n"
        "// piece, low(zp) and high(zp) as in side_piece, the placed value\n"
        "// x = cells (y - low) / (high - low) in cells 0..cells-1 (the nearest one\n"
        "// outside), uc = 2 (x - cell) - 1 and w = sum a[cell][i][j] zp^i uc^j places t in\n"
        "// the part's bracket. From the seam pressure up each side has two parts: the\n"
        "// liquid 32.018..662 F (sub-region 1) and 662 F..the line or 705.47 F\n"
        "// (sub-region 3), the vapour the line or 705.47 F..the boundary line\n"
        "// (sub-region 3) and the boundary line..1600 F (sub-region 2).\n"
        "inline constexpr double seam_pressure_psia = %.17g;\n"
        "inline constexpr int start_piece_count = %d;\n"
        "// The piece that starts at the seam pressure: the sub-region 3 parts' first.\n"
        "inline constexpr int seam_piece = %d;\n"
        "inline constexpr int start_p_degree = %d, start_u_degree = %d, start_u_cells = %d, start_bound_degree = %d;\n"
        "struct start_piece {\n"
        "    double centre, inverse_half_width;\n"
        "    double low[start_bound_degree + 1], high[start_bound_degree + 1];\n"
        "    double a[start_u_cells][start_p_degree + 1][start_u_degree + 1];\n"
        "};\n"
        "inline constexpr double start_bounds[start_piece_count + 1] = {%s};\n"
        "// From 1024 psia the pieces by cells, as side_piece_of finds them.\n"
        "inline constexpr double start_cell_psia = %g;\n"
        "inline constexpr int start_cell_count = %d;\n"
        "inline constexpr unsigned char start_cells[start_cell_count] = {%s};\n"
        "inline int start_piece_of(double p_psia) {\n"
        "    if (!(p_psia >= start_bounds[0])) return 0;\n"
        "    if (p_psia < 1024) {\n"
        "        const int k = static_cast<int>(std::bit_cast<std::uint64_t>(p_psia) >> 52) - 1023 + 4;\n"
        "        return k < 0 ? 0 : k;\n"
        "    }\n"
        "    if (!(p_psia < start_bounds[start_piece_count])) return start_piece_count - 1;\n"
        "    const int piece = start_cells[static_cast<int>((p_psia - 1024) * (1 / start_cell_psia))];\n"
        "    return p_psia >= start_bounds[piece + 1] ? piece + 1 : piece;\n"
        "}\n"
        "// The fitted value of the property at one end of the part's bracket.\n"
        "inline double start_bracket_end_value(const start_piece& pc, double p_psia, bool high_end) {\n"
        "    const double zp = (p_psia - pc.centre) * pc.inverse_half_width;\n"
        "    const double* c = high_end ? pc.high : pc.low;\n"
        "    double y = c[start_bound_degree];\n"
        "    for (int j = start_bound_degree - 1; j >= 0; --j) y = y * zp + c[j];\n"
        "    return y;\n"
        "}\n"
        "// The start and the slope dt/dy of the fit there: the cell's columns summed\n"
        "// in zp first (independent of each other), then the polynomial in uc and\n"
        "// its derivative.\n"
        "inline side_start evaluate_start(const start_piece& pc, double p_psia, double y, double t_low_F,\n"
        "                                 double t_high_F) {\n"
        "    const double zp = (p_psia - pc.centre) * pc.inverse_half_width;\n"
        "    double y_low = pc.low[start_bound_degree], y_high = pc.high[start_bound_degree];\n"
        "    for (int j = start_bound_degree - 1; j >= 0; --j) {\n"
        "        y_low = y_low * zp + pc.low[j];\n"
        "        y_high = y_high * zp + pc.high[j];\n"
        "    }\n"
        "    const double x = (y - y_low) / (y_high - y_low) * start_u_cells;\n"
        "    const int cell = !(x >= 0) ? 0 : x >= start_u_cells ? start_u_cells - 1 : static_cast<int>(x);\n"
        "    const double uc = 2 * (x - cell) - 1;\n"
        "    const auto& a = pc.a[cell];\n"
        "    double b[start_u_degree + 1];\n"
        "    for (int j = 0; j <= start_u_degree; ++j) {\n"
        "        double column = a[start_p_degree][j];\n"
        "        for (int i = start_p_degree - 1; i >= 0; --i) column = column * zp + a[i][j];\n"
        "        b[j] = column;\n"
        "    }\n"
        "    double w = b[start_u_degree], dw = 0;\n"
        "    for (int j = start_u_degree - 1; j >= 0; --j) {\n"
        "        dw = dw * uc + w;\n"
        "        w = w * uc + b[j];\n"
        "    }\n"
        "    const double span = (t_high_F - t_low_F) / 2;\n"
        "    return {t_low_F + (w + 1) * span, span * dw * (2 * start_u_cells) / (y_high - y_low)};\n"
        "}\n\n",
        seam_pressure_psia(), static_cast<int>(bounds.size()) - 1,
        static_cast<int>(std::find(bounds.begin(), bounds.end(), seam_pressure_psia()) - bounds.begin()), start_p_degree, start_u_degree, start_u_cells, start_bound_degree,
        list.c_str(), start_cell_psia, start_cell_count, start_cell_text.c_str());
}

void write_start_table(const start_kind& k, const start_result& r) {
    std::printf("// %s. Largest start error on a grid of 17 x 81 states per piece: %.3g F;\n"
                "// from 3150 to 3300 psia %.3g F.\n",
                k.what, r.worst, r.worst_near_critical);
    if (!k.subregion3_part)
        std::printf("// Largest error of its value at the seam, from the seam pressure up.\n"
                    "inline constexpr double %s_seam_error = %.3g;\n",
                    k.name, r.seam_error);
    // The sub-region 3 parts from the seam pressure's piece up only.
    std::printf("inline constexpr start_piece %s[%s] = {\n", k.name,
                k.subregion3_part ? "start_piece_count - seam_piece" : "start_piece_count");
    for (const start_piece& pc : r.pieces) {
        if (k.subregion3_part && !pc.used) continue;
        if (!pc.used) {
            std::printf("    {},\n");
            continue;
        }
        std::printf("    {%.17g, %.17g,\n     {", pc.centre, pc.inverse_half_width);
        for (int j = 0; j <= start_bound_degree; ++j) std::printf("%s%.17g", j ? ", " : "", pc.low[j]);
        std::printf("},\n     {");
        for (int j = 0; j <= start_bound_degree; ++j) std::printf("%s%.17g", j ? ", " : "", pc.high[j]);
        std::printf("},\n     {");
        for (int cell = 0; cell < start_u_cells; ++cell) {
            std::printf("%s{", cell ? ",\n      " : "");
            for (int i = 0; i <= start_p_degree; ++i) {
                std::printf("%s{", i ? ",\n       " : "");
                for (int j = 0; j <= start_u_degree; ++j) std::printf("%s%.12g", j ? ", " : "", pc.a[cell][i][j]);
                std::printf("}");
            }
            std::printf("}");
        }
        std::printf("}},\n");
    }
    std::printf("};\n\n");
}

void write_starts_by_subregion() {
    write_start_header();
    for (const start_kind& k : start_kinds) {
        const start_result r = fit_start(k);
        write_start_table(k, r);
        std::fprintf(stderr, "%s: largest start error %.3g F (3150..3300 psia: %.3g F)\n", k.name, r.worst,
                     r.worst_near_critical);
    }
}

}  // namespace

// ---- The saturation line in the h-s plane, for h-s's wet-region test ----

// Points of both sides of the line at pressures an eighth of an octave apart
// from the triple point to just below saturated_fit_limit_psia, exact (t by
// bisection on Psl); between neighbours the line is taken as the chord, and
// its largest departure above and below the chord on each side is written
// beside the table (from 16 states inside each interval).
void write_saturation_line_points() {
    struct point {
        double s, h, ln_p;
    };
    auto at = [](double p, bool vapour) {
        // Not below the lowest temperature of the tables (the bisection may end
        // a last bit below it at the triple point).
        const double t = std::max(saturation_temperature_F(p), 32.018);
        double h = 0, s = 0;
        engine::reset_calc_error();
        engine::properties_from_ptx(p, t, vapour ? 100.0 : 0.0, nullptr, &h, &s);
        if (engine::calc_error.flag != 0) {
            std::fprintf(stderr, "no saturated value at %g psia\n", p);
            std::exit(1);
        }
        return point{s, h, std::log(p)};
    };
    const double p_low = engine::triple_point_pressure_psia, p_high = saturated_fit_limit_psia * 0.999;
    std::vector<double> pressures;
    for (int k = 0; p_low * std::exp2(k / 8.0) < p_high; ++k) pressures.push_back(p_low * std::exp2(k / 8.0));
    pressures.push_back(p_high);
    const int count = static_cast<int>(pressures.size());
    std::printf(
        "// The saturation line in the h-s plane, for h-s's test of wet steam: both\n"
        "// sides at pressures an eighth of an octave apart from the triple point to\n"
        "// just below saturated_fit_limit_psia, exact (the liquid's s rises with p,\n"
        "// the vapour's falls). Between neighbours the line lies within the given\n"
        "// distances (btu/lbm) above and below the chord.\n"
        "struct line_point {\n    double s, h, ln_p;\n};\n"
        "inline constexpr int line_point_count = %d;\n",
        count);
    for (bool vapour : {false, true}) {
        std::vector<point> points;
        for (double p : pressures) points.push_back(at(p, vapour));
        double above = 0, below = 0;
        for (int k = 0; k + 1 < count; ++k) {
            const point& a = points[k];
            const point& b = points[k + 1];
            for (int j = 1; j < 16; ++j) {
                const point m = at(std::exp(a.ln_p + (b.ln_p - a.ln_p) * j / 16.0), vapour);
                const double chord = a.h + (m.s - a.s) * (b.h - a.h) / (b.s - a.s);
                above = std::max(above, m.h - chord);
                below = std::max(below, chord - m.h);
            }
        }
        const char* name = vapour ? "vapour" : "liquid";
        std::printf("inline constexpr double %s_line_above_chord = %.3g, %s_line_below_chord = %.3g;\n", name,
                    above * 1.01, name, below * 1.01);
        std::printf("inline constexpr line_point %s_line[line_point_count] = {\n", name);
        for (const point& q : points) std::printf("    {%.17g, %.17g, %.17g},\n", q.s, q.h, q.ln_p);
        std::printf("};\n");
        std::fprintf(stderr, "%s line: %d points, above the chord by at most %.3g, below by %.3g btu/lbm\n", name,
                     count, above, below);
    }
}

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
        "#include <bit>\n#include <cmath>\n#include <cstdint>\n\n"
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
    std::vector<line_piece> line;
    const double line_worst_ulps = fit_line(line);
    write_line(line, line_worst_ulps);
    write_side_header();
    for (const side_kind& k : sides) {
        const side_result r = fit_side(k);
        write_side(k, r);
        std::fprintf(stderr, "%s: largest start error sub-region 1 %.3g, 2 %.3g, 3 %.3g F (3150..3300 psia: %.3g, %.3g, %.3g)\n",
                     k.name, r.worst[1], r.worst[2], r.worst[3], r.worst_near_critical[1], r.worst_near_critical[2],
                     r.worst_near_critical[3]);
    }
    for (side_kind k : volume_split_sides) {
        k.split_fractions = k.liquid ? &liquid_volume_split_fractions : &vapour_volume_split_fractions;
        if (k.split_count() != temperature_split_count) std::fprintf(stderr, "parts of %s\n", k.name), std::exit(1);
        std::vector<side_result> parts;
        for (k.split_index = 0; k.split_index < k.split_count(); ++k.split_index) parts.push_back(fit_side(k));
        write_split_side(k, parts);
        for (const side_result& r : parts)
            std::fprintf(stderr, "%s: largest start error sub-region 1 %.3g, 2 %.3g, 3 %.3g F (3150..3300 psia: %.3g, %.3g, %.3g)\n",
                         k.name, r.worst[1], r.worst[2], r.worst[3], r.worst_near_critical[1], r.worst_near_critical[2],
                         r.worst_near_critical[3]);
    }
    write_pressure_header();
    for (side_kind k : pressure_sides) {
        // The vapour's enthalpy is placed in p itself: its parts are even.
        k.split_fractions = k.liquid || !k.logarithmic_unknown ? &even_split_fractions : &vapour_split_fractions;
        if (k.split_count() != pressure_split_count) std::fprintf(stderr, "parts of %s\n", k.name), std::exit(1);
        std::vector<side_result> parts;
        for (k.split_index = 0; k.split_index < k.split_count(); ++k.split_index) parts.push_back(fit_side(k));
        write_split_side(k, parts);
        for (const side_result& r : parts)
            std::fprintf(stderr, "%s: largest relative start error sub-region 1 %.3g, 2 %.3g, 3 %.3g (700..712 F: %.3g, %.3g, %.3g)\n",
                         k.name, r.worst[1], r.worst[2], r.worst[3], r.worst_near_critical[1], r.worst_near_critical[2],
                         r.worst_near_critical[3]);
    }
    write_liquid_enthalpy_lower_branch();
    write_volume_header();
    for (const side_kind& k : volume_sides) {
        const side_result r = fit_side(k);
        write_side(k, r);
        std::fprintf(stderr, "%s: largest relative start error %.3g\n", k.name, r.worst[3]);
    }
    write_starts_by_subregion();
    write_saturation_line_points();
    std::printf("}  // namespace engine::fitted_starts\n");
    std::fprintf(stderr, "saturation temperature: largest start error %.3g F\n", tsl_worst);
    std::fprintf(stderr, "saturation temperature to %g psia: largest error %.2f units in the last place\n",
                 line_limit_psia, line_worst_ulps);
    return 0;
}
