// Batch solving: read a record, check each given value against its limits in
// its own unit, convert to engine units, solve, write the values that apply
// in the output units; blocks of records solved side by side by worker
// threads and written in input order.
#include "tools/ifc67_batch.h"

#include <algorithm>
#include <array>
#include <atomic>
#include <charconv>
#include <condition_variable>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <mutex>
#include <optional>
#include <ostream>
#include <stdexcept>
#include <thread>
#include <utility>

#include "ifc67/ifc67.h"
#include "tables/derived_properties.h"
#include "tables/limits.h"
#include "tools/ifc67_records.h"

namespace ifc67_tool {

namespace {

constexpr int quality_index = 2;
// How long input may pause before every answer so far is written out.
constexpr int input_pause_ms = 5;
constexpr int superheat_index = 8;
constexpr int subcooling_index = 9;
constexpr double vapour_quality_pct = 100.0;
constexpr double liquid_quality_pct = 0.0;

void append_int(std::string& out, int value) {
    char text[16];
    auto end = std::to_chars(text, text + sizeof text, value).ptr;
    out.append(text, static_cast<std::size_t>(end - text));
}

// The derived properties and saturation values of a solved state, where
// they exist: derived ones for a single phase the formulation makes stable,
// saturation values for a state on the saturation line.
struct state_extras {
    std::optional<ifc67::derived_properties> derived;
    std::optional<ifc67::saturation> saturation;
};

ifc67::state library_state(const solved_state& state) {
    const auto& v = state.values;
    ifc67::state s;
    s.temperature_F = v[0];
    s.pressure_psia = v[1];
    s.quality_pct = v[quality_index];
    s.volume_cuft_per_lbm = v[3];
    s.enthalpy_btu_per_lbm = v[4];
    s.entropy_btu_per_lbm_R = v[5];
    s.saturation_temperature_F = v[6];
    s.saturation_pressure_psia = v[7];
    s.superheat_F = v[superheat_index];
    s.subcooling_F = v[subcooling_index];
    s.viscosity_lbf_s_per_ft2 = v[10];
    return s;
}

const state_extras no_extras;

// An unstable phase, like a state off the saturation line, leaves empty
// fields, not an error.
state_extras extras_of(const solved_state& state, const column_layout& layout) {
    state_extras extras;
    if (!layout.wants_derived && !layout.wants_saturation) return extras;
    const ifc67::state solved = library_state(state);
    if (layout.wants_derived) extras.derived = ifc67::derived_properties_of(solved).properties;
    if (layout.wants_saturation) extras.saturation = ifc67::saturation_of(solved).values;
    return extras;
}

double derived_value(const ifc67::derived_properties& d, int index) {
    const double values[] = {d.density_lbm_per_cuft,         d.internal_energy_btu_per_lbm,
                             d.cp_btu_per_lbm_R,             d.cv_btu_per_lbm_R,
                             d.speed_of_sound_ft_per_s,      d.isentropic_exponent,
                             d.isothermal_compressibility_per_psi, d.volume_expansivity_per_R,
                             d.joule_thomson_F_per_psi};
    return values[index];
}

double saturation_value(const ifc67::saturation& r, int index) {
    const double values[] = {r.liquid.volume_cuft_per_lbm,    r.evaporation_volume_cuft_per_lbm,
                             r.vapour.volume_cuft_per_lbm,    r.liquid.enthalpy_btu_per_lbm,
                             r.evaporation_enthalpy_btu_per_lbm, r.vapour.enthalpy_btu_per_lbm,
                             r.liquid.entropy_btu_per_lbm_R,  r.evaporation_entropy_btu_per_lbm_R,
                             r.vapour.entropy_btu_per_lbm_R};
    return values[index];
}

void append_delimiter(std::string& out, const column_layout& layout, bool& first) {
    if (!first) out += layout.dialect.delimiter;
    first = false;
}

// A field's number as it was read: without its quotes and the blanks around
// the number inside them (" 40" reads as 40 and is written back as 40).
std::string_view number_text(std::string_view raw, std::string& scratch) {
    std::string_view text = field_text(raw, scratch);
    while (!text.empty() && (text.back() == ' ' || text.back() == '\t' || text.back() == '\r')) text.remove_suffix(1);
    while (!text.empty() && (text.front() == ' ' || text.front() == '\t')) text.remove_prefix(1);
    return text;
}

// What an unsolved record's given columns show: nothing (the fields do not
// match the header), the numbers as read (a limit or engine error), or the
// fields as they were written, quotes and all, when one is not a number, so
// that the row comes back whole with its bad cell in its place.
enum class given_fields { none, as_read, as_written };

// The output line of a record that was not solved: the given fields as
// given says, every other value empty; the passed-through fields as they are.
void append_unsolved(const column_layout& layout, const std::vector<std::string_view>& fields, given_fields given,
                     int error, std::string_view message, std::string& out, record_scratch& scratch) {
    bool first = true;
    for (const auto& column : layout.outputs) {
        append_delimiter(out, layout, first);
        switch (column.kind) {
            case output_kind::property:
                if (given != given_fields::none && column.index < given_value_count) {
                    int at = layout.column_of_property[column.index];
                    if (at >= 0 && static_cast<std::size_t>(at) < fields.size()) {
                        if (given == given_fields::as_written)
                            append_raw_field(out, fields[at]);
                        else
                            out += number_text(fields[at], scratch.text);
                    }
                }
                break;
            case output_kind::derived:
            case output_kind::saturation:
                break;
            case output_kind::pass_through:
                if (static_cast<std::size_t>(column.index) < fields.size()) append_raw_field(out, fields[column.index]);
                break;
            case output_kind::error:
                append_int(out, error);
                break;
            case output_kind::message:
                append_quoted(out, message);
                break;
        }
    }
    out += '\n';
}

// How a solved row's output columns are written, worked out once per
// header: the value each takes, the rule that says whether it applies, and
// its unit conversion (the same operations as from_engine), so that a row
// does no unit or rule lookups.
enum class step_kind : unsigned char {
    value_if_positive,  // 0 from the engine means absent (Psat above 705.47 F)
    value,              // h and s may be 0 (or a little below) at the triple point
    quality,            // a single-phase state has none, unless a convention is asked for
    superheat,          // on the vapour side only
    subcooling,         // on the liquid side only
    derived,
    saturation,
    pass_through,
};
struct output_step {
    step_kind kind;
    int index = 0;  // value, derived or saturation index, or the field passed through
    // The unit the value is written in (identity: the engine's own, written
    // as it is).
    ifc67::unit_map unit{};
    bool identity = true;
    // A given column: the field whose text is written back when it reads as
    // the value written and is already as %.10g writes it; -1 otherwise.
    int given_field = -1;

    double shown(double engine_value) const { return identity ? engine_value : ifc67::from_engine(unit, engine_value); }
};

struct output_plan {
    // Room for every field a line can write into the row buffer between two
    // that go into the output directly (pass-through fields, messages):
    // each property, derived and saturation column, the error and the
    // message, each at most longest_number characters and a delimiter, and
    // the room the writer's whole-word stores take past the last.
    static constexpr int most_buffered_fields =
        state_value_count + tables::derived_quantity_count + saturation_column_count + 2;
    static constexpr std::size_t buffer_bytes = most_buffered_fields * (longest_number + 1) + number_room + 1;
    std::vector<output_step> steps;
    // A solved row's error and message columns, always the last two and
    // always 0 and "": written as one piece with the line end, whatever
    // the delimiter (at most 8 bytes).
    std::uint64_t solved_end = 0;
    std::size_t solved_end_bytes = 0;
    // The steps are the eleven state values in order, in engine units.
    bool engine_columns = false;
    // Bit i set: state value i is a given column's (its step's given_field).
    unsigned given_columns = 0;
    quality_convention single_phase_quality;
    char delimiter = ',';
    bool decimal_comma = false;
};

// How state value i is written.
constexpr step_kind property_step_kind(std::size_t i) {
    return i == quality_index      ? step_kind::quality
           : i == superheat_index  ? step_kind::superheat
           : i == subcooling_index ? step_kind::subcooling
           : i == 4 || i == 5      ? step_kind::value
                                   : step_kind::value_if_positive;
}

output_step converting_step(step_kind kind, int index, const batch_unit& unit) {
    using form = ifc67::unit_map::form;
    output_step step{kind, index, unit.map};
    const ifc67::unit_map& m = unit.map;
    step.identity = m.kind != form::reciprocal && m.scale == 1.0 && m.offset == 0.0;
    return step;
}

output_plan plan_output(const column_layout& layout) {
    output_plan plan;
    plan.single_phase_quality = layout.single_phase_quality;
    plan.delimiter = layout.dialect.delimiter;
    plan.decimal_comma = layout.dialect.decimal_comma;
    for (const auto& column : layout.outputs) {
        switch (column.kind) {
            case output_kind::property: {
                const int i = column.index;
                output_step step = converting_step(property_step_kind(i), i, *column.unit);
                if (i < given_value_count && i != quality_index) step.given_field = layout.column_of_property[i];
                if (step.given_field >= 0) plan.given_columns |= 1u << i;
                plan.steps.push_back(step);
                break;
            }
            case output_kind::derived: {
                // A factor of its own (the derived properties' units).
                output_step step{step_kind::derived, column.index, {ifc67::unit_map::form::factor, column.factor, 0.0}};
                step.identity = false;
                plan.steps.push_back(step);
                break;
            }
            case output_kind::saturation:
                plan.steps.push_back(converting_step(step_kind::saturation, column.index, *column.unit));
                break;
            case output_kind::pass_through:
                plan.steps.push_back({step_kind::pass_through, column.index});
                break;
            case output_kind::error:
            case output_kind::message:
                break;
        }
    }
    if (layout.outputs.size() < 2 || layout.outputs[layout.outputs.size() - 2].kind != output_kind::error ||
        layout.outputs.back().kind != output_kind::message)
        throw std::logic_error("ifc67: the error and message columns are not the last two");
    plan.engine_columns = plan.steps.size() == state_value_count;
    for (std::size_t i = 0; i < plan.steps.size(); ++i) {
        const output_step& step = plan.steps[i];
        plan.engine_columns = plan.engine_columns && step.kind == property_step_kind(i) &&
                              step.index == static_cast<int>(i) && step.identity;
    }
    const char end[] = {plan.delimiter, '0', plan.delimiter, '"', '"', '\n'};
    std::memcpy(&plan.solved_end, end, sizeof end);
    plan.solved_end_bytes = sizeof end;
    // (No header names a property twice, so this holds; the row buffer
    // relies on it.)
    if (std::count_if(plan.steps.begin(), plan.steps.end(),
                      [](const output_step& step) { return step.kind != step_kind::pass_through; }) >
        output_plan::most_buffered_fields)
        throw std::logic_error("ifc67: more output columns than the row buffer holds");
    return plan;
}

// A field copied as it is: at most 16 bytes (a given value written as %.10g
// writes it), in two overlapping pieces, not a library call of any length.
[[gnu::always_inline]] inline char* copy_short_field(char* out, std::string_view text) {
    const char* from = text.data();
    const std::size_t size = text.size();
    if (size >= 8) {
        std::uint64_t head, tail;
        std::memcpy(&head, from, 8);
        std::memcpy(&tail, from + size - 8, 8);
        std::memcpy(out, &head, 8);
        std::memcpy(out + size - 8, &tail, 8);
    } else if (size >= 4) {
        std::uint32_t head, tail;
        std::memcpy(&head, from, 4);
        std::memcpy(&tail, from + size - 4, 4);
        std::memcpy(out, &head, 4);
        std::memcpy(out + size - 4, &tail, 4);
    } else {
        for (std::size_t i = 0; i < size; ++i) out[i] = from[i];
    }
    return out + size;
}

// What a solved row's field holds, worked out for all of a row's fields
// before any is written: the numbers' digits, each a long chain of
// dependent steps, are then worked out side by side by the processor,
// where one number after another, each laid out before the next is begun,
// would leave it waiting on each chain in turn.
enum class field_content : unsigned char { empty, number, given_text, pass_through };
struct row_field {
    field_content content;
    double value;  // a number's
    number_writing::scaled_number scaled;
};

// Field i of a solved row from its step, before any is written: an empty
// field, a number (scaled here), the text as given, or a field passed
// through. kind, index and identity as the step holds them, or constants
// for the engine's own columns (see append_solved).
[[gnu::always_inline]] inline void take_field(row_field& field, const output_step& step, step_kind kind, int index,
                                              bool identity, const output_plan& plan, const record_values& values,
                                              const solved_state& state, const state_extras& extras) {
    const auto& v = state.values;
    auto shown = [&](double engine_value) {
        return identity ? engine_value : ifc67::from_engine(step.unit, engine_value);
    };
    field.content = field_content::empty;
    double value = 0.0;
    switch (kind) {
        case step_kind::value_if_positive:
            if (!(v[index] > 0.0)) return;
            [[fallthrough]];
        case step_kind::value:
            value = shown(v[index]);
            // A given value comes back as it was typed when that is what
            // %.10g writes (no copy of its digits to work out).
            // (A given column's index is below given_value_count; tested
            // too so that the compiler, with index known, sees the bound.)
            if (index < given_value_count && ((plan.given_columns & values.typed_as_g10) >> index & 1) &&
                value == values.typed[index]) {
                field.content = field_content::given_text;
                return;
            }
            break;
        case step_kind::quality:
            if (v[superheat_index] > 0.0 || v[subcooling_index] > 0.0) {
                if (!plan.single_phase_quality.written) return;
                value = plan.single_phase_quality.value_pct;
                // A quality convention of -1 is no quantity: written as it is.
                if (value >= 0.0) value = shown(value);
                break;
            }
            value = shown(v[quality_index]);
            break;
        case step_kind::superheat:
            if (v[quality_index] != vapour_quality_pct) return;
            value = shown(v[superheat_index]);
            break;
        case step_kind::subcooling:
            if (v[quality_index] != liquid_quality_pct) return;
            value = shown(v[subcooling_index]);
            break;
        case step_kind::derived:
            if (!extras.derived) return;
            value = shown(derived_value(*extras.derived, index));
            break;
        case step_kind::saturation:
            if (!extras.saturation) return;
            value = shown(saturation_value(*extras.saturation, index));
            break;
        case step_kind::pass_through:
            field.content = field_content::pass_through;
            return;
    }
    field.content = field_content::number;
    field.value = value;
    field.scaled = number_writing::scale(value);
}

// engine_columns: the plan's steps are the eleven state values in their
// order in the engine's units (plan_output's engine_columns), the default
// output of every header in engine units. Each field's rule is then known
// where it is compiled: no step's kind, index or unit is loaded, no table
// jump taken, for the same fields.
// (GCC does not see that a field's number is set wherever its content says
// number, once the rules are folded into one another.)
#if defined(__GNUC__) && !defined(__clang__)
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wmaybe-uninitialized"
#endif
template <bool engine_columns>
void append_solved(const output_plan& plan, const std::vector<std::string_view>& fields, const record_values& values,
                   const solved_state& state, const state_extras& extras, std::string& out) {
    // The numbers go through a buffer on the stack, into out at once. It
    // holds the longest run of numbers a plan has between two columns that
    // go straight into out (see plan_output), so the loop checks no room.
    // Every field comes after a delimiter; the first one's is not written.
    char buffer[output_plan::buffer_bytes];
    char* p = buffer;
    const char* start = buffer + 1;
    auto flush = [&] {
        out.append(start, static_cast<std::size_t>(p - start));
        p = buffer;
        start = buffer;
    };
    // (Locals: each byte stored through p may alias the plan as far as the
    // compiler knows, and it would load them again.)
    const char point = plan.decimal_comma ? ',' : '.';
    const char delimiter = plan.delimiter;
    auto put = [&](const row_field& field, const output_step& step) __attribute__((always_inline)) {
        *p++ = delimiter;
        // Tests, most common first, not a table jump: two instructions for
        // a number where the table takes six.
        if (field.content == field_content::number) [[likely]] {
            p = number_writing::place(p, field.value, field.scaled, point);
        } else if (field.content == field_content::given_text) {
            p = copy_short_field(p, fields[step.given_field]);
        } else if (field.content == field_content::pass_through) {
            flush();
            if (static_cast<std::size_t>(step.index) < fields.size()) append_raw_field(out, fields[step.index]);
        }
    };
    constexpr std::size_t most_at_once = 32;
    row_field row[most_at_once];
    if constexpr (engine_columns) {
        const output_step* const steps = plan.steps.data();
        [&]<std::size_t... i>(std::index_sequence<i...>) {
            (take_field(row[i], steps[i], property_step_kind(i), i, true, plan, values, state, extras), ...);
            (put(row[i], steps[i]), ...);
        }(std::make_index_sequence<state_value_count>{});
    } else {
        for (std::size_t first = 0; first < plan.steps.size(); first += most_at_once) {
            const std::size_t count = std::min(most_at_once, plan.steps.size() - first);
            const output_step* const steps = plan.steps.data() + first;
            for (std::size_t i = 0; i < count; ++i)
                take_field(row[i], steps[i], steps[i].kind, steps[i].index, steps[i].identity, plan, values, state,
                           extras);
            for (std::size_t i = 0; i < count; ++i) put(row[i], steps[i]);
        }
    }
    // A solved state's error is 0 and its message empty (solve_record
    // writes any other through append_unsolved).
    std::memcpy(p, &plan.solved_end, sizeof plan.solved_end);
    p += plan.solved_end_bytes;
    flush();
}
#if defined(__GNUC__) && !defined(__clang__)
#pragma GCC diagnostic pop
#endif

std::string field_label(const column_layout& layout, std::size_t i) {
    const auto& column = layout.inputs[i];
    return "field " + std::to_string(i + 1) + " (" + std::string(property_columns[column.index].name) + ")";
}

// Each value read against its column's limits, in the column's unit, and
// into engine units, by the unit adapter as solve_state does it.
void check_given(const column_layout& layout, record_values& result) {
    result.error = given_in_engine_units(result.typed, layout.units, result.given, result.message);
    if (result.error != 0) result.outcome = record_values::status::out_of_limits;
}

// A record's fields read as numbers in their columns' units, not yet
// checked against the limits.
record_values read_record_numbers(const std::vector<std::string_view>& fields, const column_layout& layout,
                                  record_scratch& scratch) {
    record_values result;
    const std::size_t named = layout.inputs.size();
    // A spreadsheet drops the empty cells at the end of a row (missing fields
    // are empty) and may add one empty column.
    bool count_fits = fields.size() <= named ||
                      (fields.size() == named + 1 && field_text(fields.back(), scratch.text).empty());
    auto unreadable = [&](std::string message, bool given_as_written = false) {
        result.outcome = given_as_written ? record_values::status::not_a_number : record_values::status::unreadable;
        result.error = error_bad_line;
        result.message = std::move(message);
        return result;
    };
    if (!count_fits)
        return unreadable("line has " + std::to_string(fields.size()) + " fields, the header names " +
                          std::to_string(named));
    // Every field read first, so that a row with a limit error writes back
    // only numbers.
    auto& typed = result.typed;
    for (std::size_t i = 0; i < named && i < fields.size(); ++i) {
        const auto& column = layout.inputs[i];
        if (!column.property) continue;
        switch (read_number(fields[i], layout.dialect.decimal_comma, typed[column.index])) {
            case number_status::number:
            case number_status::empty:
                break;
            case number_status::not_a_number:
                return unreadable(field_label(layout, i) + " is not a number: " +
                                      quoted_excerpt(field_text(fields[i], scratch.text)),
                                  true);
            case number_status::out_of_range:
                return unreadable(field_label(layout, i) + " is out of range: " +
                                      quoted_excerpt(field_text(fields[i], scratch.text)),
                                  true);
        }
    }
    return result;
}

}  // namespace

record_values read_record_values(const std::vector<std::string_view>& fields, const column_layout& layout,
                                 record_scratch& scratch) {
    record_values result = read_record_numbers(fields, layout, scratch);
    if (result.outcome == record_values::status::read) check_given(layout, result);
    return result;
}

namespace {

// What solving a record found: false when it could not be read (error -1),
// solved false for a limit or engine error.
struct record_outcome {
    bool read = true;
    bool solved = true;
};

// A record of plain fields (no quote, blank or exponent, one field per
// column) split and read in one pass; false for any other (the general way
// then reads it, with the same values). The record has
// plain_number_padding bytes readable past its end (solve_block's blocks).
bool read_plain_record(std::string_view record, const column_layout& layout, std::vector<std::string_view>& fields,
                       record_values& result) {
    fields.clear();
    const char delimiter = layout.dialect.delimiter;
    const char* p = record.data();
    const char* const end = p + record.size();
    for (std::size_t i = 0; i < layout.inputs.size(); ++i) {
        if (i > 0) {
            if (p == end) return false;  // a short row
            ++p;                         // the delimiter
        }
        const input_column& column = layout.inputs[i];
        const char* field_end;
        if (column.property) {
            plain_number number;
            if (!read_padded_plain_number(p, end, delimiter, layout.dialect.decimal_comma, number)) return false;
            result.typed[column.index] = number.value;
            if (number.as_g10) result.typed_as_g10 |= 1u << column.index;
            field_end = number.end;
        } else {
            field_end = p;
            while (field_end != end && *field_end != delimiter) {
                if (*field_end == '"') return false;
                ++field_end;
            }
        }
        fields.emplace_back(p, static_cast<std::size_t>(field_end - p));
        p = field_end;
    }
    if (p != end) return false;  // more fields than columns
    return true;
}

// Solves one data record and appends its output line, with its line end,
// to out.
record_outcome solve_record(std::string_view record, const column_layout& layout, const output_plan& plan,
                            std::string& out, record_scratch& scratch) {
    auto& fields = scratch.fields;
    record_values values;
    if (!read_plain_record(record, layout, fields, values)) {
        split_fields(record, layout.dialect.delimiter, fields);
        values = read_record_numbers(fields, layout, scratch);
    }
    switch (values.outcome) {
        case record_values::status::unreadable:
            append_unsolved(layout, fields, given_fields::none, values.error, values.message, out, scratch);
            return {false, false};
        case record_values::status::not_a_number:
            append_unsolved(layout, fields, given_fields::as_written, values.error, values.message, out, scratch);
            return {false, false};
        case record_values::status::out_of_limits:  // (read_record_numbers checks no limits)
        case record_values::status::read:
            break;
    }
    // The limits checked, the values converted and solved by the unit
    // adapter; a limit error, like the engine's, writes the given values
    // back as read.
    if (!scratch.request || scratch.request->units != &layout.units) scratch.request.emplace(layout.units);
    solved_state state = solve_state(values.typed, *scratch.request, scratch.error);
    if (!state.ok()) {
        append_unsolved(layout, fields, given_fields::as_read, state.error, state.message, out, scratch);
        return {true, false};
    }
    if (plan.engine_columns)
        append_solved<true>(plan, fields, values, state, no_extras, out);
    else if (layout.wants_derived || layout.wants_saturation)
        append_solved<false>(plan, fields, values, state, extras_of(state, layout), out);
    else
        append_solved<false>(plan, fields, values, state, no_extras, out);
    return {true, true};
}

}  // namespace

void append_too_long(const column_layout& layout, std::size_t limit_bytes, std::string& out) {
    record_scratch scratch;
    append_unsolved(layout, {}, given_fields::none, error_bad_line, "line longer than " + std::to_string(limit_bytes) + " bytes", out,
                    scratch);
}

namespace {

// One block of records: what is to be solved and, once done, its output.
struct block {
    // lines: a run of whole lines, line ends kept, to be split when solved.
    enum class kind : unsigned char { record, too_long, comment, lines };
    std::string input;
    std::vector<std::size_t> ends;  // end offset of each item in input
    std::vector<kind> kinds;
    std::size_t lines = 0;  // input lines held
    std::string output;
    std::uint64_t sequence = 0;  // its place in the input
    bool unread = false, unsolved = false;

    void clear() {
        input.clear();
        ends.clear();
        kinds.clear();
        lines = 0;
        output.clear();
        unread = unsolved = false;
    }
    void add(kind k, std::string_view text) {
        input += text;
        end_item(k, 1);
    }
    void end_item(kind k, std::size_t line_count) {
        ends.push_back(input.size());
        kinds.push_back(k);
        lines += line_count;
    }
    // Small enough that a few per thread keep memory low, large enough that
    // taking one costs little beside solving it.
    static constexpr std::size_t most_lines = 256, most_bytes = 64 * 1024;
    bool full() const { return lines >= most_lines || input.size() >= most_bytes; }
    bool empty() const { return ends.empty(); }
};

bool is_comment(std::string_view record) { return !record.empty() && record.front() == '#'; }

[[gnu::noinline]] bool is_blank_after_first(std::string_view record) {
    return record.find_first_not_of(" \t\r") == std::string_view::npos;
}

// (A record's first byte mostly settles it, without a call.)
inline bool is_blank(std::string_view record) {
    if (!record.empty() && record.front() != ' ' && record.front() != '\t' && record.front() != '\r') return false;
    return is_blank_after_first(record);
}

void solve_block(block& b, const column_layout& layout, const output_plan& plan, std::size_t limit_bytes,
                 record_scratch& scratch) {
    // Room past the last record for the plain reader's whole-word loads.
    b.input.append(plain_number_padding, '\0');
    auto solve = [&](std::string_view record) {
        record_outcome outcome = solve_record(record, layout, plan, b.output, scratch);
        b.unread = b.unread || !outcome.read;
        b.unsolved = b.unsolved || !outcome.solved;
    };
    std::size_t start = 0;
    for (std::size_t i = 0; i < b.ends.size(); ++i) {
        std::string_view text(b.input.data() + start, b.ends[i] - start);
        start = b.ends[i];
        switch (b.kinds[i]) {
            case block::kind::record:
                solve(text);
                break;
            case block::kind::lines:
                // As the reader splits them: at each line end, a CR before it
                // dropped; blank lines skipped, comments copied.
                for (const char *at = text.data(), *const end = at + text.size(); at < end;) {
                    const char* line_end = find_line_end(at, end);  // (every line of the run has one)
                    std::string_view line(at, static_cast<std::size_t>(line_end - at));
                    at = line_end + 1;
                    if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
                    if (is_comment(line)) {
                        b.output += line;
                        b.output += '\n';
                    } else if (!is_blank(line)) {
                        solve(line);
                    }
                }
                break;
            case block::kind::too_long:
                append_too_long(layout, limit_bytes, b.output);
                b.unread = true;
                break;
            case block::kind::comment:
                b.output += text;
                b.output += '\n';
                break;
        }
    }
}

// Every thread does the whole round itself: takes the next block of records
// from the input (one thread at a time), solves it, and writes it when it is
// the next in input order (else leaves it for the thread whose block comes
// first, which writes the ones that follow it). A block's bytes so stay in
// the cache of the thread that read and solved it, and no thread waits on a
// reader or a writer of its own. At most a few blocks per thread exist at
// once, so memory stays bounded whatever the input's length.
class batch_threads {
public:
    batch_threads(const column_layout& layout, record_reader& reader, platform::byte_source& in,
                  platform::byte_sink& out, int threads)
        : layout_(layout),
          plan_(plan_output(layout)),
          reader_(reader),
          in_(in),
          out_(out),
          threads_(threads),
          most_blocks_(static_cast<std::size_t>(threads) * 2),
          parked_(most_blocks_) {}

    void run() {
        // A person typing, or a slow pipe, gets each answer before the next
        // wait; a pipe that is only a moment behind (a program writing it)
        // fills the block meanwhile.
        reader_.before_wait = [this] {
            std::unique_ptr<block>& b = *filling_;
            if (b->empty() || in_.ready(input_pause_ms)) return;
            b->sequence = next_sequence_++;
            solve_block(*b, layout_, plan_, reader_.limit_bytes(), *filling_scratch_);
            deliver(std::move(b));
            b = take_block();
        };
        std::vector<std::thread> others;
        for (int i = 1; i < threads_; ++i) others.emplace_back([this] { work(); });
        work();
        for (auto& t : others) t.join();
        reader_.before_wait = nullptr;
    }

    bool read_failed() const { return read_failed_; }
    bool write_failed() const { return write_failed_; }
    bool unread() const { return unread_; }
    bool unsolved() const { return unsolved_; }

private:
    void work() {
        record_scratch scratch;
        for (;;) {
            std::unique_ptr<block> b = take_block();
            {
                std::lock_guard lock(input_mutex_);
                if (input_done_ || stopping_) {
                    recycle(std::move(b));
                    return;
                }
                filling_ = &b;
                filling_scratch_ = &scratch;
                fill(b);
                filling_ = nullptr;
                if (b->empty()) {
                    recycle(std::move(b));
                    continue;
                }
                b->sequence = next_sequence_++;
            }
            solve_block(*b, layout_, plan_, reader_.limit_bytes(), scratch);
            deliver(std::move(b));
        }
    }

    // The next records into b (which before_wait may hand on and replace),
    // until it is full or the input ends or fails.
    void fill(std::unique_ptr<block>& b) {
        std::string_view record;
        while (!b->full()) {
            // Plain lines in one piece, split by the thread that solves them.
            if (std::size_t n = reader_.take_plain_lines(b->input, block::most_lines - b->lines,
                                                         block::most_bytes - b->input.size())) {
                b->end_item(block::kind::lines, n);
                continue;
            }
            auto result = reader_.next(record);
            if (result == record_reader::result::end) {
                input_done_ = true;
                return;
            }
            if (result == record_reader::result::failed) {
                read_failed_ = input_done_ = true;
                return;
            }
            if (result == record_reader::result::too_long)
                b->add(block::kind::too_long, {});
            else if (is_comment(record))
                b->add(block::kind::comment, record);
            else if (!is_blank(record))
                b->add(block::kind::record, record);
        }
    }

    // A free block; waits while the most are held (solved ones waiting for
    // an earlier one to be written).
    std::unique_ptr<block> take_block() {
        std::unique_lock lock(output_mutex_);
        room_.wait(lock, [this] { return !free_.empty() || blocks_ < most_blocks_; });
        if (free_.empty()) {
            ++blocks_;
            return std::make_unique<block>();
        }
        auto b = std::move(free_.back());
        free_.pop_back();
        return b;
    }

    void recycle(std::unique_ptr<block> b) {
        b->clear();
        {
            std::lock_guard lock(output_mutex_);
            free_.push_back(std::move(b));
        }
        room_.notify_one();
    }

    // A solved block into its place; the thread that finds the next one to
    // write there writes it and every one after it that is there too. One
    // thread writes at a time, outside the lock.
    void deliver(std::unique_ptr<block> b) {
        std::unique_lock lock(output_mutex_);
        parked_[b->sequence % most_blocks_] = std::move(b);
        if (writing_) return;
        writing_ = true;
        for (;;) {
            std::unique_ptr<block>& slot = parked_[next_to_write_ % most_blocks_];
            if (!slot || slot->sequence != next_to_write_) break;
            std::unique_ptr<block> head = std::move(slot);
            ++next_to_write_;
            lock.unlock();
            if (!write_failed_ && !head->output.empty() && !out_.write(head->output.data(), head->output.size())) {
                write_failed_ = true;
                stopping_ = true;  // nothing more is read
            }
            unread_ = unread_ || head->unread;
            unsolved_ = unsolved_ || head->unsolved;
            head->clear();
            lock.lock();
            free_.push_back(std::move(head));
            room_.notify_all();
        }
        writing_ = false;
    }

    const column_layout& layout_;
    const output_plan plan_;
    record_reader& reader_;
    platform::byte_source& in_;
    platform::byte_sink& out_;
    const int threads_;
    const std::size_t most_blocks_;

    // Under input_mutex_: the reader, the block being filled, the order.
    std::mutex input_mutex_;
    std::unique_ptr<block>* filling_ = nullptr;
    record_scratch* filling_scratch_ = nullptr;
    std::uint64_t next_sequence_ = 0;
    bool input_done_ = false, read_failed_ = false;

    // Under output_mutex_: the blocks, solved ones in their places until
    // written. The writing thread alone touches the flags below.
    std::mutex output_mutex_;
    std::condition_variable room_;
    std::vector<std::unique_ptr<block>> free_;
    std::size_t blocks_ = 0;
    std::vector<std::unique_ptr<block>> parked_;
    std::uint64_t next_to_write_ = 0;
    bool writing_ = false;
    bool write_failed_ = false, unread_ = false, unsolved_ = false;
    std::atomic<bool> stopping_ = false;
};

}  // namespace

int run_batch(platform::byte_source& in, platform::byte_sink& sink, std::ostream& err, const run_options& options) {
    record_reader reader(in, options.batch.dialect.delimiter);
    // The comment lines before the header and the output header, written
    // together (or in pieces of at most 64 KiB).
    std::string pending;
    auto write_pending = [&] {
        bool written = pending.empty() || sink.write(pending.data(), pending.size());
        pending.clear();
        return written;
    };
    auto read_failed = [&] {
        write_pending();
        err << "ifc67: cannot read " << options.input_name << ": " << reader.reason() << '\n';
        return 1;
    };
    auto write_failed = [&] {
        err << "ifc67: cannot write standard output: " << sink.reason() << '\n';
        return 1;
    };

    // Comment lines before the header are copied; blank lines are skipped.
    std::string_view record;
    column_layout layout;
    for (;;) {
        auto result = reader.next(record);
        if (result == record_reader::result::failed) return read_failed();
        if (result == record_reader::result::too_long) {
            err << "ifc67: the header line is longer than " << reader.limit_bytes() << " bytes\n";
            return 2;
        }
        if (result == record_reader::result::end) {
            err << "ifc67: no header line; the first line names the columns, as in T,P (see ifc67 --help)\n";
            return 2;
        }
        if (is_blank(record)) continue;
        if (is_comment(record)) {
            pending += record;
            pending += '\n';
            if (pending.size() >= 65536 && !write_pending()) return write_failed();
            continue;
        }
        // A lone CR ends no record: a file saved with CR line ends (old
        // spreadsheet exports) arrives as one header line and no rows.
        if (record.find('\r') != std::string_view::npos) {
            err << "ifc67: the header line holds a carriage return: the input ends its lines with CR alone;"
                   " save it with LF or CR LF line ends\n";
            return 2;
        }
        std::string error;
        if (!parse_header(record, options.batch, layout, error)) {
            err << "ifc67: " << error << " (see ifc67 --help)\n";
            return 2;
        }
        break;
    }
    pending += output_header(layout);
    pending += '\n';
    if (!write_pending()) return write_failed();

    batch_threads threads(layout, reader, in, sink, std::max(1, options.threads));
    threads.run();
    if (threads.read_failed()) return read_failed();
    if (threads.write_failed()) return write_failed();
    return threads.unread() || (options.strict && threads.unsolved()) ? 1 : 0;
}

std::string version_text() { return std::string("ifc67 ") + ifc67::version() + "\n"; }

std::string help_text() {
    std::string text =
        "Usage: ifc67 [OPTION]... [FILE]\n"
        "       ifc67 table KIND [OPTION]...   the 1967 book's tables (ifc67 table --help)\n"
        "       ifc67 chart KIND [OPTION]...   Mollier, T-s and P-h charts as SVG\n"
        "                                      (ifc67 chart --help)\n"
        "\n"
        "Batch steam table calculator on the 1967 IFC formulation. Reads CSV from\n"
        "FILE (or standard input when FILE is missing or \"-\") and writes CSV to\n"
        "standard output, one line per input line, in input order.\n"
        "\n"
        "Input: a header line naming the columns, then one state per line.\n"
        "  T  temperature       P  pressure            X  quality in per cent\n"
        "  x  quality 0..1      v  specific volume     rho  density (v = 1/rho)\n"
        "  h  specific enthalpy s  specific entropy\n"
        "Long names (temperature, pressure, quality, volume, density, enthalpy,\n"
        "entropy) are accepted too; names and units are matched without regard to\n"
        "case where that is unambiguous (x and X are two columns). Each may carry\n"
        "a unit in brackets or parentheses: T[degC], P[MPa], Enthalpy (kJ/kg).\n"
        "An empty field, a field missing at the end of the line, or 0 means\n"
        "not given. Any other column (an id, a tag, a note) is copied to the\n"
        "output unchanged. Fields may be quoted (\"a, b\", with \"\" for a quote\n"
        "inside). Blank lines are skipped; lines that begin with # are copied to\n"
        "the output as they are. A line longer than 65536 bytes gets error -1.\n"
        "\n"
        "Units:\n";
    for (const auto& column : property_columns) {
        if (!column.readable) continue;
        // "  v: a, b, c", wrapped within 78 columns under the first name.
        std::string line = "  " + std::string(column.name) + ": ";
        const std::size_t indent = line.size();
        std::string names = unit_names(column.measures);
        for (std::size_t at = 0; at < names.size();) {
            std::size_t next = names.find(", ", at);
            std::string name = names.substr(at, next == std::string::npos ? std::string::npos : next + 1 - at);
            if (line.size() + name.size() > 78 && line.size() > indent) {
                while (!line.empty() && line.back() == ' ') line.pop_back();
                text += line + '\n';
                line.assign(indent, ' ');
            }
            line += name;
            if (next == std::string::npos) break;
            line += ' ';
            at = next + 2;
        }
        text += line + '\n';
    }
    text +=
        "  degC, K, kPa, MPa, bar, kJ/kg, kJ/(kg*K) (or kJ/kg/K, kJ/kgK, kJ/kg-K),\n"
        "  m3/kg, kg/m3, lbm/cuft and Pa*s are the standard units, exact:\n"
        "  0 degC = 32 F = 273.15 K. C, R and the other names are the calculator's,\n"
        "  with its factors: its C is reckoned from 32.018 F (the triple point is\n"
        "  0 C), so C and degC differ by 0.01 degree. The unit 1 (the x column) is the\n"
        "  quality as a fraction, % the quality in per cent.\n"
        "\n"
        "Output: the columns that come before the first property column, then\n"
        "  T,P,X,v,h,s,Tsat,Psat,superheat,subcooling,viscosity\n"
        "each with its unit in brackets, then the other columns of the input, then\n"
        "error (0 when solved) and message (quoted). Values are written with\n"
        "%.10g. A field is empty when its value does not apply or was not\n"
        "computed: every value of a state that was not solved (its given values\n"
        "are written back as they were read), the saturation pressure above the\n"
        "critical temperature, the quality of a single-phase state, superheat\n"
        "outside the vapour side, subcooling outside the liquid side.\n"
        "Given columns are written back in their own units. The other columns\n"
        "follow the header: when every unit in it is metric, in the si system\n"
        "(with Tsat, Psat and the differences in the units of T and P), else in\n"
        "the engine's.\n"
        "\n"
        "Options:\n"
        "  --units SYSTEM    reads columns without a unit, and writes every\n"
        "                    column, in SYSTEM:\n"
        "                      engine  F, psia, %, cuft/lbm, btu/lbm, btu/lbm/R,\n"
        "                              lbf*s/ft^2\n"
        "                      si      degC, MPa, %, m3/kg, kJ/kg, kJ/(kg*K), Pa*s\n"
        "                              (differences in K)\n"
        "  --delimiter C     fields separated by C (one character, or tab)\n"
        "  --decimal-comma   numbers read and written as 1,5 (the delimiter is\n"
        "                    then ; unless --delimiter says otherwise)\n"
        "  --quality-single-phase=N  writes N (0, 100 or -1) as the quality of a\n"
        "                    single-phase state instead of an empty field\n"
        "  --properties LIST adds columns of derived properties after viscosity:\n"
        "                    all, or some of rho (density), u (internal energy),\n"
        "                    cp, cv (heat capacities), w (speed of sound), kappa\n"
        "                    (isentropic exponent), kappa_T (isothermal\n"
        "                    compressibility), alpha (volume expansivity), mu_JT\n"
        "                    (Joule-Thomson coefficient), comma separated. Each\n"
        "                    is in the unit of its nearest column: u in h's, cp\n"
        "                    and cv in s's, kappa_T per unit of P, alpha and mu_JT\n"
        "                    with the superheat's degree, rho and w in the\n"
        "                    system's (lbm/cuft, ft/s; si kg/m3, m/s). Empty for\n"
        "                    wet steam, and for a phase the formulation makes\n"
        "                    unstable (within 0.17 F below the critical point)\n"
        "  --saturation      adds vf,vfg,vg,hf,hfg,hg,sf,sfg,sg: the saturated\n"
        "                    liquid, evaporation and vapour values of a state on\n"
        "                    the saturation line (empty for any other state)\n"
        "  --strict          exit status 1 when any state was not solved\n"
        "  -j N, --jobs N    solves with N threads (default: every processor the\n"
        "                    process may use); the output is the same\n"
        "  --version         shows the version\n"
        "  --help            shows this text\n"
        "\n"
        "Errors: a given value outside the calculator's limits (T 32.018..1600 F,\n"
        "P 0.08865..6000 psia, X 0..100 %, v 0.016..3400 cuft/lbm, h 0..1860 btu/lbm,\n"
        "s 0..3 btu/lbm/R), tested in the unit it is written in with a tolerance\n"
        "of 0.001 there, gives error 102 or 103 and is not solved; a value past\n"
        "a limit by no more than the tolerance and a thousandth of the limit is\n"
        "taken as that limit. A state the engine cannot solve gives its message\n"
        "number (1 = not enough input). A line that cannot be read (more fields\n"
        "than the header, not a number, too long) gives error -1, and the other\n"
        "lines go on; a line with a field that is not a number is written back\n"
        "as it was written.\n"
        "\n"
        "Exit status: 0 when every line was read; 1 when any line could not be\n"
        "read, any state was not solved (with --strict), or reading the input or\n"
        "writing the output failed (the reason goes to standard error); 2 for a\n"
        "usage error (bad option, header or file).\n"
        "\n"
        "Examples:\n"
        "  printf 'T[degC],P[MPa]\\n100,0.1\\n300,1\\n' | ifc67\n"
        "  printf 'T\\n212\\n' | ifc67        saturated liquid at 212 F\n"
        "  ifc67 --units si -j 4 states.csv > solved.csv\n";
    return text;
}

namespace {

bool read_count(std::string_view text, int& count) {
    auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), count);
    return error == std::errc{} && end == text.data() + text.size() && count >= 1 && count <= 1024;
}

}  // namespace

int run_ifc67(int argc, const char* const argv[], platform::byte_source& standard_input,
              platform::byte_sink& standard_output, std::ostream& err) {
    run_options options;
    options.threads = platform::usable_processor_count();
    bool delimiter_given = false;
    std::string file;
    bool file_given = false;
    auto usage = [&](const std::string& message) {
        err << "ifc67: " << message << " (see ifc67 --help)\n";
        return 2;
    };
    auto print = [&](const std::string& text) {
        if (!standard_output.write(text.data(), text.size())) {
            err << "ifc67: cannot write standard output: " << standard_output.reason() << '\n';
            return 1;
        }
        return 0;
    };
    for (int i = 1; i < argc; ++i) {
        std::string_view arg = argv[i];
        // An option's value: "--name VALUE", "--name=VALUE" (or "-jN").
        std::string_view value;
        auto takes_value = [&](std::string_view name, bool& missing) {
            missing = false;
            if (arg == name) {
                if (i + 1 >= argc) {
                    missing = true;
                    return true;
                }
                value = argv[++i];
                return true;
            }
            if (arg.size() > name.size() && arg.substr(0, name.size()) == name && arg[name.size()] == '=') {
                value = arg.substr(name.size() + 1);
                return true;
            }
            return false;
        };
        bool missing = false;
        if (arg == "--help" || arg == "-h") {
            return print(help_text());
        } else if (arg == "--version") {
            return print(version_text());
        } else if (arg == "--strict") {
            options.strict = true;
        } else if (arg == "--decimal-comma") {
            options.batch.dialect.decimal_comma = true;
        } else if (takes_value("--units", missing)) {
            if (missing) return usage("--units needs a system: engine or si");
            options.batch.system = find_unit_system(value);
            if (!options.batch.system)
                return usage("unknown unit system \"" + quoted_excerpt(value) + "\": engine or si");
        } else if (takes_value("--delimiter", missing)) {
            if (missing) return usage("--delimiter needs a character");
            if (value == "tab" || value == "\\t") value = "\t";
            if (value.size() != 1 || value == "\"" || value == "\n" || value == "\r")
                return usage("--delimiter takes one character (or tab), not \"" + quoted_excerpt(value) + "\"");
            options.batch.dialect.delimiter = value[0];
            delimiter_given = true;
        } else if (takes_value("--properties", missing)) {
            if (missing) return usage("--properties needs all or a list such as cp,w,rho");
            std::string error;
            if (!parse_property_list(value, options.batch.derived_properties, error)) return usage(error);
        } else if (arg == "--saturation") {
            options.batch.saturation = true;
        } else if (takes_value("--quality-single-phase", missing)) {
            if (missing || (value != "0" && value != "100" && value != "-1"))
                return usage("--quality-single-phase takes 0, 100 or -1");
            options.batch.single_phase_quality = {true, value == "0" ? 0.0 : value == "100" ? 100.0 : -1.0};
        } else if (takes_value("--jobs", missing) || takes_value("-j", missing) ||
                   (arg.size() > 2 && arg.substr(0, 2) == "-j" && (value = arg.substr(2), true))) {
            if (missing || !read_count(value, options.threads))
                return usage("-j takes a number of threads from 1 to 1024");
        } else if (arg.size() > 1 && arg[0] == '-') {
            return usage("unknown option \"" + quoted_excerpt(arg) + "\"");
        } else if (file_given) {
            return usage("one input file at most");
        } else {
            file = std::string(arg);
            file_given = true;
        }
    }
    if (options.batch.dialect.decimal_comma) {
        if (!delimiter_given) options.batch.dialect.delimiter = ';';
        if (options.batch.dialect.delimiter == ',') return usage("--decimal-comma needs a delimiter other than ,");
    }
    if (options.batch.dialect.delimiter == '.' || (options.batch.dialect.delimiter >= '0' && options.batch.dialect.delimiter <= '9'))
        return usage("--delimiter cannot be a digit or a point");
    if (!file_given || file == "-") return run_batch(standard_input, standard_output, err, options);
    platform::fd_source in(file);
    if (!in.is_open()) {
        err << "ifc67: cannot open \"" << file << "\": " << in.reason() << '\n';
        return 2;
    }
    options.input_name = "\"" + file + "\"";
    return run_batch(in, standard_output, err, options);
}

}  // namespace ifc67_tool
