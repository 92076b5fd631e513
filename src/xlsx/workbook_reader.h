// Reading the first sheet of a workbook (.xlsx: a zip of XML parts) with libzip
// and expat: its rows of typed cells, in order, each handed on as soon as it ends.
// Shared and inline strings, cells and rows the file leaves out, formulas (their
// saved result), date-times by their cell's number format, and both date systems.
#pragma once

#include <functional>
#include <string>
#include <string_view>

#include "xlsx/sheet.h"

// A part of a workbook unpacks to at most this many bytes: a full table's sheet is
// a few megabytes, and a packed file cannot grow without bound when it is read.
inline constexpr std::size_t maxPartBytes = std::size_t{64} << 20;

// Whether the bytes begin as a zip file does, as every workbook.
bool looksLikeZip(std::string_view bytes);

struct SheetReading {
    bool date1904 = false;  // the workbook counts days from 1904 (dateTime cells are converted already)
    std::string fault;      // why the sheet could not be read, in Russian; empty when it was
    int faultLine = 0;      // the row the fault is in, 0 when none or before the rows

    bool ok() const { return fault.empty(); }
};

// Hands each row of the first sheet to onRow, which stops the reading by returning
// false. A date-time cell holds its day number in the 1900 system, whichever system
// the workbook uses.
SheetReading readFirstSheet(std::string_view bytes, const std::function<bool(SheetRow&)>& onRow);

// A text as the file stores it with its _xHHHH_ escapes resolved (_x000D_ is a
// carriage return, _x005F_ an underscore).
std::string unescapedCellText(std::string text);
