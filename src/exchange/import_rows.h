// Reading records back from an exchange file, and adding them to a table. Every
// row is checked before anything is added: the caller writes nothing unless the
// problems are none.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "db/part_table.h"

enum class ImportFormat {
    lossless,  // our own table, as exported or as a spreadsheet saved it again
    partDb,    // Part-DB's own export, or our file for it
};

struct ImportProblem {
    int line = 0;          // in the file, from 1
    std::string column;    // the column's name as the header has it; empty for the row as a whole
    int columnNumber = 0;  // from 1; 0 with no column
    std::string value;     // the cell as the file has it (UTF-8, invalid bytes replaced, a long one cut)
    std::string what;      // what is wrong, in Russian
};

struct ImportedRows {
    std::vector<PartRecord> records;  // in the file's order, tails zero
    std::vector<ImportProblem> problems;
};

// Reads the file's text (any delimiter, byte order mark and line ends; columns in
// any order, unknown ones ignored). A row without a change stamp gets
// defaultStamp.
ImportedRows readImportRows(std::string_view fileText, ImportFormat format,
                            const std::array<std::uint8_t, 4>& defaultStamp);

struct ImportCounts {
    int added = 0;
    int present = 0;  // rows whose record the table already held
};

// What adding the records would do: a record whose texts, quantity, stamp and
// flags equal those of a record already in the table is present, any other is
// added (tails are not compared).
std::vector<bool> recordsToAdd(const PartTable& table, const std::vector<PartRecord>& records, ImportCounts& counts);

// Appends the records marked in toAdd. With markNew, exactly the added records are
// marked afterwards and every other mark is cleared. The caller has checked that
// the table has room (maxRecords).
void addRecords(PartTable& table, const std::vector<PartRecord>& records, const std::vector<bool>& toAdd, bool markNew);
