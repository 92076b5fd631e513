// Reading CSV text: rows of fields, each row with the line of the file it starts
// on. The delimiter (comma, semicolon or tab) is taken from the first line unless
// given; a UTF-8 byte order mark is skipped; quoted fields hold delimiters, doubled
// quotes and line breaks; lines end in CRLF, LF or CR. Blank lines are no rows.
// Fields are kept byte for byte, blanks included; the encoding is the caller's.
#pragma once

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
};

struct CsvTable {
    char delimiter = ',';
    bool byteOrderMark = false;
    std::vector<CsvRow> rows;
    CsvFault fault = CsvFault::none;
    int faultLine = 0;  // where the fault is, from 1

    bool ok() const { return fault == CsvFault::none; }
};

// The delimiter the first line uses: the one of ',', ';' and tab found most often
// outside quotes, a comma when none is.
char detectDelimiter(std::string_view text);

// Reads the whole text; delimiter 0 detects it.
CsvTable readCsv(std::string_view text, char delimiter = 0);
