// The table sort: a Hoare partition around the record in the middle slot, in the
// exact steps that fix where equivalent records end. The shorter part is sorted by
// recursion and the longer one by the loop, which keeps the stack at log2(count)
// frames; the parts are disjoint, so the order of doing them changes nothing.
//
// A relation that reads nominals sorts records paired with their nominals folded and
// parsed once; the pairs carry the same order as the records, so the result is the
// one of the plain relation.
#include "order/sort.h"

#include <array>
#include <cstddef>
#include <span>
#include <utility>
#include <vector>

#include "text/case_fold.h"
#include "text/nominal.h"

namespace {

// Slot is anything that dereferences to an item (a record reference, a pointer to a
// keyed record); less orders items. Exchanges move slots, never items.
template <class Slot, class Less>
void sortRange(Slot* slots, int lo, int hi, const Less& less) {
    while (lo < hi) {
        int i = lo;
        int j = hi;
        // The pivot is the item, which keeps its identity when exchanges move its slot.
        const auto& pivot = *slots[(lo + hi) / 2];
        do {
            while (less(*slots[i], pivot)) ++i;
            while (less(pivot, *slots[j])) --j;
            if (i <= j) {
                std::swap(slots[i], slots[j]);
                ++i;
                --j;
            }
        } while (i <= j);
        if (j - lo < hi - i) {
            if (lo < j) sortRange(slots, lo, j, less);
            lo = i;
        } else {
            if (i < hi) sortRange(slots, i, hi, less);
            hi = j;
        }
    }
}

struct KeyedRecord {
    PartRecord* record;
    decltype(PartRecord::nominal) foldedNominal;
    NominalValue nominal;
};

void sortKeyed(PartTable& table, const RecordRelation& relation) {
    const std::span<PartRecord*> records = table.slots();
    const std::size_t count = records.size();
    std::vector<KeyedRecord> keyed(count);
    std::vector<KeyedRecord*> slots(count);
    for (std::size_t k = 0; k < count; ++k) {
        KeyedRecord& item = keyed[k];
        item.record = records[k];
        item.foldedNominal.assign(foldCase(item.record->nominal.view()).view());
        item.nominal = parseNominal(item.foldedNominal.view());
        slots[k] = &item;
    }
    sortRange(slots.data(), 0, table.count() - 1, [&relation](const KeyedRecord& a, const KeyedRecord& b) {
        return relation.decide(*a.record, *b.record, [&] {
            return lessFoldedNominal(a.foldedNominal.view(), a.nominal, b.foldedNominal.view(), b.nominal);
        });
    });
    for (std::size_t k = 0; k < count; ++k) records[k] = slots[k]->record;
}

// By currentColumn 0 to 6; nullptr where the key does nothing.
// clang-format off
constexpr std::array<const RecordRelation*, 7> TabRelations{
    nullptr, &lessByName, &lessByNominal, &lessByBrand, nullptr, &lessByComment, &lessByBox};
constexpr std::array<const RecordRelation*, 7> ShiftTabRelations{
    nullptr, nullptr, &lessByNameNominalBrand, &lessByNameBrandNominal, nullptr, &lessByNameNominalComment,
    &lessByBoxNameBrandNominal};
// clang-format on

void sortByTableEntry(PartTable& table, const std::array<const RecordRelation*, 7>& relations, int column) {
    if (column < 0 || column >= static_cast<int>(relations.size())) return;
    const RecordRelation* relation = relations[static_cast<std::size_t>(column)];
    if (relation != nullptr) sortTable(table, *relation);
}

}  // namespace

void sortTable(PartTable& table, const RecordRelation& relation) {
    if (table.count() < 2) return;
    if (relation.usesNominal()) {
        sortKeyed(table, relation);
    } else {
        sortRange(table.slots().data(), 0, table.count() - 1, relation);
    }
}

void sortByColumn(PartTable& table, int currentColumn) { sortByTableEntry(table, TabRelations, currentColumn); }

void sortByColumnFields(PartTable& table, int currentColumn) {
    sortByTableEntry(table, ShiftTabRelations, currentColumn);
}
