// Table writers: the computed table becomes a view of cells (keys, numbers,
// blanks, error marks) in row groups; the text writer fits it to the page
// width by the number of significant digits, then by panels of columns.
#include "tools/table_writers.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <map>
#include <string_view>
#include <vector>

namespace ifc67_tool {

namespace {

// ---- the view ------------------------------------------------------------

struct view_cell {
    enum class kind { blank, number, text } what = kind::blank;
    double value = 0;
    std::string text;
    int significant = 0;  // a computed value in a key column: always this many digits
};

// Leaves significant at 0, which tells cell_text to choose the format from the column: key_text in
// a key column, value_text with the fitted digits elsewhere.
view_cell number_cell(double value) { return {view_cell::kind::number, value, {}}; }
// Tsat stands among the keys but is computed: 211.99995 is "212.000", not "212",
// so that the column reads with the same digits in every row.
view_cell computed_key_cell(double value, int significant) {
    return {view_cell::kind::number, value, {}, significant};
}
view_cell text_cell(std::string text) { return {view_cell::kind::text, 0, std::move(text)}; }
view_cell blank_cell() { return {}; }

// A non-empty note changes how the row is rendered: the text writer prints the key cells and then
// the note, and the Markdown writer puts the note in the first value column. The value cells of
// such a row are therefore left blank by the code that builds it.
struct view_row {
    std::vector<view_cell> cells;
    std::string note;  // written across the value columns: an unsolved row's message
};

// In the grid tables name and unit are simply the upper and lower header lines, so "Sat." over
// "water" is stored as a name with a unit.
struct view_column {
    std::string name, unit;
    bool key = false;  // repeated in every panel, numbers written as given
};

// A group is the unit of page layout: page_writer puts a blank line between groups and tries not
// to split one across pages. Cells are matched to columns by index, so rows must be filled in the
// order of columns.
struct table_view {
    std::string title;
    std::vector<std::string> head_notes;
    std::vector<view_column> columns;
    std::vector<std::vector<view_row>> groups;
};

// Used both for the mark in a cell and for the note below the block, so that a reader can match
// the two by the same text.
std::string error_mark(int error) { return "err " + std::to_string(error); }

std::string unsolved_note(const steam_point& failed) {
    return "not solved (error " + std::to_string(failed.error) + "): " + failed.message;
}

constexpr std::size_t saturation_group_rows = 5;

// The quantity the table was asked for becomes the key column and the other one a value column.
// The computed partner is thus rounded to the fitted digits, while the key is written as given.
table_view saturation_view(const steam_table& table) {
    const display_units& u = table.units;
    const bool by_temperature = table.kind == table_kind::saturation_t;
    table_view view;
    view.title = by_temperature ? "Table 1. Saturation: Temperatures" : "Table 2. Saturation: Pressures";
    std::string v(u.v_name()), h(u.h_name()), s(u.s_name());
    if (by_temperature)
        view.columns = {{"T", std::string(u.T_name()), true}, {"P", std::string(u.P_name()), false}};
    else
        view.columns = {{"P", std::string(u.P_name()), true}, {"T", std::string(u.T_name()), false}};
    // These nine columns must stay in the order of the nine values pushed for a solved row below;
    // nothing but position ties a number to its heading.
    for (const char* name : {"vf", "vfg", "vg"}) view.columns.push_back({name, v, false});
    for (const char* name : {"hf", "hfg", "hg"}) view.columns.push_back({name, h, false});
    for (const char* name : {"sf", "sfg", "sg"}) view.columns.push_back({name, s, false});
    view.head_notes.push_back("f saturated liquid, g saturated vapour, fg evaporation (g - f)");

    for (std::size_t i = 0; i < table.rows.size(); ++i) {
        // Opens a group at rows 0, 5, 10 and so on, so 12 rows give groups of 5, 5 and 2. As row 0
        // opens the first, groups.back() below is valid.
        if (i % saturation_group_rows == 0) view.groups.emplace_back();
        const auto& row = table.rows[i];
        view_row out;
        // key_shown goes in without a conversion through u, unlike the computed values, which are
        // converted from the units named in their fields.
        out.cells.push_back(number_cell(row.key_shown));
        if (!row.pair.ok()) {
            // Fills the rest of the row with blank cells, so an unsolved row has as many cells as
            // there are columns and the note stands in for the values.
            out.cells.resize(view.columns.size());
            out.note = unsolved_note(row.pair.failed());
        } else {
            const steam_point& f = row.pair.liquid;
            const steam_point& g = row.pair.vapour;
            out.cells.push_back(number_cell(by_temperature ? u.P(f.P_psia) : u.T(f.T_F)));
            const saturation_pair& fg = row.pair;
            for (double value : {u.v(f.v_ft3_per_lbm), u.v(fg.vfg_ft3_per_lbm), u.v(g.v_ft3_per_lbm),
                                 u.h(f.h_btu_per_lbm), u.h(fg.hfg_btu_per_lbm), u.h(g.h_btu_per_lbm),
                                 u.s(f.s_btu_per_lbm_R), u.s(fg.sfg_btu_per_lbm_R), u.s(g.s_btu_per_lbm_R)})
                out.cells.push_back(number_cell(value));
        }
        view.groups.back().push_back(std::move(out));
    }
    return view;
}

// Turns each pressure block into one group: a row per property (Sh, v, h, s, or the last three for
// compressed water), followed by a note row for each distinct error number met in the block.
table_view grid_view(const steam_table& table) {
    const display_units& u = table.units;
    const bool superheat = table.kind == table_kind::superheat;
    table_view view;
    view.title = superheat ? "Table 3. Superheated Steam" : "Table 4. Compressed Water";
    std::string note = superheat ? "Sh superheat " + std::string(u.dT_name()) + ", " : std::string();
    note += "v " + std::string(u.v_name()) + ", h " + std::string(u.h_name()) + ", s " + std::string(u.s_name()) +
            "; blank: not " + (superheat ? "superheated" : "compressed liquid");
    view.head_notes.push_back(note);
    // The third key column has neither name nor unit and holds the property symbol. The Markdown
    // writer recognises it by its empty unit and aligns it to the left.
    view.columns = {{"P", std::string(u.P_name()), true}, {"(Tsat)", std::string(u.T_name()), true}, {"", "", true}};
    view.columns.push_back({"Sat.", "water", false});
    // Compressed water has no saturated steam column. The same condition guards the vapour cell in
    // the row loop, and the two must change together or later cells shift under the wrong
    // temperature.
    if (superheat) view.columns.push_back({"Sat.", "steam", false});
    for (double T : table.temperatures_shown) {
        view.columns.push_back({"", std::string(u.T_name()), false});
        // The column's name is its temperature, written as a key.
        char text[32];
        // to_chars writes no terminating zero, so the name is assigned from the range up to the
        // returned end. A temperature of 212.0 becomes "212".
        auto end = std::to_chars(text, text + sizeof text, T, std::chars_format::general, 6).ptr;
        view.columns.back().name.assign(text, end);
    }

    struct row_property {
        const char* symbol;
        double (*of)(const display_units&, const steam_point&);
    };
    // The lambdas capture nothing, which lets them convert to the plain function pointers of
    // row_property; the units object is passed in at the call instead.
    static const row_property superheat_rows[] = {
        {"Sh", [](const display_units& d, const steam_point& p) { return d.dT(p.superheat_F); }},
        {"v", [](const display_units& d, const steam_point& p) { return d.v(p.v_ft3_per_lbm); }},
        {"h", [](const display_units& d, const steam_point& p) { return d.h(p.h_btu_per_lbm); }},
        {"s", [](const display_units& d, const steam_point& p) { return d.s(p.s_btu_per_lbm_R); }},
    };
    // Starting one entry further on drops Sh from the compressed water table. This needs Sh to
    // stay first in the array, and the end pointer below needs its 4 to match the array's length.
    const auto* first = superheat ? superheat_rows : superheat_rows + 1;
    const auto* last = superheat_rows + 4;

    for (const auto& block : table.blocks) {
        std::vector<view_row> group;
        // Keyed by error number, so a failure met in several cells and again for each property
        // gives one note. If messages differ under one number the last one stored is kept; the
        // notes come out in ascending order of number.
        std::map<int, std::string> errors;
        for (const auto* property = first; property != last; ++property) {
            view_row row;
            // Pressure and Tsat are written on the block's first row, whichever property that is;
            // the rows below it carry blanks in those two columns.
            const bool head_row = property == first;
            row.cells.push_back(head_row ? number_cell(block.P_shown) : blank_cell());
            if (head_row && block.has_saturation && block.saturation.liquid.ok())
                row.cells.push_back(computed_key_cell(u.T(block.saturation.liquid.T_F), 6));
            else
                row.cells.push_back(blank_cell());
            row.cells.push_back(text_cell(property->symbol));
            // The saturated states have no superheat: their Sh cells stay blank.
            const bool sh_row = std::string_view(property->symbol) == "Sh";
            // The order of the tests matters: a failed state is marked before the Sh test, so its
            // error mark appears in the Sh row too, while a solved state leaves that cell blank. A
            // block without saturation gives blanks and records no error.
            auto saturated = [&](const steam_point& p) {
                if (!block.has_saturation) return blank_cell();
                if (!p.ok()) {
                    errors[p.error] = p.message;
                    return text_cell(error_mark(p.error));
                }
                return sh_row ? blank_cell() : number_cell(property->of(u, p));
            };
            row.cells.push_back(saturated(block.saturation.liquid));
            if (superheat) row.cells.push_back(saturated(block.saturation.vapour));
            for (const auto& cell : block.cells) {
                // Failure is tested before the region, so an unsolved point shows its mark
                // whatever in_region says. A blank cell therefore means the point was solved but
                // lies outside the table's region.
                if (!cell.point.ok()) {
                    errors[cell.point.error] = cell.point.message;
                    row.cells.push_back(text_cell(error_mark(cell.point.error)));
                } else if (cell.in_region) {
                    row.cells.push_back(number_cell(property->of(u, cell.point)));
                } else {
                    row.cells.push_back(blank_cell());
                }
            }
            group.push_back(std::move(row));
        }
        // The note rows join the block's own group, so the page writer counts them with the block
        // and tries to keep the explanation beside the marks.
        for (const auto& [number, message] : errors) {
            view_row row;
            row.cells.resize(view.columns.size());
            row.note = error_mark(number) + ": " + message;
            group.push_back(std::move(row));
        }
        view.groups.push_back(std::move(group));
    }
    return view;
}

table_view view_of(const steam_table& table) {
    if (table.kind == table_kind::saturation_t || table.kind == table_kind::saturation_p)
        return saturation_view(table);
    return grid_view(table);
}

// ---- numbers as text -----------------------------------------------------

// A key as given: at most six significant digits, no exponent between
// 1e-6 and 1e9.
std::string key_text(double value) {
    char text[64];
    auto end = std::to_chars(text, text + sizeof text, value, std::chars_format::general, 6).ptr;
    std::string out(text, end);
    // An exponent only where fixed notation would run on: far from 1.
    if (out.find('e') == std::string::npos || !(std::fabs(value) >= 1e-6 && std::fabs(value) < 1e9)) return out;
    // Decimals are counted so that six significant digits survive: for 0.00001234 the general form
    // is "1.234e-05", the floor of the logarithm is -5, and 5 + 5 = 10 decimals give
    // "0.0000123400", trimmed below to "0.00001234". Values of a million and more get 0 decimals.
    int decimals = std::max(0, 5 - static_cast<int>(std::floor(std::log10(std::fabs(value)))));
    std::snprintf(text, sizeof text, "%.*f", decimals, value);
    out = text;
    // Zeros are stripped only behind a decimal point; without this test "1000000" would shrink to
    // "1".
    if (out.find('.') != std::string::npos) {
        while (out.back() == '0') out.pop_back();
        if (out.back() == '.') out.pop_back();
    }
    return out;
}

// A value with the given number of significant digits in fixed notation
// (at most two decimals more than digits, so a value near 0 does not run on).
std::string value_text(double value, int significant, bool bare_decimal) {
    // Zero is handled apart because its logarithm is minus infinity, which cannot be converted to
    // int.
    int magnitude = value == 0 ? 0 : static_cast<int>(std::floor(std::log10(std::fabs(value))));
    // At 5 digits 1150.5 has magnitude 3 and gets 1 decimal, and 0.016022 has magnitude -2 and
    // gets 6. The upper bound of 7 takes over for smaller values: 0.0001234 would ask for 8. The
    // lower bound of 0 serves numbers with more whole digits than asked for.
    int decimals = std::clamp(significant - 1 - magnitude, 0, significant + 2);
    char text[64];
    std::snprintf(text, sizeof text, "%.*f", decimals, value);
    std::string out = text;
    // The search finds nothing when the text consists of minus, zeros and point alone, that is,
    // when a small negative value has rounded to zero: -1e-9 at 5 digits prints as "-0.0000000"
    // and loses its sign.
    if (out.find_first_not_of("-0.") == std::string::npos && out[0] == '-') out.erase(0, 1);  // no "-0.000"
    // ".01602" as the old printed tables wrote it, where a line is narrow.
    if (bare_decimal) {
        // Skips a minus sign, so "-0.0160" becomes "-.0160". The zero goes only when a point
        // follows it, which leaves a plain "0" as it is.
        std::size_t zero = out[0] == '-' ? 1 : 0;
        if (out.size() > zero + 1 && out[zero] == '0' && out[zero + 1] == '.') out.erase(zero, 1);
    }
    return out;
}

// The one place where a cell becomes text for both the text and the Markdown writer. column_widths
// calls it with the same arguments as the row printing, so measured and printed widths agree; a
// new formatting option has to reach both calls.
std::string cell_text(const view_cell& cell, bool key, int significant, bool bare_decimal = false) {
    switch (cell.what) {
        case view_cell::kind::blank:
            return {};
        case view_cell::kind::text:
            return cell.text;
        case view_cell::kind::number:
            // A digit count carried by the cell overrides both the column's kind and the page's
            // fit, and keeps the leading zero. Tsat thus reads the same at any page width.
            if (cell.significant > 0) return value_text(cell.value, cell.significant, false);
            return key ? key_text(cell.value) : value_text(cell.value, significant, bare_decimal);
    }
    return {};
}

// ---- text pages ----------------------------------------------------------

struct text_fit {
    int significant = 5;
    bool bare_decimal = false;
    int gap = 2;
    // Indexed like view.columns, keys included, so a column has the same width in whichever panel
    // it is printed.
    std::vector<int> widths;
    std::vector<std::vector<std::size_t>> panels;  // value column indices per panel
};

// Runs of neighbouring value columns in one unit share one unit label,
// centred over them; a run narrower than its label is widened.
std::vector<std::pair<std::size_t, std::size_t>> unit_runs(const table_view& view,
                                                           const std::vector<std::size_t>& columns) {
    std::vector<std::pair<std::size_t, std::size_t>> runs;  // [first, last] positions in columns
    for (std::size_t i = 0; i < columns.size(); ++i) {
        const auto& column = view.columns[columns[i]];
        // Key columns stay in runs of their own, even beside a column of the same unit: (Tsat)
        // next to a temperature column must not be drawn under a shared label. Runs hold positions
        // in the given list, not column numbers of the view.
        if (i > 0 && !column.key && !view.columns[columns[i - 1]].key &&
            view.columns[columns[i - 1]].unit == column.unit)
            runs.back().second = i;
        else
            runs.push_back({i, i});
    }
    return runs;
}

// Widths come from the real formatted text of each cell, so they depend on digits, bare decimals
// and, through the unit labels, on the gap. Notes are not measured; a long message is wrapped
// later and does not widen the table.
std::vector<int> column_widths(const table_view& view, int significant, bool bare_decimal, int gap) {
    std::vector<int> widths(view.columns.size());
    for (std::size_t c = 0; c < view.columns.size(); ++c) widths[c] = static_cast<int>(view.columns[c].name.size());
    for (const auto& group : view.groups)
        for (const auto& row : group)
            for (std::size_t c = 0; c < row.cells.size() && c < widths.size(); ++c)
                widths[c] = std::max(widths[c], static_cast<int>(cell_text(row.cells[c], view.columns[c].key,
                                                                           significant, bare_decimal)
                                                                     .size()));
    std::vector<std::size_t> all(view.columns.size());
    for (std::size_t c = 0; c < all.size(); ++c) all[c] = c;
    for (auto [first, last] : unit_runs(view, all)) {
        // Starting at minus one gap cancels the gap added after the last column: three columns of
        // 7 with gap 2 span -2 + 27 = 25.
        int span = -gap;
        for (std::size_t i = first; i <= last; ++i) span += widths[i] + gap;
        int label = static_cast<int>(view.columns[first].unit.size());
        // Hands out the missing characters one at a time, going round the run from its first
        // column. A label of 10 over two columns of 3 with gap 1 starts at span 7 and ends with
        // widths 5 and 4. A run of one column simply grows to its unit.
        for (std::size_t i = first; span < label; i = i == last ? first : i + 1) {
            ++widths[i];
            ++span;
        }
    }
    return widths;
}

// Counts a gap after the last key as well, so the result is the position where the first value
// column starts. Both the panel split and the indent of notes rely on that.
int key_width(const table_view& view, const std::vector<int>& widths, int gap) {
    int total = 0;
    for (std::size_t c = 0; c < view.columns.size(); ++c)
        if (view.columns[c].key) total += widths[c] + gap;
    return total;
}

// The most digits (6 at 132 columns, 5 at 80, down to 4) and the widest gap
// with which every column fits on one line; else panels at 4 digits.
text_fit fit_columns(const table_view& view, int width) {
    // Tries a list of settings from the most readable to the tightest and takes the first that
    // fits. The widths are measured anew for each, as they change with the setting.
    text_fit fit;
    std::vector<std::size_t> values;
    for (std::size_t c = 0; c < view.columns.size(); ++c)
        if (!view.columns[c].key) values.push_back(c);
    const int most = width >= 132 ? 6 : 5;
    // The digits are the outermost loop, so they are given up last: at one digit count the order
    // is leading zeros with gap 2, then gap 1, then bare decimals with gap 2, then gap 1, and only
    // then one digit fewer.
    for (int significant = most; significant >= 4; --significant)
        for (bool bare_decimal : {false, true})
            for (int gap : {2, 1}) {
                auto widths = column_widths(view, significant, bare_decimal, gap);
                int total = key_width(view, widths, gap);
                for (std::size_t c : values) total += widths[c] + gap;
                // The total holds a gap after every column, while the line needs none after the
                // last, hence the subtraction.
                if (total - gap <= width) {
                    fit.significant = significant;
                    fit.bare_decimal = bare_decimal;
                    fit.gap = gap;
                    fit.widths = widths;
                    fit.panels = {values};
                    return fit;
                }
            }
    fit.significant = 4;
    fit.bare_decimal = true;
    fit.gap = 1;
    fit.widths = column_widths(view, 4, true, 1);
    // Key columns are repeated in each panel, so their width is taken off once here and the
    // remainder is what a panel has for values.
    const int room = width - key_width(view, fit.widths, fit.gap);
    int used = 0;
    fit.panels.emplace_back();
    for (std::size_t c : values) {
        int need = fit.widths[c] + fit.gap;
        // The emptiness test gives a panel at least one column even if that column is wider than
        // the room; otherwise an empty panel would be left behind. With room 30 and columns of 7
        // plus gap 1, the fourth would need 24 + 8 - 1 = 31, so panels take three.
        if (!fit.panels.back().empty() && used + need - fit.gap > room) {
            fit.panels.emplace_back();
            used = 0;
        }
        fit.panels.back().push_back(c);
        used += need;
    }
    return fit;
}

// Words of text in lines of at most width characters (a longer word is cut);
// runs of blanks count as one.
std::vector<std::string> wrapped(std::string_view text, int width) {
    // Begins with one empty line, so even empty text returns a line and lines.back() below is
    // valid.
    std::vector<std::string> lines(1);
    // The floor of 10 means that lines can exceed a smaller width asked for; the callers in
    // page_writer pass the result through cut.
    width = std::max(width, 10);
    std::size_t at = 0;
    while (at < text.size()) {
        std::size_t start = text.find_first_not_of(' ', at);
        if (start == std::string_view::npos) break;
        std::size_t end = text.find(' ', start);
        std::string word(text.substr(start, end == std::string_view::npos ? std::string_view::npos : end - start));
        at = end == std::string_view::npos ? text.size() : end;
        if (word.size() > static_cast<std::size_t>(width)) word.resize(static_cast<std::size_t>(width));
        std::string& line = lines.back();
        if (line.empty())
            line = word;
        else if (line.size() + 1 + word.size() <= static_cast<std::size_t>(width))
            line += " " + word;
        else
            lines.push_back(word);
    }
    return lines;
}

// Pads on the left only; with an odd remainder the text sits one place nearer the left. Text
// longer than the width comes back unchanged, so callers cut it afterwards.
std::string centred(const std::string& text, int width) {
    int pad = std::max(0, (width - static_cast<int>(text.size())) / 2);
    return std::string(static_cast<std::size_t>(pad), ' ') + text;
}

// Trailing blanks are dropped after the cut, so lines may be shorter than the width. Code that
// appends to a cut line has to pad it again, as row_lines does.
std::string cut(std::string line, int width) {
    if (static_cast<int>(line.size()) > width) line.resize(static_cast<std::size_t>(width));
    while (!line.empty() && line.back() == ' ') line.pop_back();
    return line;
}

// Holds references to the view, fit and layout, which must outlive it. Text gathers in out, and
// page runs on through all panels instead of restarting with each.
struct page_writer {
    const table_view& view;
    const text_fit& fit;
    const text_layout& layout;
    std::string out;
    int page = 0;

    // The blanks go in front of the text, which puts it against the right edge of its field. Text
    // wider than the field is written whole.
    void pad_right(std::string& line, const std::string& text, int width) {
        line.append(static_cast<std::size_t>(std::max(0, width - static_cast<int>(text.size()))), ' ');
        line += text;
    }

    // Key columns, then the panel's value columns, each right-aligned.
    std::string line_of(const std::vector<std::size_t>& panel, auto&& text_of) {
        std::string line;
        bool first = true;
        // The callback receives the column's index in the view, not its place in the panel, so one
        // lambda serves names and cells, keys and values alike.
        auto add = [&](std::size_t c) {
            if (!first) line.append(static_cast<std::size_t>(fit.gap), ' ');
            first = false;
            pad_right(line, text_of(c), fit.widths[c]);
        };
        for (std::size_t c = 0; c < view.columns.size(); ++c)
            if (view.columns[c].key) add(c);
        for (std::size_t c : panel) add(c);
        return cut(line, layout.width);
    }

    // Each run of one unit gets its label once, centred over the run.
    std::string unit_line(const std::vector<std::size_t>& panel) {
        // The list is built in the order line_of prints, keys first and then the panel, so that
        // the labels land over their columns.
        std::vector<std::size_t> columns;
        for (std::size_t c = 0; c < view.columns.size(); ++c)
            if (view.columns[c].key) columns.push_back(c);
        columns.insert(columns.end(), panel.begin(), panel.end());
        std::string line;
        for (auto [first, last] : unit_runs(view, columns)) {
            int span = 0;
            // Only gaps inside the run count towards the span; the gap before the run is written
            // separately below.
            for (std::size_t i = first; i <= last; ++i) span += fit.widths[columns[i]] + (i > first ? fit.gap : 0);
            if (!line.empty() || first > 0) line.append(static_cast<std::size_t>(fit.gap), ' ');
            std::string label = view.columns[columns[first]].unit;
            if (first == last) {
                pad_right(line, label, span);
            } else {
                // The added 1 rounds up, so an odd remainder goes to the left: a label of 7 in a
                // span of 24 gets 9 blanks before it and 8 after.
                int left = std::max(0, (span - static_cast<int>(label.size()) + 1) / 2);
                std::string cell(static_cast<std::size_t>(left), ' ');
                cell += label;
                cell.resize(static_cast<std::size_t>(std::max(span, static_cast<int>(cell.size()))), ' ');
                line += cell;
            }
        }
        return cut(line, layout.width);
    }

    std::vector<std::string> row_lines(const std::vector<std::size_t>& panel, const view_row& row) {
        if (row.note.empty())
            return {line_of(panel, [&](std::size_t c) {
                return c < row.cells.size()
                           ? cell_text(row.cells[c], view.columns[c].key, fit.significant, fit.bare_decimal)
                           : std::string();
            })};
        // An empty panel yields the key cells alone, in their usual places, to which the message
        // is then attached.
        std::string keys = line_of({}, [&](std::size_t c) {
            return c < row.cells.size() ? cell_text(row.cells[c], true, fit.significant) : std::string();
        });
        int start = key_width(view, fit.widths, fit.gap);
        // A narrow line still gives the message twenty characters.
        if (start > layout.width - 20) start = 2;
        // line_of has trimmed the trailing blanks, so the keys are padded again to the message's
        // start. Taking the larger size keeps key text from being cut when start was reset to 2.
        // Further lines of the message are indented by start.
        keys.resize(static_cast<std::size_t>(std::max(start, static_cast<int>(keys.size()))), ' ');
        std::vector<std::string> lines;
        for (const auto& part : wrapped(row.note, layout.width - start)) {
            lines.push_back(cut((lines.empty() ? keys : std::string(static_cast<std::size_t>(start), ' ')) + part,
                                layout.width));
        }
        return lines;
    }

    // Formats the rows in full and counts the result, so wrapped notes are counted just as they
    // will be printed.
    int line_count(const std::vector<std::size_t>& panel, const std::vector<view_row>& group) {
        int count = 0;
        for (const auto& row : group) count += static_cast<int>(row_lines(panel, row).size());
        return count;
    }

    std::vector<std::string> head_note_lines() const {
        std::vector<std::string> lines;
        for (const auto& note : view.head_notes)
            for (auto& line : wrapped(note, layout.width)) lines.push_back(cut(centred(line, layout.width), layout.width));
        return lines;
    }

    // Must agree with what start_page writes: the title, the notes, and four more lines for the
    // blank, the names, the units and the rule. If the header changes and this does not, pages
    // come out with the wrong length.
    int head_lines() const { return 1 + static_cast<int>(head_note_lines().size()) + 4; }

    void start_page(const std::vector<std::size_t>& panel, std::size_t panel_number) {
        ++page;
        // The form feed stands between pages and not before the first. It shares the title's line,
        // so it adds nothing to the line count.
        if (page > 1) out += '\f';
        std::string title = view.title;
        if (fit.panels.size() > 1)
            title += " (part " + std::to_string(panel_number + 1) + " of " + std::to_string(fit.panels.size()) + ")";
        out += cut(centred(title, layout.width), layout.width) + '\n';
        for (const auto& line : head_note_lines()) out += line + '\n';
        out += '\n';
        out += line_of(panel, [&](std::size_t c) { return view.columns[c].name; }) + '\n';
        out += unit_line(panel) + '\n';
        out += std::string(static_cast<std::size_t>(layout.width), '-') + '\n';
    }

    void end_page() {
        out += std::string(static_cast<std::size_t>(layout.width), '-') + '\n';
        std::string number = "page " + std::to_string(page);
        std::string footer = formulation_name;
        int room = layout.width - static_cast<int>(number.size());
        // Pads the name so that the page number ends at the right margin, with at least two blanks
        // between them when space is short.
        footer.resize(static_cast<std::size_t>(std::max(room, static_cast<int>(footer.size()) + 2)), ' ');
        out += cut(footer + number, layout.width) + '\n';
    }

    void write() {
        // The 2 stands for the rule and footer of end_page. With 60 lines and one line of head
        // notes the body gets 60 - 6 - 2 = 52. The minimum of 5 keeps a very short page usable, at
        // the price of exceeding page_lines.
        const int body_lines = std::max(5, layout.page_lines - head_lines() - 2);
        for (std::size_t p = 0; p < fit.panels.size(); ++p) {
            const auto& panel = fit.panels[p];
            start_page(panel, p);
            int used = 0;
            for (const auto& group : view.groups) {
                // A separator is due only below an earlier group on the page. It costs a line,
                // counted in the test that follows: in a body of 52, groups of five lines reach 47
                // after eight, and the ninth would need 47 + 1 + 5 = 53, so it opens a new page.
                bool separated = used > 0;
                // A group that fits on a page is kept on one.
                if (separated && used + 1 + line_count(panel, group) > body_lines) {
                    end_page();
                    start_page(panel, p);
                    used = 0;
                    separated = false;
                }
                if (separated) {
                    out += '\n';
                    ++used;
                }
                for (const auto& row : group)
                    for (const auto& line : row_lines(panel, row)) {
                        if (used >= body_lines) {  // a group longer than a page goes on over the next
                            end_page();
                            start_page(panel, p);
                            used = 0;
                        }
                        out += line + '\n';
                        ++used;
                    }
            }
            end_page();
        }
    }
};

// ---- CSV -----------------------------------------------------------------

void append_exact(std::string& out, double value) {
    char text[40];
    // Without a format or precision to_chars writes the shortest text that reads back as the same
    // double, so the CSV keeps full precision. It also ignores the locale, and a decimal comma
    // cannot split a field.
    auto end = std::to_chars(text, text + sizeof text, value).ptr;
    out.append(text, end);
}

void append_quoted(std::string& out, std::string_view text) {
    out += '"';
    for (char c : text) {
        // A quote inside the field is doubled, as CSV readers expect; commas and line breaks need
        // no treatment between the outer quotes.
        if (c == '"') out += '"';
        out += c;
    }
    out += '"';
}

std::string bracketed(std::string_view name, std::string_view unit) {
    return std::string(name) + "[" + std::string(unit) + "]";
}

// Reads the table itself instead of the view, so no rounding or grouping gets in. Solved and
// unsolved rows have the same 13 fields: the key, ten computed values, the error number and the
// message.
std::string saturation_csv(const steam_table& table) {
    const display_units& u = table.units;
    const bool by_temperature = table.kind == table_kind::saturation_t;
    std::string out = by_temperature ? bracketed("T", u.T_name()) + "," + bracketed("P", u.P_name())
                                     : bracketed("P", u.P_name()) + "," + bracketed("T", u.T_name());
    for (const char* name : {"vf", "vfg", "vg"}) out += "," + bracketed(name, u.v_name());
    for (const char* name : {"hf", "hfg", "hg"}) out += "," + bracketed(name, u.h_name());
    for (const char* name : {"sf", "sfg", "sg"}) out += "," + bracketed(name, u.s_name());
    out += ",error,message\n";
    for (const auto& row : table.rows) {
        append_exact(out, row.key_shown);
        const steam_point& f = row.pair.liquid;
        const steam_point& g = row.pair.vapour;
        if (row.pair.ok()) {
            const saturation_pair& fg = row.pair;
            for (double value : {by_temperature ? u.P(f.P_psia) : u.T(f.T_F), u.v(f.v_ft3_per_lbm),
                                 u.v(fg.vfg_ft3_per_lbm), u.v(g.v_ft3_per_lbm), u.h(f.h_btu_per_lbm),
                                 u.h(fg.hfg_btu_per_lbm), u.h(g.h_btu_per_lbm), u.s(f.s_btu_per_lbm_R),
                                 u.s(fg.sfg_btu_per_lbm_R), u.s(g.s_btu_per_lbm_R)}) {
                out += ',';
                append_exact(out, value);
            }
            out += ",0,\"\"\n";
        } else {
            // Ten commas leave the ten computed values empty; the comma before the error number
            // closes the last of them. The count must follow the header if columns are added.
            out += std::string(10, ',');
            out += "," + std::to_string(row.pair.failed().error) + ",";
            append_quoted(out, row.pair.failed().message);
            out += '\n';
        }
    }
    return out;
}

// Unlike the printed grid, this writes one line per state, with pressure and Tsat repeated, so
// each line can be read without its neighbours.
std::string grid_csv(const steam_table& table) {
    const display_units& u = table.units;
    const bool superheat = table.kind == table_kind::superheat;
    std::string out = bracketed("P", u.P_name()) + "," + bracketed("Tsat", u.T_name()) + "," +
                      bracketed("T", u.T_name()) + ",state," + bracketed("v", u.v_name()) + "," +
                      bracketed("h", u.h_name()) + "," + bracketed("s", u.s_name()) + "," +
                      bracketed(superheat ? "superheat" : "subcooling", u.dT_name()) + ",error,message\n";
    const char* region = superheat ? "superheated" : "compressed liquid";
    for (const auto& block : table.blocks) {
        auto line = [&](const steam_point& p, std::string_view state, bool with_values, double T_shown) {
            append_exact(out, block.P_shown);
            out += ',';
            if (block.has_saturation && block.saturation.liquid.ok()) append_exact(out, u.T(block.saturation.liquid.T_F));
            out += ',';
            append_exact(out, T_shown);
            out += ',';
            out += state;
            // Points outside the region keep their line but get four empty fields in place of v,
            // h, s and the temperature difference. Each value brings its own leading comma, as no
            // comma follows the state.
            if (with_values && p.ok()) {
                for (double value : {u.v(p.v_ft3_per_lbm), u.h(p.h_btu_per_lbm), u.s(p.s_btu_per_lbm_R),
                                     u.dT(superheat ? p.superheat_F : p.subcooling_F)}) {
                    out += ',';
                    append_exact(out, value);
                }
            } else {
                out += ",,,,";
            }
            out += "," + std::to_string(p.error) + ",";
            append_quoted(out, p.message);
            out += '\n';
        };
        if (block.has_saturation) {
            const auto& f = block.saturation.liquid;
            // Both saturated lines take their temperature from the liquid state, since liquid and
            // vapour share Tsat at one pressure.
            line(f, "saturated liquid", true, f.ok() ? u.T(f.T_F) : 0);
            if (superheat) line(block.saturation.vapour, "saturated vapour", true, f.ok() ? u.T(f.T_F) : 0);
        }
        for (std::size_t i = 0; i < block.cells.size(); ++i) {
            const auto& cell = block.cells[i];
            // The state is the region's name inside it, empty for a solved point outside, and "not
            // solved" for a failed one outside. Cells are paired with temperatures_shown by index,
            // so a block must not have more cells than there are temperatures.
            line(cell.point, cell.in_region ? region : (cell.point.ok() ? "" : "not solved"), cell.in_region,
                 table.temperatures_shown[i]);
        }
    }
    return out;
}

// ---- Markdown ------------------------------------------------------------

std::string markdown_text(std::string text) {
    std::string out;
    for (char c : text) {
        // An unescaped bar would end the table cell early, and the other characters could start
        // emphasis or an escape.
        if (c == '|' || c == '\\' || c == '*' || c == '_') out += '\\';
        out += c;
    }
    return out;
}

}  // namespace

std::string table_text(const steam_table& table, const text_layout& layout) {
    table_view view = view_of(table);
    text_layout fitted = layout;
    // Widths below 40 are raised, and the same adjusted layout goes to both the fit and the
    // writer; with different widths the writer would cut lines the fit had accepted.
    fitted.width = std::max(40, layout.width);
    text_fit fit = fit_columns(view, fitted.width);
    page_writer writer{view, fit, fitted, {}, 0};
    writer.write();
    return writer.out;
}

std::string table_markdown(const steam_table& table) {
    table_view view = view_of(table);
    std::string out = "### " + markdown_text(view.title) + "\n\n";
    for (const auto& note : view.head_notes) out += markdown_text(note) + "\n\n";
    std::string head = "|", rule = "|";
    for (const auto& column : view.columns) {
        std::string name = column.name;
        if (!column.unit.empty()) name += (name.empty() ? "" : " ") + column.unit;
        head += " " + markdown_text(name) + " |";
        // Numbers and their headings align right; the property symbols, the key column without a
        // unit, align left.
        rule += column.key && column.unit.empty() ? " :-- |" : " --: |";
    }
    out += head + "\n" + rule + "\n";
    for (const auto& group : view.groups)
        for (const auto& row : group) {
            out += "|";
            // Starts as true for a row without a note, so the substitution below is skipped.
            // Otherwise the first value column takes the message and the columns after it show
            // their blank cells.
            bool note_written = row.note.empty();
            for (std::size_t c = 0; c < view.columns.size(); ++c) {
                std::string text = c < row.cells.size() ? cell_text(row.cells[c], view.columns[c].key, 6) : "";
                if (!note_written && !view.columns[c].key) {
                    // The engine pads its numbers; one blank between words reads better.
                    text.clear();
                    // Keeps a blank only after a non-blank character, so "T =   70.0" becomes "T =
                    // 70.0" and leading blanks vanish.
                    for (char ch : row.note)
                        if (ch != ' ' || (!text.empty() && text.back() != ' ')) text += ch;
                    note_written = true;
                }
                out += " " + markdown_text(text) + " |";
            }
            out += "\n";
        }
    out += "\n*" + markdown_text(formulation_name) + "*\n";
    return out;
}

std::string table_csv(const steam_table& table) {
    if (table.kind == table_kind::saturation_t || table.kind == table_kind::saturation_p) return saturation_csv(table);
    return grid_csv(table);
}

}  // namespace ifc67_tool
