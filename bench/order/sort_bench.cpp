// Sorts of a full table of 9999 records by name, by nominal value and by box, name,
// brand and nominal, each from four starting orders: random, already sorted,
// reversed, and all records equal. Every iteration puts the starting order back
// (untimed) so that each one sorts the same input.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <memory>
#include <random>
#include <vector>

#include "order/sort.h"
#include "support/random_parts.h"

namespace {

enum class StartOrder { random, sorted, reversed, allEqual };

std::vector<PartRecord*> slotPointers(PartTable& table) {
    const std::span<PartRecord*> slots = table.slots();
    return {slots.begin(), slots.end()};
}

// Gives the table's blocks back to its slots in the given order.
void restoreOrder(PartTable& table, const std::vector<PartRecord*>& order) {
    std::copy(order.begin(), order.end(), table.slots().begin());
}

void sortBenchmark(benchmark::State& state, const RecordRelation* relation, StartOrder start) {
    const std::unique_ptr<PartTable> table = makeRandomParts(1987);
    if (start == StartOrder::allEqual) {
        for (int k = 1; k < table->count(); ++k) table->at(k) = table->at(0);
    }
    if (start == StartOrder::sorted || start == StartOrder::reversed) sortTable(*table, *relation);
    std::vector<PartRecord*> order = slotPointers(*table);
    if (start == StartOrder::reversed) std::reverse(order.begin(), order.end());

    for (auto _ : state) {
        state.PauseTiming();
        restoreOrder(*table, order);
        state.ResumeTiming();
        sortTable(*table, *relation);
        benchmark::DoNotOptimize(&table->at(0));
    }
}

}  // namespace

#define SORT_BENCHMARKS(relation)                                                                                      \
    BENCHMARK_CAPTURE(sortBenchmark, relation##_random, &relation, StartOrder::random)->Unit(benchmark::kMillisecond); \
    BENCHMARK_CAPTURE(sortBenchmark, relation##_sorted, &relation, StartOrder::sorted)->Unit(benchmark::kMillisecond); \
    BENCHMARK_CAPTURE(sortBenchmark, relation##_reversed, &relation, StartOrder::reversed)                             \
        ->Unit(benchmark::kMillisecond);                                                                               \
    BENCHMARK_CAPTURE(sortBenchmark, relation##_allEqual, &relation, StartOrder::allEqual)                             \
        ->Unit(benchmark::kMillisecond)

SORT_BENCHMARKS(lessByName);
SORT_BENCHMARKS(lessByNominal);
SORT_BENCHMARKS(lessByBoxNameBrandNominal);
