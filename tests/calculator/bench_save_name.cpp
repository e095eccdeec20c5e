// Finding the first free dataset name of the day in a big folder: 25,600
// other files, and the first 600 names of the day already taken, so Save's
// search passes over 600 names before it finds one.
#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <unistd.h>

#include <cstdio>

#include "calculator/dataset_file.h"
#include "tests/support/scratch_directory.h"

using namespace quellor;

namespace {

struct big_folder {
    test_support::current_scratch_directory scratch{"save_name_bench"};
    big_folder() {
        auto touch = [](const char* name) { ::close(::open(name, O_WRONLY | O_CREAT, 0644)); };
        char name[32];
        for (int i = 0; i < 25600; ++i) {
            std::snprintf(name, sizeof name, "OTHER%05d.DAT", i);
            touch(name);
        }
        for (int i = 0; i < 600; ++i) {
            std::snprintf(name, sizeof name, "890721%c%c.QUE", 'A' + i / 26, 'A' + i % 26);
            touch(name);
        }
    }
};

void BM_free_name_in_a_big_folder(benchmark::State& state) {
    big_folder folder;
    const platform::local_time today{1989, 7, 21, 13, 5, 0};
    for (auto _ : state) benchmark::DoNotOptimize(free_dataset_file_name(today));
}
BENCHMARK(BM_free_name_in_a_big_folder)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
