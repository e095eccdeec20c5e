// Time per Steam call for each input row of the driver over fixed states in
// every region and over random states of each sub-region, and per call of
// the sub-region routines. At the end, each row over random states is shown
// as a multiple of one v, h, s evaluation of the same states (the median of
// the repetitions when run with --benchmark_repetitions).
#include <benchmark/benchmark.h>

#include <algorithm>
#include <array>
#include <chrono>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <map>
#include <random>
#include <span>
#include <string>
#include <vector>

#include "engine/derivatives.h"
#include "engine/error.h"
#include "engine/saturation.h"
#include "engine/state.h"
#include "engine/steam.h"
#include "engine/subregion1.h"
#include "engine/subregion2.h"
#include "engine/subregion3.h"
#include "ifc67/ifc67.h"
#include "random_states.h"

namespace {

using engine_test::random_states;
using engine_test::set_names;
using engine_test::state_set;
using test_support::run_steam;
using test_support::steam_values;

struct region_state {
    const char* name;
    steam_values given;  // T with P, or T with a quality on the line
    bool saturated;
};

const region_state region_states[] = {
    {"liquid 300F 1000psia", {.T = 300, .P = 1000}, false},
    {"steam 1000F 1000psia", {.T = 1000, .P = 1000}, false},
    {"steam 250F 1psia", {.T = 250, .P = 1}, false},
    {"sub3 liquid 690F 3000psia", {.T = 690, .P = 3000}, false},
    {"sub3 vapour 700F 2900psia", {.T = 700, .P = 2900}, false},
    {"supercritical 800F 4000psia", {.T = 800, .P = 4000}, false},
    {"wet 300F x50", {.T = 300, .X = 50}, true},
    {"wet 680F x50", {.T = 680, .X = 50}, true},
};
constexpr int region_count = static_cast<int>(std::size(region_states));

// Completed once; each row then gives Steam only its own inputs.
const std::vector<steam_values>& completed_states() {
    static const std::vector<steam_values> states = [] {
        std::vector<steam_values> all;
        for (const region_state& r : region_states) {
            steam_values s = r.given;
            run_steam(s);
            if (engine::calc_error.flag != 0)
                std::fprintf(stderr, "cannot complete %s: %s\n", r.name, engine::calc_error.line1);
            all.push_back(s);
        }
        return all;
    }();
    return states;
}

enum row { TP, Tv, Th, Ts, T_alone, Pv, Ph, Ps, P_alone, hs };

steam_values row_inputs(const steam_values& c, row r) {
    steam_values s;
    switch (r) {
        case TP: s.T = c.T; s.P = c.P; break;
        case Tv: s.T = c.T; s.v = c.v; break;
        case Th: s.T = c.T; s.h = c.h; break;
        case Ts: s.T = c.T; s.s = c.s; break;
        case T_alone: s.T = c.T; s.X = c.X; break;
        case Pv: s.P = c.P; s.v = c.v; break;
        case Ph: s.P = c.P; s.h = c.h; break;
        case Ps: s.P = c.P; s.s = c.s; break;
        case P_alone: s.P = c.P; s.X = c.X; break;
        case hs: s.h = c.h; s.s = c.s; break;
    }
    return s;
}

void steam_row(benchmark::State& state, row r, std::int16_t detail_level = 1) {
    const int index = static_cast<int>(state.range(0));
    const steam_values inputs = row_inputs(completed_states()[index], r);
    std::string label = region_states[index].name;
    for (auto _ : state) {
        steam_values s = inputs;
        run_steam(s, detail_level);
        benchmark::DoNotOptimize(s);
    }
    if (engine::calc_error.flag != 0) label += " (error " + std::to_string(engine::calc_error.message_number) + ")";
    state.SetLabel(label);
}

// Each row runs over the states it can solve: T alone and P alone over the
// wet ones, T-P over the single-phase ones, T with v, h or s not above the
// critical point (the pressure bracket there ends at the critical pressure).
void single_phase(benchmark::internal::Benchmark* b) {
    for (int i = 0; i < region_count; ++i)
        if (!region_states[i].saturated) b->Arg(i);
}
void all_states(benchmark::internal::Benchmark* b) {
    for (int i = 0; i < region_count; ++i) b->Arg(i);
}
void below_critical(benchmark::internal::Benchmark* b) {
    for (int i = 0; i < region_count; ++i)
        if (region_states[i].given.T <= 705.47 || region_states[i].given.P <= 3208.23474) b->Arg(i);
}
void saturated(benchmark::internal::Benchmark* b) {
    for (int i = 0; i < region_count; ++i)
        if (region_states[i].saturated) b->Arg(i);
}

BENCHMARK_CAPTURE(steam_row, T_P, TP)->Apply(single_phase);
// The same without the viscosity (detail level 0).
BENCHMARK_CAPTURE(steam_row, T_P_detail0, TP, 0)->Apply(single_phase);
BENCHMARK_CAPTURE(steam_row, T_v, Tv)->Apply(below_critical);
BENCHMARK_CAPTURE(steam_row, T_h, Th)->Apply(below_critical);
BENCHMARK_CAPTURE(steam_row, T_s, Ts)->Apply(below_critical);
BENCHMARK_CAPTURE(steam_row, T_alone, T_alone)->Apply(saturated);
BENCHMARK_CAPTURE(steam_row, P_v, Pv)->Apply(all_states);
BENCHMARK_CAPTURE(steam_row, P_h, Ph)->Apply(all_states);
BENCHMARK_CAPTURE(steam_row, P_s, Ps)->Apply(all_states);
BENCHMARK_CAPTURE(steam_row, P_alone, P_alone)->Apply(saturated);
BENCHMARK_CAPTURE(steam_row, h_s, hs)->Apply(all_states);

// The library's solve over the T-P row's states: the cost of the public
// interface (input checks, the result record) over the driver.
void api_solve_T_P(benchmark::State& state) {
    const int index = static_cast<int>(state.range(0));
    const steam_values& c = completed_states()[index];
    const ifc67::inputs in{.temperature_F = c.T, .pressure_psia = c.P};
    for (auto _ : state) {
        ifc67::result r = ifc67::solve(in);
        benchmark::DoNotOptimize(r);
    }
    state.SetLabel(region_states[index].name);
}
BENCHMARK(api_solve_T_P)->Apply(single_phase);

// The two rows above in turn, in bursts, within one benchmark: the time of
// each burst and their ratio burst by burst, whose median holds when the
// machine's speed drifts between two rows run one after the other (on a
// shared machine it moves by 10 % and more within a minute). The order of
// the two alternates. Counters: the median ns per call of each, and solve's
// time over Steam's in per cent.
using burst_clock = std::chrono::steady_clock;

double median_of(std::vector<double> values) {
    std::sort(values.begin(), values.end());
    return values.empty() ? 0 : values[values.size() / 2];
}

// after_pair runs between pairs, untimed.
template <typename First, typename Second, typename After = void (*)()>
void paired_bursts(benchmark::State& state, double calls_per_burst, First first, Second second,
                   After after_pair = [] {}) {
    std::vector<double> first_ns, second_ns, ratios;
    bool first_first = true;
    for (auto _ : state) {
        double ns[2];
        for (int k = 0; k < 2; ++k) {
            const bool run_first = (k == 0) == first_first;
            const auto start = burst_clock::now();
            if (run_first)
                first();
            else
                second();
            ns[run_first ? 0 : 1] = std::chrono::duration<double, std::nano>(burst_clock::now() - start).count();
        }
        first_first = !first_first;
        after_pair();
        first_ns.push_back(ns[0] / calls_per_burst);
        second_ns.push_back(ns[1] / calls_per_burst);
        ratios.push_back(ns[1] / ns[0]);
        state.SetIterationTime((ns[0] + ns[1]) * 1e-9);
    }
    state.counters["steam_ns"] = median_of(first_ns);
    state.counters["solve_ns"] = median_of(second_ns);
    state.counters["solve_over_steam_pct"] = 100 * (median_of(ratios) - 1);
}

void paired_steam_solve_T_P(benchmark::State& state) {
    const int index = static_cast<int>(state.range(0));
    const steam_values& c = completed_states()[index];
    const steam_values steam_inputs = row_inputs(c, TP);
    const ifc67::inputs in{.temperature_F = c.T, .pressure_psia = c.P};
    constexpr int burst = 1000;
    paired_bursts(
        state, burst,
        [&] {
            for (int i = 0; i < burst; ++i) {
                steam_values s = steam_inputs;
                run_steam(s, 1);
                benchmark::DoNotOptimize(s);
            }
        },
        [&] {
            for (int i = 0; i < burst; ++i) {
                ifc67::result r = ifc67::solve(in);
                benchmark::DoNotOptimize(r);
            }
        });
    state.SetLabel(region_states[index].name);
}
BENCHMARK(paired_steam_solve_T_P)->Apply(single_phase)->UseManualTime()->MinTime(0.5);

// 1,000,000 T-P states over the whole range (every sub-region, a few
// failures), the same list for the driver in a loop and for solve_many;
// the time is per state.
constexpr std::size_t batch_size = 1000000;
const std::vector<steam_values>& batch_states() {
    static const std::vector<steam_values> states = [] {
        std::vector<steam_values> all;
        all.reserve(batch_size);
        for (std::size_t i = 0; i < batch_size; ++i) {
            const double t = static_cast<double>(i % 1000) / 1000;
            const double p = static_cast<double>(i / 1000) / 1000;
            all.push_back({.T = 33 + t * 1560, .P = 0.1 * std::pow(59000.0, p)});
        }
        return all;
    }();
    return states;
}

void steam_loop_1e6_T_P(benchmark::State& state) {
    const std::vector<steam_values>& given = batch_states();
    std::vector<steam_values> out(given.size());
    for (auto _ : state) {
        for (std::size_t i = 0; i < given.size(); ++i) {
            out[i] = given[i];
            run_steam(out[i]);
        }
        benchmark::DoNotOptimize(out.data());
    }
    state.SetItemsProcessed(state.iterations() * static_cast<std::int64_t>(given.size()));
}
BENCHMARK(steam_loop_1e6_T_P)->Unit(benchmark::kMillisecond);

void solve_many_1e6_T_P(benchmark::State& state) {
    const unsigned threads = static_cast<unsigned>(state.range(0));
    std::vector<ifc67::inputs> given;
    given.reserve(batch_size);
    for (const steam_values& s : batch_states()) given.push_back({.temperature_F = s.T, .pressure_psia = s.P});
    std::vector<ifc67::state> out(given.size());
    std::vector<int> numbers(given.size());
    for (auto _ : state) {
        benchmark::DoNotOptimize(ifc67::solve_many(given, out, numbers, {.threads = threads}));
        benchmark::DoNotOptimize(out.data());
    }
    state.SetItemsProcessed(state.iterations() * static_cast<std::int64_t>(given.size()));
}
// In the calling thread, and shared among one thread per core (0).
BENCHMARK(solve_many_1e6_T_P)->Arg(1)->Arg(0)->Unit(benchmark::kMillisecond)->UseRealTime();

// The Steam loop and solve_many in one thread in turn, as above, on the
// same slice of the 1,000,000 states each time (5,000 states, the slices
// taken in turn through the whole set): time per state.
void paired_steam_loop_solve_many_1e6_T_P(benchmark::State& state) {
    const std::vector<steam_values>& steam_given = batch_states();
    std::vector<ifc67::inputs> given;
    given.reserve(batch_size);
    for (const steam_values& s : steam_given) given.push_back({.temperature_F = s.T, .pressure_psia = s.P});
    std::vector<steam_values> steam_out(given.size());
    std::vector<ifc67::state> out(given.size());
    std::vector<int> numbers(given.size());
    constexpr std::size_t slice = 5000;
    std::size_t begin = 0;
    paired_bursts(
        state, slice,
        [&] {
            for (std::size_t i = begin; i < begin + slice; ++i) {
                steam_out[i] = steam_given[i];
                run_steam(steam_out[i]);
            }
            benchmark::DoNotOptimize(steam_out.data());
        },
        [&] {
            benchmark::DoNotOptimize(ifc67::solve_many(std::span(given).subspan(begin, slice),
                                                       std::span(out).subspan(begin, slice),
                                                       std::span(numbers).subspan(begin, slice), {.threads = 1}));
            benchmark::DoNotOptimize(out.data());
        },
        [&] { begin = (begin + slice) % batch_size; });
}
BENCHMARK(paired_steam_loop_solve_many_1e6_T_P)->UseManualTime()->MinTime(2);

// Code: engine::property_code for SHVpt1 and SHVpt2, engine::subregion3_code for SHPvt3.
template <typename Code>
void subregion_call(benchmark::State& state, double (*routine)(double, double, Code),
                    double first, double second) {
    const auto code = static_cast<Code>(state.range(0));
    double a = first, b = second;
    for (auto _ : state) {
        benchmark::DoNotOptimize(a);
        benchmark::DoNotOptimize(routine(a, b, code));
    }
}

BENCHMARK_CAPTURE(subregion_call, SHVpt1_1000psia_300F, engine::SHVpt1, 1000.0, 300.0)->DenseRange(1, 3);
BENCHMARK_CAPTURE(subregion_call, SHVpt2_1000psia_1000F, engine::SHVpt2, 1000.0, 1000.0)->DenseRange(1, 3);
BENCHMARK_CAPTURE(subregion_call, SHPvt3_0p05cuft_700F, engine::SHPvt3, 0.05, 700.0)->DenseRange(1, 3);

// The derived properties of one single-phase state (the derivatives of v, h
// and s over dual numbers, then cp, cv, w, ...), beside properties_from_ptx's
// v, h and s of the same state; and the saturation record (both phases with
// their derived properties).
void derived_properties_call(benchmark::State& state) {
    const int index = static_cast<int>(state.range(0));
    const steam_values& c = completed_states()[index];
    double p = c.P, t = c.T, x = c.X;
    engine::derived_properties d;
    for (auto _ : state) {
        benchmark::DoNotOptimize(p);
        engine::reset_calc_error();
        engine::reset_vptx3_state();
        benchmark::DoNotOptimize(engine::derived_properties_at(p, t, x, d));
        benchmark::DoNotOptimize(d);
    }
    state.SetLabel(region_states[index].name);
}
void properties_from_ptx_call(benchmark::State& state) {
    const int index = static_cast<int>(state.range(0));
    const steam_values& c = completed_states()[index];
    double p = c.P, t = c.T, x = c.X, v = 0, h = 0, s = 0;
    for (auto _ : state) {
        benchmark::DoNotOptimize(p);
        engine::reset_calc_error();
        engine::reset_vptx3_state();
        engine::properties_from_ptx(p, t, x, &v, &h, &s);
        benchmark::DoNotOptimize(v);
        benchmark::DoNotOptimize(h);
        benchmark::DoNotOptimize(s);
    }
    state.SetLabel(region_states[index].name);
}
BENCHMARK(derived_properties_call)->Apply(single_phase);
BENCHMARK(properties_from_ptx_call)->Apply(single_phase);

void saturation_record_call(benchmark::State& state, bool by_temperature, double value) {
    engine::saturation_record r;
    for (auto _ : state) {
        benchmark::DoNotOptimize(value);
        engine::reset_calc_error();
        engine::reset_vptx3_state();
        benchmark::DoNotOptimize(by_temperature ? engine::saturation_at_temperature(value, r)
                                                : engine::saturation_at_pressure(value, r));
        benchmark::DoNotOptimize(r);
    }
}
BENCHMARK_CAPTURE(saturation_record_call, at_300F, true, 300.0);
BENCHMARK_CAPTURE(saturation_record_call, at_680F, true, 680.0);
BENCHMARK_CAPTURE(saturation_record_call, at_1000psia, false, 1000.0);

// One v, h, s evaluation of each state of the set by the function of its
// sub-region: the Gibbs function of sub-region 1 or 2 at (p, t), the
// Helmholtz function of sub-region 3 at (v, t) (which gives p, h, s), both
// sides of wet steam (from sub-regions 1 and 2 in the wet set).
void one_evaluation(benchmark::State& state, state_set set) {
    const std::vector<steam_values>& states = random_states(set);
    engine::reset_calc_error();
    std::size_t i = 0;
    for (auto _ : state) {
        const steam_values& c = states[i];
        i = (i + 1) % states.size();
        double v = 0, h = 0, s = 0;
        const bool liquid = c.X < 100, vapour = c.X > 0;
        const bool subregion3 = liquid ? c.T > 662 : engine::boundary_pressure(c.T) < c.P;
        if (liquid && !subregion3) {
            engine::subregion1_terms terms;
            if (engine::subregion1_prepare(c.P, c.T, terms)) {
                v += engine::subregion1_property(terms, c.T, engine::code_volume);
                h += engine::subregion1_property(terms, c.T, engine::code_enthalpy);
                s += engine::subregion1_property(terms, c.T, engine::code_entropy);
            }
        }
        if (vapour && (!subregion3 || liquid)) {
            engine::subregion2_terms terms;
            if (engine::subregion2_prepare(c.P, c.T, terms)) {
                v += engine::subregion2_property(terms, c.T, engine::code_volume);
                h += engine::subregion2_property(terms, c.T, engine::code_enthalpy);
                s += engine::subregion2_property(terms, c.T, engine::code_entropy);
            }
        }
        if (subregion3 && !(liquid && vapour)) {
            engine::subregion3_temperature_once temperature(c.T);
            engine::subregion3_terms terms;
            if (engine::subregion3_prepare(c.v, c.T, temperature, terms)) {
                v += engine::subregion3_property(terms, engine::code_pressure);
                h += engine::subregion3_property(terms, engine::subregion3_code::enthalpy);
                s += engine::subregion3_property(terms, engine::subregion3_code::entropy);
            }
        }
        benchmark::DoNotOptimize(v);
        benchmark::DoNotOptimize(h);
        benchmark::DoNotOptimize(s);
    }
    if (engine::calc_error.flag != 0) state.SkipWithError("a state of the set has no value");
}

// One input row of the driver over the states of a set that it solves; the
// others (unsolvable by design, such as T and h of liquid near 500 F, where
// TPSHVX runs to its iteration limit) are counted and left out of the timing.
void random_row(benchmark::State& state, state_set set, row r) {
    const std::vector<steam_values>& states = random_states(set);
    std::vector<steam_values> inputs;
    int failed = 0;
    for (const steam_values& c : states) {
        steam_values s = row_inputs(c, r);
        const steam_values in = s;
        run_steam(s);
        if (engine::calc_error.flag != 0)
            ++failed;
        else
            inputs.push_back(in);
    }
    if (inputs.empty()) {
        state.SkipWithError("no state of the set is solved");
        return;
    }
    std::size_t i = 0;
    for (auto _ : state) {
        steam_values s = inputs[i];
        i = (i + 1) % inputs.size();
        run_steam(s);
        benchmark::DoNotOptimize(s);
    }
    state.counters["failed"] = failed;
}

struct row_name {
    row r;
    const char* name;
};
const row_name random_rows[] = {{TP, "T_P"},     {T_alone, "T_alone"}, {P_alone, "P_alone"},
                                {Ph, "P_h"},     {Ps, "P_s"},         {Tv, "T_v"},
                                {Th, "T_h"},     {Ts, "T_s"},         {Pv, "P_v"},
                                {hs, "h_s"}};

bool row_applies(state_set set, row r) {
    const bool saturated_row = r == T_alone || r == P_alone;
    if (set == state_set::wet) return r != TP;
    return !saturated_row;
}

void register_random_sets() {
    for (int k = 0; k < static_cast<int>(std::size(set_names)); ++k) {
        const state_set set = static_cast<state_set>(k);
        benchmark::RegisterBenchmark((std::string("eval/") + set_names[k]).c_str(), one_evaluation, set);
        for (const row_name& rn : random_rows)
            if (row_applies(set, rn.r))
                benchmark::RegisterBenchmark((std::string(rn.name) + "/" + set_names[k]).c_str(),
                                             random_row, set, rn.r);
    }
}

// The console report, then every row over random states as a multiple of
// the one-evaluation benchmark of its set.
class ratio_reporter : public benchmark::ConsoleReporter {
public:
    void ReportRuns(const std::vector<Run>& runs) override {
        ConsoleReporter::ReportRuns(runs);
        for (const Run& run : runs) {
            if (run.error_occurred) continue;
            const bool median = run.run_type == Run::RT_Aggregate && run.aggregate_name == "median";
            if (run.run_type == Run::RT_Aggregate && !median) continue;
            const std::string name = run.run_name.function_name;
            // Without repetitions the single run stands; a median replaces it.
            if (median || medians_.count(name) == 0) {
                times_[name] = run.GetAdjustedRealTime() * unit_to_ns(run.time_unit);
                if (median) medians_[name] = true;
            }
            if (std::find(order_.begin(), order_.end(), name) == order_.end()) order_.push_back(name);
        }
    }
    void Finalize() override {
        ConsoleReporter::Finalize();
        std::printf("\nRandom states: each row as a multiple of one v, h, s evaluation of its set\n");
        std::printf("%-24s %12s %10s\n", "row/set", "ns", "ratio");
        for (const std::string& name : order_) {
            const std::size_t slash = name.find('/');
            if (slash == std::string::npos) continue;
            const std::string set = name.substr(slash + 1);
            const auto eval = times_.find("eval/" + set);
            if (eval == times_.end()) continue;
            std::printf("%-24s %12.1f %10.2f\n", name.c_str(), times_[name], times_[name] / eval->second);
        }
    }

private:
    static double unit_to_ns(benchmark::TimeUnit unit) {
        switch (unit) {
        case benchmark::kNanosecond: return 1;
        case benchmark::kMicrosecond: return 1e3;
        case benchmark::kMillisecond: return 1e6;
        case benchmark::kSecond: return 1e9;
        }
        return 1;
    }
    std::map<std::string, double> times_;
    std::map<std::string, bool> medians_;
    std::vector<std::string> order_;
};

}  // namespace

int main(int argc, char** argv) {
    register_random_sets();
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    ratio_reporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();
    return 0;
}
