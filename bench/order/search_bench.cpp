// A search that finds nothing in a full table of 9999 records: every field of every
// record after the first is folded and scanned.
#include <benchmark/benchmark.h>

#include "order/search.h"
#include "support/random_parts.h"
#include "text/cp866_literal.h"

namespace {

void searchWithoutHit(benchmark::State& state) {
    const std::unique_ptr<PartTable> table = makeRandomParts(1987);
    for (auto _ : state) {
        int cursor = 0;
        int top = 0;
        int column = 1;
        findNext(*table, cursor, top, column, "ъъъ"_cp866, false);  // in no field
        benchmark::DoNotOptimize(cursor);
        benchmark::DoNotOptimize(top);
    }
}

}  // namespace

BENCHMARK(searchWithoutHit)->Unit(benchmark::kMicrosecond);
