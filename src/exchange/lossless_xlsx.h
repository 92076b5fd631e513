// Our own table as a workbook: the columns of the CSV table, the quantity and the
// value as numbers, the stamp as a date-time wherever it is a calendar hour (text
// in the CSV form where it is not), every text a string cell, which no
// spreadsheet runs as a formula, so no apostrophe is needed. Read back, every
// byte of every text, the quantity, the stamp and the flags return, as from CSV.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <string_view>

#include "db/part_table.h"
#include "exchange/import_rows.h"
#include "xlsx/sheet.h"
#include "xlsx/workbook_writer.h"

WrittenWorkbook exportLosslessXlsx(const PartTable& table, const std::string& scratchFolder);

// Whether the file is a workbook (a zip file) rather than CSV text.
bool isWorkbook(std::string_view bytes);

// The first sheet read as the CSV table is: the same columns and checks, each row
// named by its row number.
ImportedRows readImportXlsx(std::string_view bytes, const std::array<std::uint8_t, 4>& defaultStamp,
                            const PartTable& table, ImportMode mode = ImportMode::add);

// A cell as the CSV table holds it: a text with the formula apostrophe the CSV
// form gives it, a number as the sheet shows it in its general format, a
// date-time as the stamp YYYY-MM-DD HH:00 of its nearest hour, a boolean as 1 or 0.
std::string csvCellText(SheetCell cell);
