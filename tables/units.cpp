// Unit table and conversion: factors against the internal English units
// (value in unit u = internal value * factor[u]), offsets for temperature.
#include "tables/units.h"

namespace tables {

namespace {

constexpr std::string_view blank_name = "          ";

// 1 lbf*s/ft^2 = 47.880259 Pa*s = 478.80259 poise = 47880.259 centipoise.
// The factor long carried here, 4.7880259, was 10^4 too small and showed
// water at 212 F as 0.0000282 centipoise instead of 0.28.
constexpr double centipoise_per_lbf_s_per_ft2 = 47880.259;

}  // namespace

// clang-format off
const std::array<unit_category_info, unit_category_count> unit_table{{
    {"temperature",
     {"F         ", "R         ", "C         ", "K         ", blank_name, blank_name, blank_name},
     {0, 0, 0, 0, 0, 0, 0}, 4, 4},
    {"pressure",
     {"psia      ", "atm       ", "bar       ", "in hg abs ", "ft H2O    ", "cm HG     ", "kgf/cm^2  "},
     {1.0, 0.0680459639, 0.0689475729, 2.03602234, 2.31063699, 5.17149674, 0.070306958}, 7, 7},
    {"quality",
     {"%         ", blank_name, blank_name, blank_name, blank_name, blank_name, blank_name},
     {1.0, 0, 0, 0, 0, 0, 0}, 1, 1},
    {"specific volume",
     {"cuft/lbm  ", "cuin/lbm  ", "USgal/lbm ", "cucm/g    ", "liter/kg  ", "cumeter/kg", blank_name},
     {1.0, 1728.0, 7.48051948, 62.4279606, 62.4262126, 0.062428, 0}, 5, 6},
    {"specific enthalpy",
     {"btu/lbm   ", "ft*lbf/lbm", "hp*hr/lbm ", "kgf*m/g   ", "kcal/g    ", "Joule/g   ", "cal/g     "},
     {1.0, 778.169262, 0.000393014779, 0.237185991, 0.00055555556, 2.326, 0.55555556}, 7, 7},
    {"specific entropy",
     {"btu/lbm/R ", "ftlbf/lbmR", "kwhr/lbm/R", "barcm^3/gK", "kcal/g/K  ", "kgf*m/g/K ", "Joule/g/K "},
     {1.0, 778.169262, 0.00029307107, 41.868, 0.001, 0.426934784, 4.1868}, 7, 7},
    {"viscosity",
     {"lbf*s/ft^2", "Pa*s      ", "lbm/ft/s  ", "lbm/hr/ft ", "g/cm/s    ", "centipoise", "kg/m/s    "},
     {1.0, 47.880259, 32.1740486, 115826.575, 478.80259, centipoise_per_lbf_s_per_ft2, 47.880259}, 7, 7},
    {"velocity",
     {"ft/s      ", "meter/s   ", "mile/hr   ", blank_name, blank_name, blank_name, blank_name},
     {1.0, 0.3048, 0.68182, 0, 0, 0, 0}, 3, 3},
    {"ratio",
     {": 1       ", blank_name, blank_name, blank_name, blank_name, blank_name, blank_name},
     {1.0, 0, 0, 0, 0, 0, 0}, 1, 1},
    {"specific power",
     {"HP/lbm    ", "KBtu/hrlbm", "MW/lbm    ", "KW/Kg     ", "MW/Kg     ", blank_name, blank_name},
     {1.0, 2.5451, 0.0007457, 1.643995679, 0.001643995679, 0, 0}, 4, 5},
    {"mass flow",
     {"lbm/hr    ", "lbm/s     ", "Kg/hr     ", "Kg/s      ", blank_name, blank_name, blank_name},
     {1.0, 0.000277777778, 0.45359, 0.000125997222, 0, 0, 0}, 4, 4},
    {"power",
     {"HP        ", "KBtu/hr   ", "KW        ", "MW        ", "MBtu/hr   ", blank_name, blank_name},
     {1.0, 2.5451, 0.7457, 0.0007457, 0.0025451, 0, 0}, 5, 5},
    {"no unit",
     {blank_name, blank_name, blank_name, blank_name, blank_name, blank_name, blank_name},
     {1.0, 0, 0, 0, 0, 0, 0}, 1, 1},
    {"temperature difference",
     {"F         ", "R         ", "C         ", "K         ", blank_name, blank_name, blank_name},
     {1.0, 1.0, 0.5555555556, 0.5555555556, 0, 0, 0}, 4, 4},
    {"length",
     {"in        ", "ft        ", "cm        ", "dm        ", "meter     ", blank_name, blank_name},
     {1.0, 0.0833333333, 2.54, 0.254, 0.0254, 0, 0}, 5, 5},
    {"volume flow",
     {"USgpm     ", "cucm/min  ", "cuin/min  ", "liter/min ", "liter/sec ", "cuft/min  ", "cuft/sec  "},
     {1.0, 3785.43, 231.0, 3.785, 0.063088, 0.13368, 0.002228}, 1, 7},
    {"heat transfer coefficient",
     {"btu/ft2hrF", blank_name, blank_name, blank_name, blank_name, blank_name, blank_name},
     {1.0, 0, 0, 0, 0, 0, 0}, 1, 1},
    // Unit u of density is the reciprocal of unit u of specific volume, so a
    // density shows in the unit matching the volume's.
    {"density",
     {"lbm/cuft  ", "lbm/cuin  ", "lbm/USgal ", "g/cucm    ", "kg/liter  ", "kg/cumeter", blank_name},
     {1.0, 1 / 1728.0, 1 / 7.48051948, 1 / 62.4279606, 1 / 62.4262126, 1 / 0.062428, 0}, 5, 6},
}};
// clang-format on

bool valid_unit(int category, int unit) {
    return category >= 0 && category < unit_category_count && unit >= 0 &&
           unit < unit_table[category].named;
}

std::string_view unit_name(int category, int unit) {
    if (!valid_unit(category, unit)) return blank_name;
    return unit_table[category].names[unit];
}

std::string_view unit_name_trimmed(int category, int unit) {
    std::string_view name = unit_name(category, unit);
    std::size_t end = name.find_last_not_of(' ');
    return end == std::string_view::npos ? std::string_view{} : name.substr(0, end + 1);
}

namespace {

double temperature_to_fahrenheit(double x, int unit) {
    switch (unit) {
        case 1: return x - rankine_offset;
        case 2: return x * degree_ratio + celsius_offset;
        case 3: return x * degree_ratio - rankine_offset;
        default: return x;
    }
}

double fahrenheit_to_temperature(double f, int unit) {
    switch (unit) {
        case 1: return f + rankine_offset;
        case 2: return (f - celsius_offset) / degree_ratio;
        case 3: return (f + rankine_offset) / degree_ratio;
        default: return f;
    }
}

}  // namespace

double convert_unit(int category, double value, int from_unit, int to_unit) {
    // 0 means "not given" and stays 0 in every unit.
    if (value == 0.0) return 0.0;
    // An index outside the named units (a damaged file) would divide by an
    // empty slot's factor 0: leave such a value as it is.
    if (!valid_unit(category, from_unit) || !valid_unit(category, to_unit)) return value;
    if (category == cat_temperature) {
        double fahrenheit = temperature_to_fahrenheit(value, from_unit);
        // The zero rule again on the way: 459.67 R is 0 F, hence "not given".
        if (fahrenheit == 0.0) return 0.0;
        return fahrenheit_to_temperature(fahrenheit, to_unit);
    }
    const auto& factors = unit_table[category].factors;
    double internal = value / factors[from_unit];
    return factors[to_unit] * internal;
}

}  // namespace tables
