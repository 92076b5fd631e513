// One redraw of the table and the status line at 9999 records, in the window
// width mode and in the all-records mode that measures every record.
#include <benchmark/benchmark.h>

#include <memory>
#include <string>

#include "screen/table_view.h"
#include "support/table_fixture.h"
#include "text/cp866_literal.h"

namespace {

// 9999 records with fields of varying lengths, the cursor near the end.
void fillTable(PartTable& table) {
    for (int i = 0; i < maxRecords; ++i) {
        PartRecord record;
        const std::string n = std::to_string(i);
        record.name.assign("Резистор "_cp866);
        record.name.append(n);
        record.nominal.assign(std::string_view(n).substr(0, static_cast<std::size_t>(i % 4 + 1)));
        record.nominal.append("к"_cp866[0]);
        record.brand.assign(i % 3 == 0 ? "МЛТ-0,25"_cp866 : "КТ"_cp866);
        if (i % 3 != 0) record.brand.append(n);
        record.setQuantity(static_cast<std::uint16_t>(i * 7 % 1500));
        record.comment.assign(std::string(static_cast<std::size_t>(i % 45), 'c'));
        record.box.assign("A");
        record.box.append(std::string_view(n).substr(0, 2));
        record.stamp = {static_cast<std::uint8_t>(i % 40), 12, 15, 6};
        record.setMarked(i % 5 == 0);
        appendRecord(table, record);
    }
}

void drawPass(benchmark::State& state) {
    auto table = std::make_unique<PartTable>();
    fillTable(*table);
    ViewState view;
    view.windowWidths = static_cast<std::uint8_t>(state.range(0));
    view.top = 9000;
    view.cursor = 9010;
    view.currentColumn = 3;
    TextScreen screen;
    for (auto _ : state) {
        drawTable(screen, *table, view);
        drawStatusLine(screen, *table, view);
        benchmark::DoNotOptimize(screen);
    }
}

BENCHMARK(drawPass)->ArgName("windowWidths")->Arg(1)->Arg(0)->Unit(benchmark::kMicrosecond);

}  // namespace
