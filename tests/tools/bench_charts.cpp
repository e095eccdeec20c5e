// Drawing time of each chart (the goal: a few hundred milliseconds), and of
// a table page for comparison.
#include <benchmark/benchmark.h>

#include "tools/ifc67_columns.h"
#include "tools/steam_charts.h"
#include "tools/steam_tables.h"
#include "tools/table_writers.h"

namespace {

// Only chart_svg is timed: the request is built once, before the loop, so its setup does not count
// in the figure.
void BM_chart(benchmark::State& state, ifc67_tool::chart_kind kind) {
    ifc67_tool::chart_request request;
    request.kind = kind;
    request.units = ifc67_tool::units_of(ifc67_tool::engine_system());
    // DoNotOptimize makes the result count as used; without it the compiler could drop the drawing
    // and time an empty loop.
    for (auto _ : state) benchmark::DoNotOptimize(ifc67_tool::chart_svg(request));
}
BENCHMARK_CAPTURE(BM_chart, mollier, ifc67_tool::chart_kind::mollier)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_chart, ts, ifc67_tool::chart_kind::ts)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_chart, ph, ifc67_tool::chart_kind::ph)->Unit(benchmark::kMillisecond);

// Building the table and writing it as text are timed together, so the figure compares with a
// chart drawn from request to finished string.
void BM_superheat_table(benchmark::State& state) {
    ifc67_tool::table_request request;
    request.kind = ifc67_tool::table_kind::superheat;
    request.units = ifc67_tool::units_of(ifc67_tool::engine_system());
    // The defaults depend on kind and units, so both are set first.
    request.temperatures = ifc67_tool::default_temperatures(request.kind, request.units);
    request.pressures = ifc67_tool::default_pressures(request.kind, request.units);
    for (auto _ : state) benchmark::DoNotOptimize(ifc67_tool::table_text(ifc67_tool::build_table(request), {}));
}
BENCHMARK(BM_superheat_table)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
