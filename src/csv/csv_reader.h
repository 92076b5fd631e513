// Reading CSV text: rows of fields, each row with the line of the file it starts
// on. The delimiter (comma, semicolon or tab) is taken from the first line unless
// given; a UTF-8 byte order mark is skipped; quoted fields hold delimiters, doubled
// quotes and line breaks; lines end in CRLF, LF or CR. Blank lines are no rows.
// Fields are kept byte for byte, blanks included; the encoding is the caller's,
// as long as it is not UTF-16, which no CSV reading can make sense of.
#pragma once

#include <functional>
#include <string>
#include <string_view>
#include <vector>

struct CsvRow {
    int line = 0;  // the line of the file the row starts on, from 1
    std::vector<std::string> fields;
};

enum class CsvFault {
    none,
    strayQuote,     // a quote inside an unquoted field or after a closing quote
    unclosedQuote,  // the file ends inside a quoted field
    outOfMemory,
    utf16,          // the text is UTF-16, with or without its byte order mark
    tooManyFields,  // a row of more than maxCsvFields fields
};

// Fields of one row: as many columns as a spreadsheet has.
inline constexpr std::size_t maxCsvFields = 16384;

// How a reading went.
struct CsvReading {
    char delimiter = ',';
    bool byteOrderMark = false;
    CsvFault fault = CsvFault::none;
    int faultLine = 0;  // where the fault is, from 1

    bool ok() const { return fault == CsvFault::none; }
};

struct CsvTable : CsvReading {
    std::vector<CsvRow> rows;
};

// The delimiter the first line uses: the one of ',', ';' and tab found most often
// outside quotes, a comma when none is.
char detectDelimiter(std::string_view text);

// Reads the text row by row, handing each row to onRow as soon as it ends; onRow
// may take the row's fields, and stops the reading by returning false. A row
// costs no more than its own fields, so a reader that keeps little of each row
// reads a file of any length in little memory. delimiter 0 detects it.
CsvReading readCsvRows(std::string_view text, char delimiter, const std::function<bool(CsvRow&)>& onRow);

// Reads the whole text into rows; delimiter 0 detects it.
CsvTable readCsv(std::string_view text, char delimiter = 0);

// What the fault is, in Russian ("" for none).
std::string csvFaultMessage(CsvFault fault);
