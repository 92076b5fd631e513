// 9999 records out in each exchange format and back in: each CSV export within
// 20 ms, an import (reading, checking, comparing with the table, adding; and the
// whole command with its save) within 50 ms, and so the whole import --replace
// --dry-run of an edited sheet (reading, pairing every row with its record, the
// diff); the workbook out within 60 ms and read back within 80 ms.
#include <benchmark/benchmark.h>

#include <fstream>

#include "exchange/import_rows.h"
#include "exchange/inventree_csv.h"
#include "exchange/lossless_csv.h"
#include "exchange/lossless_xlsx.h"
#include "exchange/partdb_csv.h"
#include "support/bench_parts.h"
#include "support/cli_run.h"

namespace {

constexpr std::array<std::uint8_t, 4> stamp{46, 10, 25, 12};

std::unique_ptr<PartTable> fullTable() {
    auto table = std::make_unique<PartTable>();
    bench::fillTable(*table, bench::distinctParts(maxRecords, 3));
    return table;
}

template <typename Export>
void exportAll(benchmark::State& state, Export exporter) {
    const auto table = fullTable();
    for (auto _ : state) benchmark::DoNotOptimize(exporter(*table));
}

void exportLossless(benchmark::State& state) {
    exportAll(state, [](const PartTable& table) { return exportLosslessCsv(table); });
}
void exportPartDb(benchmark::State& state) { exportAll(state, exportPartDbCsv); }
void exportInvenTreeFiles(benchmark::State& state) { exportAll(state, exportInvenTree); }

// Reading and checking the file and comparing it with a table that holds every row.
void importRowsAllPresent(benchmark::State& state) {
    const auto table = fullTable();
    const std::string file = exportLosslessCsv(*table);
    for (auto _ : state) {
        benchmark::DoNotOptimize(readImportRows(file, ImportFormat::lossless, stamp, *table));
    }
}

void exportXlsx(benchmark::State& state) {
    const auto table = fullTable();
    ScratchFolder scratch;
    for (auto _ : state) benchmark::DoNotOptimize(exportLosslessXlsx(*table, scratch.path()));
}

// Unpacking and reading the sheet, checking it and comparing it with the table.
void importXlsxAllPresent(benchmark::State& state) {
    const auto table = fullTable();
    ScratchFolder scratch;
    const std::string book = exportLosslessXlsx(*table, scratch.path()).bytes;
    for (auto _ : state) benchmark::DoNotOptimize(readImportXlsx(book, stamp, *table));
}

// The whole command into a new database: read the file, check, add, save.
void importCommandIntoNewDatabase(benchmark::State& state, bool workbook) {
    ScratchFolder folder;
    const std::string input = folder.file(workbook ? "table.xlsx" : "table.csv");
    std::ofstream(input, std::ios::binary)
        << (workbook ? exportLosslessXlsx(*fullTable(), folder.path()).bytes : exportLosslessCsv(*fullTable()));
    const std::string database = folder.file("partbase.dat");
    for (auto _ : state) {
        state.PauseTiming();
        std::filesystem::remove(database);
        state.ResumeTiming();
        const CliRun run = runPartbase({"import", input, database});
        if (run.code != 0) state.SkipWithError(run.err.c_str());
    }
}

// The sheet of a full table with every tenth quantity edited: a thousand rows
// paired by their texts, the rest by their whole content, and the diff of them.
void importReplaceDryRun(benchmark::State& state) {
    ScratchFolder folder;
    const std::string database = folder.file("partbase.dat");
    const auto table = fullTable();
    for (int i = 0; i < table->count(); i += 10) table->at(i).setQuantity(static_cast<std::uint16_t>(i));
    const std::string input = folder.file("table.csv");
    std::ofstream(input, std::ios::binary) << exportLosslessCsv(*table);
    const CliRun saved = runPartbase({"import", input, database});
    if (saved.code != 0) state.SkipWithError(saved.err.c_str());
    for (int i = 0; i < table->count(); i += 10) table->at(i).setQuantity(static_cast<std::uint16_t>(i + 1));
    std::ofstream(input, std::ios::binary | std::ios::trunc) << exportLosslessCsv(*table);
    for (auto _ : state) {
        const CliRun run = runPartbase({"import", "--replace", "--dry-run", input, database});
        if (run.code != 0) state.SkipWithError(run.err.c_str());
        benchmark::DoNotOptimize(run.out);
    }
}

}  // namespace

BENCHMARK(exportLossless)->Unit(benchmark::kMillisecond);
BENCHMARK(exportPartDb)->Unit(benchmark::kMillisecond);
BENCHMARK(exportInvenTreeFiles)->Unit(benchmark::kMillisecond);
BENCHMARK(importRowsAllPresent)->Unit(benchmark::kMillisecond);
BENCHMARK(exportXlsx)->Unit(benchmark::kMillisecond);
BENCHMARK(importXlsxAllPresent)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(importCommandIntoNewDatabase, csv, false)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(importCommandIntoNewDatabase, xlsx, true)->Unit(benchmark::kMillisecond);
BENCHMARK(importReplaceDryRun)->Unit(benchmark::kMillisecond);
