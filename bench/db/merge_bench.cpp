// The merge with its image index against the plain pairwise scan (every record
// read compared with every record of the table), on 9999-record files: new
// records meeting a table of 9998 (the table-full path), records all already
// present, and new records filling a table of one. Target: at least 50 times
// faster than the scan and under 20 ms.
#include <benchmark/benchmark.h>

#include <cstdio>

#include "db/merge.h"
#include "support/bench_parts.h"

namespace {

const EditLineFn acceptName = [](TextRef, std::string_view, int) { return true; };
const FileNameFn asIs = [](std::string_view name) { return std::string(name); };

void indexedMerge(PartTable& table, const std::string& path) {
    int cursor = 0;
    Text name(path);
    benchmark::DoNotOptimize(mergeDatabase(
                                 table, cursor, name, acceptName, [] {}, asIs)
                                 .added);
}

// The merge as a plain scan, one buffered read of 112 bytes per record.
void pairwiseMerge(PartTable& table, const std::string& path) {
    std::FILE* file = std::fopen(path.c_str(), "rb");
    clearAllMarks(table);
    int cursor = 0;
    unsigned char image[recordSize];
    while (std::fread(image, 1, recordSize, file) == recordSize) {
        bool present = false;
        for (int j = 0; j < table.count() && !present; ++j) present = std::memcmp(&table.at(j), image, recordSize) == 0;
        if (present) continue;
        PartRecord record;
        std::memcpy(&record, image, recordSize);
        record.setMarked(true);
        if (!table.append(record)) break;  // the table-full message
        cursor = table.count() - 1;
    }
    std::fclose(file);
    benchmark::DoNotOptimize(cursor);
}

enum Scenario { newIntoAlmostFull, allPresent, newIntoOne };

struct Setup {
    ScratchFolder folder;
    std::string path = folder.file("other.dat");
    std::unique_ptr<PartTable> table = std::make_unique<PartTable>();
    int count = 0;

    explicit Setup(Scenario scenario) {
        const std::vector<Image> own = bench::distinctParts(maxRecords, 3);
        if (scenario == newIntoAlmostFull) {
            bench::fillTable(*table, {own.begin(), own.end() - 1});
            bench::writeImages(path, bench::distinctParts(maxRecords, 4));
        } else if (scenario == allPresent) {
            bench::fillTable(*table, own);
            bench::writeImages(path, own);
        } else {
            bench::fillTable(*table, {own.begin(), own.begin() + 1});
            bench::writeImages(path, bench::distinctParts(maxRecords - 1, 4));
        }
        count = table->count();
    }
};

template <void (*merge)(PartTable&, const std::string&)>
void mergeBenchmark(benchmark::State& state) {
    Setup setup(static_cast<Scenario>(state.range(0)));
    for (auto _ : state) {
        merge(*setup.table, setup.path);
        state.PauseTiming();
        bench::shrinkTable(*setup.table, setup.count);
        state.ResumeTiming();
    }
}

void scenarios(benchmark::internal::Benchmark* b) {
    b->ArgName("scenario")->Arg(newIntoAlmostFull)->Arg(allPresent)->Arg(newIntoOne)->Unit(benchmark::kMillisecond);
}

BENCHMARK_TEMPLATE(mergeBenchmark, indexedMerge)->Apply(scenarios);
BENCHMARK_TEMPLATE(mergeBenchmark, pairwiseMerge)->Apply(scenarios);

}  // namespace
