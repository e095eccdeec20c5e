// The geometry of the charts, in pixels: curves sampled adaptively from a
// function of one parameter, clipped to the plot area, and labels placed
// where they touch neither the line they name nor another label.
#pragma once

#include <array>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "tools/svg_writer.h"

namespace ifc67_tool {

struct pixel_box {
    double left = 0, top = 0, right = 0, bottom = 0;
    bool contains(pixel_point p, double slack = 0) const {
        return p.x >= left - slack && p.x <= right + slack && p.y >= top - slack && p.y <= bottom + slack;
    }
    bool overlaps(const pixel_box& other) const {
        return left < other.right && other.left < right && top < other.bottom && other.top < bottom;
    }
};

// A point of the curve at parameter t, or none where the engine fails.
using curve_function = std::function<std::optional<pixel_point>(double t)>;

struct sampling {
    int initial_intervals = 24;
    double tolerance_px = 0.25;     // largest distance of the curve from a chord
    double longest_chord_px = 24;   // so a gentle bend is still followed
    int deepest = 12;               // halvings of an initial interval at most
};

// The curve over t0..t1 as polylines (a failure breaks it), chords halved
// where the midpoint strays from them; intervals wholly outside the view
// box (with a margin) are not refined.
std::vector<std::vector<pixel_point>> sample_curve(const curve_function& f, double t0, double t1,
                                                   const pixel_box& view, const sampling& how = {});

// The parts of the polylines inside the box.
std::vector<std::vector<pixel_point>> clipped(const std::vector<std::vector<pixel_point>>& polylines,
                                              const pixel_box& box);

// Whether the segment a-b passes through the box.
bool segment_meets_box(pixel_point a, pixel_point b, const pixel_box& box);

// Labels are set in a monospace font: 0.6 em advance, taken a little wider.
inline constexpr double label_font_px = 10;
inline constexpr double label_advance_px = 0.62 * label_font_px;

struct label_request {
    std::string text;
    const std::vector<std::vector<pixel_point>>* curve = nullptr;  // clipped, the line the label names
    double preferred_fraction = 0.5;                                // of the curve's length
};

// A label's text box turned with the text: its baseline starts at
// `baseline`, runs along `along` (a unit vector) for `length` pixels, and
// the box reaches `ascent` above and `descent` below the baseline.
struct turned_box {
    pixel_point baseline, along{1, 0};
    double length = 0, ascent = 0, descent = 0;
    std::array<pixel_point, 4> corners() const;
    pixel_box bounds() const;
    // Whether the segment a-b passes through the box.
    bool meets(pixel_point a, pixel_point b) const;
};

// The box of a text of that many characters at label_font_px.
turned_box label_box(pixel_point baseline, pixel_point along, std::size_t characters);

struct placed_label {
    bool placed = false;
    turned_box box;
    double angle_deg = 0;  // SVG rotation of the text about its baseline start
};

// Labels in order: each along its own curve, turned with it and a few
// pixels off it, never across it, inside the area, clear of earlier
// labels, and crossing as few other lines as it can. A label with no such
// place is left out.
std::vector<placed_label> place_labels(const std::vector<label_request>& requests,
                                       const std::vector<const std::vector<std::vector<pixel_point>>*>& all_curves,
                                       const pixel_box& area);

// Distance from p to the nearest segment of the polylines.
double distance_to(const std::vector<std::vector<pixel_point>>& polylines, pixel_point p);

}  // namespace ifc67_tool
