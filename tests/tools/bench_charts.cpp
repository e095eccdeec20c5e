// Drawing time of each chart (the goal: a few hundred milliseconds), and of
// a table page for comparison.
#include <benchmark/benchmark.h>

#include "tools/ifc67_columns.h"
#include "tools/steam_charts.h"
#include "tools/steam_tables.h"
#include "tools/table_writers.h"

namespace {

void BM_chart(benchmark::State& state, ifc67::chart_kind kind) {
    ifc67::chart_request request;
    request.kind = kind;
    request.units = ifc67::units_of(ifc67_tool::engine_system());
    for (auto _ : state) benchmark::DoNotOptimize(ifc67::chart_svg(request));
}
BENCHMARK_CAPTURE(BM_chart, mollier, ifc67::chart_kind::mollier)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_chart, ts, ifc67::chart_kind::ts)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_chart, ph, ifc67::chart_kind::ph)->Unit(benchmark::kMillisecond);

void BM_superheat_table(benchmark::State& state) {
    ifc67::table_request request;
    request.kind = ifc67::table_kind::superheat;
    request.units = ifc67::units_of(ifc67_tool::engine_system());
    request.temperatures = ifc67::default_temperatures(request.kind, request.units);
    request.pressures = ifc67::default_pressures(request.kind, request.units);
    for (auto _ : state) benchmark::DoNotOptimize(ifc67::table_text(ifc67::build_table(request), {}));
}
BENCHMARK(BM_superheat_table)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
