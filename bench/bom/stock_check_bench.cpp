// Bills of 500 lines against a full table of 9999 records: the CSV read and the
// stock check, as partbase bom does them (the table and the files aside), near
// values and the boards each bill allows included; one bill and three together.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <random>
#include <string>
#include <vector>

#include "bom/bom_csv.h"
#include "bom/stock_check.h"
#include "cli/cart_files.h"
#include "support/random_parts.h"

namespace {

// Values of every kind the matching meets: R/K/M codes, SI prefixes with and without
// units, bare ohms, type names in Latin and Cyrillic, and a few that match nothing.
std::string makeBill(unsigned seed, int lines) {
    static constexpr std::string_view Prefixes[] = {"R", "C", "Q", "VT", "U", "DD", "D", "L", "J"};
    static constexpr std::string_view Units[] = {"", "k", "K", "R", "M", "n", "nF", "u", "uF", "p", "pF", "kOhm"};
    static constexpr std::string_view Types[] = {"KT", "КТ", "BC", "NE", "1N", "К561ЛА", "LM"};
    std::mt19937 random(seed);
    std::string csv = "Reference,Value,Footprint,Qty\n";
    for (int k = 0; k < lines; ++k) {
        const std::string prefix(pickText(random, Prefixes));
        std::string value;
        if (random() % 4 == 0) {
            value = std::string(pickText(random, Types)) + std::to_string(random() % 999 + 1);
        } else {
            value = std::to_string(random() % 470 + 1);
            if (random() % 3 == 0) value += "." + std::to_string(random() % 10);
            value += pickText(random, Units);
            if (random() % 5 == 0) value += " 50V";
        }
        const int count = static_cast<int>(random() % 4 + 1);
        csv += "\"";
        for (int n = 0; n < count; ++n) csv += (n > 0 ? "," : "") + prefix + std::to_string(k * 4 + n + 1);
        csv += "\"," + value + ",SMD_0805," + std::to_string(count) + "\n";
    }
    return csv;
}

void billAgainstFullTable(benchmark::State& state) {
    const std::unique_ptr<PartTable> table = makeRandomParts(1987);
    const std::string bill = makeBill(2024, 500);
    for (auto _ : state) {
        const BomReadResult bom = readBomCsv(bill, "bench.csv");
        const StockCheck check = checkStock(bom.lines, *table, 1);
        benchmark::DoNotOptimize(check.inStock);
    }
    const StockCheck check = checkStock(readBomCsv(bill, "bench.csv").lines, *table, 1);
    state.counters["lines"] = static_cast<double>(check.lines.size());
    state.counters["found"] = static_cast<double>(check.inStock + check.shortOfStock);
    state.counters["near"] = static_cast<double>(std::count_if(
        check.lines.begin(), check.lines.end(), [](const LineCheck& line) { return !line.nearValues.empty(); }));
}

void threeBillsAgainstFullTable(benchmark::State& state) {
    const std::unique_ptr<PartTable> table = makeRandomParts(1987);
    const std::string bills[] = {makeBill(2024, 500), makeBill(2025, 500), makeBill(2026, 500)};
    long nearLines = 0;
    for (auto _ : state) {
        std::vector<BomReadResult> read;
        std::vector<BillBoards> orders;
        for (const std::string& bill : bills) read.push_back(readBomCsv(bill, "bench.csv"));
        for (std::size_t k = 0; k < read.size(); ++k) orders.push_back({read[k].lines, static_cast<long>(k) + 1});
        const StockCheck check = checkStock(orders, *table);
        nearLines = std::count_if(check.lines.begin(), check.lines.end(),
                                  [](const LineCheck& line) { return !line.nearValues.empty(); });
        benchmark::DoNotOptimize(check.inStock);
    }
    state.counters["near"] = static_cast<double>(nearLines);
}

// Values of malformed UTF-8 as long as matching reads: each faulty character costs its
// own blank, not another pass over the text.
void faultyTextsAgainstFullTable(benchmark::State& state) {
    const std::unique_ptr<PartTable> table = makeRandomParts(1987);
    std::string bill = "Reference,Value\n";
    for (int k = 0; k < 500; ++k) bill += "R" + std::to_string(k + 1) + "," + std::string(510, '\xFF') + "\n";
    for (auto _ : state) {
        const StockCheck check = checkStock(readBomCsv(bill, "bench.csv").lines, *table, 1);
        benchmark::DoNotOptimize(check.notFound);
    }
}

// What bom --order adds to the check of three bills: the cart's lines (the records'
// tokens, the merge by code) and the file, in the format the range names.
void orderOfThreeBills(benchmark::State& state) {
    const std::unique_ptr<PartTable> table = makeRandomParts(1987);
    const std::string bills[] = {makeBill(2024, 500), makeBill(2025, 500), makeBill(2026, 500)};
    std::vector<BomReadResult> read;
    std::vector<BillBoards> orders;
    for (const std::string& bill : bills) read.push_back(readBomCsv(bill, "bench.csv"));
    for (std::size_t k = 0; k < read.size(); ++k) orders.push_back({read[k].lines, static_cast<long>(k) + 1});
    const StockCheck check = checkStock(orders, *table);
    const auto format = static_cast<CartFormat>(state.range(0));
    std::size_t lines = 0;
    for (auto _ : state) {
        const std::vector<CartLine> cart = cartLines(orders, check, *table, format, Spares{0, 10});
        const std::string file = cartFile(cart, format);
        lines = cart.size();
        benchmark::DoNotOptimize(file.data());
    }
    state.counters["lines"] = static_cast<double>(lines);
}

}  // namespace

BENCHMARK(orderOfThreeBills)->DenseRange(0, 4)->Unit(benchmark::kMillisecond);
BENCHMARK(billAgainstFullTable)->Unit(benchmark::kMillisecond);
BENCHMARK(threeBillsAgainstFullTable)->Unit(benchmark::kMillisecond);
BENCHMARK(faultyTextsAgainstFullTable)->Unit(benchmark::kMillisecond);
