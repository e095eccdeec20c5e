// Time per Steam call for each input row of the driver over fixed states in
// every region, and per call of the sub-region routines.
#include <benchmark/benchmark.h>

#include <array>
#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

#include "engine/derivatives.h"
#include "engine/error.h"
#include "engine/state.h"
#include "engine/steam.h"
#include "engine/subregion1.h"
#include "engine/subregion2.h"
#include "engine/subregion3.h"

namespace {

struct steam_values {
    double T = 0, P = 0, X = 0, v = 0, h = 0, s = 0;
    double Tsat = 0, Psat = 0, superheat = 0, subcooling = 0, viscosity = 0, critical_velocity = 0;
};

void run_steam(steam_values& s, std::int16_t detail_level = 1) {
    engine::Steam(s.T, s.P, s.X, s.v, s.h, s.s, s.Tsat, s.Psat, s.superheat, s.subcooling,
                  s.viscosity, s.critical_velocity, detail_level);
}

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

void subregion_call(benchmark::State& state, double (*routine)(double, double, engine::property_code),
                    double first, double second) {
    const auto code = static_cast<engine::property_code>(state.range(0));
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

}  // namespace

BENCHMARK_MAIN();
