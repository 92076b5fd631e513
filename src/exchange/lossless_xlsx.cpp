/*
 * Writes the table as a typed workbook and reads one back through the checks the CSV import uses.
 * On export each record becomes one row of typed cells under the LosslessColumns header, and
 * writeWorkbook makes the file. On import csvCellText turns each typed cell back into CSV cell
 * text, and a RowSource hands those rows to readImportSource, so the rules for rows are not
 * repeated here.
 */
#include "exchange/lossless_xlsx.h"

#include <charconv>
#include <cstdio>
#include <cstdlib>

#include "exchange/field_text.h"
#include "exchange/lossless_csv.h"
#include "xlsx/workbook_reader.h"

namespace {

SheetCell textCell(std::string text) { return {CellKind::text, std::move(text), 0}; }
SheetCell numberCell(double number) { return {CellKind::number, {}, number}; }

// The stamp bytes are the years since 1980, the hour, the day and the month, in that order: {44,
// 13, 5, 3} is 2024-03-05 13:00. Bytes that are no calendar hour, such as month 13, go out as
// text, since a date-time cell could not give them back.
SheetCell stampCell(const std::array<std::uint8_t, 4>& stamp) {
    const auto [year, hour, day, month] = stamp;
    const CalendarHour when{1980 + year, month, day, hour};
    if (!isCalendarHour(when)) return textCell(stampText(stamp));
    return {CellKind::dateTime, {}, serialOfHour(when)};
}

}  // namespace

WrittenWorkbook exportLosslessXlsx(const PartTable& table, const std::string& scratchFolder) {
    SheetToWrite sheet;
    sheet.name = "partbase";
    sheet.header.assign(LosslessColumns.begin(), LosslessColumns.end());
    sheet.rows.reserve(static_cast<std::size_t>(table.count()));
    for (int i = 0; i < table.count(); ++i) {
        const PartRecord& r = table.at(i);
        const NominalNumber number = nominalNumber(r.nominal.view());
        const std::array<std::string, 4> codes = distributorCodeTexts(r);
        // Cells stand in the order of LosslessColumns, from which the header is made; a column
        // moved there has to move here too. A nominal with no number gets an empty cell, because
        // strtod would turn the empty text into 0.
        sheet.rows.push_back({
            textCell(exportedText(r.name.view())),
            textCell(exportedText(r.nominal.view())),
            textCell(exportedText(r.brand.view())),
            numberCell(r.quantity()),
            textCell(exportedText(r.comment.view())),
            textCell(exportedText(r.box.view())),
            stampCell(r.stamp),
            textCell(flagsText(r.flags())),
            number.value.empty() ? SheetCell{} : numberCell(std::strtod(number.value.c_str(), nullptr)),
            textCell(number.unit),
            textCell(codes[0]),
            textCell(codes[1]),
            textCell(codes[2]),
            textCell(codes[3]),
        });
    }
    return writeWorkbook(sheet, scratchFolder);
}

bool isWorkbook(std::string_view bytes) { return looksLikeZip(bytes); }

std::string csvCellText(SheetCell cell) {
    // Room enough for either form written below: a stamp, or a number of 15 digits with sign,
    // point and exponent.
    char text[64];
    switch (cell.kind) {
        case CellKind::text: return formulaEscaped(std::move(cell.text));
        case CellKind::error: return cell.text;
        case CellKind::boolean: return cell.number != 0 ? "1" : "0";
        case CellKind::dateTime:
            // A serial number that hourOfSerial cannot turn into an hour falls through and is
            // written as a plain number, so the cell's content still reaches the import checks.
            if (const std::optional<CalendarHour> when = hourOfSerial(cell.number)) {
                std::snprintf(text, sizeof text, "%04d-%02d-%02d %02d:00", when->year, when->month, when->day,
                              when->hour);
                return text;
            }
            [[fallthrough]];
        case CellKind::number: {
            // Up to 15 digits, as a spreadsheet shows a number in its general format.
            const auto end = std::to_chars(text, text + sizeof text, cell.number, std::chars_format::general, 15);
            return std::string(text, end.ptr);
        }
        case CellKind::empty: break;
    }
    return {};
}

ImportedRows readImportXlsx(std::string_view bytes, const std::array<std::uint8_t, 4>& defaultStamp,
                            const PartTable& table, ImportMode mode) {
    const RowSource source = [&](const std::function<bool(CsvRow&)>& onRow) {
        // One row serves the whole sheet. Its fields are cleared for each sheet row, also because
        // onRow gets it by non-const reference and may change it.
        CsvRow row;
        const SheetReading sheet = readFirstSheet(bytes, [&](SheetRow& cells) {
            row.line = cells.line;
            row.fields.clear();
            row.fields.reserve(cells.cells.size());
            for (SheetCell& cell : cells.cells) row.fields.push_back(csvCellText(std::move(cell)));
            // onRow's answer is handed on as it is, so a false given for want of room reaches the
            // sheet reader.
            return onRow(row);
        });
        // An empty fault means the sheet was read without one; otherwise the sheet's line and text
        // become the source's fault.
        return sheet.ok() ? RowSourceFault{} : RowSourceFault{sheet.faultLine, sheet.fault};
    };
    return readImportSource(source, "; ", ImportFormat::lossless, defaultStamp, table, mode);
}
