// Sorting the table by the current column (Tab) or by the several-field order the
// current column selects (Shift+Tab). Only slot references move.
#pragma once

#include "db/part_table.h"
#include "order/record_relations.h"

// Sorts slots 0 to count - 1 by relation. The sort is not stable: equivalent records
// end where the partition steps put them (two of them swap on every sort, three come
// out reversed), the same on every run.
void sortTable(PartTable& table, const RecordRelation& relation);

// Tab: columns 1, 2, 3, 5, 6; column 4 does nothing.
void sortByColumn(PartTable& table, int currentColumn);
// Shift+Tab: columns 2, 3, 5, 6; columns 1 and 4 do nothing.
void sortByColumnFields(PartTable& table, int currentColumn);
