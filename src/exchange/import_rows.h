// Reading records back from an exchange file, and adding them to a table. Every
// row is checked before anything is added: the caller writes nothing unless the
// problems are none.
#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "csv/csv_reader.h"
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
    std::vector<PartRecord> records;  // the rows to add, in the file's order, tails zero
    int present = 0;                  // rows whose record the table already holds
    // The line of the first row for which the table has no room (maxRecords in
    // all): the reading stopped there. 0 when every row fits.
    int lineBeyondRoom = 0;
    std::vector<ImportProblem> problems;
};

// Reads the file's text (any delimiter, byte order mark and line ends; columns in
// any order, unknown ones ignored) against the table. A row whose texts, quantity,
// stamp and flags equal those of a record of the table is present and not kept
// (tails are not compared); every other row is a record to add, a row with a
// problem too. A row without a change stamp gets defaultStamp. Only what the
// table can take is read, so a file of any length costs at most that much.
ImportedRows readImportRows(std::string_view fileText, ImportFormat format,
                            const std::array<std::uint8_t, 4>& defaultStamp, const PartTable& table);

// The rows of a file read some other way (a workbook's sheet), each cell as the
// CSV file would hold it: the reading hands each row to onRow until that returns
// false, and gives the fault that ended it, if one did.
using ImportRowReading = std::function<std::optional<ImportProblem>(const std::function<bool(CsvRow&)>& onRow)>;
ImportedRows readImportRows(const ImportRowReading& reading, ImportFormat format,
                            const std::array<std::uint8_t, 4>& defaultStamp, const PartTable& table);

// Appends the records. With markNew, exactly these records are marked afterwards
// and every other mark is cleared. The caller has checked that the table has room.
void addRecords(PartTable& table, const std::vector<PartRecord>& records, bool markNew);
