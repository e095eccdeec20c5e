// A small SVG writer: a standalone document of groups, polylines, lines,
// rectangles, circles and text, numbers to two decimals, text escaped.
#pragma once

#include <initializer_list>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace ifc67_tool {

struct pixel_point {
    double x = 0, y = 0;
};

using svg_attributes = std::initializer_list<std::pair<std::string_view, std::string>>;

class svg_writer {
public:
    svg_writer(double width_px, double height_px, std::string_view title);

    void style(std::string_view css);
    void begin_group(svg_attributes attributes);
    void end_group();
    void polyline(const std::vector<pixel_point>& points, svg_attributes attributes);
    void line(pixel_point from, pixel_point to, svg_attributes attributes);
    void rect(double x, double y, double width, double height, svg_attributes attributes);
    void circle(pixel_point centre, double radius, svg_attributes attributes);
    void text(pixel_point at, std::string_view text, svg_attributes attributes);

    // The document, closed; the writer is done.
    std::string finish();

    static std::string number(double value);

private:
    void open_element(std::string_view name, svg_attributes attributes);
    std::string out_;
    int depth_ = 0;
};

// Text with &, <, >, " and ' written as entities, and control characters
// (which XML forbids) dropped.
std::string xml_escaped(std::string_view text);

}  // namespace ifc67_tool
