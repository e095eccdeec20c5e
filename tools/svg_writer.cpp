// SVG output for the charts: well-formed XML by construction (every element
// closed by the writer, every attribute and text escaped).
#include "tools/svg_writer.h"

#include <charconv>
#include <cmath>

namespace ifc67_tool {

std::string xml_escaped(std::string_view text) {
    std::string out;
    out.reserve(text.size());
    for (char c : text) {
        switch (c) {
            case '&': out += "&amp;"; break;
            case '<': out += "&lt;"; break;
            case '>': out += "&gt;"; break;
            case '"': out += "&quot;"; break;
            case '\'': out += "&apos;"; break;
            default:
                // The cast matters where char is signed: the bytes of a UTF-8 character such as a
                // degree sign would compare as negative and be dropped. A carriage return is
                // dropped too.
                if (static_cast<unsigned char>(c) >= 0x20 || c == '\t' || c == '\n') out += c;
        }
    }
    return out;
}

std::string svg_writer::number(double value) {
    // NaN and infinity have no form an SVG coordinate accepts, so they are written as 0.
    if (!std::isfinite(value)) value = 0;
    value = std::round(value * 100) / 100;
    // Rounding -0.004 gives -0, which compares equal to 0 and is replaced by plain 0.
    if (value == 0) value = 0;  // no "-0"
    char text[32];
    // to_chars ignores the locale, so the decimal mark stays a point. Two fixed decimals also
    // guarantee that a point is there to stop the stripping of zeros: 12.50 becomes 12.5, and
    // 100.00 becomes 100. and then 100.
    auto end = std::to_chars(text, text + sizeof text, value, std::chars_format::fixed, 2).ptr;
    std::string out(text, end);
    while (out.back() == '0') out.pop_back();
    if (out.back() == '.') out.pop_back();
    return out;
}

svg_writer::svg_writer(double width_px, double height_px, std::string_view title) {
    out_ = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n";
    out_ += "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"" + number(width_px) + "\" height=\"" +
            number(height_px) + "\" viewBox=\"0 0 " + number(width_px) + " " + number(height_px) + "\">\n";
    out_ += "<title>" + xml_escaped(title) + "</title>\n";
    // Depth 1 stands for the open svg root; each group adds one.
    depth_ = 1;
}

// A > in a selector goes out as an entity, which the XML parser turns back before the CSS is read.
void svg_writer::style(std::string_view css) { out_ += "<style>\n" + xml_escaped(css) + "</style>\n"; }

// The tag is left without its closing bracket so that the caller can append its own geometry.
// Element names and attribute keys are written unescaped and must be valid XML names.
void svg_writer::open_element(std::string_view name, svg_attributes attributes) {
    out_ += '<';
    out_ += name;
    for (const auto& [key, value] : attributes) {
        // An empty value leaves the attribute out, so a caller can pass an optional one without
        // branching.
        if (value.empty()) continue;
        out_ += ' ';
        out_ += key;
        out_ += "=\"";
        out_ += xml_escaped(value);
        out_ += '"';
    }
}

void svg_writer::begin_group(svg_attributes attributes) {
    open_element("g", attributes);
    out_ += ">\n";
    ++depth_;
}

void svg_writer::end_group() {
    // At depth 1 only the root is open, and its closing tag belongs to finish(), so a surplus call
    // does nothing.
    if (depth_ <= 1) return;
    out_ += "</g>\n";
    --depth_;
}

void svg_writer::polyline(const std::vector<pixel_point>& points, svg_attributes attributes) {
    // Fewer than two points make no line, so no element is written.
    if (points.size() < 2) return;
    open_element("polyline", attributes);
    out_ += " points=\"";
    for (std::size_t i = 0; i < points.size(); ++i) {
        if (i > 0) out_ += ' ';
        out_ += number(points[i].x);
        out_ += ',';
        out_ += number(points[i].y);
    }
    out_ += "\"/>\n";
}

void svg_writer::line(pixel_point from, pixel_point to, svg_attributes attributes) {
    open_element("line", attributes);
    out_ += " x1=\"" + number(from.x) + "\" y1=\"" + number(from.y) + "\" x2=\"" + number(to.x) + "\" y2=\"" +
            number(to.y) + "\"/>\n";
}

void svg_writer::rect(double x, double y, double width, double height, svg_attributes attributes) {
    open_element("rect", attributes);
    out_ += " x=\"" + number(x) + "\" y=\"" + number(y) + "\" width=\"" + number(width) + "\" height=\"" +
            number(height) + "\"/>\n";
}

void svg_writer::circle(pixel_point centre, double radius, svg_attributes attributes) {
    open_element("circle", attributes);
    out_ += " cx=\"" + number(centre.x) + "\" cy=\"" + number(centre.y) + "\" r=\"" + number(radius) + "\"/>\n";
}

void svg_writer::text(pixel_point at, std::string_view text, svg_attributes attributes) {
    open_element("text", attributes);
    out_ += " x=\"" + number(at.x) + "\" y=\"" + number(at.y) + "\">" + xml_escaped(text) + "</text>\n";
}

std::string svg_writer::finish() {
    while (depth_ > 1) end_group();
    if (depth_ == 1) out_ += "</svg>\n";
    // With the depth at 0, a second finish() returns the same text without another closing tag.
    depth_ = 0;
    return out_;
}

}  // namespace ifc67_tool
