// The charts of the 1967 book drawn from the engine as SVG: the Mollier
// (h-s) chart, the T-s chart and the P-h chart with a log pressure axis.
// Lines come from the engine's forward calls (T and P, T or P with the
// quality) and its inverse pair P and s.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "tools/display_units.h"
#include "tools/steam_points.h"

namespace ifc67_tool {

enum class chart_kind { mollier, ts, ph };

std::optional<chart_kind> find_chart_kind(std::string_view name);

// Axis ranges and states are in the display units.
struct chart_request {
    chart_kind kind = chart_kind::mollier;
    display_units units;
    std::optional<std::pair<double, double>> h_range, s_range, T_range, P_range;
    std::vector<std::pair<double, double>> states;  // T, P marked with their isobar and isotherm
    std::vector<steam_point> path;                  // solved states, joined in order
};

// What the drawing asked of the engine, for a test or a curious user.
struct chart_statistics {
    long engine_calls = 0;
    int curves = 0;
    int labels_placed = 0, labels_left_out = 0;
};

std::string chart_svg(const chart_request& request, chart_statistics* statistics = nullptr);

// The axis quantities of a chart: 'h', 's', 'T' or 'P' for x and y.
std::pair<char, char> chart_axes(chart_kind kind);

}  // namespace ifc67_tool
