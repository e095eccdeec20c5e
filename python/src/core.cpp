// ifc67._core: the loops of the Python package, over the library's C++
// interface. Every array loop runs with the interpreter's lock released,
// shared among threads in blocks of 256 states (each block one call of
// solve_many in that thread), so that the numpy values are read and written
// where they are solved. The unit conversions are the batch tool's (its
// engine and si systems), so that units="si" gives what `ifc67 --units si`
// gives. The front (names, broadcasting, the result objects) is ifc67/.
#include <pybind11/numpy.h>
#include <pybind11/pybind11.h>
#include <pybind11/stl.h>

#include <algorithm>
#include <array>
#include <atomic>
#include <cmath>
#include <cstdint>
#include <exception>
#include <limits>
#include <optional>
#include <span>
#include <string>
#include <thread>
#include <vector>

#include "ifc67/ifc67.h"
#include "tools/display_units.h"
#include "tools/ifc67_units.h"
#include "tools/steam_tables.h"

namespace py = pybind11;

namespace {

constexpr double not_a_value = std::numeric_limits<double>::quiet_NaN();
constexpr std::size_t block_size = 256;

using ifc67_tool::batch_unit;
using ifc67_tool::quantity;

// The units of one system for everything the package returns.
struct unit_set {
    const ifc67_tool::unit_system* system;
    // T, P, X, v, h, s, Tsat, Psat, superheat, subcooling, viscosity
    std::array<const batch_unit*, 11> state;
    // rho, u, cp, cv, w, kappa, kappa_T, alpha, mu_JT: value = engine * factor
    std::array<double, 9> derived_factor;
};

unit_set make_unit_set(const ifc67_tool::unit_system& system) {
    unit_set u{&system, {}, {}};
    const quantity state_quantities[11] = {
        quantity::temperature, quantity::pressure, quantity::quality, quantity::specific_volume,
        quantity::specific_enthalpy, quantity::specific_entropy, quantity::temperature,
        quantity::pressure, quantity::temperature_difference, quantity::temperature_difference,
        quantity::viscosity};
    for (int i = 0; i < 11; ++i) u.state[i] = &system.unit(state_quantities[i]);
    // The batch tool's --properties factors: each from the unit of the
    // nearest column (one engine unit expressed in it).
    const bool metric = &system == &ifc67_tool::si_system();
    auto per_engine_unit = [](const batch_unit& unit) { return ifc67_tool::from_engine(unit, 1.0); };
    const batch_unit& density = *ifc67_tool::find_unit(quantity::specific_volume, metric ? "kg/m3" : "lbm/cuft");
    const batch_unit& pressure = system.unit(quantity::pressure);
    const batch_unit& difference = system.unit(quantity::temperature_difference);
    u.derived_factor = {per_engine_unit(density),
                        per_engine_unit(system.unit(quantity::specific_enthalpy)),
                        per_engine_unit(system.unit(quantity::specific_entropy)),
                        per_engine_unit(system.unit(quantity::specific_entropy)),
                        metric ? 0.3048 : 1.0,
                        1.0,
                        1 / per_engine_unit(pressure),
                        1 / per_engine_unit(difference),
                        per_engine_unit(difference) / per_engine_unit(pressure)};
    return u;
}

const unit_set& units_for(bool si) {
    static const unit_set engine = make_unit_set(ifc67_tool::engine_system());
    static const unit_set metric = make_unit_set(ifc67_tool::si_system());
    return si ? metric : engine;
}

// The six inputs in the order of ifc67::inputs.
constexpr quantity input_quantities[6] = {quantity::temperature,     quantity::pressure,
                                          quantity::quality,         quantity::specific_volume,
                                          quantity::specific_enthalpy, quantity::specific_entropy};

void set_input(ifc67::inputs& in, int field, double engine_value) {
    std::optional<double>* fields[6] = {&in.temperature_F,       &in.pressure_psia,        &in.quality_pct,
                                        &in.volume_cuft_per_lbm, &in.enthalpy_btu_per_lbm, &in.entropy_btu_per_lbm_R};
    *fields[field] = engine_value;
}

double to_engine(const unit_set& u, int field, double value) {
    return ifc67_tool::to_engine(u.system->unit(input_quantities[field]), value);
}

// The eleven values of a solved state in the set's units; no saturation
// pressure above the critical temperature (NaN rather than the library's 0).
void state_values(const unit_set& u, const ifc67::state& st, double out[11]) {
    const double engine[11] = {st.temperature_F,          st.pressure_psia,         st.quality_pct,
                               st.volume_cuft_per_lbm,    st.enthalpy_btu_per_lbm,  st.entropy_btu_per_lbm_R,
                               st.saturation_temperature_F, st.saturation_pressure_psia, st.superheat_F,
                               st.subcooling_F,           st.viscosity_lbf_s_per_ft2};
    for (int i = 0; i < 11; ++i) out[i] = ifc67_tool::from_engine(*u.state[i], engine[i]);
    if (st.saturation_pressure_psia == 0) out[7] = not_a_value;
}

void derived_values(const unit_set& u, const std::optional<ifc67::derived_properties>& d, double out[9]) {
    if (!d) {
        std::fill(out, out + 9, not_a_value);
        return;
    }
    const double engine[9] = {d->density_lbm_per_cuft,   d->internal_energy_btu_per_lbm,
                              d->cp_btu_per_lbm_R,       d->cv_btu_per_lbm_R,
                              d->speed_of_sound_ft_per_s, d->isentropic_exponent,
                              d->isothermal_compressibility_per_psi, d->volume_expansivity_per_R,
                              d->joule_thomson_F_per_psi};
    for (int i = 0; i < 9; ++i) out[i] = engine[i] * u.derived_factor[i];
}

// Runs block(begin, end) over [0, count) in blocks, shared among threads
// (0: one per core); the blocks are handed out in turn, so a slow stretch
// of states (the vapour's longer calls) does not hold one thread back. An
// exception in a block is thrown again here once every thread has ended.
template <class Block>
void for_blocks(std::size_t count, unsigned threads, const Block& block) {
    std::size_t workers = threads != 0 ? threads : std::max(1u, std::thread::hardware_concurrency());
    const std::size_t blocks = (count + block_size - 1) / block_size;
    workers = std::min(workers, std::max<std::size_t>(1, blocks / 2));
    std::atomic<std::size_t> next{0};
    std::vector<std::exception_ptr> failures(workers);
    auto run = [&](std::size_t t) {
        try {
            for (std::size_t b; (b = next.fetch_add(1, std::memory_order_relaxed)) < blocks;)
                block(b * block_size, std::min(count, (b + 1) * block_size));
        } catch (...) {
            failures[t] = std::current_exception();
            next = blocks;
        }
    };
    if (workers == 1) {
        run(0);
    } else {
        std::vector<std::thread> started;
        started.reserve(workers - 1);
        for (std::size_t t = 1; t < workers; ++t) started.emplace_back(run, t);
        run(0);
        for (std::thread& w : started) w.join();
    }
    for (const auto& f : failures)
        if (f) std::rethrow_exception(f);
}

// A 1-D float64 array read with its own strides (0 for a broadcast value).
struct column_view {
    const char* data = nullptr;
    py::ssize_t stride = 0;
    double operator[](std::size_t i) const {
        return *reinterpret_cast<const double*>(data + static_cast<py::ssize_t>(i) * stride);
    }
};

column_view view_of(const py::array_t<double>& a, std::size_t count, const char* name) {
    if (a.ndim() != 1 || static_cast<std::size_t>(a.shape(0)) != count)
        throw py::value_error(std::string(name) + ": a 1-D array of the common length is needed");
    return {reinterpret_cast<const char*>(a.data()), a.strides(0)};
}

py::tuple error_tuple(const ifc67::solve_error& e) {
    return py::make_tuple(e.number, e.routine.str(), e.message.str(), e.line2.str(), e.line3.str());
}

// One state: (0, T, P, X, v, h, s, Tsat, Psat, superheat, subcooling,
// viscosity, phase, T_F, P_psia, X_pct) when solved, else (number, routine,
// message, line2, line3).
py::tuple solve_one(std::optional<double> T, std::optional<double> P, std::optional<double> X,
                    std::optional<double> v, std::optional<double> h, std::optional<double> s, bool si) {
    const unit_set& u = units_for(si);
    ifc67::inputs in;
    const std::optional<double>* given[6] = {&T, &P, &X, &v, &h, &s};
    for (int f = 0; f < 6; ++f)
        if (*given[f]) set_input(in, f, to_engine(u, f, **given[f]));
    const ifc67::result r = ifc67::solve(in);
    if (!r.ok()) return error_tuple(r.error);
    double values[11];
    state_values(u, r.state, values);
    return py::make_tuple(0, values[0], values[1], values[2], values[3], values[4], values[5], values[6],
                          values[7], values[8], values[9], values[10], static_cast<int>(r.state.phase),
                          r.state.temperature_F, r.state.pressure_psia, r.state.quality_pct);
}

// The derived properties of a state given by its engine T, P and quality:
// nine values, NaN for wet steam and where the phase is not stable (or the
// state is outside the sub-region's range).
py::tuple derived_one(double T_F, double P_psia, double X_pct, bool si) {
    ifc67::state st;
    st.temperature_F = T_F;
    st.pressure_psia = P_psia;
    st.quality_pct = X_pct;
    const ifc67::derived_result d = ifc67::derived_properties_of(st);
    double values[9];
    derived_values(units_for(si), d.properties, values);
    py::tuple out(9);
    for (int i = 0; i < 9; ++i) out[i] = values[i];
    return out;
}

// count states from the given columns (None where not given; a NaN element
// is a value that is not a number, error 104). Returns (values (11, count),
// phase int8 (count; -1 not solved), error int32 (count), engine (3, count)
// T_F, P_psia, X_pct for the derived properties, or None in engine units).
py::tuple solve_arrays(std::array<std::optional<py::array_t<double>>, 6> given, std::size_t count, bool si,
                       unsigned threads) {
    const unit_set& u = units_for(si);
    std::array<std::optional<column_view>, 6> columns;
    const char* names[6] = {"T", "P", "X", "v", "h", "s"};
    for (int f = 0; f < 6; ++f)
        if (given[f]) columns[f] = view_of(*given[f], count, names[f]);
    const auto n = static_cast<py::ssize_t>(count);
    py::array_t<double> values({py::ssize_t{11}, n});
    py::array_t<std::int8_t> phase(n);
    py::array_t<std::int32_t> error(n);
    std::optional<py::array_t<double>> engine;
    if (si) engine.emplace(std::vector<py::ssize_t>{3, n});
    double* out = values.mutable_data();
    std::int8_t* out_phase = phase.mutable_data();
    std::int32_t* out_error = error.mutable_data();
    double* out_engine = engine ? engine->mutable_data() : nullptr;
    {
        py::gil_scoped_release unlocked;
        for_blocks(count, threads, [&](std::size_t begin, std::size_t end) {
            std::array<ifc67::inputs, block_size> in;
            std::array<ifc67::state, block_size> st;
            std::array<int, block_size> numbers;
            const std::size_t m = end - begin;
            for (std::size_t i = 0; i < m; ++i) {
                in[i] = {};
                for (int f = 0; f < 6; ++f)
                    if (columns[f]) set_input(in[i], f, to_engine(u, f, (*columns[f])[begin + i]));
            }
            ifc67::solve_many(std::span(in.data(), m), std::span(st.data(), m), std::span(numbers.data(), m),
                              {.threads = 1});
            for (std::size_t i = 0; i < m; ++i) {
                const std::size_t k = begin + i;
                double v[11];
                if (numbers[i] == 0) {
                    state_values(u, st[i], v);
                } else {
                    std::fill(v, v + 11, not_a_value);
                }
                for (int c = 0; c < 11; ++c) out[c * count + k] = v[c];
                out_phase[k] = numbers[i] == 0 ? static_cast<std::int8_t>(st[i].phase) : std::int8_t{-1};
                out_error[k] = numbers[i];
                if (out_engine) {
                    const bool ok = numbers[i] == 0;
                    out_engine[k] = ok ? st[i].temperature_F : not_a_value;
                    out_engine[count + k] = ok ? st[i].pressure_psia : not_a_value;
                    out_engine[2 * count + k] = ok ? st[i].quality_pct : not_a_value;
                }
            }
        });
    }
    return py::make_tuple(values, phase, error, engine ? py::object(*engine) : py::object(py::none()));
}

// The nine derived properties (9, count) of solved states by their engine
// T, P and quality (NaN ones give NaN).
py::array_t<double> derived_arrays(py::array_t<double> T_F, py::array_t<double> P_psia, py::array_t<double> X_pct,
                                   bool si, unsigned threads) {
    const std::size_t count = static_cast<std::size_t>(T_F.size());
    const column_view t = view_of(T_F, count, "T"), p = view_of(P_psia, count, "P"), x = view_of(X_pct, count, "X");
    const unit_set& u = units_for(si);
    py::array_t<double> values({py::ssize_t{9}, static_cast<py::ssize_t>(count)});
    double* out = values.mutable_data();
    {
        py::gil_scoped_release unlocked;
        for_blocks(count, threads, [&](std::size_t begin, std::size_t end) {
            for (std::size_t k = begin; k < end; ++k) {
                ifc67::state st;
                st.temperature_F = t[k];
                st.pressure_psia = p[k];
                st.quality_pct = x[k];
                std::optional<ifc67::derived_properties> d;
                if (std::isfinite(st.temperature_F)) d = ifc67::derived_properties_of(st).properties;
                double v[9];
                derived_values(u, d, v);
                for (int c = 0; c < 9; ++c) out[c * count + k] = v[c];
            }
        });
    }
    return values;
}

// T, P, vf, vfg, vg, hf, hfg, hg, sf, sfg, sg of a saturation record in the
// set's units.
void saturation_values(const unit_set& u, const ifc67::saturation& sat, double out[11]) {
    const batch_unit& T = u.system->unit(quantity::temperature);
    const batch_unit& P = u.system->unit(quantity::pressure);
    const batch_unit& v = u.system->unit(quantity::specific_volume);
    const batch_unit& h = u.system->unit(quantity::specific_enthalpy);
    const batch_unit& s = u.system->unit(quantity::specific_entropy);
    using ifc67_tool::from_engine;
    out[0] = from_engine(T, sat.temperature_F);
    out[1] = from_engine(P, sat.pressure_psia);
    out[2] = from_engine(v, sat.liquid.volume_cuft_per_lbm);
    out[3] = from_engine(v, sat.evaporation_volume_cuft_per_lbm);
    out[4] = from_engine(v, sat.vapour.volume_cuft_per_lbm);
    out[5] = from_engine(h, sat.liquid.enthalpy_btu_per_lbm);
    out[6] = from_engine(h, sat.evaporation_enthalpy_btu_per_lbm);
    out[7] = from_engine(h, sat.vapour.enthalpy_btu_per_lbm);
    out[8] = from_engine(s, sat.liquid.entropy_btu_per_lbm_R);
    out[9] = from_engine(s, sat.evaporation_entropy_btu_per_lbm_R);
    out[10] = from_engine(s, sat.vapour.entropy_btu_per_lbm_R);
}

ifc67::saturation_result saturation_of(double key, bool by_temperature, const unit_set& u) {
    const double engine = ifc67_tool::to_engine(u.system->unit(by_temperature ? quantity::temperature : quantity::pressure), key);
    return by_temperature ? ifc67::saturation_at_temperature(engine) : ifc67::saturation_at_pressure(engine);
}

// (0, T, P, vf, ..., sg) or the error tuple.
py::tuple saturation_one(double key, bool by_temperature, bool si) {
    const unit_set& u = units_for(si);
    const ifc67::saturation_result r = saturation_of(key, by_temperature, u);
    if (!r.ok()) return error_tuple(r.error);
    double v[11];
    saturation_values(u, r.values, v);
    py::tuple out(12);
    out[0] = 0;
    for (int i = 0; i < 11; ++i) out[i + 1] = v[i];
    return out;
}

// (values (11, count), error int32 (count)) with NaN rows where not solved.
py::tuple saturation_arrays(py::array_t<double> keys, bool by_temperature, bool si, unsigned threads) {
    const std::size_t count = static_cast<std::size_t>(keys.size());
    const column_view key = view_of(keys, count, by_temperature ? "T" : "P");
    const unit_set& u = units_for(si);
    const auto n = static_cast<py::ssize_t>(count);
    py::array_t<double> values({py::ssize_t{11}, n});
    py::array_t<std::int32_t> error(n);
    double* out = values.mutable_data();
    std::int32_t* out_error = error.mutable_data();
    {
        py::gil_scoped_release unlocked;
        for_blocks(count, threads, [&](std::size_t begin, std::size_t end) {
            for (std::size_t k = begin; k < end; ++k) {
                const ifc67::saturation_result r = saturation_of(key[k], by_temperature, u);
                double v[11];
                if (r.ok()) {
                    saturation_values(u, r.values, v);
                } else {
                    std::fill(v, v + 11, not_a_value);
                }
                for (int c = 0; c < 11; ++c) out[c * count + k] = v[c];
                out_error[k] = r.error.number;
            }
        });
    }
    return py::make_tuple(values, error);
}

// A table of `ifc67 table KIND`, computed by the same code. Saturation
// tables: (columns (11, rows): key, the other of T and P, vf .. sg; error;
// messages). Grids: (columns (7, rows): P, Tsat, T, v, h, s, superheat or
// subcooling; states; error; messages), one row per line of the CSV form.
py::tuple table(const std::string& kind_name, std::optional<std::vector<double>> temperatures,
                std::optional<std::vector<double>> pressures, bool si) {
    const std::optional<ifc67_tool::table_kind> kind = ifc67_tool::find_table_kind(kind_name);
    if (!kind) throw py::value_error("unknown table \"" + kind_name + "\": saturation-t, saturation-p, superheat or compressed");
    ifc67_tool::table_request request;
    request.kind = *kind;
    request.units = ifc67_tool::units_of(si ? ifc67_tool::si_system() : ifc67_tool::engine_system());
    request.temperatures = temperatures ? *temperatures : ifc67_tool::default_temperatures(*kind, request.units);
    request.pressures = pressures ? *pressures : ifc67_tool::default_pressures(*kind, request.units);
    ifc67_tool::steam_table built;
    {
        py::gil_scoped_release unlocked;
        built = ifc67_tool::build_table(request);
    }
    const ifc67_tool::display_units& du = built.units;
    std::vector<std::array<double, 11>> rows;
    std::vector<std::string> states, messages;
    std::vector<int> errors;
    if (*kind == ifc67_tool::table_kind::saturation_t || *kind == ifc67_tool::table_kind::saturation_p) {
        const bool by_t = *kind == ifc67_tool::table_kind::saturation_t;
        for (const auto& row : built.rows) {
            std::array<double, 11> r;
            r.fill(not_a_value);
            r[0] = row.key_shown;
            const ifc67_tool::steam_point& f = row.pair.liquid;
            const ifc67_tool::steam_point& g = row.pair.vapour;
            if (row.pair.ok()) {
                r[1] = by_t ? du.P(f.P_psia) : du.T(f.T_F);
                r[2] = du.v(f.v_ft3_per_lbm);
                r[3] = du.v(row.pair.vfg_ft3_per_lbm);
                r[4] = du.v(g.v_ft3_per_lbm);
                r[5] = du.h(f.h_btu_per_lbm);
                r[6] = du.h(row.pair.hfg_btu_per_lbm);
                r[7] = du.h(g.h_btu_per_lbm);
                r[8] = du.s(f.s_btu_per_lbm_R);
                r[9] = du.s(row.pair.sfg_btu_per_lbm_R);
                r[10] = du.s(g.s_btu_per_lbm_R);
                errors.push_back(0);
                messages.emplace_back();
            } else {
                errors.push_back(row.pair.failed().error);
                messages.push_back(row.pair.failed().message);
            }
            rows.push_back(r);
        }
    } else {
        const bool superheat = *kind == ifc67_tool::table_kind::superheat;
        const char* region = superheat ? "superheated" : "compressed liquid";
        for (const auto& block : built.blocks) {
            const double Tsat = block.has_saturation && block.saturation.liquid.ok() ? du.T(block.saturation.liquid.T_F)
                                                                                      : not_a_value;
            auto line = [&](const ifc67_tool::steam_point& p, const std::string& state, bool with_values, double T_shown) {
                std::array<double, 11> r;
                r.fill(not_a_value);
                r[0] = block.P_shown;
                r[1] = Tsat;
                r[2] = T_shown;
                if (with_values && p.ok()) {
                    r[3] = du.v(p.v_ft3_per_lbm);
                    r[4] = du.h(p.h_btu_per_lbm);
                    r[5] = du.s(p.s_btu_per_lbm_R);
                    r[6] = du.dT(superheat ? p.superheat_F : p.subcooling_F);
                }
                rows.push_back(r);
                states.push_back(state);
                errors.push_back(p.error);
                messages.push_back(p.message);
            };
            if (block.has_saturation) {
                const auto& f = block.saturation.liquid;
                line(f, "saturated liquid", true, f.ok() ? du.T(f.T_F) : not_a_value);
                if (superheat) line(block.saturation.vapour, "saturated vapour", true, f.ok() ? du.T(f.T_F) : not_a_value);
            }
            for (std::size_t i = 0; i < block.cells.size(); ++i) {
                const auto& cell = block.cells[i];
                line(cell.point, cell.in_region ? region : (cell.point.ok() ? "" : "not solved"), cell.in_region,
                     built.temperatures_shown[i]);
            }
        }
    }
    const bool saturation = *kind == ifc67_tool::table_kind::saturation_t || *kind == ifc67_tool::table_kind::saturation_p;
    const std::size_t width = saturation ? 11 : 7;
    const auto n = static_cast<py::ssize_t>(rows.size());
    py::array_t<double> columns({static_cast<py::ssize_t>(width), n});
    double* out = columns.mutable_data();
    for (std::size_t k = 0; k < rows.size(); ++k)
        for (std::size_t c = 0; c < width; ++c) out[c * rows.size() + k] = rows[k][c];
    py::array_t<std::int32_t> error(n);
    std::copy(errors.begin(), errors.end(), error.mutable_data());
    py::dict names;
    names["T"] = std::string(du.T_name());
    names["P"] = std::string(du.P_name());
    names["v"] = std::string(du.v_name());
    names["h"] = std::string(du.h_name());
    names["s"] = std::string(du.s_name());
    names["dT"] = std::string(du.dT_name());
    return py::make_tuple(columns, states, error, messages, names);
}

}  // namespace

PYBIND11_MODULE(_core, m) {
    m.doc() = "The compiled loops of the ifc67 package (use the functions of ifc67 itself).";
    m.def("version", [] { return std::string(ifc67::version()); });
    m.def("solve_one", &solve_one);
    m.def("derived_one", &derived_one);
    m.def("solve_arrays", &solve_arrays);
    m.def("derived_arrays", &derived_arrays);
    m.def("saturation_one", &saturation_one);
    m.def("saturation_arrays", &saturation_arrays);
    m.def("table", &table);
}
