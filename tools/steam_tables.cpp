// Table rows: each value one call of the library's solve (or the engine's
// saturation record) in engine units, kept as it came; the units and the
// layout are the writers' business.
#include "tools/steam_tables.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "ifc67/ifc67.h"
#include "tables/limits.h"
#include "tables/properties.h"

namespace ifc67_tool {

namespace {

struct kind_name {
    table_kind kind;
    std::string_view name;
};
constexpr kind_name kind_names[] = {
    {table_kind::saturation_t, "saturation-t"},
    {table_kind::saturation_p, "saturation-p"},
    {table_kind::superheat, "superheat"},
    {table_kind::compressed, "compressed"},
};

// 0 when the key may go to the engine, else the limit error, with its
// message, of the key as typed in its display unit.
steam_point limit_failure(int property, const ifc67_tool::batch_unit& unit, double shown) {
    steam_point failed;
    const auto& info = tables::property_table[property];
    double maximum = ifc67_tool::from_engine(unit, info.maximum);
    double minimum = ifc67_tool::from_engine(unit, info.minimum);
    failed.error = tables::limit_error(shown, maximum, minimum);
    // The limit check passes 0 as "not given"; a key of 0 is a value here, judged by
    // where it lies: 0 psia and 0 F, and 0 degC (32 F), are below the triple point.
    if (failed.error == 0 && shown <= 0 && ifc67_tool::to_engine(unit, shown) < info.minimum - tables::limit_tolerance)
        failed.error = tables::error_below_minimum;
    if (failed.error != 0) failed.message = tables::limit_error_message(failed.error, shown, maximum, minimum);
    return failed;
}

saturation_row saturation_row_at(table_kind kind, const display_units& units, double key_shown) {
    saturation_row row;
    row.key_shown = key_shown;
    const int property = kind == table_kind::saturation_t ? tables::prop_temperature : tables::prop_pressure;
    const auto& unit = kind == table_kind::saturation_t ? *units.temperature : *units.pressure;
    steam_point failed = limit_failure(property, unit, key_shown);
    if (!failed.ok()) {
        row.pair = {failed, failed};
        return row;
    }
    row.pair = kind == table_kind::saturation_t ? saturation_at_t(units.T_to_F(key_shown))
                                                : saturation_at_p(units.P_to_psia(key_shown));
    return row;
}

grid_block grid_block_at(const table_request& request, double P_shown) {
    grid_block block;
    block.P_shown = P_shown;
    block.P_psia = request.units.P_to_psia(P_shown);
    steam_point pressure_failed = limit_failure(tables::prop_pressure, *request.units.pressure, P_shown);
    if (pressure_failed.ok() && block.P_psia <= ifc67::critical_pressure_psia) {
        block.has_saturation = true;
        block.saturation = saturation_at_p(block.P_psia);
    }
    for (double T_shown : request.temperatures) {
        grid_cell cell;
        steam_point failed = pressure_failed.ok()
                                 ? limit_failure(tables::prop_temperature, *request.units.temperature, T_shown)
                                 : pressure_failed;
        cell.point = failed.ok() ? point_at_tp(request.units.T_to_F(T_shown), block.P_psia) : failed;
        cell.in_region = in_table_region(request.kind, cell.point);
        block.cells.push_back(cell);
    }
    return block;
}

// 1, 1.5, 2, 3, 4, 5, 6, 8 times the powers of ten, strictly between low and
// high, after low and before high.
std::vector<double> preferred_series(double low, double high, bool with_ends) {
    static constexpr double mantissas[] = {1, 1.5, 2, 3, 4, 5, 6, 8};
    std::vector<double> values;
    if (with_ends) values.push_back(low);
    for (int decade = static_cast<int>(std::floor(std::log10(low))); decade <= std::log10(high) + 1; ++decade) {
        for (double m : mantissas) {
            // m * 10^decade written through the decimal text, so 0.3 is 0.3.
            double value =
                std::strtod((std::to_string(static_cast<int>(m * 10)) + "e" + std::to_string(decade - 1)).c_str(), nullptr);
            if (value > low * (1 + 1e-9) && value < high * (1 - 1e-9)) values.push_back(value);
        }
    }
    if (with_ends) values.push_back(high);
    return values;
}

// A value shown in a display unit rounded to a few significant digits, so
// a default list in bar starts at 0.0061122, not at 0.00611220157...
double rounded(double value, int digits) {
    if (value == 0) return 0;
    char text[32];
    std::snprintf(text, sizeof text, "%.*g", digits, value);
    return std::strtod(text, nullptr);
}

}  // namespace

std::optional<table_kind> find_table_kind(std::string_view name) {
    for (const auto& k : kind_names)
        if (k.name == name) return k.kind;
    return std::nullopt;
}

std::string_view table_kind_name(table_kind kind) {
    for (const auto& k : kind_names)
        if (k.kind == kind) return k.name;
    return "";
}

bool in_table_region(table_kind kind, const steam_point& point) {
    if (!point.ok()) return false;
    const bool supercritical = point.P_psia > ifc67::critical_pressure_psia;
    if (kind == table_kind::superheat) return point.X_pct == 100.0 && (point.superheat_F > 0 || supercritical);
    if (kind == table_kind::compressed) return point.X_pct == 0.0 && (point.subcooling_F > 0 || supercritical);
    return true;
}

std::vector<double> stepped_values(double from, double to, double step) {
    std::vector<double> values;
    if (!(step > 0) || !(to >= from)) {
        values.push_back(from);
        return values;
    }
    values.push_back(from);
    const double tiny = step * 1e-9;
    for (long k = static_cast<long>(std::floor(from / step)) + 1;; ++k) {
        double value = static_cast<double>(k) * step;
        if (value <= from + tiny) continue;
        if (value >= to - tiny) break;
        values.push_back(value);
        if (values.size() > 100000) break;  // a step far too small for any table
    }
    if (to > from + tiny) values.push_back(to);
    return values;
}

std::vector<double> default_temperatures(table_kind kind, const display_units& units) {
    const double triple = rounded(units.T(ifc67::triple_point_temperature_F), 6);
    const double critical = rounded(units.T(ifc67::critical_temperature_F), 6);
    switch (kind) {
        case table_kind::saturation_t:
        case table_kind::saturation_p:
            return stepped_values(triple, critical, 5);
        case table_kind::superheat: {
            // 100 .. 1500 F by 50, or 50 .. 800 C by 25.
            std::vector<double> values;
            double step = units.kelvin_degrees() ? 25 : 50;
            double from = std::ceil(units.T(100.0) / step) * step, to = units.T(1500.0);
            for (double t = from; t <= to + 1e-9; t += step) values.push_back(t);
            return values;
        }
        case table_kind::compressed: {
            // The triple point, then 50 .. 700 F by 50 (25 .. 350 C by 25).
            std::vector<double> values{triple};
            double step = units.kelvin_degrees() ? 25 : 50;
            for (double t = std::floor(triple / step) * step + step; t <= units.T(700.0) + 1e-9; t += step)
                values.push_back(t);
            return values;
        }
    }
    return {};
}

std::vector<double> default_pressures(table_kind kind, const display_units& units) {
    switch (kind) {
        case table_kind::saturation_t:
        case table_kind::saturation_p:
            return preferred_series(rounded(units.P(ifc67::triple_point_pressure_psia), 5),
                                    rounded(units.P(ifc67::critical_pressure_psia), 6), true);
        case table_kind::superheat:
            return preferred_series(units.P(0.9), units.P(5500.0 * 1.01), false);
        case table_kind::compressed:
            return preferred_series(units.P(190.0), units.P(6000.0 * 1.01), false);
    }
    return {};
}

steam_table build_table(const table_request& request) {
    steam_table table;
    table.kind = request.kind;
    table.units = request.units;
    if (request.kind == table_kind::saturation_t || request.kind == table_kind::saturation_p) {
        const auto& keys = request.kind == table_kind::saturation_t ? request.temperatures : request.pressures;
        for (double key : keys) table.rows.push_back(saturation_row_at(request.kind, request.units, key));
        return table;
    }
    table.temperatures_shown = request.temperatures;
    for (double P_shown : request.pressures) table.blocks.push_back(grid_block_at(request, P_shown));
    return table;
}

}  // namespace ifc67_tool
