// Loading and saving 9999 records (by rename, and in place), and the floor for the load: reading the same
// file into one buffer. The load may take at most 1.5 times the floor.
#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <vector>

#include "db/database_file.h"
#include "support/bench_parts.h"

namespace {

struct LargeFile {
    ScratchFolder folder;
    std::string path = folder.file("partbase.dat");
    LargeFile() { bench::writeImages(path, bench::distinctParts(maxRecords, 1)); }
};

void readIntoOneBuffer(benchmark::State& state) {
    LargeFile file;
    for (auto _ : state) {
        const int fd = ::open(file.path.c_str(), O_RDONLY);
        struct stat st {};
        ::fstat(fd, &st);
        std::vector<unsigned char> buffer(static_cast<std::size_t>(st.st_size));
        benchmark::DoNotOptimize(::read(fd, buffer.data(), buffer.size()));
        ::close(fd);
        benchmark::DoNotOptimize(buffer.data());
    }
}
BENCHMARK(readIntoOneBuffer)->Unit(benchmark::kMicrosecond);

void loadDatabase9999(benchmark::State& state) {
    LargeFile file;
    for (auto _ : state) {
        auto table = std::make_unique<PartTable>();
        loadDatabase(*table, file.path);
        benchmark::DoNotOptimize(table->count());
        state.PauseTiming();
        table.reset();
        state.ResumeTiming();
    }
}
BENCHMARK(loadDatabase9999)->Unit(benchmark::kMicrosecond);

// Includes flushing the new file, the backup and the folder to disk. With a
// second hard link the file is rewritten in place from a complete copy: twice the
// writes and flushes.
void saveDatabase9999(benchmark::State& state, bool secondLink) {
    LargeFile file;
    if (secondLink) ::link(file.path.c_str(), file.folder.file("second-link.dat").c_str());
    auto table = std::make_unique<PartTable>();
    loadDatabase(*table, file.path);
    for (auto _ : state) {
        const SaveResult result = saveDatabase(*table, file.path);
        if (!result.ok) state.SkipWithError(result.failedStep.c_str());
    }
}
BENCHMARK_CAPTURE(saveDatabase9999, byRename, false)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(saveDatabase9999, inPlace, true)->Unit(benchmark::kMillisecond);

}  // namespace
