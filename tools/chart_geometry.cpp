// Adaptive sampling by chord halving, Liang-Barsky clipping, and label
// placement by trial positions along the named curve.
#include "tools/chart_geometry.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace ifc67_tool {

namespace {

// Turns a parametric function into polylines, cuts them to a rectangle and finds free places
// beside them for labels, with y growing downwards. sample_curve starts the sampler's recursive
// methods, which share one list of pieces and append to its last one; a failed evaluation opens a
// new piece. clipped and turned_box::meets both rest on clip_segment, the latter after changing to
// the label's own frame, where the box is upright. place_labels expects curves that are already
// clipped, tries places along each one and keeps the best, and each placed box then blocks the
// labels after it.
double distance(pixel_point a, pixel_point b) { return std::hypot(a.x - b.x, a.y - b.y); }

double distance_to_segment(pixel_point p, pixel_point a, pixel_point b) {
    double dx = b.x - a.x, dy = b.y - a.y;
    double length2 = dx * dx + dy * dy;
    // Clamping t makes points beyond an end measure to that end: for p (5,3) and a segment
    // (0,0)-(4,0), t is 20/16 = 1.25, cut to 1, and the distance is hypot(1,3), about 3.16. A
    // segment of no length takes t = 0 and so measures to a, without dividing by zero.
    double t = length2 > 0 ? ((p.x - a.x) * dx + (p.y - a.y) * dy) / length2 : 0;
    t = std::clamp(t, 0.0, 1.0);
    return distance(p, {a.x + t * dx, a.y + t * dy});
}

bool finite(pixel_point p) { return std::isfinite(p.x) && std::isfinite(p.y); }

// Holds references only, so the function, view and settings must outlive it. The last element of
// pieces is the one being drawn: the methods append to pieces.back(), so there must be a piece
// before any of them is called.
struct sampler {
    const curve_function& f;
    const pixel_box& view;
    const sampling& how;
    std::vector<std::vector<pixel_point>> pieces;

    std::optional<pixel_point> at(double t) {
        auto p = f(t);
        // An infinite or NaN coordinate counts as a failure like an empty result, so it breaks the
        // curve instead of reaching the distance tests or the output.
        if (p && !finite(*p)) return std::nullopt;
        return p;
    }

    bool outside_view(pixel_point a, pixel_point b, pixel_point m) {
        const double margin = 50;
        // All three points must lie beyond the same side. A chord from left of the view to above
        // it may cut the corner, so it is still refined.
        auto beyond = [&](auto side) { return side(a) && side(b) && side(m); };
        return beyond([&](pixel_point p) { return p.x < view.left - margin; }) ||
               beyond([&](pixel_point p) { return p.x > view.right + margin; }) ||
               beyond([&](pixel_point p) { return p.y < view.top - margin; }) ||
               beyond([&](pixel_point p) { return p.y > view.bottom + margin; });
    }

    // Appends the points after a up to b, b included, to the last piece.
    void refine(double ta, pixel_point a, double tb, pixel_point b, int depth) {
        // On entry a is already the last point of the last piece, and on every path b is the last
        // point on return. The two recursive calls at the end rely on this to join at m without
        // repeating it.
        double tm = 0.5 * (ta + tb);
        auto m = at(tm);
        if (!m) {
            // A failure inside: the curve stops before it and goes on after.
            if (depth < how.deepest) {
                // The order matters: the near side finishes the old piece, then a new empty one is
                // opened, and only then is the far side drawn into it. Otherwise a line would be
                // drawn across the gap.
                refine_towards_failure(ta, a, tm, depth + 1);
                pieces.emplace_back();
                restart_after_failure(tm, tb, b, depth + 1);
            } else {
                // No halvings are left to find the edges of the gap, so the old piece ends at a
                // and the new one begins at b.
                pieces.emplace_back();
                pieces.back().push_back(b);
            }
            return;
        }
        // A midpoint on the chord does not prove the curve straight, since an S-shaped bend can
        // pass through it. The length limit forces further tests: with the default of 24 px, a
        // straight 40 px chord is still halved once, into two of 20 px.
        bool straight = distance_to_segment(*m, a, b) <= how.tolerance_px && distance(a, b) <= how.longest_chord_px;
        if (depth >= how.deepest || straight || outside_view(a, b, *m)) {
            pieces.back().push_back(b);
            return;
        }
        refine(ta, a, tm, *m, depth + 1);
        refine(tm, *m, tb, b, depth + 1);
    }

    // From a good point towards a failing parameter: keep the good half.
    void refine_towards_failure(double ta, pixel_point a, double t_failed, int depth) {
        // The last piece already ends with a, the furthest good point so far, so stopping here
        // leaves the curve ending there. Each halving brings that end closer to the failure.
        if (depth >= how.deepest) return;
        double tm = 0.5 * (ta + t_failed);
        auto m = at(tm);
        if (!m) {
            refine_towards_failure(ta, a, tm, depth + 1);
            return;
        }
        refine(ta, a, tm, *m, depth + 1);
        refine_towards_failure(tm, *m, t_failed, depth + 1);
    }

    // From a failing parameter to a good point b: find the first good point.
    void restart_after_failure(double t_failed, double tb, pixel_point b, int depth) {
        // The last piece must be empty on entry and ends with b on return. While midpoints fail,
        // the search closes in on b; a good midpoint becomes the new target, so the earliest good
        // point found is appended first and refine then fills in the rest up to b.
        double tm = 0.5 * (t_failed + tb);
        auto m = at(tm);
        if (depth >= how.deepest) {
            pieces.back().push_back(b);
            return;
        }
        if (!m) {
            restart_after_failure(tm, tb, b, depth + 1);
            return;
        }
        restart_after_failure(t_failed, tm, *m, depth + 1);
        refine(tm, *m, tb, b, depth + 1);
    }
};

// Liang-Barsky: the part of a-b inside the box as parameters u0..u1.
bool clip_segment(pixel_point a, pixel_point b, const pixel_box& box, double& u0, double& u1) {
    // Each side limits the share of a-b that can be inside: a negative p means the segment enters
    // across that side and raises u0, a positive one that it leaves and lowers u1. From (-10,5) to
    // (30,5) in a box 0..20 by 0..10, u0 = 10/40 = 0.25 and u1 = 30/40 = 0.75, so x runs from 0 to
    // 20. Touching the box counts as inside. After a false return, u0 and u1 hold no usable range.
    double dx = b.x - a.x, dy = b.y - a.y;
    u0 = 0;
    u1 = 1;
    const double p[4] = {-dx, dx, -dy, dy};
    const double q[4] = {a.x - box.left, box.right - a.x, a.y - box.top, box.bottom - a.y};
    for (int i = 0; i < 4; ++i) {
        // Parallel to this side: the segment never crosses it, so it is either wholly on the outer
        // side or not limited by it. This also handles a segment of no length, which is inside
        // when its point is.
        if (p[i] == 0) {
            if (q[i] < 0) return false;
            continue;
        }
        double r = q[i] / p[i];
        if (p[i] < 0) u0 = std::max(u0, r);
        else u1 = std::min(u1, r);
        if (u0 > u1) return false;
    }
    return true;
}

pixel_point along(pixel_point a, pixel_point b, double u) { return {a.x + u * (b.x - a.x), a.y + u * (b.y - a.y)}; }

struct bounded_polyline {
    const std::vector<pixel_point>* points;
    pixel_box bounds;
};

// The results point into the argument, so the polylines must stay alive and unmoved while they are
// used.
std::vector<bounded_polyline> bounded(const std::vector<std::vector<pixel_point>>& polylines) {
    std::vector<bounded_polyline> out;
    for (const auto& line : polylines) {
        if (line.empty()) continue;
        pixel_box b{line[0].x, line[0].y, line[0].x, line[0].y};
        for (auto p : line) {
            b.left = std::min(b.left, p.x);
            b.right = std::max(b.right, p.x);
            b.top = std::min(b.top, p.y);
            b.bottom = std::max(b.bottom, p.y);
        }
        out.push_back({&line, b});
    }
    return out;
}

int crossings(const std::vector<bounded_polyline>& lines, const turned_box& box) {
    int count = 0;
    const pixel_box bounds = box.bounds();
    for (const auto& line : lines) {
        // overlaps is strict while meets counts a touch, so without the half pixel a line that
        // only touches the box would be dropped before the exact test.
        pixel_box grown{line.bounds.left - 0.5, line.bounds.top - 0.5, line.bounds.right + 0.5,
                        line.bounds.bottom + 0.5};
        if (!grown.overlaps(bounds)) continue;
        const auto& points = *line.points;
        for (std::size_t i = 1; i < points.size(); ++i)
            if (box.meets(points[i - 1], points[i])) {
                // Counts polylines, not segments: one that runs through the box over many segments
                // adds one.
                ++count;
                break;
            }
    }
    return count;
}

// Whether two turned boxes overlap: neither has a corner inside the other
// and no edges cross.
bool boxes_overlap(const turned_box& a, const turned_box& b) {
    if (!a.bounds().overlaps(b.bounds())) return false;
    auto ca = a.corners(), cb = b.corners();
    for (int i = 0; i < 4; ++i)
        if (a.meets(cb[i], cb[(i + 1) % 4]) || b.meets(ca[i], ca[(i + 1) % 4])) return true;
    return false;
}

}  // namespace

std::vector<std::vector<pixel_point>> sample_curve(const curve_function& f, double t0, double t1,
                                                   const pixel_box& view, const sampling& how) {
    sampler s{f, view, how, {}};
    s.pieces.emplace_back();
    const int n = std::max(1, how.initial_intervals);
    double t_previous = t0;
    auto previous = s.at(t0);
    if (previous) s.pieces.back().push_back(*previous);
    for (int i = 1; i <= n; ++i) {
        // The last step takes t1 itself, so rounding cannot move the end of the curve.
        double t = i == n ? t1 : t0 + (t1 - t0) * i / n;
        auto p = s.at(t);
        if (previous && p) {
            s.refine(t_previous, *previous, t, *p, 0);
        } else if (previous && !p) {
            s.refine_towards_failure(t_previous, *previous, t, 1);
            // Leaves an empty last piece ready for the next good point, as restart_after_failure
            // needs. When t0 itself fails, the piece opened at the start serves the same purpose.
            s.pieces.emplace_back();
        } else if (!previous && p) {
            s.restart_after_failure(t_previous, t, *p, 1);
        }
        previous = p;
        t_previous = t;
    }
    std::vector<std::vector<pixel_point>> out;
    for (auto& piece : s.pieces)
        if (piece.size() >= 2) out.push_back(std::move(piece));
    return out;
}

bool segment_meets_box(pixel_point a, pixel_point b, const pixel_box& box) {
    double u0, u1;
    return clip_segment(a, b, box, u0, u1);
}

std::vector<std::vector<pixel_point>> clipped(const std::vector<std::vector<pixel_point>>& polylines,
                                              const pixel_box& box) {
    std::vector<std::vector<pixel_point>> out;
    for (const auto& line : polylines) {
        std::vector<pixel_point> current;
        for (std::size_t i = 1; i < line.size(); ++i) {
            double u0, u1;
            if (!clip_segment(line[i - 1], line[i], box, u0, u1)) {
                if (current.size() >= 2) out.push_back(std::move(current));
                // A moved-from vector has an unspecified content, so it is cleared before reuse;
                // this also drops a single leftover point.
                current.clear();
                continue;
            }
            pixel_point start = along(line[i - 1], line[i], u0), end = along(line[i - 1], line[i], u1);
            // u0 > 0 means the segment comes in from outside, so a new piece starts at the entry
            // point. Otherwise its start is the end already stored, and only the new end is added.
            if (current.empty() || u0 > 0) {
                if (current.size() >= 2) out.push_back(std::move(current));
                current.clear();
                current.push_back(start);
            }
            current.push_back(end);
            if (u1 < 1) {
                if (current.size() >= 2) out.push_back(std::move(current));
                current.clear();
            }
        }
        if (current.size() >= 2) out.push_back(std::move(current));
    }
    // Clipped ends land on the box to rounding; pull them onto it.
    for (auto& line : out)
        for (auto& p : line) {
            // std::clamp needs ordered limits, so the box must have left <= right and top <=
            // bottom.
            p.x = std::clamp(p.x, box.left, box.right);
            p.y = std::clamp(p.y, box.top, box.bottom);
        }
    return out;
}

std::array<pixel_point, 4> turned_box::corners() const {
    const pixel_point up{along.y, -along.x};  // towards the text's top
    auto at = [&](double u, double v) {
        return pixel_point{baseline.x + u * along.x + v * up.x, baseline.y + u * along.y + v * up.y};
    };
    // Neighbours in this order, the last and first included, share an edge; boxes_overlap walks
    // the edges that way.
    return {at(0, -descent), at(length, -descent), at(length, ascent), at(0, ascent)};
}

pixel_box turned_box::bounds() const {
    auto c = corners();
    pixel_box b{c[0].x, c[0].y, c[0].x, c[0].y};
    for (auto p : c) {
        b.left = std::min(b.left, p.x);
        b.right = std::max(b.right, p.x);
        b.top = std::min(b.top, p.y);
        b.bottom = std::max(b.bottom, p.y);
    }
    return b;
}

bool turned_box::meets(pixel_point a, pixel_point b) const {
    // In the text's own frame the box is upright: u along, v up.
    const pixel_point up{along.y, -along.x};
    auto local = [&](pixel_point p) {
        double dx = p.x - baseline.x, dy = p.y - baseline.y;
        return pixel_point{dx * along.x + dy * along.y, dx * up.x + dy * up.y};
    };
    // v grows upwards here, so the box's top field takes the smaller value, -descent, and bottom
    // takes ascent. clip_segment only needs top <= bottom.
    return segment_meets_box(local(a), local(b), {0, -descent, length, ascent});
}

turned_box label_box(pixel_point baseline, pixel_point along, std::size_t characters) {
    turned_box box;
    box.baseline = baseline;
    box.along = along;
    box.length = label_advance_px * static_cast<double>(characters);
    box.ascent = 0.8 * label_font_px;
    box.descent = 0.25 * label_font_px;
    return box;
}

double distance_to(const std::vector<std::vector<pixel_point>>& polylines, pixel_point p) {
    // Stays infinite when no polyline has a segment; one with a single point adds nothing.
    double best = std::numeric_limits<double>::infinity();
    for (const auto& line : polylines)
        for (std::size_t i = 1; i < line.size(); ++i) best = std::min(best, distance_to_segment(p, line[i - 1], line[i]));
    return best;
}

std::vector<placed_label> place_labels(const std::vector<label_request>& requests,
                                       const std::vector<const std::vector<std::vector<pixel_point>>*>& all_curves,
                                       const pixel_box& area) {
    std::vector<bounded_polyline> everything;
    for (const auto* curve : all_curves)
        for (auto& b : bounded(*curve)) everything.push_back(b);

    std::vector<turned_box> taken;
    std::vector<placed_label> out;
    for (const auto& request : requests) {
        placed_label best_label;
        double best_score = std::numeric_limits<double>::infinity();
        double total = 0;
        if (request.curve)
            for (const auto& line : *request.curve)
                for (std::size_t i = 1; i < line.size(); ++i) total += distance(line[i - 1], line[i]);
        // Covers a null curve, an empty one and one without length. An unplaced label is still
        // added, so results match requests by index; past this point the curve pointer is not
        // null.
        if (total <= 0) {
            out.push_back(best_label);
            continue;
        }
        auto own = bounded(*request.curve);
        const double length = label_advance_px * static_cast<double>(request.text.size());
        for (int step = 0; step <= 60; ++step) {
            // Runs from 0.01 to 0.99 in 61 steps, with step 30 at 0.5.
            double fraction = 0.01 + 0.98 * step / 60.0;
            // The point at that share of the length, and the direction there
            // over the label's length (a chord, steadier than one segment).
            auto point_at = [&](double wanted, pixel_point& p) {
                double walked = 0;
                // Near an end of the curve the label's half length reaches past it; clamping
                // shortens the chord there instead of failing. Gaps between pieces add no length
                // to the walk.
                wanted = std::clamp(wanted, 0.0, total);
                for (const auto& line : *request.curve)
                    for (std::size_t i = 1; i < line.size(); ++i) {
                        double d = distance(line[i - 1], line[i]);
                        if (walked + d >= wanted && d > 0) {
                            p = along(line[i - 1], line[i], (wanted - walked) / d);
                            return true;
                        }
                        walked += d;
                    }
                return false;
            };
            pixel_point centre, before, after;
            if (!point_at(fraction * total, centre) || !point_at(fraction * total - length / 2, before) ||
                !point_at(fraction * total + length / 2, after))
                continue;
            double chord = distance(before, after);
            pixel_point direction = chord > 1e-9 ? pixel_point{(after.x - before.x) / chord, (after.y - before.y) / chord}
                                                 : pixel_point{1, 0};
            // Text reads left to right (never upside down), and upwards
            // along a line within 3 degrees of the vertical.
            bool vertical = std::fabs(direction.x) < 0.05;
            // With y downwards, (-0.6, 0.8) becomes (0.6, -0.8), which reads rightwards and up.
            // The flip must come before up is worked out, so that side 1 is above the text as it
            // is read.
            if (vertical ? direction.y > 0 : direction.x < 0) direction = {-direction.x, -direction.y};
            // Nearly vertical text reads badly: such places rank lower.
            const double steepness = std::fabs(direction.y);
            const pixel_point up{direction.y, -direction.x};
            for (double side : {1.0, -1.0}) {
                for (double offset : {2.5, 6.0}) {
                    turned_box box = label_box({}, direction, request.text.size());
                    // Above the line the baseline sits offset + descent up;
                    // below it, offset + ascent down.
                    double lift = side > 0 ? offset + box.descent : -(offset + box.ascent);
                    box.baseline = {centre.x - direction.x * length / 2 + up.x * lift,
                                    centre.y - direction.y * length / 2 + up.y * lift};
                    pixel_box bounds = box.bounds();
                    if (bounds.left < area.left || bounds.right > area.right || bounds.top < area.top ||
                        bounds.bottom > area.bottom)
                        continue;
                    // A bend can bring the named curve back into the box in spite of the offset,
                    // so the whole curve is tested.
                    if (crossings(own, box) > 0) continue;
                    bool clear = true;
                    for (const auto& other : taken)
                        if (boxes_overlap(other, box)) clear = false;
                    if (!clear) continue;
                    // At a preferred fraction of 0.5 the other terms can differ by at most 2.45 +
                    // 1.5 + 0.175 = 4.125, less than the 6 for one crossing, so fewer crossings
                    // win there. The named curve adds nothing, having just been found clear of the
                    // box.
                    double score = 6.0 * crossings(everything, box) +
                                   5.0 * std::fabs(fraction - request.preferred_fraction) + 0.05 * offset +
                                   1.5 * steepness;
                    // On a tie the earlier trial stays: nearer the curve's start, then above the
                    // line, then the smaller offset.
                    if (score < best_score) {
                        best_score = score;
                        best_label.placed = true;
                        best_label.box = box;
                        best_label.angle_deg = std::atan2(direction.y, direction.x) * 180.0 / 3.14159265358979323846;
                    }
                }
            }
        }
        // Earlier requests have priority: a placed label is never moved to make room for a later
        // one.
        if (best_label.placed) taken.push_back(best_label.box);
        out.push_back(best_label);
    }
    return out;
}

}  // namespace ifc67_tool
