// partbase receive of a 500-line order against 9999 records, the whole command as
// a user runs it (the order and the database read, every line matched, the plan
// written, and with --apply the save and its journal): within 50 ms.
#include <benchmark/benchmark.h>

#include <array>
#include <fstream>
#include <string>
#include <vector>

#include "csv/csv_writer.h"
#include "db/database_file.h"
#include "support/bench_parts.h"
#include "support/cli_run.h"

namespace {

constexpr int orderLines = 500;

// The database with LCSC codes in the comments of its first records, and an order
// of which half meets its records by those codes and half by the part number in
// their brand; freshLines of the second half are parts the database lacks.
struct ReceiveScene {
    ScratchFolder folder;
    std::string database = folder.file("partbase.dat");
    std::string order = folder.file("order.csv");

    explicit ReceiveScene(int freshLines) {
        PartTable table;
        bench::fillTable(table, bench::distinctParts(maxRecords, 5));
        std::string csv = "LCSC Part Number,Manufacturer Part Number,Description,Quantity\n";
        for (int k = 0; k < orderLines / 2; ++k) {
            const std::string code = "C" + std::to_string(100000 + k);
            table.at(k).comment.assign("lcsc:" + code);
            csv += code + ",,RES 10K OHM 1% 1/10W 0603,1\n";
        }
        for (int k = orderLines / 2; k < orderLines; ++k) {
            const bool fresh = k >= orderLines - freshLines;
            const std::string partNumber = "XPN" + std::to_string(k);
            if (!fresh) table.at(k).brand.assign(partNumber);
            const std::array<std::string, 4> row{fresh ? "C9" + std::to_string(k) : "", partNumber, "CAP CER 100NF 50V",
                                                 "1"};
            appendCsvRow(csv, row, ',');
        }
        saveDatabase(table, database);
        std::ofstream(order, std::ios::binary) << csv;
    }
};

void receivePlan(benchmark::State& state) {
    ReceiveScene scene(100);
    for (auto _ : state) {
        const CliRun run = runPartbase({"receive", scene.order, scene.database});
        if (run.code == 2) state.SkipWithError(run.err.c_str());
        benchmark::DoNotOptimize(run.out);
    }
}

void receiveApply(benchmark::State& state) {
    ReceiveScene scene(0);
    for (auto _ : state) {
        const CliRun run = runPartbase({"receive", "--apply", "--again", scene.order, scene.database});
        if (run.code != 0) state.SkipWithError(run.err.c_str());
        benchmark::DoNotOptimize(run.out);
    }
}

}  // namespace

BENCHMARK(receivePlan)->Unit(benchmark::kMillisecond);
BENCHMARK(receiveApply)->Unit(benchmark::kMillisecond);
