// Two tables compared record by record: which records of the old table the new one
// holds unchanged, which changed (and in which fields), which were added, removed or
// moved. Pure: it reads the two tables and returns plain data.
//
// The matching: the records both tables hold alike at their start and at their end,
// position for position, are unchanged (an edit leaves most of a table so); the
// records between those ends in three steps:
// 1. Records equal in all 112 bytes are matched by content, a content that occurs
//    several times one to one in table order (the k-th copy in the old table with
//    the k-th copy in the new one).
// 2. Of those pairs, a largest set that keeps its relative order is unchanged,
//    even where records added or removed before them shifted their numbers; the
//    other pairs moved (a sort, a record shifted up or down).
// 3. The records left are paired by position: between two consecutive unchanged
//    records, the k-th record left of the old table and the k-th left of the new
//    one are one record changed; an old record without a partner was removed, a new
//    one without a partner added.
#pragma once

#include <cstdint>
#include <string_view>
#include <vector>

#include "db/part_table.h"
#include "db/record_columns.h"

// The parts in which two records differ; none when their bytes are equal.
RecordParts differingParts(const PartRecord& before, const PartRecord& after);

enum class DifferenceKind : std::uint8_t { changed, added, removed, moved };

// "changed", "added", "removed", "moved": the kind's name for programs.
std::string_view differenceKindName(DifferenceKind kind);

struct RecordDifference {
    DifferenceKind kind = DifferenceKind::changed;
    int oldIndex = -1;    // in the old table; -1 for a record added
    int newIndex = -1;    // in the new table; -1 for a record removed
    RecordParts parts{};  // for a change: what changed (never none); otherwise none
};

struct TableComparison {
    int unchanged = 0;
    int changed = 0;
    int added = 0;
    int removed = 0;
    int moved = 0;
    // In the new table's order; in each stretch between two unchanged records, the
    // records removed from it come last.
    std::vector<RecordDifference> differences;
};

// The tables are equal, byte for byte and in the same order.
inline bool tablesEqual(const TableComparison& comparison) { return comparison.differences.empty(); }

TableComparison compareTables(const PartTable& before, const PartTable& after);
