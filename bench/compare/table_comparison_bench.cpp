// Two databases of 9999 records compared within 20 ms: the comparison alone for one
// change, every record changed and the order reversed, and the whole command on
// two files, its text answer and its JSON.
#include <benchmark/benchmark.h>

#include <algorithm>

#include "compare/table_comparison.h"
#include "support/bench_parts.h"
#include "support/cli_run.h"

namespace {

std::vector<Image> fullStock() { return bench::distinctParts(maxRecords, 3); }

// The stock as a later save holds it: edit changes the images.
template <typename Edit>
void compareWith(benchmark::State& state, Edit edit) {
    const std::vector<Image> images = fullStock();
    std::vector<Image> edited = images;
    edit(edited);
    PartTable before;
    PartTable after;
    bench::fillTable(before, images);
    bench::fillTable(after, edited);
    for (auto _ : state) benchmark::DoNotOptimize(compareTables(before, after));
}

void setQuantity(Image& image, std::uint8_t quantity) {
    PartRecord record = recordOf(image);
    record.setQuantity(quantity);
    image = imageOf(record);
}

void compareOneChange(benchmark::State& state) {
    compareWith(state, [](std::vector<Image>& images) { setQuantity(images[5000], 157); });
}

void compareEveryRecordChanged(benchmark::State& state) {
    compareWith(state, [](std::vector<Image>& images) {
        for (Image& image : images) setQuantity(image, static_cast<std::uint8_t>(recordOf(image).quantity() + 1));
    });
}

void compareReversed(benchmark::State& state) {
    compareWith(state, [](std::vector<Image>& images) { std::reverse(images.begin(), images.end()); });
}

// partbase diff OLD NEW from reading both files to the last line of its answer:
// one record changed, one removed, one added, one moved.
void diffCommand(benchmark::State& state) {
    ScratchFolder folder;
    const std::vector<Image> images = fullStock();
    std::vector<Image> edited = images;
    setQuantity(edited[100], 157);
    edited.erase(edited.begin() + 2000);
    std::rotate(edited.begin() + 3000, edited.begin() + 3001, edited.begin() + 6000);
    edited.push_back(bench::distinctParts(1, 4).front());
    bench::writeImages(folder.file("old.dat"), images);
    bench::writeImages(folder.file("new.dat"), edited);
    std::vector<std::string> args = {"diff", folder.file("old.dat"), folder.file("new.dat")};
    if (state.range(0) != 0) args.insert(args.begin() + 1, "--json");
    for (auto _ : state) {
        const CliRun run = runPartbase(args);
        if (run.code != 1) state.SkipWithError(run.err.c_str());
    }
}

}  // namespace

BENCHMARK(compareOneChange)->Unit(benchmark::kMillisecond);
BENCHMARK(compareEveryRecordChanged)->Unit(benchmark::kMillisecond);
BENCHMARK(compareReversed)->Unit(benchmark::kMillisecond);
BENCHMARK(diffCommand)->Arg(0)->ArgName("json")->Unit(benchmark::kMillisecond);
BENCHMARK(diffCommand)->Arg(1)->ArgName("json")->Unit(benchmark::kMillisecond);
