// Chart drawing: the axes and grid, then each family of lines traced from
// the engine (isobars by temperature, isotherms by log pressure, lines of
// constant quality by temperature), clipped to the plot area and labelled.
#include "tools/steam_charts.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <initializer_list>

#include "ifc67/ifc67.h"
#include "tools/chart_geometry.h"
#include "tools/svg_writer.h"
#include "tools/table_writers.h"

namespace ifc67_tool {

namespace {

// Turns a chart request into a finished SVG text. chart_svg builds two axes in display units, then
// a chart whose build() traces the wanted families in engine units, maps solved points to pixels
// and keeps what survives clipping. The drawing that follows reads that finished list, so build()
// must run first and the list must not change afterwards, because label placement holds pointers
// into it. Counts of engine work, curves and labels go into one shared statistics object.
constexpr double chart_width_px = 1000;
constexpr double chart_height_px = 800;
// Left, top, right, bottom in pixels, which gives a plot 890 wide and 680 high; the margins hold
// tick labels, titles and the footer.
constexpr pixel_box plot_area{80, 50, 970, 730};

// These limits bound how far lines are traced, not what the axes show. The default axes have their
// own ranges, for example up to 1500 F and 10000 psia before widening.
constexpr double lowest_T_F = ifc67::triple_point_temperature_F;
constexpr double highest_T_F = 1600;
constexpr double lowest_P_psia = ifc67::triple_point_pressure_psia;
constexpr double highest_P_psia = 6000;
constexpr double critical_T_F = ifc67::critical_temperature_F;
constexpr double critical_P_psia = ifc67::critical_pressure_psia;

struct axis {
    char quantity;  // h, s, T or P
    double low, high;
    bool logarithmic;
    // Fraction of the way along the axis, 0 at low and 1 at high, not clamped, so values beyond
    // the range give results outside 0..1. On a logarithmic axis from 0.1 to 10000, the value 10
    // lies two decades into five, at 0.4. A logarithmic axis needs positive values and limits.
    double at(double value) const {
        return logarithmic ? (std::log(value) - std::log(low)) / (std::log(high) - std::log(low))
                           : (value - low) / (high - low);
    }
};

// ---- numbers -------------------------------------------------------------

std::string short_number(double value) {
    char text[32];
    // Six significant digits hide conversion noise such as 0.30000000000000004. to_chars writes no
    // terminating zero, so the string is built from the returned end pointer.
    auto end = std::to_chars(text, text + sizeof text, value, std::chars_format::general, 6).ptr;
    return std::string(text, end);
}

// 1, 2, 2.5 or 5 times a power of ten, near span / intervals.
double nice_step(double span, double intervals) {
    // The span must be positive, since its logarithm is taken. A span of 1500 in 10 intervals
    // gives raw 150 and power 100; 1 * 100 is too small, so the step is 200.
    double raw = span / intervals;
    double power = std::pow(10.0, std::floor(std::log10(raw)));
    // Rounding goes upwards, which keeps the number of intervals near or below the one asked for.
    // The 0.999 lets a raw step that rounding pushed just above a nice value still take that
    // value.
    for (double m : {1.0, 2.0, 2.5, 5.0, 10.0})
        if (m * power >= raw * 0.999) return m * power;
    return 10 * power;
}

// The values m * 10^k for the mantissas, within low..high.
std::vector<double> decade_series(double low, double high, std::initializer_list<double> mantissas) {
    std::vector<double> values;
    // Starts a decade early and ends a decade late; the range test below discards the surplus. low
    // must be positive.
    for (int k = static_cast<int>(std::floor(std::log10(low))) - 1; k <= std::log10(high) + 1; ++k)
        for (double m : mantissas) {
            // Parsing decimal text such as "5e-2" gives the double nearest to that decimal, which
            // multiplying by a computed power of ten need not do. Equal values therefore compare
            // equal in unique().
            double v = std::strtod((short_number(m) + "e" + std::to_string(k)).c_str(), nullptr);
            // The relative tolerance keeps a limit that unit conversion has moved by a rounding
            // error.
            if (v >= low * (1 - 1e-9) && v <= high * (1 + 1e-9)) values.push_back(v);
        }
    std::sort(values.begin(), values.end());
    values.erase(std::unique(values.begin(), values.end()), values.end());
    return values;
}

std::vector<double> multiples(double low, double high, double step) {
    std::vector<double> values;
    // Multiplying a counter, instead of adding step repeatedly, keeps rounding errors from piling
    // up. With low 32 and step 100 the first k is 1, so the series starts at 100. The small
    // tolerances keep limits that are themselves multiples.
    for (double k = std::ceil(low / step - 1e-9); k * step <= high + 1e-9; k += 1) values.push_back(k * step);
    return values;
}

// ---- the chart -----------------------------------------------------------

struct curve {
    // Doubles as the CSS class of the curve's group and as the first part of its id, so the names
    // must match the selectors in chart_style.
    std::string family;  // isobar, isotherm, quality, saturation, state-isobar, state-isotherm, process
    // When empty, chart_svg requests no label for the curve.
    std::string label;
    double value = 0;  // in display units (quality in %)
    std::vector<std::vector<pixel_point>> pieces;  // clipped to the plot area
    // Handed to place_labels with the label; the families pass different values.
    double preferred_fraction = 0.5;
};

// Holds references to the request, its units and the statistics, which must outlive it. chart_svg
// initialises it by member order, so reordering members means changing that call too.
struct chart {
    const chart_request& request;
    const display_units& u;
    axis x, y;
    chart_statistics& statistics;
    std::vector<curve> curves;

    // The engine works in btu, lbm, F and psia while the axes are in display units, so this
    // conversion has to come before axis::at.
    double quantity_of(char q, const steam_point& p) const {
        switch (q) {
            case 'h': return u.h(p.h_btu_per_lbm);
            case 's': return u.s(p.s_btu_per_lbm_R);
            case 'T': return u.T(p.T_F);
            default: return u.P(p.P_psia);
        }
    }

    pixel_point pixel_of(const steam_point& p) const {
        // SVG y grows downwards, so the vertical fraction is subtracted from the bottom edge.
        // Fractions 0.5 and 0.25 give x = 80 + 445 = 525 and y = 730 - 170 = 560. Points off the
        // axes give pixels outside the plot, which clipping deals with later.
        double fx = x.at(quantity_of(x.quantity, p)), fy = y.at(quantity_of(y.quantity, p));
        return {plot_area.left + fx * (plot_area.right - plot_area.left),
                plot_area.bottom - fy * (plot_area.bottom - plot_area.top)};
    }

    // Common end of the traced functions. The counter rises once per traced point, solved or not,
    // and an unsolved point becomes an empty optional instead of a pixel.
    std::optional<pixel_point> pixel_if_solved(const steam_point& p) {
        ++statistics.engine_calls;
        if (!p.ok()) return std::nullopt;
        return pixel_of(p);
    }

    // The engine's point of (T, P), made sure to lie on the side it was asked
    // for: within the driver's closeness of the saturation line it answers
    // for the line itself, which is the end of both sides anyway.
    std::optional<pixel_point> single_phase(double T_F, double P_psia, bool vapour_side) {
        steam_point p = point_at_tp(T_F, P_psia);
        // At or below both critical values the sides are told apart by quality, exactly 100 for
        // vapour and 0 for liquid. If vapour was asked for and the answer has quality 0, the
        // saturated vapour at the same pressure replaces it; otherwise the line would jump across
        // the wet region at its end.
        if (p.ok() && P_psia <= critical_P_psia && T_F <= critical_T_F && p.X_pct != (vapour_side ? 100.0 : 0.0))
            p = saturated_at_p(P_psia, vapour_side ? 100 : 0);
        return pixel_if_solved(p);
    }

    void add(curve c, const std::vector<std::vector<pixel_point>>& traced) {
        // A curve with nothing left after clipping is dropped here, so it gets no group, no label
        // request and no index.
        c.pieces = clipped(traced, plot_area);
        if (c.pieces.empty()) return;
        curves.push_back(std::move(c));
    }

    static void append(std::vector<std::vector<pixel_point>>& to, std::vector<std::vector<pixel_point>> pieces) {
        for (auto& piece : pieces) {
            // Joins a piece to the previous one when they meet within 0.01 pixel, skipping the
            // repeated first point. An isobar's liquid, wet and vapour legs can thus become one
            // polyline, and a dashed line keeps its pattern across the joins. Incoming pieces must
            // not be empty, since front() is read.
            if (!to.empty() && !to.back().empty() && std::hypot(to.back().back().x - piece.front().x,
                                                                to.back().back().y - piece.front().y) < 0.01)
                to.back().insert(to.back().end(), piece.begin() + 1, piece.end());
            else
                to.push_back(std::move(piece));
        }
    }

    std::vector<std::vector<pixel_point>> trace(const curve_function& f, double t0, double t1) {
        return sample_curve(f, t0, t1, plot_area);
    }

    // Liquid by temperature up to saturation, wet steam by quality, vapour by
    // temperature; one piece above the critical pressure.
    std::vector<std::vector<pixel_point>> isobar(double P_psia, bool with_liquid) {
        std::vector<std::vector<pixel_point>> out;
        if (P_psia > critical_P_psia) {
            // Above the critical pressure single_phase makes no saturation replacement, so one
            // trace covers the whole temperature range.
            append(out, trace([&](double T) { return single_phase(T, P_psia, T > critical_T_F); }, lowest_T_F,
                              highest_T_F));
            return out;
        }
        steam_point liquid = saturated_at_p(P_psia, 0);
        // With no saturation state there is nothing to split the line at; the empty result makes
        // add() drop the curve.
        if (!liquid.ok()) return out;
        const double T_sat = liquid.T_F;
        // The legs must be appended in the order liquid, wet, vapour, each starting where the last
        // one ended, or append() cannot join them. T_sat is the shared end of the liquid and
        // vapour legs.
        if (with_liquid)
            append(out, trace([&](double T) { return single_phase(T, P_psia, false); }, lowest_T_F, T_sat));
        append(out, trace([&](double X) { return pixel_if_solved(saturated_at_p(P_psia, X)); }, 0, 100));
        append(out, trace([&](double T) { return single_phase(T, P_psia, true); }, T_sat, highest_T_F));
        return out;
    }

    // By log pressure from the highest down: compressed liquid to
    // saturation, across the wet region when asked, then vapour.
    std::vector<std::vector<pixel_point>> isotherm(double T_F, bool with_liquid, bool with_wet) {
        std::vector<std::vector<pixel_point>> out;
        // Tracing in the logarithm makes equal parameter steps equal pressure ratios, so low
        // pressures get as much attention per decade as high ones.
        const double top = std::log(highest_P_psia), bottom = std::log(lowest_P_psia);
        // From the critical temperature up there is no wet region to cross, so a single trace runs
        // from the highest pressure to the lowest.
        if (T_F >= critical_T_F) {
            append(out, trace([&](double lnP) { return single_phase(T_F, std::exp(lnP), true); }, top, bottom));
            return out;
        }
        steam_point liquid = saturated_at_t(T_F, 0);
        if (!liquid.ok()) return out;
        const double P_sat = liquid.P_psia;
        if (with_liquid)
            append(out, trace([&](double lnP) { return single_phase(T_F, std::exp(lnP), false); }, top,
                              std::log(P_sat)));
        // While steam is wet, temperature fixes pressure, so this leg lies along the isobar of
        // P_sat. The Mollier chart leaves it out.
        if (with_wet)
            append(out, trace([&](double X) { return pixel_if_solved(saturated_at_t(T_F, X)); }, 0, 100));
        append(out, trace([&](double lnP) { return single_phase(T_F, std::exp(lnP), true); }, std::log(P_sat),
                          bottom));
        return out;
    }

    // By log pressure at constant entropy: the engine's inverse pair (P, s).
    std::vector<std::vector<pixel_point>> isentrope(double s_btu_per_lbm_R) {
        // Pressure and entropy are the two inputs given; the other arguments stay zero. One trace
        // crosses the phases, so no legs need joining.
        return trace([&](double lnP) {
            return pixel_if_solved(point_from_inputs(0, std::exp(lnP), 0, 0, 0, s_btu_per_lbm_R));
        }, std::log(highest_P_psia), std::log(lowest_P_psia));
    }

    // Runs along the saturation range from the triple point to the critical point. Qualities 0 and
    // 100 give the two saturation lines, which add_saturation relies on.
    std::vector<std::vector<pixel_point>> quality_line(double X_pct) {
        return trace([&](double T) { return pixel_if_solved(saturated_at_t(T, X_pct)); }, lowest_T_F, critical_T_F);
    }

    // ---- the families of each chart --------------------------------------

    std::vector<double> pressures_shown() const {
        // The series is chosen in display units so that the labels are round numbers there. In
        // psia the upper limit is 6000, so top is 1000 and the loop adds 3000 and 4000 to the 1,
        // 2, 5 series. They land after 5000, hence the second sort.
        double low = u.P(lowest_P_psia), high = u.P(highest_P_psia);
        auto values = decade_series(low, high, {1, 2, 5});
        double top = std::pow(10.0, std::floor(std::log10(high)));
        for (double m : {3.0, 4.0})
            if (m * top <= high) values.push_back(m * top);
        std::sort(values.begin(), values.end());
        return values;
    }

    std::vector<double> temperatures_shown(double from_F) const {
        // With Fahrenheit and from_F 100, this yields 100, 200 and so on up to 1600.
        double step = u.kelvin_degrees() ? 50 : 100;
        return multiples(u.T(from_F), u.T(highest_T_F), step);
    }

    void add_isobars(bool with_liquid, double fraction) {
        for (double P : pressures_shown()) {
            curve c{"isobar", short_number(P) + " " + std::string(u.P_name()), P, {}, fraction};
            // The label and the stored value keep the round display number; the engine gets it
            // converted back to psia.
            add(std::move(c), isobar(u.P_to_psia(P), with_liquid));
        }
    }

    void add_isotherms(bool with_liquid, bool with_wet, double from_F, double fraction) {
        for (double T : temperatures_shown(from_F)) {
            curve c{"isotherm", short_number(T) + " " + std::string(u.T_name()), T, {}, fraction};
            add(std::move(c), isotherm(u.T_to_F(T), with_liquid, with_wet));
        }
    }

    void add_qualities(std::initializer_list<double> qualities, double fraction) {
        for (double X : qualities) {
            curve c{"quality", "x " + short_number(X) + "%", X, {}, fraction};
            add(std::move(c), quality_line(X));
        }
    }

    void add_isentropes(double fraction) {
        // 0.2 btu/lbm/R apart, or 1 kJ/(kg*K) (0.24 btu/lbm/R) in SI-sized units.
        const double step = u.s(1.0) > 2 ? 1.0 : 0.2;
        // In btu units this gives 0.2 to 2.4, twelve lines. In kJ/(kg*K) the limits become about
        // 0.84 and 10.05, so the lines run from 1 to 10.
        for (double s : multiples(u.s(0.2), u.s(2.4), step)) {
            if (s <= 0) continue;
            curve c{"isentrope", "s " + short_number(s), s, {}, fraction};
            add(std::move(c), isentrope(u.s_to_btu(s)));
        }
    }

    void add_saturation(bool with_liquid) {
        if (with_liquid) add({"saturation", "saturated liquid", 0, {}, 0.5}, quality_line(0));
        add({"saturation", "saturated vapour", 100, {}, 0.5}, quality_line(100));
    }

    void add_states() {
        // States arrive in display units. Their isobar and isotherm are traced through liquid, wet
        // and vapour whatever the chart kind, and carry no label; the state's mark gets one later.
        for (const auto& [T, P] : request.states) {
            double T_F = u.T_to_F(T), P_psia = u.P_to_psia(P);
            add({"state-isobar", "", P, {}, 0.5}, isobar(P_psia, true));
            add({"state-isotherm", "", T, {}, 0.5}, isotherm(T_F, true, true));
        }
        // A line needs two points; a path of one state still gets its mark in chart_svg. The
        // states must already be solved, because pixel_of does not check them. Neighbouring states
        // are joined by straight segments.
        if (request.path.size() >= 2) {
            std::vector<pixel_point> line;
            for (const auto& p : request.path) line.push_back(pixel_of(p));
            add({"process", "", 0, {}, 0.5}, {line});
        }
    }

    void build() {
        // The order here is the drawing order, so later families paint over earlier ones and the
        // states and path end up on top. It also sets the order of label requests and the index in
        // each curve's id.
        switch (request.kind) {
            case chart_kind::mollier:
                add_saturation(false);
                add_qualities({50, 55, 60, 65, 70, 75, 80, 85, 90, 95}, 0.75);
                add_isobars(false, 0.92);
                add_isotherms(false, false, 100, 0.85);
                break;
            case chart_kind::ts:
                add_saturation(true);
                add_qualities({10, 20, 30, 40, 50, 60, 70, 80, 90}, 0.35);
                add_isobars(true, 0.9);
                break;
            case chart_kind::ph:
                add_saturation(true);
                add_qualities({10, 20, 30, 40, 50, 60, 70, 80, 90}, 0.3);
                add_isotherms(true, true, 100, 0.9);
                add_isentropes(0.12);
                break;
        }
        add_states();
    }
};

// ---- axes ----------------------------------------------------------------

struct tick {
    double value;
    bool labelled;
};

std::vector<tick> ticks_of(const axis& a) {
    std::vector<tick> out;
    if (a.logarithmic) {
        // Ticks at 1, 2 and 5 per decade. Under 3.5 decades they all get labels; on wider axes the
        // whole powers of ten do. So 1 to 1000 labels 2 and 5 as well, while 0.1 to 10000 labels
        // just 0.1, 1, 10 and so on.
        for (double v : decade_series(a.low, a.high, {1, 2, 5}))
            out.push_back({v, std::fabs(std::log10(v) - std::round(std::log10(v))) < 1e-9 ||
                                  std::log10(a.high / a.low) < 3.5});
        return out;
    }
    double step = nice_step(a.high - a.low, 10);
    // Near-zero values are replaced by a plain 0. With low = 0, multiples() starts from
    // ceil(-1e-9), which is negative zero and would print as "-0".
    for (double v : multiples(a.low, a.high, step)) out.push_back({std::fabs(v) < step * 1e-9 ? 0.0 : v, true});
    return out;
}

std::string axis_title(char quantity, const display_units& u) {
    switch (quantity) {
        case 'h': return "specific enthalpy h, " + std::string(u.h_name());
        case 's': return "specific entropy s, " + std::string(u.s_name());
        case 'T': return "temperature T, " + std::string(u.T_name());
        default: return "pressure P, " + std::string(u.P_name());
    }
}

// The default range of each quantity in engine units, widened to whole
// grid steps in the display units.
axis axis_for(char quantity, const chart_request& request, bool logarithmic) {
    const display_units& u = request.units;
    const auto& mollier = request.kind == chart_kind::mollier;
    std::optional<std::pair<double, double>> given;
    double low = 0, high = 1;
    switch (quantity) {
        case 'h':
            given = request.h_range;
            low = u.h(mollier ? 850.0 : 0.0), high = u.h(mollier ? 1600.0 : 1600.0);
            if (!mollier) low = 0;
            break;
        case 's':
            given = request.s_range;
            low = u.s(mollier ? 1.0 : 0.0), high = u.s(mollier ? 2.2 : 2.2);
            if (!mollier) low = 0;
            break;
        case 'T':
            given = request.T_range;
            low = u.T(lowest_T_F), high = u.T(1500.0);
            break;
        default:
            given = request.P_range;
            low = u.P(0.1), high = u.P(10000.0);
            break;
    }
    // A range from the request is used exactly as given, in display units, without widening.
    if (given) return {quantity, given->first, given->second, logarithmic};
    if (logarithmic) {
        // Widens to whole decades; the 1e-9 keeps a limit already on a power of ten from slipping
        // to the next. In bar, 0.1 to 10000 psia is about 0.0069 to 689, which becomes 0.001 to
        // 1000.
        low = std::pow(10.0, std::floor(std::log10(low) + 1e-9));
        high = std::pow(10.0, std::ceil(std::log10(high) - 1e-9));
        return {quantity, low, high, true};
    }
    // Mollier enthalpy in btu/lbm runs from 850 to 1600: a tenth of the span is 75, the step
    // becomes 100, and the axis widens to 800 to 1600.
    double step = nice_step(high - low, 10);
    return {quantity, std::floor(low / step + 1e-9) * step, std::ceil(high / step - 1e-9) * step, false};
}

// Selectors use the family names set by the add_ methods, so a renamed family needs its rules
// renamed here too. For labels, paint-order puts the white stroke behind the letters, which keeps
// them readable over lines.
const char* const chart_style =
    "text{font-family:'DejaVu Sans Mono',Menlo,Consolas,monospace;font-size:10px;fill:#222}\n"
    ".title{font-size:15px;font-weight:bold}\n"
    ".axis-title{font-size:12px}\n"
    ".grid{stroke:#e2e2e2;stroke-width:0.6}\n"
    ".frame{fill:none;stroke:#333;stroke-width:1}\n"
    "polyline{fill:none;stroke-linejoin:round}\n"
    ".isobar polyline{stroke:#1f5fbf;stroke-width:1}\n"
    ".isotherm polyline{stroke:#c0392b;stroke-width:0.9}\n"
    ".quality polyline{stroke:#2e8b57;stroke-width:0.8;stroke-dasharray:5 3}\n"
    ".isentrope polyline{stroke:#7a4fb0;stroke-width:0.7;stroke-dasharray:1.5 2}\n"
    ".saturation polyline{stroke:#000;stroke-width:1.8}\n"
    ".state-isobar polyline,.state-isotherm polyline{stroke:#b0138f;stroke-width:0.8;stroke-dasharray:2 2}\n"
    ".process polyline{stroke:#e67e00;stroke-width:2.2}\n"
    ".label.isobar{fill:#1f5fbf}.label.isotherm{fill:#c0392b}.label.quality{fill:#2e8b57}"
    ".label.isentrope{fill:#7a4fb0}\n"
    ".label{paint-order:stroke;stroke:#fff;stroke-width:3px;stroke-linejoin:round}\n"
    ".state{fill:#b0138f;stroke:#fff;stroke-width:1}\n"
    ".process-state{fill:#e67e00;stroke:#fff;stroke-width:1}\n"
    ".critical{fill:#000}\n";

std::string chart_title(chart_kind kind) {
    switch (kind) {
        case chart_kind::mollier: return "Mollier chart (h-s) for steam";
        case chart_kind::ts: return "Temperature-entropy chart (T-s) for steam";
        case chart_kind::ph: return "Pressure-enthalpy chart (P-h) for steam";
    }
    return {};
}

}  // namespace

std::optional<chart_kind> find_chart_kind(std::string_view name) {
    if (name == "mollier") return chart_kind::mollier;
    if (name == "ts") return chart_kind::ts;
    if (name == "ph") return chart_kind::ph;
    return std::nullopt;
}

// The first letter is the horizontal axis, the second the vertical one. chart_svg makes the
// vertical axis logarithmic when it is P.
std::pair<char, char> chart_axes(chart_kind kind) {
    switch (kind) {
        case chart_kind::mollier: return {'s', 'h'};
        case chart_kind::ts: return {'s', 'T'};
        case chart_kind::ph: return {'h', 'P'};
    }
    return {'s', 'h'};
}

std::string chart_svg(const chart_request& request, chart_statistics* statistics) {
    chart_statistics local;
    // statistics may be null, in which case the counts go to a local object. The engine and label
    // counters are added to whatever the caller's object holds, while the curve count is
    // overwritten.
    chart_statistics& stats = statistics ? *statistics : local;
    auto [xq, yq] = chart_axes(request.kind);
    chart c{request, request.units, axis_for(xq, request, false), axis_for(yq, request, yq == 'P'), stats, {}};
    c.build();
    stats.curves = static_cast<int>(c.curves.size());

    svg_writer svg(chart_width_px, chart_height_px, chart_title(request.kind) + ", " + formulation_name);
    svg.style(chart_style);
    svg.rect(0, 0, chart_width_px, chart_height_px, {{"fill", "#fff"}});

    // Grid and tick labels.
    const double width = plot_area.right - plot_area.left, height = plot_area.bottom - plot_area.top;
    // SVG paints in document order, so the grid has to be written before the curves to stay
    // beneath them.
    svg.begin_group({{"class", "axes"}});
    for (const auto& t : ticks_of(c.x)) {
        double px = plot_area.left + c.x.at(t.value) * width;
        svg.line({px, plot_area.top}, {px, plot_area.bottom}, {{"class", "grid"}});
        if (t.labelled) {
            std::string text = short_number(t.value);
            svg.text({px, plot_area.bottom + 14}, text, {{"text-anchor", "middle"}});
        }
    }
    for (const auto& t : ticks_of(c.y)) {
        double py = plot_area.bottom - c.y.at(t.value) * height;
        svg.line({plot_area.left, py}, {plot_area.right, py}, {{"class", "grid"}});
        if (t.labelled) svg.text({plot_area.left - 5, py + 3.5}, short_number(t.value), {{"text-anchor", "end"}});
    }
    svg.rect(plot_area.left, plot_area.top, width, height, {{"class", "frame"}, {"id", "plot-area"}});
    svg.text({plot_area.left + width / 2, chart_height_px - 32}, axis_title(xq, request.units),
             {{"class", "axis-title"}, {"text-anchor", "middle"}});
    // The title is turned about its own anchor, (22, 390) with the present plot area. The 22 also
    // appears in the rotation text, so both must change together.
    svg.text({22, plot_area.top + height / 2}, axis_title(yq, request.units),
             {{"class", "axis-title"},
              {"text-anchor", "middle"},
              {"transform", "rotate(-90 22 " + svg_writer::number(plot_area.top + height / 2) + ")"}});
    svg.text({plot_area.left, 30}, chart_title(request.kind), {{"class", "title"}});
    svg.text({plot_area.left, chart_height_px - 10},
             std::string("Every line computed from the ") + formulation_name, {});
    svg.end_group();

    // Curves.
    svg.begin_group({{"class", "curves"}});
    for (std::size_t i = 0; i < c.curves.size(); ++i) {
        // The id built from family and index is repeated in data-for on the label, which ties the
        // two together in the output.
        const auto& k = c.curves[i];
        svg.begin_group({{"class", k.family},
                         {"id", k.family + "-" + std::to_string(i)},
                         {"data-value", k.family == "process" ? std::string() : short_number(k.value)}});
        for (const auto& piece : k.pieces) svg.polyline(piece, {});
        svg.end_group();
    }
    svg.end_group();

    // Marks: the critical point, the states, the path's states.
    std::vector<label_request> requests;
    std::vector<std::size_t> owners;
    std::vector<const std::vector<std::vector<pixel_point>>*> all;
    // Stores addresses of the curves' pieces, so c.curves must not grow or be reordered from here
    // on.
    for (const auto& k : c.curves) all.push_back(&k.pieces);
    std::vector<std::vector<std::vector<pixel_point>>> mark_shapes;  // a tiny cross per mark, for its label
    svg.begin_group({{"class", "marks"}});
    steam_point critical = saturated_at_t(critical_T_F, 0);
    std::vector<std::pair<pixel_point, std::string>> mark_labels;
    if (critical.ok()) {
        pixel_point p = c.pixel_of(critical);
        if (plot_area.contains(p)) {
            svg.circle(p, 3.5, {{"class", "critical"}, {"id", "critical-point"}});
            mark_labels.push_back({p, "critical point"});
        }
    }
    for (const auto& [T, P] : request.states) {
        // Each state is solved again for its mark. One that cannot be solved, or that falls
        // outside the plot, gets neither a circle nor a label.
        steam_point state = point_at_tp(request.units.T_to_F(T), request.units.P_to_psia(P));
        if (!state.ok()) continue;
        pixel_point p = c.pixel_of(state);
        if (!plot_area.contains(p)) continue;
        svg.circle(p, 4, {{"class", "state"},
                          {"data-T", short_number(T)},
                          {"data-P", short_number(P)}});
        mark_labels.push_back({p, short_number(T) + " " + std::string(request.units.T_name()) + ", " +
                                      short_number(P) + " " + std::string(request.units.P_name())});
    }
    for (const auto& state : request.path) {
        pixel_point p = c.pixel_of(state);
        if (plot_area.contains(p)) svg.circle(p, 3, {{"class", "process-state"}});
    }
    svg.end_group();

    // Labels: marks first (they matter most), then the curves.
    for (const auto& [p, text] : mark_labels) {
        // Two crossing 10-pixel diagonals stand in for the mark, since label placement works on
        // lines. This loop must finish before the next one takes addresses into mark_shapes,
        // because growing the vector would move its elements.
        mark_shapes.push_back({{{p.x - 5, p.y - 5}, {p.x + 5, p.y + 5}}, {{p.x - 5, p.y + 5}, {p.x + 5, p.y - 5}}});
    }
    for (std::size_t i = 0; i < mark_labels.size(); ++i) {
        requests.push_back({mark_labels[i].second, &mark_shapes[i], 0.5});
        // owners runs parallel to requests, so each push to one needs a push to the other.
        // SIZE_MAX means the label belongs to a mark and not to a curve.
        owners.push_back(SIZE_MAX);
    }
    for (std::size_t i = 0; i < c.curves.size(); ++i) {
        if (c.curves[i].label.empty()) continue;
        requests.push_back({c.curves[i].label, &c.curves[i].pieces, c.curves[i].preferred_fraction});
        owners.push_back(i);
    }
    for (auto& shape : mark_shapes) all.push_back(&shape);
    // Results are read back by index, so placed, requests and owners must share one order.
    auto placed = place_labels(requests, all, plot_area);
    svg.begin_group({{"class", "labels"}});
    for (std::size_t i = 0; i < placed.size(); ++i) {
        // A label without a place is left out of the drawing and counted; its curve or mark stays.
        if (!placed[i].placed) {
            ++stats.labels_left_out;
            continue;
        }
        ++stats.labels_placed;
        std::string family = owners[i] == SIZE_MAX ? "mark" : c.curves[owners[i]].family;
        std::string owner = owners[i] == SIZE_MAX ? std::string() : family + "-" + std::to_string(owners[i]);
        const auto& at = placed[i].box.baseline;
        // Turns of less than 0.05 degrees are treated as level and leave the transform empty.
        // Otherwise the text rotates about its own baseline point, so turning does not shift its
        // anchor.
        std::string turn = std::fabs(placed[i].angle_deg) < 0.05
                               ? std::string()
                               : "rotate(" + svg_writer::number(placed[i].angle_deg) + " " + svg_writer::number(at.x) +
                                     " " + svg_writer::number(at.y) + ")";
        svg.text(at, requests[i].text, {{"class", "label " + family}, {"data-for", owner}, {"transform", turn}});
    }
    svg.end_group();
    return svg.finish();
}

}  // namespace ifc67_tool
