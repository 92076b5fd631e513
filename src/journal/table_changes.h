// What a save changed: the records of the table before and after it, matched
// first where they stand unchanged, then by content (moved records), and the
// rest paired in order as changed, left over as added or removed. The changes
// and the after table are enough to rebuild the before table byte for byte.
#pragma once

#include <optional>
#include <span>
#include <vector>

#include "db/part_table.h"

enum class ChangeKind { added, removed, changed };

struct RecordChange {
    ChangeKind kind = ChangeKind::changed;
    int before = -1;  // index in the table before, from 0; -1 for an added record
    int after = -1;   // index in the table after; -1 for a removed record
    PartRecord old{};
    PartRecord fresh{};
};

struct TableChanges {
    std::vector<RecordChange> records;
    // Where the records left as they were stand afterwards, in their order before;
    // empty when none of them moved.
    std::vector<int> keptOrder;

    bool orderChanged() const { return !keptOrder.empty(); }
    bool none() const { return records.empty() && keptOrder.empty(); }
};

using Records = std::span<const PartRecord>;
// Records as the bytes of their file, one after another.
using RecordBytes = std::span<const unsigned char>;

inline RecordBytes recordBytes(Records records) {
    return {reinterpret_cast<const unsigned char*>(records.data()), records.size_bytes()};
}

std::vector<PartRecord> recordsOf(const PartTable& table);

bool sameBytes(const PartRecord& a, const PartRecord& b);

// Bytes past the last whole record are no record.
TableChanges compareTables(RecordBytes before, RecordBytes after);

// The table before the changes, from the table after them; nothing when the two do
// not fit together (a journal that does not belong to this table).
std::optional<std::vector<PartRecord>> tableBefore(Records after, const TableChanges& changes);

// The changes reversed record by record on a table that may have changed since:
// each changed or added record is looked for as the change left it, first where it
// was put. Nothing in table, and missing the change whose record is not there.
struct Reversal {
    std::vector<PartRecord> table;
    const RecordChange* missing = nullptr;
};
Reversal reverseChanges(Records current, const TableChanges& changes);
