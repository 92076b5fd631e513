// What the journal adds to a save of 9999 records (F2's path), against the same
// save without it: one record changed, and every record changed; and `partbase log`
// over a journal of 10 MB. Targets: at most 1 ms and 10 ms more than the plain
// save, 200 ms for the log.
#include <benchmark/benchmark.h>

#include <sstream>

#include "cli/subcommands.h"
#include "db/database_file.h"
#include "journal/journal_file.h"
#include "support/bench_parts.h"

namespace {

struct LargeDatabase {
    ScratchFolder folder;
    std::string path = folder.file("partbase.dat");
    PartTable table;
    LargeDatabase() {
        bench::writeImages(path, bench::distinctParts(maxRecords, 1));
        loadDatabase(table, path);
    }
};

// Each round changes what it says, so that every save has something to write down.
void change(PartTable& table, bool everyRecord, std::uint16_t round) {
    if (!everyRecord) {
        table.at(4321).setQuantity(round);
        return;
    }
    for (int i = 0; i < table.count(); ++i) table.at(i).setQuantity(static_cast<std::uint16_t>(round + i));
}

void save9999(benchmark::State& state, bool journaled, bool everyRecord) {
    LargeDatabase database;
    std::uint16_t round = 0;
    for (auto _ : state) {
        state.PauseTiming();
        change(database.table, everyRecord, ++round);
        state.ResumeTiming();
        const SaveResult result = journaled
                                      ? saveJournaled(database.table, database.path, {.name = "F2"}, JournalSettings{})
                                      : saveDatabase(database.table, database.path);
        if (!result.ok) state.SkipWithError(result.failedStep.c_str());
    }
}
BENCHMARK_CAPTURE(save9999, plainOneChange, false, false)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(save9999, journaledOneChange, true, false)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(save9999, plainEveryRecordChanged, false, true)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(save9999, journaledEveryRecordChanged, true, true)->Unit(benchmark::kMillisecond);

// A journal of 10 MB: saves that change every record (3 MB each) and saves of one.
void logOfTenMegabytes(benchmark::State& state) {
    LargeDatabase database;
    JournalSettings settings;
    settings.maxBytes = 64 * 1024 * 1024;
    std::uint16_t round = 0;
    while (!std::filesystem::exists(journalFileOf(database.path)) ||
           std::filesystem::file_size(journalFileOf(database.path)) < 10 * 1024 * 1024) {
        ++round;
        change(database.table, round % 50 == 0, round);
        saveJournaled(database.table, database.path, {.name = "F2"}, settings);
    }
    for (auto _ : state) {
        std::istringstream in;
        std::ostringstream out;
        std::ostringstream err;
        CliIo io{in, out, err, false, false};
        benchmark::DoNotOptimize(runCli({"log", database.path}, io));
    }
}
BENCHMARK(logOfTenMegabytes)->Unit(benchmark::kMillisecond);

}  // namespace
