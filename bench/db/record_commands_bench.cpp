// Duplicate and delete at record 0 of a full table: the whole table moves one
// place. Target: at most 2 ms each.
#include <benchmark/benchmark.h>

#include "db/record_commands.h"
#include "support/bench_parts.h"

namespace {

const DateHourFn fixedTime = [] { return DateHour{2026, 6, 1, 12}; };

void duplicateAtRecord0(benchmark::State& state) {
    auto table = std::make_unique<PartTable>();
    bench::fillTable(*table, bench::distinctParts(maxRecords - 1, 2));
    for (auto _ : state) {
        int cursor = 0;
        duplicateRecord(*table, cursor, fixedTime);
        state.PauseTiming();
        deleteRecord(*table, cursor);
        state.ResumeTiming();
    }
}
BENCHMARK(duplicateAtRecord0)->Unit(benchmark::kMicrosecond);

void deleteAtRecord0(benchmark::State& state) {
    auto table = std::make_unique<PartTable>();
    bench::fillTable(*table, bench::distinctParts(maxRecords, 2));
    for (auto _ : state) {
        int cursor = 0;
        deleteRecord(*table, cursor);
        state.PauseTiming();
        duplicateRecord(*table, cursor, fixedTime);
        state.ResumeTiming();
    }
}
BENCHMARK(deleteAtRecord0)->Unit(benchmark::kMicrosecond);

}  // namespace
