// import --replace: the file's rows become the table. Each row is paired with the
// record it stands for, so that what a person did in the sheet can be shown as a
// diff before it is done, and an unchanged record keeps its bytes, tails included.
#pragma once

#include <string>
#include <vector>

#include "db/part_table.h"
#include "exchange/import_rows.h"

struct ChangedRecord {
    int record = 0;       // its index in the old table
    std::size_t row = 0;  // the row's index in the file's rows
};

struct TableReplacement {
    std::vector<PartRecord> records;     // the new table, in the file's order
    std::vector<std::size_t> addedRows;  // rows that stand for no record
    std::vector<int> removedRecords;     // records no row stands for, in table order
    std::vector<ChangedRecord> changed;  // in the file's order
    int unchanged = 0;
    bool reordered = false;  // the records kept are in another order than the table's
};

// Pairs the rows with the records: first a row equal to a record in every part the
// file gives (a part without its column is the record's own), then one equal in all
// its texts, then one of the same name, nominal and brand; each record once, the
// first unpaired one in table order. A changed record keeps what the file does not
// give; it gets the row's stamp where the file has that column and the row's
// default stamp (the current hour) otherwise.
TableReplacement planReplacement(const PartTable& table, const std::vector<ImportedRow>& rows, RecordParts given);

// The diff a person checks, a line each: rows added (line, name, nominal, box),
// records removed (number, texts, quantity), records changed (number, line, each
// part old → new), then whether the order changes.
std::string replacementDiff(const PartTable& table, const std::vector<ImportedRow>& rows, const TableReplacement& plan);

// "добавлено: 2, удалено: 1, изменено: 1, без изменений: 297".
std::string replacementSummary(const TableReplacement& plan);

// The parts in which after differs from before, "количество 157 → 150; коробка «A1» → «A2»";
// empty when none does.
std::string partChanges(const PartRecord& before, const PartRecord& after);

// "«Резистор» «4,7к» «МЛТ-0,25», коробка «A1»": the texts a person knows a record by.
std::string recordLabel(const PartRecord& record);
