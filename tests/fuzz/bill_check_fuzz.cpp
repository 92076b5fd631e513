// libFuzzer target for the bill of materials in CSV and its stock check: arbitrary
// file contents checked against the small inventory of the bill tests, for some
// number of boards. Besides the sanitizers it checks what the bom command relies
// on: a bill is read or refused with a reason; each line it reads names a value or
// a part number and a quantity in range; the check has a line for each, needs
// quantity times boards, draws on no record twice for one line, each first from
// the records with the most left and each up to what it has or what is still
// wanted, takes what is drawn plus what is short as the need, is short only when
// all its records are used up, counts each status once; and marking and taking the
// stock touch exactly the records drawn on. Built by PARTBASE_FUZZ and run by
// scripts/fuzz; replayed by test_fuzz_bill_check.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <memory>
#include <set>
#include <string_view>
#include <vector>

#include "bom/bom_csv.h"
#include "bom/references.h"
#include "bom/stock_check.h"
#include "support/inventory_fixture.h"

namespace {

void require(bool condition) {
    if (!condition) std::abort();
}

// From one board up to the most the bom command takes.
constexpr long BoardCounts[] = {1, 2, 3, 5, 10, 100, 1000, 100000};
constexpr long maxLineQuantity = 999999999;

void requireReadSoundly(const BomReadResult& bill) {
    if (!bill.ok) {
        require(!bill.error.empty() && bill.errorFile == "bill.csv");
        return;
    }
    require(bill.error.empty() && bill.errorFile.empty());
    for (const BomLine& line : bill.lines) {
        require(!line.value.empty() || !line.partNumber.empty());
        require(line.quantity >= 0 && line.quantity <= std::max(maxLineQuantity, maxReferenceCount));
        require(line.sourceLine >= 1);
    }
}

void requireChecked(const StockCheck& check, const std::vector<BomLine>& lines, const PartTable& table, long boards) {
    require(check.lines.size() == lines.size());
    std::vector<long> drawn(static_cast<std::size_t>(table.count()));
    int counted[3] = {};
    for (std::size_t k = 0; k < lines.size(); ++k) {
        const LineCheck& line = check.lines[k];
        require(line.need == lines[k].quantity * boards);
        require(line.need >= 0 && line.shortfall >= 0 && line.shortfall <= line.need);
        long taken = 0;
        long mostLeft = -1;
        bool nearSeen = false;
        std::set<int> records;
        for (const RecordDraw& draw : line.records) {
            require(draw.record >= 0 && draw.record < table.count());
            require(records.insert(draw.record).second);
            long& fromRecord = drawn[static_cast<std::size_t>(draw.record)];
            // Exact matches come before near ones; within each, the records with the
            // most left first, and each gives what it has up to what the line still wants.
            require(draw.near || !nearSeen);
            if (draw.near && !nearSeen) mostLeft = -1;
            nearSeen = nearSeen || draw.near;
            const long left = table.at(draw.record).quantity() - fromRecord;
            require(mostLeft < 0 || left <= mostLeft);
            mostLeft = left;
            require(draw.taken == std::min(left, line.need - taken));
            taken += draw.taken;
            fromRecord += draw.taken;
        }
        require(taken + line.shortfall == line.need);
        // Short of stock only when every record it matched is used up by now.
        if (line.shortfall > 0) {
            for (const RecordDraw& draw : line.records)
                require(drawn[static_cast<std::size_t>(draw.record)] == table.at(draw.record).quantity());
        }
        const LineStatus status = line.records.empty() ? LineStatus::notFound
                                  : line.shortfall > 0 ? LineStatus::shortOfStock
                                                       : LineStatus::inStock;
        require(line.status == status);
        ++counted[static_cast<int>(status)];
    }
    require(check.inStock == counted[static_cast<int>(LineStatus::inStock)]);
    require(check.shortOfStock == counted[static_cast<int>(LineStatus::shortOfStock)]);
    require(check.notFound == counted[static_cast<int>(LineStatus::notFound)]);
}

// Kept between inputs, so the slabs are set aside once: the inventory as the check
// saw it and a copy to mark and take from.
PartTable& inventory() {
    static const auto table = std::make_unique<PartTable>();
    return *table;
}
PartTable& changed() {
    static const auto table = std::make_unique<PartTable>();
    return *table;
}

void requireMarkedAndTaken(const StockCheck& check, const PartTable& table) {
    std::vector<bool> matched(static_cast<std::size_t>(table.count()));
    std::vector<long> taken(static_cast<std::size_t>(table.count()));
    for (const LineCheck& line : check.lines) {
        for (const RecordDraw& draw : line.records) {
            matched[static_cast<std::size_t>(draw.record)] = true;
            taken[static_cast<std::size_t>(draw.record)] += draw.taken;
        }
    }
    PartTable& copy = changed();
    fillInventory(copy);
    markMatchedRecords(check, copy);
    for (int k = 0; k < table.count(); ++k) require(copy.at(k).marked() == matched[static_cast<std::size_t>(k)]);
    if (!check.allInStock()) return;
    fillInventory(copy);
    takeStock(check, copy, DateHour{2026, 12, 25, 10});
    for (int k = 0; k < table.count(); ++k) {
        const PartRecord& before = table.at(k);
        const PartRecord& after = copy.at(k);
        require(after.quantity() == before.quantity() - taken[static_cast<std::size_t>(k)]);
        require((after.stamp != before.stamp) == (taken[static_cast<std::size_t>(k)] > 0));
    }
}

}  // namespace

// The first byte picks the number of boards; the rest is the bill.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size == 0) return 0;
    const long boards = BoardCounts[data[0] % std::size(BoardCounts)];
    const std::string_view text(reinterpret_cast<const char*>(data + 1), size - 1);
    const BomReadResult bill = readBomCsv(text, "bill.csv");
    requireReadSoundly(bill);
    if (!bill.ok) return 0;
    PartTable& table = inventory();
    fillInventory(table);
    const StockCheck check = checkStock(bill.lines, table, boards);
    requireChecked(check, bill.lines, table, boards);
    requireMarkedAndTaken(check, table);
    return 0;
}
