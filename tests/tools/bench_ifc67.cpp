// ifc67's cost per row against the engine's own cost per state, over the
// same T-P and P-h states: the solve alone, a whole batch run over the same
// rows as CSV text (read, limits, solve, write), its parts, and the batch
// on several threads. Goals: one thread within 1.3x of the solve alone;
// N threads at least 0.8 N times one up to 8.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <random>
#include <sstream>
#include <string>
#include <vector>

#include "ifc67/ifc67.h"
#include "tests/tools/ifc67_fixture.h"
#include "tools/ifc67_csv.h"

namespace {

constexpr int row_count = 20000;

// T 50..1500 F with P 1..5000 psia (every one solved), or P 1..4000 psia
// with h 50..1450 btu/lbm; as CSV text and as the library's inputs.
struct rows {
    std::string csv;
    std::vector<ifc67::inputs> inputs;
};

const rows& make_rows(bool tp) {
    static rows cache[2];
    rows& r = cache[tp ? 0 : 1];
    if (!r.inputs.empty()) return r;
    std::mt19937 random(67);
    std::uniform_real_distribution<double> unit(0.0, 1.0);
    r.csv = tp ? "T,P\n" : "P,h\n";
    char line[64];
    for (int i = 0; i < row_count; ++i) {
        double a = unit(random), b = unit(random);
        double first = tp ? 50 + a * 1450 : 1 + a * 3999, second = tp ? 1 + b * 4999 : 50 + b * 1400;
        std::snprintf(line, sizeof line, "%.6g,%.6g\n", first, second);
        r.csv += line;
        std::sscanf(line, "%lf,%lf", &first, &second);
        ifc67::inputs in;
        if (tp) {
            in.temperature_F = first;
            in.pressure_psia = second;
        } else {
            in.pressure_psia = first;
            in.enthalpy_btu_per_lbm = second;
        }
        r.inputs.push_back(in);
    }
    return r;
}

void engine_alone(benchmark::State& state, bool tp) {
    const auto& r = make_rows(tp);
    for (auto _ : state)
        for (const auto& in : r.inputs) benchmark::DoNotOptimize(ifc67::solve(in));
    state.SetItemsProcessed(state.iterations() * row_count);
}

// Output counted and dropped, as to /dev/null: the tool's own cost, not a
// growing string's.
class counting_sink final : public platform::byte_sink {
public:
    bool write(const char* bytes, std::size_t size) override {
        benchmark::DoNotOptimize(bytes);
        count += size;
        return true;
    }
    std::string reason() const override { return {}; }
    std::size_t count = 0;
};

void batch_run(benchmark::State& state, bool tp) {
    const auto& r = make_rows(tp);
    std::string threads = std::to_string(state.range(0));
    for (auto _ : state) {
        ifc67_test::string_source in(r.csv, 65536);
        counting_sink out;
        ifc67_test::run_with({"-j", threads.c_str()}, in, out, nullptr);
        benchmark::DoNotOptimize(out.count);
    }
    state.SetItemsProcessed(state.iterations() * row_count);
}

BENCHMARK_CAPTURE(engine_alone, T_P, true)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(batch_run, T_P, true)->Arg(1)->Arg(2)->Arg(4)->Arg(8)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK_CAPTURE(engine_alone, P_h, false)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(batch_run, P_h, false)->Arg(1)->Arg(8)->Unit(benchmark::kMillisecond)->UseRealTime();

// The parts outside the engine: writing a value, reading a field.
void write_number(benchmark::State& state) {
    std::mt19937_64 random(1);
    std::vector<double> values(4096);
    for (auto& v : values) v = std::uniform_real_distribution<double>(1e-3, 1e4)(random);
    std::string out;
    for (auto _ : state) {
        out.clear();
        for (double v : values) ifc67_tool::append_number(out, v);
        benchmark::DoNotOptimize(out.data());
    }
    state.SetItemsProcessed(state.iterations() * 4096);
}
BENCHMARK(write_number);

// The numbers a T-P row writes, in row order (v, h, s, Tsat, Psat where
// there is one, the superheat or the subcooling, viscosity): their layouts
// and exponents change from column to column as the writer meets them.
void write_row_numbers(benchmark::State& state) {
    std::vector<double> values;
    for (const auto& in : make_rows(true).inputs) {
        const ifc67::state s = ifc67::solve(in).state;
        for (double v : {s.volume_cuft_per_lbm, s.enthalpy_btu_per_lbm, s.entropy_btu_per_lbm_R,
                         s.saturation_temperature_F, s.saturation_pressure_psia, s.superheat_F + s.subcooling_F,
                         s.viscosity_lbf_s_per_ft2})
            if (v != 0.0) values.push_back(v);
    }
    std::vector<char> out(values.size() * (ifc67_tool::longest_number + 1) + ifc67_tool::number_room);
    for (auto _ : state) {
        char* p = out.data();
        for (double v : values) {
            p = ifc67_tool::write_number(p, v);
            *p++ = ',';
        }
        benchmark::DoNotOptimize(p);
    }
    state.SetItemsProcessed(state.iterations() * static_cast<std::int64_t>(values.size()));
}
BENCHMARK(write_row_numbers);

void printf_number(benchmark::State& state) {
    std::mt19937_64 random(1);
    std::vector<double> values(4096);
    for (auto& v : values) v = std::uniform_real_distribution<double>(1e-3, 1e4)(random);
    char text[40];
    for (auto _ : state) {
        for (double v : values) benchmark::DoNotOptimize(std::snprintf(text, sizeof text, "%.10g", v));
    }
    state.SetItemsProcessed(state.iterations() * 4096);
}
BENCHMARK(printf_number);

void read_number(benchmark::State& state) {
    const char* fields[] = {"1524.77", "999.973", "0.0166621", "1.5e-3", "4979.41", "212"};
    for (auto _ : state) {
        double value = 0;
        for (const char* f : fields) {
            ifc67_tool::read_number(f, false, value);
            benchmark::DoNotOptimize(value);
        }
    }
    state.SetItemsProcessed(state.iterations() * 6);
}
BENCHMARK(read_number);

}  // namespace

BENCHMARK_MAIN();
