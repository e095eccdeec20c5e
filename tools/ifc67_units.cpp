// The batch tool's unit names and their exact maps to the engine's units.
#include "tools/ifc67_units.h"

#include <vector>

#include "tables/units.h"

namespace ifc67_tool {

namespace {

using enum quantity;
using enum unit_family;

// Exact from the definitions 1 lbf = 4.4482216152605 N, 1 in = 0.0254 m,
// 1 ft = 0.3048 m, 1 lbm = 0.45359237 kg, 1 btu/lbm = 2.326 kJ/kg and
// 1 btu/lbm/R = 4.1868 kJ/(kg*K).
constexpr double mpa_per_psi = 0.006894757293168362;
// One psi is 4.4482216152605 N / (0.0254 m)^2, about 6894.757 Pa; the MPa, kPa and bar factors are
// this quotient at different powers of ten.
constexpr double kpa_per_psi = 6.894757293168361;
constexpr double bar_per_psi = 0.06894757293168362;
// 0.3048^3 / 0.45359237, a cubic foot in cubic metres over a pound in kilograms.
constexpr double m3_per_kg_per_cuft_per_lbm = 0.06242796057614461;
// The inverse quotient. A reciprocal row divides it by the specific volume, so 2 cuft/lbm is about
// 8.009 kg/m3.
constexpr double kg_per_m3_per_lbm_per_cuft = 16.018463373960138;
constexpr double kj_per_kg_per_btu_per_lbm = 2.326;
// 2.326 * 1.8, as one kelvin spans 1.8 R.
constexpr double kj_per_kg_k_per_btu_per_lbm_r = 4.1868;
constexpr double pa_s_per_lbf_s_per_ft2 = 47.880258980335846;

// A unit written as value = engine * per_engine (or per_engine / engine for
// a reciprocal one), or for a temperature engine = value * degree_F + offset_F.
struct unit_row {
    std::string_view name;
    quantity measures;
    unit_family family;
    // 0 in the rows that set degree_F, as build_units does not read it there.
    double per_engine;
    double degree_F;  // 0: not an offset scale
    // The engine's temperature at this scale's zero: 0 K is -459.67 F.
    double offset_F;
    bool reciprocal;
};

// The calculator's factor of a unit of its table, so that its names convert
// here as they do on its screen.
double table_factor(int category, std::string_view name) {
    for (int u = 0; u < tables::unit_table[category].named; ++u)
        if (tables::unit_name_trimmed(category, u) == name) return tables::unit_table[category].factors[u];
    // A name the table lacks gives 0, which would become the row's factor, so a name passed here
    // must match the table's trimmed one exactly, case included.
    return 0.0;
}

// The order of the rows matters: engine_unit takes the first row of a quantity, so each group must
// begin with the engine's own unit (factor 1, or degree 1 with offset 0). New units go after it.
// The same name may stand under two quantities, as F does, but not twice under one.
std::vector<batch_unit> build_units() {
    // C and degC are different scales: 100 degC is 100 * 1.8 + 32 = 212 F, while 100 C is 212.018
    // F. K agrees with degC: 373.15 * 1.8 - 459.67 is 212 F as well.
    std::vector<unit_row> rows = {
        // Temperatures: the engine's F first.
        {"F", temperature, english, 0, 1.0, 0.0, false},
        {"R", temperature, english, 0, 1.0, -459.67, false},
        {"C", temperature, metric, 0, 1.8, 32.018, false},  // the calculator's, from the triple point
        {"K", temperature, metric, 0, 1.8, -459.67, false},
        {"degC", temperature, metric, 0, 1.8, 32.0, false},
        {"degF", temperature, english, 0, 1.0, 0.0, false},
        // Temperature differences.
        {"F", temperature_difference, english, 1.0, 0, 0, false},
        {"R", temperature_difference, english, 1.0, 0, 0, false},
        {"C", temperature_difference, metric, table_factor(tables::cat_temperature_difference, "C"), 0, 0, false},
        {"K", temperature_difference, metric, 0, 1.8, 0.0, false},
        {"degC", temperature_difference, metric, 0, 1.8, 0.0, false},
        // Pressures.
        {"psia", pressure, english, 1.0, 0, 0, false},
        {"atm", pressure, metric, table_factor(tables::cat_pressure, "atm"), 0, 0, false},
        {"bar", pressure, metric, bar_per_psi, 0, 0, false},
        {"in hg abs", pressure, english, table_factor(tables::cat_pressure, "in hg abs"), 0, 0, false},
        {"ft H2O", pressure, english, table_factor(tables::cat_pressure, "ft H2O"), 0, 0, false},
        {"cm HG", pressure, metric, table_factor(tables::cat_pressure, "cm HG"), 0, 0, false},
        {"kgf/cm^2", pressure, metric, table_factor(tables::cat_pressure, "kgf/cm^2"), 0, 0, false},
        {"kPa", pressure, metric, kpa_per_psi, 0, 0, false},
        {"MPa", pressure, metric, mpa_per_psi, 0, 0, false},
        {"psi", pressure, english, 1.0, 0, 0, false},
        // Quality: per cent; the fraction 0..1 (the x column) as a unit "1".
        {"%", quality, neutral, 1.0, 0, 0, false},
        {"1", quality, neutral, 0.01, 0, 0, false},
        // Specific volume, and density as its reciprocal.
        {"cuft/lbm", specific_volume, english, 1.0, 0, 0, false},
        {"cuin/lbm", specific_volume, english, table_factor(tables::cat_specific_volume, "cuin/lbm"), 0, 0, false},
        {"USgal/lbm", specific_volume, english, table_factor(tables::cat_specific_volume, "USgal/lbm"), 0, 0, false},
        {"cucm/g", specific_volume, metric, table_factor(tables::cat_specific_volume, "cucm/g"), 0, 0, false},
        {"liter/kg", specific_volume, metric, table_factor(tables::cat_specific_volume, "liter/kg"), 0, 0, false},
        {"cumeter/kg", specific_volume, metric, table_factor(tables::cat_specific_volume, "cumeter/kg"), 0, 0, false},
        {"m3/kg", specific_volume, metric, m3_per_kg_per_cuft_per_lbm, 0, 0, false},
        {"ft3/lbm", specific_volume, english, 1.0, 0, 0, false},
        {"kg/m3", specific_volume, metric, kg_per_m3_per_lbm_per_cuft, 0, 0, true},
        {"lbm/cuft", specific_volume, english, 1.0, 0, 0, true},
        {"lbm/ft3", specific_volume, english, 1.0, 0, 0, true},
        // Specific enthalpy.
        {"btu/lbm", specific_enthalpy, english, 1.0, 0, 0, false},
        {"ft*lbf/lbm", specific_enthalpy, english, table_factor(tables::cat_specific_enthalpy, "ft*lbf/lbm"), 0, 0, false},
        {"hp*hr/lbm", specific_enthalpy, english, table_factor(tables::cat_specific_enthalpy, "hp*hr/lbm"), 0, 0, false},
        {"kgf*m/g", specific_enthalpy, metric, table_factor(tables::cat_specific_enthalpy, "kgf*m/g"), 0, 0, false},
        {"kcal/g", specific_enthalpy, metric, table_factor(tables::cat_specific_enthalpy, "kcal/g"), 0, 0, false},
        {"Joule/g", specific_enthalpy, metric, table_factor(tables::cat_specific_enthalpy, "Joule/g"), 0, 0, false},
        {"cal/g", specific_enthalpy, metric, table_factor(tables::cat_specific_enthalpy, "cal/g"), 0, 0, false},
        {"kJ/kg", specific_enthalpy, metric, kj_per_kg_per_btu_per_lbm, 0, 0, false},
        // Specific entropy.
        {"btu/lbm/R", specific_entropy, english, 1.0, 0, 0, false},
        {"ftlbf/lbmR", specific_entropy, english, table_factor(tables::cat_specific_entropy, "ftlbf/lbmR"), 0, 0, false},
        {"kwhr/lbm/R", specific_entropy, english, table_factor(tables::cat_specific_entropy, "kwhr/lbm/R"), 0, 0, false},
        {"barcm^3/gK", specific_entropy, metric, table_factor(tables::cat_specific_entropy, "barcm^3/gK"), 0, 0, false},
        {"kcal/g/K", specific_entropy, metric, table_factor(tables::cat_specific_entropy, "kcal/g/K"), 0, 0, false},
        {"kgf*m/g/K", specific_entropy, metric, table_factor(tables::cat_specific_entropy, "kgf*m/g/K"), 0, 0, false},
        {"Joule/g/K", specific_entropy, metric, table_factor(tables::cat_specific_entropy, "Joule/g/K"), 0, 0, false},
        {"kJ/(kg*K)", specific_entropy, metric, kj_per_kg_k_per_btu_per_lbm_r, 0, 0, false},
        // Viscosity.
        {"lbf*s/ft^2", viscosity, english, 1.0, 0, 0, false},
        {"Pa*s", viscosity, metric, pa_s_per_lbf_s_per_ft2, 0, 0, false},
        {"lbm/ft/s", viscosity, english, table_factor(tables::cat_viscosity, "lbm/ft/s"), 0, 0, false},
        {"lbm/hr/ft", viscosity, english, table_factor(tables::cat_viscosity, "lbm/hr/ft"), 0, 0, false},
        {"g/cm/s", viscosity, metric, table_factor(tables::cat_viscosity, "g/cm/s"), 0, 0, false},
        {"centipoise", viscosity, metric, table_factor(tables::cat_viscosity, "centipoise"), 0, 0, false},
        {"kg/m/s", viscosity, metric, table_factor(tables::cat_viscosity, "kg/m/s"), 0, 0, false},
    };
    std::vector<batch_unit> units;
    for (const auto& r : rows) {
        // A temperature scale keeps its degree and offset; the rest convert by
        // one factor (units per engine unit).
        using form = ifc67::unit_map::form;
        // degree_F alone picks the offset form. Differences in K and degC take it too, with offset
        // 0, so 10 K becomes 10 * 1.8 = 18 F without a rounded 5/9 as factor.
        if (r.degree_F != 0)
            units.push_back({r.name, r.measures, r.family, {form::offset, r.degree_F, r.offset_F}});
        else
            units.push_back({r.name, r.measures, r.family,
                             {r.reciprocal ? form::reciprocal : form::factor, r.per_engine, 0.0}});
    }
    return units;
}

// Built at the first call and not changed afterwards. The pointers and references the lookups hand
// out point into this vector, so adding to it later could leave them dangling; they may also be
// compared to tell whether two units are the same.
const std::vector<batch_unit>& units() {
    static const std::vector<batch_unit> table = build_units();
    return table;
}

// Case counts here, and so does the quantity: F as a temperature and F as a difference are
// separate rows with separate maps.
const batch_unit* exact_unit(quantity q, std::string_view name) {
    for (const auto& u : units())
        if (u.measures == q && u.name == name) return &u;
    return nullptr;
}

// Other ways the same units are written.
struct alias {
    quantity measures;
    // unit must be the exact name of a row under the same quantity, since exact_unit resolves it;
    // a misspelt one would make the alias find nothing.
    std::string_view written, unit;
};
// The degree sign with C leads to degC, not to the calculator's C, so 0 °C is read as 32 F and not
// as 32.018 F.
constexpr alias aliases[] = {
    {specific_entropy, "kJ/kg/K", "kJ/(kg*K)"},
    {specific_entropy, "kJ/kgK", "kJ/(kg*K)"},
    {specific_entropy, "kJ/(kg K)", "kJ/(kg*K)"},
    {specific_entropy, "kJ/kg*K", "kJ/(kg*K)"},
    {specific_entropy, "btu/lbmR", "btu/lbm/R"},
    {specific_entropy, "btu/lbm*R", "btu/lbm/R"},
    {specific_entropy, "btu/(lbm*R)", "btu/lbm/R"},
    {viscosity, "cP", "centipoise"},
    {viscosity, "Pa s", "Pa*s"},
    {viscosity, "Pas", "Pa*s"},
    {temperature, "°C", "degC"},
    {temperature, "°F", "F"},
    {temperature_difference, "°C", "degC"},
    {specific_volume, "m^3/kg", "m3/kg"},
    {specific_volume, "kg/m^3", "kg/m3"},
    {quality, "-", "1"},
    {quality, "fraction", "1"},
    {quality, "percent", "%"},
};

}  // namespace

// Folds the letters A to Z and no others, whatever the locale; the bytes of a degree sign or
// middle dot must be equal as they are.
bool same_ignoring_case(std::string_view a, std::string_view b) {
    if (a.size() != b.size()) return false;
    for (std::size_t i = 0; i < a.size(); ++i) {
        unsigned char x = static_cast<unsigned char>(a[i]), y = static_cast<unsigned char>(b[i]);
        if (x >= 'A' && x <= 'Z') x = static_cast<unsigned char>(x - 'A' + 'a');
        if (y >= 'A' && y <= 'Z') y = static_cast<unsigned char>(y - 'A' + 'a');
        if (x != y) return false;
    }
    return true;
}

std::span<const batch_unit> all_units() { return units(); }

// The first row of the quantity. The last return is reached only for a quantity without rows, and
// then gives the table's first unit, F.
const batch_unit& engine_unit(quantity q) {
    for (const auto& u : units())
        if (u.measures == q) return u;
    return units().front();
}

namespace {

// Exact names come first, then exact aliases, and case is ignored only when both fail, so an exact
// spelling cannot be made ambiguous by another that differs in case. Thus "mpa" passes the first
// two steps unmatched and then finds MPa.
const batch_unit* find_unit_as_written(quantity q, std::string_view name) {
    if (const batch_unit* u = exact_unit(q, name)) return u;
    for (const auto& a : aliases)
        if (a.measures == q && a.written == name) return exact_unit(q, a.unit);
    // Without regard to case, when exactly one name (or alias) matches.
    const batch_unit* found = nullptr;
    // False as soon as a second, different unit matches; the search then gives up instead of
    // picking one. A name and an alias that lead to the same unit do not conflict.
    auto consider = [&](const batch_unit* u) {
        if (found && found != u) return false;
        found = u;
        return true;
    };
    for (const auto& u : units())
        if (u.measures == q && same_ignoring_case(u.name, name) && !consider(&u)) return nullptr;
    for (const auto& a : aliases)
        if (a.measures == q && same_ignoring_case(a.written, name) && !consider(exact_unit(q, a.unit)))
            return nullptr;
    return found;
}

}  // namespace

// The name as written goes first, because some names hold these characters themselves: "in hg abs"
// has blanks and the alias "-" is a hyphen. After the change "kJ/kg-K" is "kJ/kg*K", an alias of
// kJ/(kg*K), and "btu/lbm-R" is "btu/lbm*R", an alias of btu/lbm/R.
const batch_unit* find_unit(quantity q, std::string_view name) {
    if (const batch_unit* u = find_unit_as_written(q, name)) return u;
    // A product of units is written with a hyphen, a full stop, a blank or a
    // middle dot as often as with *: kJ/kg-K, kJ/(kg·K), btu/lbm-R.
    std::string with_stars;
    bool changed = false;
    for (std::size_t i = 0; i < name.size(); ++i) {
        const char c = name[i];
        if (c == '-' || c == '.' || c == ' ') {
            with_stars += '*';
            changed = true;
        } else if (c == '\xC2' && i + 1 < name.size() && name[i + 1] == '\xB7') {
            with_stars += '*';
            changed = true;
            // The middle dot is two bytes in UTF-8, C2 B7, and gives one star, so the second byte
            // is skipped.
            ++i;
        } else {
            with_stars += c;
        }
    }
    return changed ? find_unit_as_written(q, with_stars) : nullptr;
}

// In table order, so the engine's unit leads: pressure begins "psia, atm, bar". Aliases are not
// listed.
std::string unit_names(quantity q) {
    std::string list;
    for (const auto& u : units()) {
        if (u.measures != q) continue;
        if (!list.empty()) list += ", ";
        list += u.name;
    }
    return list;
}

const batch_unit& difference_unit_for(const batch_unit& temperature_unit) {
    std::string_view name = temperature_unit.name;
    // A degree of F, degF or R has the same size, so the three share the row F.
    if (name == "degF" || name == "R") name = "F";
    // Likewise a degC is as large as a K. C keeps its own name, as its difference row takes the
    // calculator's factor.
    if (name == "degC") name = "K";
    const batch_unit* u = exact_unit(quantity::temperature_difference, name);
    // The six temperature rows come down to F, K or C, which have difference rows; the fallback
    // serves a unit of another quantity.
    return u ? *u : engine_unit(quantity::temperature_difference);
}

namespace {

// names[q] is looked up under quantity q, so a list must follow the order of the quantity enum and
// spell the names as the rows do. A name out of place, or an alias, leaves a null pointer in the
// system.
unit_system make_system(std::string_view name, std::array<std::string_view, quantity_count> names) {
    unit_system system{name, {}};
    for (int q = 0; q < quantity_count; ++q) system.units[q] = exact_unit(static_cast<quantity>(q), names[q]);
    return system;
}

}  // namespace

// These names are the first rows of their quantities, the units engine_unit returns; a change to
// one place needs the same in the other.
const unit_system& engine_system() {
    static const unit_system system =
        make_system("engine", {"F", "F", "psia", "%", "cuft/lbm", "btu/lbm", "btu/lbm/R", "lbf*s/ft^2"});
    return system;
}

// Uses degC, with its offset of 32, and K for differences.
const unit_system& si_system() {
    static const unit_system system =
        make_system("si", {"degC", "K", "MPa", "%", "m3/kg", "kJ/kg", "kJ/(kg*K)", "Pa*s"});
    return system;
}

// Case is ignored, so "SI" is found; an unknown name gives nullptr.
const unit_system* find_unit_system(std::string_view name) {
    if (same_ignoring_case(name, "engine")) return &engine_system();
    if (same_ignoring_case(name, "si")) return &si_system();
    return nullptr;
}

}  // namespace ifc67_tool
