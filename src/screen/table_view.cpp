// The table view and the status line, rebuilt from the table and the view state
// on every pass of the main loop; nothing is remembered between two redraws.
//
// A table row is first built as one text of cells and separators with two colour
// markers in it ('@' row colour, '\' current-column colour); the drawing loop
// consumes the markers, skips the first hScroll shown characters and never writes
// in screen columns 79 and 80. Markers inside field texts act as markers too.
// Everything lives on the stack of one call: no allocation while drawing.
#include "screen/table_view.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <cstddef>

#include "db/record_columns.h"
#include "db/status_note.h"
#include "text/cp866_literal.h"
#include "text/short_string.h"

namespace {

constexpr std::uint8_t indicatorAttr = 0x08;
constexpr std::uint8_t rowAttr = 0x07;
constexpr std::uint8_t cursorRowAttr = 0x70;
constexpr std::uint8_t cellAttr = 0x06;
constexpr std::uint8_t cursorCellAttr = 0x60;
constexpr std::uint8_t markedBit = 0x08;
constexpr std::uint8_t statusAttr = 0x0F;
constexpr std::uint8_t statusDimAttr = 0x08;
constexpr std::uint8_t noteAttr = 0x4F;

constexpr char rowMarker = '@';
constexpr char cellMarker = '\\';
constexpr std::uint8_t darkShade = 0xB2;
constexpr std::uint8_t lightShade = 0xB0;
constexpr std::string_view rowPrefix = "@│ "_cp866;
constexpr std::string_view separator = "@ │ "_cp866;

constexpr int firstTableRow = 2;
constexpr int lastTableRow = 24;
constexpr int stopColumn = TextScreen::columns - 1;  // writing ends before this column
static_assert(statusNoteWidth == TextScreen::columns - 1, "a note leaves the last column unwritten");

// The width of the column that is not measured (the quantity), unless a
// quantity of four or five digits is among the rows the widths follow: then the
// column takes its width, so that the separators of every row stay in line.
constexpr std::size_t fixedColumnWidth = 3;

// Indexed by table column 0 to 7; columns 0 and 7 are never filled.
using ColumnWidths = std::array<std::size_t, 8>;

using Decimal = ShortString<24>;

// value in decimal, right-aligned in width characters; longer numbers keep all digits.
Decimal decimalText(unsigned long value, std::size_t width) {
    char digits[20];
    const auto end = std::to_chars(digits, digits + sizeof digits, value).ptr;
    const auto n = static_cast<std::size_t>(end - digits);
    Decimal text;
    for (std::size_t i = n; i < width; ++i) text.append(' ');
    text.append(std::string_view(digits, n));
    return text;
}

ColumnWidths computeColumnWidths(const PartTable& table, const ViewState& view) {
    ColumnWidths widths{};
    for (int column = firstRecordColumn; column <= lastRecordColumn; ++column)
        if (!recordColumn(column).measured) widths[static_cast<std::size_t>(column)] = fixedColumnWidth;
    int first = 0;
    int last = table.count() - 1;
    if (view.windowWidths == 1) {
        first = view.top;
        last = std::min(view.top + tableRows - 1, table.count() - 1);
    }
    for (int index = first; index <= last; ++index) {
        const PartRecord& record = table.at(index);
        for (int column = firstRecordColumn; column <= lastRecordColumn; ++column) {
            const RecordField field = recordColumn(column).field;
            auto& width = widths[static_cast<std::size_t>(column)];
            if (field == RecordField::quantity)
                width = std::max<std::size_t>(width, record.quantity() >= 10000  ? 5
                                                     : record.quantity() >= 1000 ? 4
                                                                                 : 0);
            else if (recordColumn(column).measured)
                width = std::max(width, fieldText(record, field).size());
        }
    }
    return widths;
}

Decimal padTwoDigits(const Decimal& text) {
    if (text.empty() || text.at(1) != ' ') return text;
    Decimal padded("0");
    padded.append(text.substr(2, 1));
    return padded;
}

// DD.MM.YY-HH, cut to 11 characters (only stored values above 99 make it longer).
ShortString<11> stampText(const PartRecord& record) {
    const auto [year, hour, day, month] = record.stamp;
    ShortString<11> text;
    text.append(padTwoDigits(decimalText(day, 2)).view());
    text.append('.');
    text.append(padTwoDigits(decimalText(month, 2)).view());
    text.append('.');
    text.append(decimalText(year + 1980UL, 0).view().substr(2));
    text.append('-');
    text.append(padTwoDigits(decimalText(hour, 2)).view());
    return text;
}

void appendCell(Text& rowText, int column, bool shown, std::string_view cellText, const ColumnWidths& widths,
                int currentColumn) {
    if (column == currentColumn) rowText.append(cellMarker);
    if (shown) {
        rowText.append(cellText);
        for (std::size_t n = cellText.size(); n < widths[static_cast<std::size_t>(column)]; ++n) rowText.append(' ');
    }
    rowText.append(separator);
}

Text buildRowText(const PartRecord& record, int index, const ViewState& view, const ColumnWidths& widths) {
    Text rowText(rowPrefix);
    const auto cell = [&](int column, std::string_view text) {
        appendCell(rowText, column, view.columnShown[static_cast<std::size_t>(column)] != 0, text, widths,
                   view.currentColumn);
    };
    cell(0, decimalText(static_cast<unsigned long>(index), 4).view());
    for (int column = firstRecordColumn; column <= lastRecordColumn; ++column) {
        const RecordField field = recordColumn(column).field;
        if (field == RecordField::quantity)
            cell(column, decimalText(record.quantity(), widths[static_cast<std::size_t>(column)]).view());
        else
            cell(column, fieldText(record, field));
    }
    cell(7, stampText(record).view());
    return rowText;
}

// Leaves the attribute of the last character met in force for the clearing of the row.
void drawRowText(TextScreen& screen, std::string_view rowText, bool marked, bool cursorRow, int hScroll) {
    int shownSoFar = 0;
    for (char c : rowText) {
        if (screen.cursorColumn() >= stopColumn) break;
        if (marked) screen.setAttribute(static_cast<std::uint8_t>(screen.attribute() | markedBit));
        if (c == rowMarker) {
            screen.setAttribute(cursorRow ? cursorRowAttr : rowAttr);
        } else if (c == cellMarker) {
            screen.setAttribute(cursorRow ? cursorCellAttr : cellAttr);
        } else {
            if (shownSoFar >= hScroll) screen.writeChar(shownChar(static_cast<std::uint8_t>(c)));
            ++shownSoFar;
        }
    }
}

// Dark while (r - 3) / 20 < (top + 22) / count, tested exactly in integers.
std::uint8_t scrollIndicator(int row, int top, int count) {
    const long lhs = static_cast<long>(row - 3) * count;
    const long rhs = 20L * (top + tableRows - 1);
    return lhs < rhs ? darkShade : lightShade;
}

void writeDecimal(TextScreen& screen, unsigned long value) { screen.write(decimalText(value, 0).view()); }

}  // namespace

void drawTable(TextScreen& screen, const PartTable& table, const ViewState& view) {
    const ColumnWidths widths = computeColumnWidths(table, view);
    // Waiting for the vertical retrace: a terminal has none, so the redraw starts at once.
    screen.moveCursor(1, firstTableRow);
    int index = view.top;
    for (int row = firstTableRow; row <= lastTableRow; ++row) {
        screen.setAttribute(indicatorAttr);
        screen.writeChar(scrollIndicator(row, view.top, table.count()));
        if (index < table.count()) {
            const PartRecord& record = table.at(index);
            const Text rowText = buildRowText(record, index, view, widths);
            drawRowText(screen, rowText.view(), record.marked(), index == view.cursor, view.hScroll);
            ++index;
        }
        screen.clearToEndOfRow();
        screen.setAttribute(rowAttr);
        screen.write("\r\n");
    }
}

void drawStatusLine(TextScreen& screen, const PartTable& table, const ViewState& view) {
    screen.moveCursor(1, 1);
    screen.setAttribute(statusAttr);
    writeDecimal(screen, static_cast<unsigned long>(view.cursor));
    screen.write(" / ");
    writeDecimal(screen, static_cast<unsigned long>(table.count()));
    screen.write("    ");
    const auto column = static_cast<std::size_t>(view.currentColumn);
    screen.setAttribute(view.columnShown[column] != 0 ? statusAttr : statusDimAttr);
    screen.write(recordColumn(view.currentColumn).label);
    screen.setAttribute(statusDimAttr);
    screen.write("   Mem: ");
    writeDecimal(screen, static_cast<unsigned long>(freeRecordBytes(table)));
    screen.clearToEndOfRow();
}

void drawStatusNote(TextScreen& screen, std::string_view cp866Note) {
    screen.moveCursor(1, 1);
    screen.setAttribute(noteAttr);
    writeShown(screen, cp866Note.substr(0, statusNoteWidth));
    screen.setAttribute(statusDimAttr);
    screen.clearToEndOfRow();
}
