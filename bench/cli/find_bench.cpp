// partbase find over 9999 records, the whole command as a user runs it (the
// database read, every record matched, the answer written): within 5 ms.
#include <benchmark/benchmark.h>

#include <string>
#include <vector>

#include "support/bench_parts.h"
#include "support/cli_run.h"

namespace {

// The database is written once, before the timed loop, and each iteration runs the whole command
// on that same file, so reading it counts in the time while building it does not.
void findCommand(benchmark::State& state, const std::vector<std::string>& words) {
    ScratchFolder folder;
    const std::string database = folder.file("partbase.dat");
    bench::writeImages(database, bench::distinctParts(maxRecords, 5));
    std::vector<std::string> args{"find", "--db", database};
    // The caller's words go last: for findRange the arguments end up as find, --db, the path, then
    // the word and its two bounds, each its own argument.
    args.insert(args.end(), words.begin(), words.end());
    for (auto _ : state) {
        const CliRun run = runPartbase(args);
        // Only exit code 2 ends the benchmark, with the command's error text; any other code is
        // timed as an answer.
        if (run.code == 2) state.SkipWithError(run.err.c_str());
        benchmark::DoNotOptimize(run.out);
    }
}

void findValue(benchmark::State& state) { findCommand(state, {"4k7"}); }
void findRange(benchmark::State& state) { findCommand(state, {"конденсатор", ">=100n", "<=1u"}); }
void findText(benchmark::State& state) { findCommand(state, {"млт"}); }
void findTypeName(benchmark::State& state) { findCommand(state, {"KT315B"}); }
// The option travels with the query words, so --json comes after the database path here.
void findEverything(benchmark::State& state) { findCommand(state, {"--json", "~1k"}); }

}  // namespace

BENCHMARK(findValue)->Unit(benchmark::kMillisecond);
BENCHMARK(findRange)->Unit(benchmark::kMillisecond);
BENCHMARK(findText)->Unit(benchmark::kMillisecond);
BENCHMARK(findTypeName)->Unit(benchmark::kMillisecond);
BENCHMARK(findEverything)->Unit(benchmark::kMillisecond);
