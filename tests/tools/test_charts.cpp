/*
 * Runs the chart command in the test process, reads its SVG back with a small strict XML reader
 * and checks the geometry of what was drawn. chart_command yields the status, the SVG and the
 * messages; parse_chart turns the SVG into a drawn_chart of curve groups, labels and state marks,
 * which the tests measure in pixels. Screen y grows downwards, so a rising quantity shows as a
 * falling y. The file's coordinates carry two decimals, which is why comparisons allow a few
 * hundredths. The last tests call svg_writer, sample_curve and clipped directly, without the
 * command.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <map>
#include <memory>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include <unistd.h>

#include "tools/chart_geometry.h"
#include "tools/ifc67_columns.h"
#include "tools/steam_charts.h"
#include "tools/svg_writer.h"
#include "tools/table_chart_commands.h"

namespace {

using namespace ifc67_tool;

// ---- a small XML reader: elements, attributes, text; faults reported -----

struct element {
    std::string name;
    std::map<std::string, std::string> attributes;
    std::string text;
    // A parent owns its children, so the whole tree lives as long as its root.
    std::vector<std::unique_ptr<element>> children;
    // Not owning; null only in the nameless holder that parse puts above the document's own root.
    element* parent = nullptr;
};

// Reads one document from a string the caller must keep alive, since only a reference is held. It
// accepts less than XML allows: comments, DOCTYPE, CDATA and single-quoted attributes are faults.
// Neither at nor fault is reset, so each document needs a new reader.
struct xml_reader {
    const std::string& in;
    std::size_t at = 0;
    std::string fault;

    bool fail(const std::string& why) {
        // The first fault is kept, since later ones may only follow from it. For a fault found by
        // decode, at is where that run of text or attribute value begins, not the faulty character
        // itself.
        if (fault.empty()) fault = why + " at " + std::to_string(at);
        return false;
    }

    // Entities: the five of XML and numeric references; nothing else.
    bool decode(const std::string& raw, std::string& out) {
        out.clear();
        for (std::size_t i = 0; i < raw.size(); ++i) {
            char c = raw[i];
            // Text is cut at the next '<' before it is decoded, so this can fire only for an
            // attribute value.
            if (c == '<') return fail("'<' in text or attribute");
            // The cast matters where char is signed: bytes of UTF-8 from 0x80 up would be negative
            // and pass for control characters.
            if (static_cast<unsigned char>(c) < 0x20 && c != '\n' && c != '\t' && c != '\r')
                return fail("control character");
            if (c != '&') {
                out += c;
                continue;
            }
            std::size_t end = raw.find(';', i);
            if (end == std::string::npos) return fail("unterminated entity");
            std::string name = raw.substr(i + 1, end - i - 1);
            static const std::map<std::string, char> named{
                {"amp", '&'}, {"lt", '<'}, {"gt", '>'}, {"quot", '"'}, {"apos", '\''}};
            // A numeric reference is not decoded but becomes a single '?', so it still counts as
            // one character when a label's length is measured.
            if (named.count(name)) out += named.at(name);
            else if (!name.empty() && name[0] == '#') out += '?';
            else return fail("unknown entity &" + name + ";");
            // Leaves i on the ';', which the loop's own step then passes: in "&lt;5" i goes from 0
            // to 3, and the next character read is the '5' at 4.
            i = end;
        }
        return true;
    }

    static bool name_char(char c) { return std::isalnum(static_cast<unsigned char>(c)) || c == '-' || c == '_' || c == ':' || c == '.'; }

    // May stop at the end of the input, so the caller checks at before reading a character.
    void skip_blanks() {
        while (at < in.size() && std::isspace(static_cast<unsigned char>(in[at]))) ++at;
    }

    // Walks the input once without recursion: current is the innermost open element, a start tag
    // descends into its child and an end tag climbs back through parent. Returns a nameless holder
    // whose single child is the document's root element, or null with fault set.
    std::unique_ptr<element> parse() {
        auto root = std::make_unique<element>();
        element* current = root.get();
        if (in.compare(0, 5, "<?xml") == 0) {
            at = in.find("?>");
            // fail returns false, which is no unique_ptr; the comma discards it and returns null.
            if (at == std::string::npos) return fail("unterminated declaration"), nullptr;
            at += 2;
        }
        while (at < in.size()) {
            std::size_t lt = in.find('<', at);
            std::string raw = in.substr(at, lt == std::string::npos ? std::string::npos : lt - at);
            std::string text;
            if (!decode(raw, text)) return nullptr;
            // Appended, not assigned: text before and after a child element is joined, so "a<b/>c"
            // gives its element the text "ac".
            current->text += text;
            // No further tag: what was just read is the tail of the document, and the checks after
            // the loop decide whether it is complete.
            if (lt == std::string::npos) break;
            at = lt + 1;
            if (at < in.size() && in[at] == '/') {
                ++at;
                std::size_t gt = in.find('>', at);
                if (gt == std::string::npos) return fail("unterminated end tag"), nullptr;
                std::string name = in.substr(at, gt - at);
                // The holder is tested first because it has no parent to climb to. The name must
                // match to the byte up to '>', so even a blank before the '>' is a fault.
                if (current == root.get() || name != current->name)
                    return fail("end tag </" + name + "> does not close <" + current->name + ">"), nullptr;
                current = current->parent;
                at = gt + 1;
                continue;
            }
            auto child = std::make_unique<element>();
            while (at < in.size() && name_char(in[at])) child->name += in[at++];
            // Also where "<!--" and a later "<?" end up, since neither '!' nor '?' is a name
            // character.
            if (child->name.empty()) return fail("element without a name"), nullptr;
            for (;;) {
                skip_blanks();
                if (at >= in.size()) return fail("unterminated tag"), nullptr;
                // at stays on the '>' or "/>" so that the code after the loop can tell an empty
                // element from an opened one.
                if (in[at] == '>' || in.compare(at, 2, "/>") == 0) break;
                std::string key;
                while (at < in.size() && name_char(in[at])) key += in[at++];
                // The test of at + 1 against the size comes before the two reads it protects. No
                // blank is allowed around '='.
                if (key.empty() || at + 1 >= in.size() || in[at] != '=' || in[at + 1] != '"')
                    return fail("attribute not name=\"value\""), nullptr;
                at += 2;
                std::size_t quote = in.find('"', at);
                if (quote == std::string::npos) return fail("unterminated attribute"), nullptr;
                std::string value;
                if (!decode(in.substr(at, quote - at), value)) return nullptr;
                // Checked before storing, since the map would silently keep just the later value.
                if (child->attributes.count(key)) return fail("attribute " + key + " twice"), nullptr;
                child->attributes[key] = value;
                at = quote + 1;
            }
            bool empty = in[at] == '/';
            at += empty ? 2 : 1;
            child->parent = current;
            // Taken before the move, which leaves child null; the element itself stays at the same
            // address.
            element* raw_child = child.get();
            current->children.push_back(std::move(child));
            // An element closed by "/>" has no end tag, so descending into it would make the next
            // end tag mismatch.
            if (!empty) current = raw_child;
        }
        // Input that ends inside an open element leaves current below the holder.
        if (current != root.get()) return fail("<" + current->name + "> never closed"), nullptr;
        if (root->children.size() != 1) return fail("not one root element"), nullptr;
        return root;
    }
};

// Appends the matching descendants in document order, a parent before its children, and leaves out
// e itself. PathJoinsTheStatesOfItsFile relies on that order to match circles to rows. The
// pointers last only as long as the tree.
void collect(const element& e, const std::string& name, std::vector<const element*>& out) {
    for (const auto& c : e.children) {
        if (c->name == name) out.push_back(c.get());
        collect(*c, name, out);
    }
}

// Expects "x,y" pairs parted by blanks, as in "0,0 1.01,0". A missing attribute or a pair that is
// not numeric throws, which gtest reports as a failure.
std::vector<pixel_point> points_of(const element& polyline) {
    std::vector<pixel_point> points;
    std::istringstream in(polyline.attributes.at("points"));
    for (std::string pair; in >> pair;) {
        auto comma = pair.find(',');
        points.push_back({std::stod(pair.substr(0, comma)), std::stod(pair.substr(comma + 1))});
    }
    return points;
}

// A parsed chart together with the tree it was read from. labels and states point into root, and
// stay valid when the chart is moved because the elements live on the heap.
struct drawn_chart {
    std::string svg;
    std::unique_ptr<element> root;
    pixel_box area;
    // Curve groups by id, their family and value, and their polylines.
    struct curve_group {
        // The value is kept as the text of data-value, so it is compared by spelling: "1000" does
        // not match "1000.0".
        std::string family, value;
        std::vector<std::vector<pixel_point>> lines;
    };
    // Any group with an id gets an entry, even one without polylines, which then has an empty
    // lines.
    std::map<std::string, curve_group> curves;
    std::vector<const element*> labels, states;
};

// On malformed XML this records a failure and returns a chart whose root is null and whose lists
// are empty; a caller must test root before following it.
drawn_chart parse_chart(std::string svg) {
    drawn_chart chart;
    // Moved into place before the reader is made, since the reader keeps a reference to this
    // string.
    chart.svg = std::move(svg);
    xml_reader reader{chart.svg, 0, {}};
    chart.root = reader.parse();
    EXPECT_TRUE(chart.root) << reader.fault;
    if (!chart.root) return chart;
    std::vector<const element*> rects, groups, texts, circles;
    collect(*chart.root, "rect", rects);
    collect(*chart.root, "g", groups);
    collect(*chart.root, "text", texts);
    collect(*chart.root, "circle", circles);
    for (const auto* r : rects)
        if (r->attributes.count("id") && r->attributes.at("id") == "plot-area") {
            double x = std::stod(r->attributes.at("x")), y = std::stod(r->attributes.at("y"));
            // The rectangle gives a corner and a size, the box wants two corners: x 80 with width
            // 600 makes a right edge of 680.
            chart.area = {x, y, x + std::stod(r->attributes.at("width")), y + std::stod(r->attributes.at("height"))};
        }
    for (const auto* g : groups) {
        if (!g->attributes.count("id")) continue;
        auto& curve = chart.curves[g->attributes.at("id")];
        // at throws if a group with an id has no class, so such a group fails the test instead of
        // being passed over.
        curve.family = g->attributes.at("class");
        if (g->attributes.count("data-value")) curve.value = g->attributes.at("data-value");
        for (const auto& c : g->children)
            if (c->name == "polyline") curve.lines.push_back(points_of(*c));
    }
    // Matches by prefix, so a class that adds more after "label" still counts.
    for (const auto* t : texts)
        if (t->attributes.count("class") && t->attributes.at("class").rfind("label", 0) == 0) chart.labels.push_back(t);
    // The exact class keeps out the "process-state" circles of a path, which the path test
    // collects for itself.
    for (const auto* c : circles)
        if (c->attributes.at("class") == "state") chart.states.push_back(c);
    return chart;
}

struct command_result {
    int status;
    std::string out, err;
};

// The list holds just the arguments after the command's name; "chart" is put in front as argv[0],
// so an empty list runs the command with no arguments at all.
command_result chart_command(std::vector<const char*> args) {
    args.insert(args.begin(), "chart");
    std::ostringstream out, err;
    int status = run_chart_command(static_cast<int>(args.size()), args.data(), out, err);
    return {status, out.str(), err.str()};
}

// The box of a label as drawn: baseline start (x, y), turned by its
// rotation, the monospace advance of each character.
turned_box drawn_label_box(const element& text) {
    pixel_point at{std::stod(text.attributes.at("x")), std::stod(text.attributes.at("y"))};
    double angle = 0;
    // Only the angle is read; whatever follows it in the transform is ignored. Without a transform
    // the angle stays 0 and the label is level.
    if (text.attributes.count("transform")) std::sscanf(text.attributes.at("transform").c_str(), "rotate(%lf", &angle);
    double radians = angle * 3.14159265358979323846 / 180;
    // The length counts bytes of the decoded text, so "&lt;" is one character here, as it is on
    // screen.
    return label_box(at, {std::cos(radians), std::sin(radians)}, text.text.size());
}

const std::vector<std::vector<const char*>> every_chart = {
    {"mollier"},
    {"ts"},
    {"ph"},
    {"mollier", "--units", "si"},
    {"ts", "--units", "si", "--state", "300,10"},
    {"ph", "--state", "800,2000"},
    {"mollier", "--h", "1000:1500", "--s", "1.4:1.9", "--state", "700,200"},
};

// Every chart is well-formed XML; every line stays inside the plot area;
// every label lies inside it, clear of the line it names.
TEST(SteamCharts, WellFormedLinesInsideLabelsClearOfTheirLines) {
    for (const auto& args : every_chart) {
        auto r = chart_command(args);
        ASSERT_EQ(r.status, 0) << r.err;
        auto chart = parse_chart(r.out);
        ASSERT_TRUE(chart.root);
        // children[0] exists once root is set, because parse refuses anything but one root
        // element.
        EXPECT_EQ(chart.root->children[0]->name, "svg");
        ASSERT_GT(chart.area.right, chart.area.left);
        int lines = 0;
        for (const auto& [id, curve] : chart.curves)
            for (const auto& line : curve.lines) {
                ++lines;
                // Rounding to two decimals moves a point by up to 0.005 and the area's edge by as
                // much, 0.01 together; 0.011 leaves a little over for the arithmetic.
                for (auto p : line) ASSERT_TRUE(chart.area.contains(p, 0.011)) << args[0] << " " << id << " " << p.x << "," << p.y;
            }
        // Without a least number of lines, and of labels below, a chart that drew nothing would
        // pass the loops untested.
        EXPECT_GT(lines, 15) << args[0];
        EXPECT_GT(chart.labels.size(), 15u) << args[0];
        for (const auto* label : chart.labels) {
            turned_box box = drawn_label_box(*label);
            for (auto corner : box.corners()) EXPECT_TRUE(chart.area.contains(corner, 0.02)) << label->text;
            // The writer leaves out empty attributes, so a label that names no line has no
            // data-for and is checked only for lying inside the area.
            const std::string& owner = label->attributes.count("data-for") ? label->attributes.at("data-for") : "";
            if (owner.empty()) continue;
            ASSERT_TRUE(chart.curves.count(owner)) << owner;
            // Shrunk by the two decimals of the file's numbers.
            box.length -= 0.1;
            box.ascent -= 0.05;
            box.descent -= 0.05;
            // The start moves in by half of what the length lost, so both ends draw back equally:
            // a box from 0 to 40 along its baseline becomes 0.05 to 39.95.
            box.baseline = {box.baseline.x + 0.05 * box.along.x, box.baseline.y + 0.05 * box.along.y};
            for (const auto& line : chart.curves.at(owner).lines)
                for (std::size_t i = 1; i < line.size(); ++i)
                    ASSERT_FALSE(box.meets(line[i - 1], line[i])) << args[0] << ": label \"" << label->text << "\" crosses its line";
        }
    }
}

// Along an isobar the enthalpy (Mollier) and the temperature (T-s) rise
// with the entropy: on screen x never goes back and y never down.
TEST(SteamCharts, IsobarsRiseWithEntropy) {
    for (const char* kind : {"mollier", "ts"}) {
        auto r = chart_command({kind, "--units", "si"});
        ASSERT_EQ(r.status, 0) << r.err;
        auto chart = parse_chart(r.out);
        int isobars = 0;
        for (const auto& [id, curve] : chart.curves) {
            // The comparison is exact, so the "state-isobar" curves drawn for a marked state are
            // not counted.
            if (curve.family != "isobar") continue;
            ++isobars;
            for (const auto& line : curve.lines)
                for (std::size_t i = 1; i < line.size(); ++i) {
                    // 0.02: the two decimals of the file.
                    ASSERT_GE(line[i].x - line[i - 1].x, -0.02) << kind << " " << curve.value << " bar";
                    ASSERT_LE(line[i].y - line[i - 1].y, 0.02) << kind << " " << curve.value << " bar";
                }
        }
        // Guards against a chart without isobars, for which the loops above would check nothing.
        EXPECT_GT(isobars, 8) << kind;
    }
}

// Along an isentrope dh = v dP: on the P-h chart h rises with P, so x
// grows as y goes up the screen.
TEST(SteamCharts, IsentropesRiseWithPressure) {
    auto r = chart_command({"ph"});
    ASSERT_EQ(r.status, 0) << r.err;
    auto chart = parse_chart(r.out);
    int isentropes = 0;
    for (const auto& [id, curve] : chart.curves) {
        if (curve.family != "isentrope") continue;
        ++isentropes;
        for (const auto& line : curve.lines)
            for (std::size_t i = 1; i < line.size(); ++i) {
                // Traced from high pressure down: y grows, x falls.
                ASSERT_GE(line[i].y - line[i - 1].y, -0.02) << "s " << curve.value;
                ASSERT_LE(line[i].x - line[i - 1].x, 0.02) << "s " << curve.value;
            }
    }
    EXPECT_GE(isentropes, 8);
}

// The distance from p to the nearest line of that family and value, over all groups that match. If
// none matches, the result stays 1e9, so a missing curve fails a "less than one pixel" test
// instead of passing it.
double distance_to_curve(const drawn_chart& chart, const std::string& family, const std::string& value, pixel_point p) {
    double best = 1e9;
    for (const auto& [id, curve] : chart.curves)
        if (curve.family == family && curve.value == value) best = std::min(best, distance_to(curve.lines, p));
    return best;
}

// A state marked with --state lies on its own isobar and isotherm, and on
// the chart's lines of that pressure and temperature, within a pixel.
TEST(SteamCharts, StateMarksLieOnTheirIsobarAndIsotherm) {
    struct state_case {
        std::vector<const char*> args;
        const char *T, *P;
        // Whether the chart's ordinary set includes a line at this T or P. False only skips the
        // check; it does not demand that the line be absent.
        bool on_default_isotherm, on_default_isobar;
    };
    // The T and P texts repeat the --state argument as spelled, because the marks and curves are
    // looked up by text.
    const state_case cases[] = {
        {{"mollier", "--state", "1000,1000"}, "1000", "1000", true, true},
        {{"mollier", "--state", "600,100"}, "600", "100", true, true},
        {{"mollier", "--state", "888.8,321"}, "888.8", "321", false, false},
        {{"mollier", "--units", "si", "--state", "550,20"}, "550", "20", true, true},
        {{"ts", "--state", "1200,500"}, "1200", "500", false, true},
        {{"ts", "--state", "300,1000"}, "300", "1000", false, true},  // compressed liquid
        {{"ph", "--state", "900,2000"}, "900", "2000", true, false},
        {{"ph", "--state", "400,4000"}, "400", "4000", true, false},  // above the critical pressure
    };
    for (const auto& c : cases) {
        auto r = chart_command(c.args);
        ASSERT_EQ(r.status, 0) << r.err;
        auto chart = parse_chart(r.out);
        ASSERT_EQ(chart.states.size(), 1u) << c.T << "," << c.P;
        const auto& mark = *chart.states[0];
        EXPECT_EQ(mark.attributes.at("data-T"), c.T);
        EXPECT_EQ(mark.attributes.at("data-P"), c.P);
        pixel_point p{std::stod(mark.attributes.at("cx")), std::stod(mark.attributes.at("cy"))};
        // The curves drawn for the state itself are there whatever its values, so 888.8,321 is
        // tested on these two alone.
        EXPECT_LT(distance_to_curve(chart, "state-isobar", c.P, p), 1.0) << c.args[0] << " " << c.T << "," << c.P;
        EXPECT_LT(distance_to_curve(chart, "state-isotherm", c.T, p), 1.0) << c.args[0] << " " << c.T << "," << c.P;
        if (c.on_default_isobar) {
            EXPECT_LT(distance_to_curve(chart, "isobar", c.P, p), 1.0) << c.T << "," << c.P;
        }
        if (c.on_default_isotherm) {
            EXPECT_LT(distance_to_curve(chart, "isotherm", c.T, p), 1.0) << c.T << "," << c.P;
        }
    }
}

// Writes a file for the command to read and returns its path; the caller removes it. The process
// number in the name keeps test processes running side by side apart. The unnamed stream closes at
// the end of its statement, so the text is on disk before the path is returned.
std::string write_file(const std::string& name, const std::string& text) {
    auto path = std::filesystem::temp_directory_path() / ("ifc67-chart-test-" + std::to_string(::getpid()) + "-" + name);
    std::ofstream(path, std::ios::binary) << text;
    return path.string();
}

// The process line joins the path's states in order; a line of the file
// that cannot be read or solved is named and left out, the rest drawn.
TEST(SteamCharts, PathJoinsTheStatesOfItsFile) {
    std::string good = write_file("good.csv", "T,P\n1000,1000\n800,500\n600,100\n");
    auto r = chart_command({"mollier", "--path", good.c_str()});
    ASSERT_EQ(r.status, 0) << r.err;
    auto chart = parse_chart(r.out);
    std::vector<const element*> circles;
    collect(*chart.root, "circle", circles);
    std::vector<pixel_point> states;
    // The circles come in document order, taken here as the order of the file's rows.
    for (const auto* c : circles)
        if (c->attributes.at("class") == "process-state")
            states.push_back({std::stod(c->attributes.at("cx")), std::stod(c->attributes.at("cy"))});
    ASSERT_EQ(states.size(), 3u);
    const drawn_chart::curve_group* process = nullptr;
    for (const auto& [id, curve] : chart.curves)
        if (curve.family == "process") process = &curve;
    ASSERT_TRUE(process);
    // One unbroken polyline of three points: a path cut into pieces would fail here even with each
    // state in place.
    ASSERT_EQ(process->lines.size(), 1u);
    ASSERT_EQ(process->lines[0].size(), 3u);
    for (int i = 0; i < 3; ++i) {
        EXPECT_NEAR(process->lines[0][i].x, states[i].x, 0.011);
        EXPECT_NEAR(process->lines[0][i].y, states[i].y, 0.011);
        // Each is where the chart's own isobar of that pressure runs.
        const char* P[] = {"1000", "500", "100"};
        EXPECT_LT(distance_to_curve(chart, "isobar", P[i], states[i]), 1.0);
    }

    std::string faulty = write_file("faulty.csv", "h[Joule/g],s[Joule/g/K]\n3400,6.8\nabc,7\n3000\n2600,7.2\n");
    auto f = chart_command({"mollier", "--units", "si", "--path", faulty.c_str()});
    // Status 1 still comes with a chart on the output, unlike the 2 of a file that cannot be
    // opened.
    EXPECT_EQ(f.status, 1);
    EXPECT_NE(f.err.find("line 3: field 1 (h) is not a number: abc; left out of the path"), std::string::npos) << f.err;
    // A row short of a field reads it as empty: h alone is not enough.
    EXPECT_NE(f.err.find("line 4: not solved (error 1)"), std::string::npos) << f.err;
    auto faulty_chart = parse_chart(f.out);
    int process_points = 0;
    for (const auto& [id, curve] : faulty_chart.curves)
        if (curve.family == "process")
            for (const auto& line : curve.lines) process_points += static_cast<int>(line.size());
    // The points are summed over the pieces, so this asks that the two good rows are drawn, not
    // how they are joined.
    EXPECT_EQ(process_points, 2);

    auto missing = chart_command({"mollier", "--path", "/nonexistent/path.csv"});
    EXPECT_EQ(missing.status, 2);
    EXPECT_NE(missing.err.find("cannot open path file"), std::string::npos);
    std::filesystem::remove(good);
    std::filesystem::remove(faulty);
}

// A range where the formulation has nothing draws an empty frame: said, status 1.
TEST(SteamCharts, EmptyRangeIsReported) {
    // In the default units T ends at 1600 F, the limit named by the --state message below, so
    // 2000:3000 lies wholly above it.
    const std::vector<const char*> cases[] = {{"ts", "--T", "2000:3000"}, {"mollier", "--h", "2000:2500"}};
    for (const auto& args : cases) {
        auto r = chart_command(args);
        EXPECT_EQ(r.status, 1) << args[0];
        EXPECT_NE(r.err.find("the chart is empty"), std::string::npos) << r.err;
    }
    // The same option over a range that does hold states, showing that the status comes from the
    // empty range and not from --T.
    EXPECT_EQ(chart_command({"ts", "--T", "200:300"}).status, 0);
}

// A path file that gives no state draws no line: that is said, not passed
// over with status 0. Lines ended by CR alone (old Mac exports) read as one
// header line, and the message says why.
TEST(SteamCharts, PathWithoutStatesIsReported) {
    struct empty_case {
        const char* name;
        const char* text;
        const char* says;
    };
    const empty_case cases[] = {
        {"header-only.csv", "T,P\n", "holds no state"},
        {"cr-only.csv", "T,P\r1000,1000\r600,100\r", "carriage return"},
    };
    for (const auto& c : cases) {
        std::string file = write_file(c.name, c.text);
        auto r = chart_command({"mollier", "--path", file.c_str()});
        // Any status but 0 will do here; the message is what tells the cases apart.
        EXPECT_NE(r.status, 0) << c.name;
        EXPECT_NE(r.err.find(c.says), std::string::npos) << c.name << ": " << r.err;
        std::filesystem::remove(file);
    }
}

TEST(SteamCharts, OptionFaultsAreUsageErrors) {
    struct fault_case {
        std::vector<const char*> args;
        const char* says;
    };
    // Each case should reach just the check it names. 1e-6:1e8, for one, has both ends within
    // 1e-9..1e9 but spans 14 decades, so only the limit of 12 can refuse it. The empty list is the
    // command run without a chart's name, and the last case wants a carriage return shown as the
    // two characters \r.
    const fault_case cases[] = {
        {{}, "name a chart"},
        {{"hs"}, "unknown chart \"hs\""},
        {{"ts", "--h", "0:100"}, "this chart has no h axis"},
        {{"mollier", "--h", "1500:1000"}, "--h needs MIN:MAX"},
        {{"ph", "--P", "0:100"}, "--P needs pressures above 0"},
        {{"ph", "--P", "1e-310:1"}, "pressures from 1e-9 to 1e9"},
        {{"ph", "--P", "1e-6:1e8"}, "at most 12 decades apart"},
        {{"mollier", "--h", "-1e300:1e300"}, "values within +-1e9"},
        {{"mollier", "--h", "1000:1000.0000001"}, "MAX above MIN by more than"},
        {{"mollier", "--state", "1000"}, "--state needs T,P"},
        {{"mollier", "--state", "2000,100"}, "--state 2000,100: T 2000 is outside 32.018..1600 F"},
        {{"mollier", "--units", "si", "--state", "0,1"}, "T 0 is outside 0.01..871.111 degC"},
        {{"mollier", "--units", "si", "--state", "300,0"}, "P 0 is outside 0.00061122..41.3685 MPa"},
        {{"mollier", "--frobnicate"}, "unknown option"},
        {{"hs\r"}, "unknown chart \"hs\\r\""},
    };
    for (const auto& c : cases) {
        auto r = chart_command(c.args);
        EXPECT_EQ(r.status, 2) << c.says;
        EXPECT_NE(r.err.find(c.says), std::string::npos) << r.err;
        // A refused command must leave its output empty, so that no part of a chart is taken for a
        // whole one.
        EXPECT_TRUE(r.out.empty());
    }
}

// The picture in docs/ is what the program draws (`make docs` redraws it):
// the same lines within half a pixel and the same labels, so a change in
// the last digits of the engine does not count, a change of the chart does.
TEST(SteamCharts, DocsMollierChartIsCurrent) {
    std::ifstream in(std::string(SUITE_SOURCE_DIR) + "/docs/mollier.svg", std::ios::binary);
    ASSERT_TRUE(in) << "docs/mollier.svg is missing: make docs";
    // The extra parentheses around the first iterator keep this from being read as the declaration
    // of a function.
    std::string checked_in((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    auto r = chart_command({"mollier"});
    ASSERT_EQ(r.status, 0);
    // Equal bytes need no parsing; the comparison by distance is only for files that differ.
    if (r.out == checked_in) return;
    auto drawn = parse_chart(r.out), kept = parse_chart(checked_in);
    ASSERT_TRUE(drawn.root && kept.root);
    const char* redraw = "docs/mollier.svg is not what the program draws: run make docs";
    // Equal counts, together with each drawn id being found in the kept chart, mean that the two
    // sets of ids are the same.
    ASSERT_EQ(drawn.curves.size(), kept.curves.size()) << redraw;
    for (const auto& [id, curve] : drawn.curves) {
        ASSERT_TRUE(kept.curves.count(id)) << id << ": " << redraw;
        const auto& old = kept.curves.at(id);
        ASSERT_EQ(curve.family, old.family) << id << ": " << redraw;
        ASSERT_EQ(curve.value, old.value) << id << ": " << redraw;
        // The distance is taken both ways. If a new line stopped halfway along the old one, each
        // of its points would still lie on the old line, and only the second loop, from old points
        // to new lines, would notice.
        for (const auto& line : curve.lines)
            for (auto p : line) ASSERT_LT(distance_to(old.lines, p), 0.5) << id << ": " << redraw;
        for (const auto& line : old.lines)
            for (auto p : line) ASSERT_LT(distance_to(curve.lines, p), 0.5) << id << ": " << redraw;
    }
    // Multisets, so a label drawn twice must be there twice in both. The positions of labels are
    // not compared.
    std::multiset<std::string> drawn_labels, kept_labels;
    for (const auto* label : drawn.labels) drawn_labels.insert(label->text);
    for (const auto* label : kept.labels) kept_labels.insert(label->text);
    EXPECT_EQ(drawn_labels, kept_labels) << redraw;
}

// Writes awkward text and reads it back through the XML reader, so the escaping is judged by what
// a reader recovers and not by its spelling.
TEST(SvgWriter, TextAndAttributesAreEscaped) {
    svg_writer svg(100, 50, "a <title> & \"more\"");
    svg.begin_group({{"class", "x\"y<z>&'"}});
    svg.text({1, 2}, "T < 5 & P > 3 \x01 'quoted'", {{"data-for", ""}});
    svg.polyline({{0, 0}, {1.006, -0.0001}}, {});
    // The group opened above is never ended by the test; the reader refuses unclosed elements, so
    // finish has to close it.
    std::string out = svg.finish();
    xml_reader reader{out, 0, {}};
    auto root = reader.parse();
    ASSERT_TRUE(root) << reader.fault << "\n" << out;
    std::vector<const element*> texts, groups, lines;
    collect(*root, "text", texts);
    collect(*root, "g", groups);
    collect(*root, "polyline", lines);
    ASSERT_EQ(texts.size(), 1u);
    // The \x01 is dropped, not replaced, which leaves the two blanks that stood around it side by
    // side.
    EXPECT_EQ(texts[0]->text, "T < 5 & P > 3  'quoted'");
    EXPECT_EQ(texts[0]->attributes.count("data-for"), 0u);  // empty attributes are left out
    EXPECT_EQ(groups.at(0)->attributes.at("class"), "x\"y<z>&'");
    EXPECT_EQ(lines.at(0)->attributes.at("points"), "0,0 1.01,0");  // two decimals, no "-0"
}

// Chords are halved until the curve is followed to the tolerance; a
// stretch where the function fails breaks the curve close to its ends.
TEST(ChartGeometry, AdaptiveSamplingFollowsCurvatureAndStopsAtFailures) {
    const pixel_box view{0, 0, 1000, 1000};
    auto circle = [](double t) { return std::optional<pixel_point>{{500 + 300 * std::cos(t), 500 + 300 * std::sin(t)}}; };
    auto pieces = sample_curve(circle, 0, 3.14159265358979323846, view);
    ASSERT_EQ(pieces.size(), 1u);
    const auto& line = pieces[0];
    for (std::size_t i = 1; i < line.size(); ++i) {
        pixel_point mid{(line[i].x + line[i - 1].x) / 2, (line[i].y + line[i - 1].y) / 2};
        // The middle of a chord lies inside the circle, and its shortfall from the radius of 300
        // is the chord's greatest distance from the arc.
        EXPECT_LE(300 - std::hypot(mid.x - 500, mid.y - 500), 0.3);
    }
    // The other side of the tolerance: 300 * (1 - cos(a / 2)) <= 0.3 lets a chord span about 0.089
    // radians, so the half turn needs some 36 of them. The limit of 200 catches sampling that
    // halves far more than it must.
    EXPECT_LT(line.size(), 200u);

    // x is 1000 t, so the failing stretch of 0.4 to 0.6 is a gap from pixel 400 to 600, and the
    // pieces must end within one pixel of those edges.
    auto gap = [](double t) -> std::optional<pixel_point> {
        if (t > 0.4 && t < 0.6) return std::nullopt;
        return pixel_point{1000 * t, 100};
    };
    auto broken = sample_curve(gap, 0, 1, view);
    ASSERT_EQ(broken.size(), 2u);
    EXPECT_NEAR(broken[0].back().x, 400, 1.0);
    EXPECT_NEAR(broken[1].front().x, 600, 1.0);
    // The outer ends are compared exactly, since t = 0 and t = 1 must themselves be sampled.
    EXPECT_EQ(broken[0].front().x, 0);
    EXPECT_EQ(broken[1].back().x, 1000);
}

TEST(ChartGeometry, ClippingKeepsTheInsideParts) {
    const pixel_box box{0, 0, 100, 100};
    // One line that enters at the left edge, leaves at the right, turns outside and comes back at
    // y 80. The turn from (150,50) to (150,80) is wholly outside, so the result is two parts, x 0
    // to 100 and then 100 to 50, each cut exactly on the edge and keeping its direction.
    auto parts = clipped({{{-50, 50}, {50, 50}, {150, 50}, {150, 80}, {50, 80}}}, box);
    ASSERT_EQ(parts.size(), 2u);
    EXPECT_EQ(parts[0].front().x, 0);
    EXPECT_EQ(parts[0].back().x, 100);
    EXPECT_EQ(parts[1].front().x, 100);
    EXPECT_EQ(parts[1].back().x, 50);
}

}  // namespace
