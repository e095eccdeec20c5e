// Header parsing and the output columns of the batch tool.
#include "tools/ifc67_columns.h"

#include <algorithm>

#include "tables/derived_properties.h"
#include "tables/properties.h"

namespace ifc67_tool {

// Turns a CSV header line into the column_layout used for reading records and writing results.
// parse_header matches each field with find_property against the table below, fixes its unit and
// limits, then chooses the output units and lists the output columns in order; output_header joins
// their names. parse_property_list turns the --properties text into the indices that
// add_derived_columns later walks. The tie between the steps is value_index, which numbers a
// property here, in the engine's property table and in the units array.
const std::array<property_column, property_column_count> property_columns{{
    {"T", {"temperature", "", ""}, quantity::temperature, 0, true},
    {"P", {"pressure", "", ""}, quantity::pressure, 1, true},
    {"X", {"quality", "", ""}, quantity::quality, 2, true},
    {"v", {"specific volume", "specific_volume", "volume"}, quantity::specific_volume, 3, true},
    {"h", {"specific enthalpy", "specific_enthalpy", "enthalpy"}, quantity::specific_enthalpy, 4, true},
    {"s", {"specific entropy", "specific_entropy", "entropy"}, quantity::specific_entropy, 5, true},
    {"Tsat", {"saturation temperature", "", ""}, quantity::temperature, 6, false},
    {"Psat", {"saturation pressure", "", ""}, quantity::pressure, 7, false},
    {"superheat", {"degrees of superheat", "", ""}, quantity::temperature_difference, 8, false},
    {"subcooling", {"degrees of subcooling", "", ""}, quantity::temperature_difference, 9, false},
    {"viscosity", {"", "", ""}, quantity::viscosity, 10, false},
}};

namespace {

// These two must equal the value_index of the X and v rows above, because the special cases for x
// and rho test against them.
constexpr int quality_index = 2;
constexpr int volume_index = 3;

// A readable property named by a header: its index, and the unit a column
// without brackets takes in system (the fraction for x, a density for rho).
struct named_property {
    // Stays -1 when the name is no readable property; default_unit is then null and must not be
    // used.
    int index = -1;
    const batch_unit* default_unit = nullptr;
};

// The system is recognised by its address, so callers must pass si_system() itself; a copy of it
// would get the other density unit. An index of -1 in the result means the name is not one that
// can be read.
named_property find_property(std::string_view name, const unit_system& system) {
    // Exact names first: x and X are two columns.
    if (name == "x") return {quality_index, find_unit(quantity::quality, "1")};
    // A density shares index 3 with v and differs only in its reciprocal unit, so the rest of the
    // code needs no separate property for it.
    if (name == "rho" || same_ignoring_case(name, "density"))
        return {volume_index, find_unit(quantity::specific_volume, &system == &si_system() ? "kg/m3" : "lbm/cuft")};
    // Columns that are only calculated, such as Tsat, are skipped, so a header that holds them
    // passes them through instead of reading them as given values.
    for (const auto& column : property_columns) {
        if (!column.readable) continue;
        bool named = column.name == name;
        // X is left out of the case-blind match because x is the fraction, a different unit of the
        // same quantity.
        if (!named && column.name != "X" && same_ignoring_case(column.name, name)) named = true;
        for (auto long_name : column.long_names)
            if (!long_name.empty() && same_ignoring_case(long_name, name)) named = true;
        if (named) return {column.value_index, &system.unit(column.measures)};
    }
    // Other spellings such as RHO are sent back as the exact "rho", which returns above, so the
    // recursion goes one level deep.
    if (same_ignoring_case(name, "rho")) return find_property("rho", system);
    return {};
}

// The result is a view into the same text. A carriage return is dropped only at the end, where a
// CRLF line leaves one.
std::string_view trim(std::string_view text) {
    while (!text.empty() && (text.back() == ' ' || text.back() == '\t' || text.back() == '\r')) text.remove_suffix(1);
    while (!text.empty() && (text.front() == ' ' || text.front() == '\t')) text.remove_prefix(1);
    return text;
}

// Where the "(" of a field that ends in a parenthesised unit is, as in
// "Pressure (bar)" or "s (kJ/(kg*K))"; npos when it has none.
std::size_t unit_in_parentheses(std::string_view field) {
    if (field.empty() || field.back() != ')') return std::string_view::npos;
    // Scanning backwards with a depth count finds the partner of the last parenthesis, not the
    // nearest one. In "s (kJ/(kg*K))" the depth goes 1, 2, then 1 at the inner "(" and 0 at the
    // outer one, so the result is 2. Unbalanced text runs off the front and gives npos.
    int depth = 0;
    for (std::size_t i = field.size(); i-- > 0;) {
        if (field[i] == ')') ++depth;
        if (field[i] == '(' && --depth == 0) return i;
    }
    return std::string_view::npos;
}

// The limits of a property in unit, and in engine units, from the
// calculator's property table.
void set_limits(input_column& column) {
    // Needs column.index and column.unit to be set already.
    const auto& info = tables::property_table[column.index];
    column.engine_minimum = info.minimum;
    column.engine_maximum = info.maximum;
    double a = from_engine(*column.unit, info.minimum);
    double b = from_engine(*column.unit, info.maximum);
    // A reciprocal unit turns the order round: the smallest volume is the largest density. The
    // engine limits above keep their own order.
    column.minimum = std::min(a, b);
    column.maximum = std::max(a, b);
}

const batch_unit* density_unit_of(const unit_system& system) {
    return find_unit(quantity::specific_volume, &system == &si_system() ? "kg/m3" : "lbm/cuft");
}

std::string column_header(const property_column& column, const batch_unit& unit) {
    std::string header(column.name);
    // A bare x already means the fraction to find_property, so it needs no brackets.
    if (column.value_index == quality_index && unit.name == "1") return "x";
    if (column.value_index == volume_index && unit.reciprocal()) header = "rho";
    header += '[';
    header += unit.name;
    header += ']';
    return header;
}

// One engine unit of a quantity in unit (every unit here but the temperature
// scales is proportional, or for a density reciprocal, to the engine's).
double per_engine_unit(const batch_unit& unit) { return from_engine(unit, 1.0); }

std::string bracketed(std::string_view name, std::string_view unit) {
    return std::string(name) + "[" + std::string(unit) + "]";
}

// The derived and saturation columns, in the units of the columns nearest to
// them: u in h's unit, cp and cv in s's, the compressibility per unit of P,
// the expansivity per degree of the superheat's unit, the density in the
// system's density unit (or the header's, when it gives rho), the speed in
// ft/s or m/s with the system.
void add_derived_columns(const batch_options& options, const unit_system& system,
                         const std::array<const batch_unit*, property_column_count>& units, column_layout& layout) {
    // The numbers are value_index positions: 1 is P, 4 is h, 5 is s and 8 is superheat. Each entry
    // must be filled before the call.
    const batch_unit& pressure = *units[1];
    const batch_unit& enthalpy = *units[4];
    const batch_unit& entropy = *units[5];
    // A difference unit has no zero offset, so its value for 1.0 is a true scale factor; a
    // temperature scale's would not be.
    const batch_unit& difference = *units[8];
    const batch_unit& density = units[volume_index]->reciprocal() ? *units[volume_index] : *density_unit_of(system);
    const bool metric = &system == &si_system();
    for (int index : options.derived_properties) {
        // The same index is used as the enum value and as the row of derived_quantity_table, so
        // the two must stay in the same order.
        const auto q = static_cast<tables::derived_quantity>(index);
        std::string unit_name;
        double factor = 1.0;
        switch (q) {
        case tables::derived_quantity::density:
            unit_name = density.name;
            // A volume of 1 corresponds to a density of 1 in engine units, so converting 1.0 gives
            // the density factor although the unit is defined on volumes.
            factor = per_engine_unit(density);
            break;
        case tables::derived_quantity::internal_energy:
            unit_name = enthalpy.name;
            factor = per_engine_unit(enthalpy);
            break;
        case tables::derived_quantity::isobaric_heat_capacity:
        case tables::derived_quantity::isochoric_heat_capacity:
            unit_name = entropy.name;
            factor = per_engine_unit(entropy);
            break;
        case tables::derived_quantity::speed_of_sound:
            unit_name = metric ? "m/s" : "ft/s";
            factor = metric ? 0.3048 : 1.0;  // exact
            break;
        case tables::derived_quantity::isentropic_exponent:
            unit_name = "1";
            break;
        case tables::derived_quantity::isothermal_compressibility:
            unit_name = "1/" + std::string(pressure.name);
            // A unit in the denominator inverts the factor: if one engine unit of pressure were
            // 0.5 of the column's unit, a value of 1 per engine unit would be 2 per column unit.
            factor = 1 / per_engine_unit(pressure);
            break;
        case tables::derived_quantity::volume_expansivity:
            unit_name = "1/" + std::string(difference.name);
            factor = 1 / per_engine_unit(difference);
            break;
        case tables::derived_quantity::joule_thomson_coefficient:
            unit_name = std::string(difference.name) + "/" + std::string(pressure.name);
            factor = per_engine_unit(difference) / per_engine_unit(pressure);
            break;
        }
        // The unit pointer is null because the factor carries the conversion here; saturation
        // columns carry a unit instead.
        layout.outputs.push_back({output_kind::derived, index, nullptr,
                                  bracketed(tables::derived_quantity_table[index].column, unit_name), factor});
        layout.wants_derived = true;
    }
    if (!options.saturation) return;
    // f, fg and g volumes as volumes, even when the header reads a density.
    const batch_unit& volume = units[volume_index]->reciprocal() ? system.unit(quantity::specific_volume) : *units[volume_index];
    const batch_unit* saturation_units[3] = {&volume, &enthalpy, &entropy};
    for (int i = 0; i < saturation_column_count; ++i) {
        // The saturation columns come in threes, volumes first, then enthalpies, then entropies:
        // column 4 gives 4 / 3 = 1, the enthalpy unit. More than nine columns would read past the
        // array.
        const batch_unit& unit = *saturation_units[i / 3];
        layout.outputs.push_back(
            {output_kind::saturation, i, &unit, bracketed(saturation_column_names[i], unit.name)});
    }
    layout.wants_saturation = true;
}

}  // namespace

// Fills chosen with table indices in the order of the list, which is also the order of the output
// columns. On failure error is set and chosen may hold the names accepted so far.
bool parse_property_list(std::string_view list, std::vector<int>& chosen, std::string& error) {
    chosen.clear();
    // "all" counts only when it is the whole list; as one name among others it is looked up like
    // any property.
    if (same_ignoring_case(trim(list), "all")) {
        for (int i = 0; i < tables::derived_quantity_count; ++i) chosen.push_back(i);
        return true;
    }
    std::string names;
    for (const auto& q : tables::derived_quantity_table) names += (names.empty() ? "" : ", ") + std::string(q.column);
    while (true) {
        const std::size_t comma = list.find(',');
        // Without a comma, substr takes the rest of the list. An empty list or a trailing comma
        // yields an empty name, which goes through the same lookup.
        const std::string_view name = trim(list.substr(0, comma));
        int found = -1;
        for (int i = 0; i < tables::derived_quantity_count; ++i)
            if (tables::derived_quantity_table[i].column == name) found = i;
        // Case is ignored only after the exact search fails, so an exact name wins over one that
        // differs in case.
        if (found < 0)
            for (int i = 0; i < tables::derived_quantity_count; ++i)
                if (same_ignoring_case(tables::derived_quantity_table[i].column, name)) found = i;
        if (found < 0) {
            error = "unknown property \"" + quoted_excerpt(name) + "\" for --properties; the properties are all, " + names;
            return false;
        }
        // Indices are compared, not text, so a repeat in different case is caught too.
        if (std::find(chosen.begin(), chosen.end(), found) != chosen.end()) {
            error = "--properties names " + std::string(tables::derived_quantity_table[found].column) + " twice";
            return false;
        }
        chosen.push_back(found);
        if (comma == std::string_view::npos) return true;
        list.remove_prefix(comma + 1);
    }
}

// On false, error holds the reason and layout may be partly filled, so it must not be used. The
// layout keeps pointers to units, which must outlive it.
bool parse_header(std::string_view header, const batch_options& options, column_layout& layout,
                  std::string& error) {
    // Left in place, the mark would become part of the first name, and a leading T column would be
    // passed through unread.
    if (header.substr(0, 3) == "\xEF\xBB\xBF") header.remove_prefix(3);  // a spreadsheet's BOM
    layout = column_layout{};
    layout.dialect = options.dialect;
    layout.single_phase_quality = options.single_phase_quality;
    // Decides the units of columns without brackets only; the output system is chosen separately
    // further down.
    const unit_system& reading_system = options.system ? *options.system : engine_system();
    std::vector<std::string_view> fields;
    split_fields(header, options.dialect.delimiter, fields);
    std::string scratch;
    for (std::size_t i = 0; i < fields.size(); ++i) {
        std::string_view field = trim(field_text(fields[i], scratch));
        std::string_view name = field;
        std::string_view unit_text;
        bool bracketed = false;
        std::size_t open = field.find('[');
        if (open != std::string_view::npos) {
            if (field.back() != ']') {
                // Only a known property with text after its bracket is an error; a foreign column
                // such as "note[1] old" is passed through.
                if (find_property(trim(field.substr(0, open)), reading_system).index >= 0) {
                    error = "header column " + std::to_string(i + 1) + " \"" + quoted_excerpt(field) +
                            "\": a unit goes in brackets at the end, as in T[degC]";
                    return false;
                }
                // Each field adds exactly one entry to inputs, even when it is no property, so
                // that a field number also indexes inputs.
                layout.inputs.push_back(input_column{});  // passed through
                continue;
            }
            name = trim(field.substr(0, open));
            // Drops both brackets: "T[degC]" has size 7 and open 1, so 7 - 1 - 2 = 4 characters
            // are taken from position 2, "degC".
            unit_text = trim(field.substr(open + 1, field.size() - open - 2));
            bracketed = true;
        } else if (std::size_t paren = unit_in_parentheses(field); paren != std::string_view::npos &&
                   find_property(trim(field.substr(0, paren)), reading_system).index >= 0) {
            // A spreadsheet's "Temperature (C)": the unit in parentheses, as in brackets.
            name = trim(field.substr(0, paren));
            // Parentheses count as a unit only after a known property name, so "Pump (2)" keeps
            // its whole text as its name.
            unit_text = trim(field.substr(paren + 1, field.size() - paren - 2));
            bracketed = true;
        }
        named_property found = find_property(name, reading_system);
        input_column column;
        if (found.index < 0) {
            layout.inputs.push_back(column);  // passed through
            continue;
        }
        // Indexing by found.index works because each row of the table stands at the position of
        // its value_index.
        const property_column& property = property_columns[found.index];
        // v and rho share one index, as do X and x, so a header with both of a pair is refused as
        // well.
        if (layout.column_of_property[found.index] >= 0) {
            error = "header column " + std::to_string(i + 1) + ": " + std::string(property.name) +
                    " is named twice";
            return false;
        }
        const batch_unit* unit = found.default_unit;
        if (bracketed) {
            // The search is within the property's own quantity. Densities are units of specific
            // volume here, so v[kg/m3] is accepted and is written as rho.
            unit = find_unit(property.measures, unit_text);
            if (!unit) {
                error = "header column " + std::to_string(i + 1) + ": unknown unit \"" +
                        quoted_excerpt(unit_text) + "\" for " + std::string(property.name) + "; the units are " +
                        unit_names(property.measures);
                return false;
            }
        }
        column.property = true;
        column.index = found.index;
        column.unit = unit;
        // Must follow the index and unit assignments, and come before the limits are copied into
        // layout.units.
        set_limits(column);
        layout.units.given[column.index] = &unit->map;
        layout.units.limits[column.index] = {column.minimum, column.maximum};
        // Records the properties in header order: for "P,T" check_order begins 1, 0 and
        // given_columns ends at 2.
        layout.units.check_order[layout.units.given_columns++] = column.index;
        layout.column_of_property[found.index] = static_cast<int>(i);
        layout.inputs.push_back(column);
    }
    // This also guarantees that the search for the first property further down stops within
    // inputs.
    if (std::all_of(layout.inputs.begin(), layout.inputs.end(), [](const input_column& c) { return !c.property; })) {
        error = "the header names no property; the columns are T, P, X (or x, 0..1), v (or rho), h and s, "
                "each with an optional unit in brackets, as in T[degC]";
        return false;
    }

    // Output units: --units puts every column in its system. Otherwise a
    // given column keeps its unit, and the rest follow the header: metric
    // when every given unit is metric, else the engine's; Tsat, Psat and the
    // differences go with the given T and P.
    const unit_system* system = options.system;
    if (!system) {
        bool metric = false, english = false;
        for (const auto& c : layout.inputs) {
            if (!c.property) continue;
            metric = metric || c.unit->family == unit_family::metric;
            english = english || c.unit->family == unit_family::english;
        }
        // One English unit among metric ones is enough to select the engine's system for the
        // columns not given.
        system = metric && !english ? &si_system() : &engine_system();
    }
    std::array<const batch_unit*, property_column_count> units{};
    // Every slot gets a unit first, so the later steps only replace entries and none is left null.
    for (const auto& column : property_columns) units[column.value_index] = &system->unit(column.measures);
    auto given_unit = [&](int index) -> const batch_unit* {
        int at = layout.column_of_property[index];
        return at < 0 ? nullptr : layout.inputs[at].unit;
    };
    // Applies with --units too: a quality read as a fraction is written as a fraction, whatever
    // the system's unit is.
    if (const batch_unit* quality = given_unit(quality_index); quality && quality->name == "1")
        units[quality_index] = quality;
    // A density given stays a density in the output; --units changes only which density unit is
    // used.
    if (const batch_unit* volume = given_unit(volume_index); volume && volume->reciprocal())
        units[volume_index] = options.system ? density_unit_of(*options.system) : volume;
    if (!options.system) {
        // The first six indices are the readable properties, the only ones a header can give a
        // unit for.
        for (int p = 0; p < 6; ++p)
            if (const batch_unit* u = given_unit(p)) units[p] = u;
        if (const batch_unit* t = given_unit(0)) units[6] = t;
        if (const batch_unit* p = given_unit(1)) units[7] = p;
    }
    // Must come after units[6] is final, since the size of the degree follows Tsat's scale, which
    // may have just been taken from T.
    units[8] = units[9] = &difference_unit_for(*units[6]);

    // Takes the field as it stood in the header rather than the trimmed name, and records its
    // input position so that records can be matched to it.
    auto pass_through = [&](std::size_t i) {
        std::string raw;
        if (i < fields.size()) append_raw_field(raw, fields[i]);
        layout.outputs.push_back({output_kind::pass_through, static_cast<int>(i), nullptr, std::move(raw)});
    };
    // Columns before the first property stay in front and the other foreign ones move behind the
    // results: "id,T,note,P" gives id, the eleven property columns, derived and saturation columns
    // if asked for, note, error, message.
    std::size_t first_property = 0;
    while (!layout.inputs[first_property].property) pass_through(first_property++);
    for (const auto& column : property_columns)
        layout.outputs.push_back({output_kind::property, column.value_index, units[column.value_index],
                                  column_header(column, *units[column.value_index])});
    add_derived_columns(options, *system, units, layout);
    for (std::size_t i = first_property; i < layout.inputs.size(); ++i)
        if (!layout.inputs[i].property) pass_through(i);
    layout.outputs.push_back({output_kind::error, 0, nullptr, "error"});
    layout.outputs.push_back({output_kind::message, 0, nullptr, "message"});
    return true;
}

// Joins the headers as stored, with the same delimiter as the input, and adds no line end.
std::string output_header(const column_layout& layout) {
    std::string header;
    for (std::size_t i = 0; i < layout.outputs.size(); ++i) {
        if (i > 0) header += layout.dialect.delimiter;
        header += layout.outputs[i].header;
    }
    return header;
}

}  // namespace ifc67_tool
