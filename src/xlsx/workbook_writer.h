// A workbook of one sheet, written with libxlsxwriter: a header row of texts,
// frozen and with an autofilter over the table, and rows of typed cells. Every
// text is a string cell, which no spreadsheet runs as a formula; a date-time
// shows as DD.MM.YYYY HH:MM; each column is as wide as its longest text.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "xlsx/sheet.h"

struct SheetToWrite {
    std::string name;  // the sheet's tab
    std::vector<std::string> header;
    std::vector<std::vector<SheetCell>> rows;
};

struct WrittenWorkbook {
    std::string bytes;  // the .xlsx file
    std::string fault;  // why it could not be written, in Russian; empty when written
};

// The workbook's bytes, made in a scratch file in scratchFolder that is removed
// again (the library writes to files only).
WrittenWorkbook writeWorkbook(const SheetToWrite& sheet, const std::string& scratchFolder);

// A text as a string cell must hold it: a literal _xHHHH_ is the file's escape of a
// character, so its underscore is escaped itself (_x005F_).
std::string escapedCellText(std::string_view text);
