// Reading records back from an exchange file, and adding them to a table. Every
// row is checked before anything is added: the caller writes nothing unless the
// problems are none.
#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "csv/csv_reader.h"
#include "db/part_table.h"
#include "db/record_columns.h"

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

struct ImportedRow {
    int line = 0;
    PartRecord record;  // tails zero
};

// A row added that differs from a record of the table in nothing but its quantity
// or stamp: most often the record edited, which adding cannot replace.
struct SimilarRow {
    std::size_t row = 0;  // its index in the rows
    int record = 0;       // the record's index in the table
};

enum class ImportMode {
    add,      // the rows go after the table's records; rows the table holds are left out
    replace,  // the rows become the table: every row is kept, in the file's order
};

struct ImportedRows {
    // The rows to add (every row, with replace), in the file's order.
    std::vector<ImportedRow> rows;
    int present = 0;  // rows whose record the table already holds (add only)
    std::vector<SimilarRow> similar;
    // The parts the file's columns give (for Part-DB's file: the notes give the
    // comment and the stamp, the tags the flags).
    RecordParts given = 0;
    // The line of the first row for which the table has no room (maxRecords in
    // all): the reading stopped there. 0 when every row fits.
    int lineBeyondRoom = 0;
    std::vector<ImportProblem> problems;
};

// Where rows come from: a source hands each row, the line it starts on and its
// cells as text, to onRow until that returns false, and then tells the fault that
// stopped it, if any. The CSV reader is one; a workbook's sheet is another, with a
// typed cell given as the text its column reads (a date-time as YYYY-MM-DD HH:MM:SS,
// a number as the sheet shows it), so every row meets the same checks.
struct RowSourceFault {
    int line = 0;
    std::string what;  // empty: the source was read to its end, or stopped by onRow
};
using RowSource = std::function<RowSourceFault(const std::function<bool(CsvRow&)>& onRow)>;

// Reads the rows (columns in any order under their names, unknown ones ignored)
// against the table. With add, a row whose texts, quantity, stamp and flags equal
// those of a record of the table is present and not kept (tails are not compared);
// every other row is kept, a row with a problem too. A row without a change stamp
// gets defaultStamp. Only what the table can take is read, so a source of any
// length costs at most that much. cellSeparator joins the cells of a row beyond the
// header's columns in their problem.
ImportedRows readImportSource(const RowSource& source, std::string_view cellSeparator, ImportFormat format,
                              const std::array<std::uint8_t, 4>& defaultStamp, const PartTable& table,
                              ImportMode mode = ImportMode::add);

// The same for a CSV file's UTF-8 text (any delimiter, byte order mark and line
// ends). A text that is no UTF-8 is told in one problem, naming the encoding its
// bytes look like.
ImportedRows readImportRows(std::string_view fileText, ImportFormat format,
                            const std::array<std::uint8_t, 4>& defaultStamp, const PartTable& table,
                            ImportMode mode = ImportMode::add);

// Appends the records. With markNew, exactly these records are marked afterwards
// and every other mark is cleared. The caller has checked that the table has room.
void addRecords(PartTable& table, const std::vector<ImportedRow>& rows, bool markNew);

// The names each column of our table is taken under, for the help and the message
// of a file without a name column: "name (Название, Наименование), nominal (...)...".
std::string losslessColumnNames();
