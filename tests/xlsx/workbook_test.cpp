// Workbooks written and read: the calendar of day numbers, the _xHHHH_ escape,
// a workbook as LibreOffice Calc saves it (tests/xlsx/fixtures/calc_saved.xlsx,
// made by Calc 7.4 from calc_saved.csv: soffice --headless --infilter=
// "CSV:44,34,76,1,,1033,false,true" --convert-to xlsx calc_saved.csv), workbooks
// built here part by part for what Calc never writes, and what is refused.
#include <gtest/gtest.h>
#include <zip.h>

#include <fstream>
#include <map>
#include <sstream>

#include "support/scratch_folder.h"
#include "xlsx/workbook_reader.h"
#include "xlsx/workbook_writer.h"

namespace {

// Reads a file of the source tree byte for byte; a text-mode read would alter line ends on some
// systems and spoil a zip. A file that cannot be opened gives an empty string, not an error.
std::string fixture(const std::string& name) {
    std::ifstream in(PARTBASE_SOURCE_DIR "/tests/xlsx/fixtures/" + name, std::ios::binary);
    std::ostringstream bytes;
    bytes << in.rdbuf();
    return bytes.str();
}

// A zip of the given parts, made with libzip in memory.
std::string zipOf(const std::map<std::string, std::string>& parts) {
    // The archive passes through a file here: libzip writes it to path, and its bytes are then
    // read back from there.
    ScratchFolder folder;
    const std::string path = folder.file("book.xlsx");
    int error = 0;
    zip_t* archive = zip_open(path.c_str(), ZIP_CREATE | ZIP_TRUNCATE, &error);
    for (const auto& [name, text] : parts) {
        // The last argument 0 leaves the buffer with the caller, and libzip reads it only in
        // zip_close. So text must be a reference into parts, which outlives the archive, and not a
        // copy made in the loop.
        zip_source_t* source = zip_source_buffer(archive, text.data(), text.size(), 0);
        zip_file_add(archive, name.c_str(), source, ZIP_FL_OVERWRITE);
    }
    // Nothing is written to path before this call, so it has to come before the file is read back.
    zip_close(archive);
    std::ifstream in(path, std::ios::binary);
    std::ostringstream bytes;
    bytes << in.rdbuf();
    return bytes.str();
}

// One part of a workbook's bytes, unpacked.
std::string partOf(const std::string& bytes, const std::string& name) {
    zip_error_t error;
    // The archive borrows bytes without copying them, so they must stay alive until zip_discard
    // below.
    zip_source_t* source = zip_source_buffer_create(bytes.data(), bytes.size(), 0, &error);
    zip_t* archive = zip_open_from_source(source, ZIP_RDONLY, &error);
    std::string text;
    // A part that is not in the archive gives a null file and so an empty text; a test that looks
    // for something in the text then fails.
    if (zip_file_t* file = zip_fopen(archive, name.c_str(), 0)) {
        char buffer[4096];
        // Signed, because zip_fread returns -1 on an error; that ends the loop just as the 0 at
        // the end of the part does.
        zip_int64_t n = 0;
        while ((n = zip_fread(file, buffer, sizeof buffer)) > 0) text.append(buffer, static_cast<std::size_t>(n));
        zip_fclose(file);
    }
    zip_discard(archive);
    return text;
}

const std::string mainNs = "xmlns=\"http://schemas.openxmlformats.org/spreadsheetml/2006/main\"";
const std::string relNs = "xmlns:r=\"http://schemas.openxmlformats.org/officeDocument/2006/relationships\"";

// A workbook of one sheet; the shared strings and styles only where given.
std::string bookOf(const std::string& sheetData, const std::string& workbookPr = "",
                   const std::string& sharedStrings = "", const std::string& styles = "") {
    std::map<std::string, std::string> parts;
    // The sheet listed first has the higher sheetId, the higher relationship id and a name meaning
    // "second". Only the order of the list makes it the first sheet; a reader that went by number
    // would take the other one, which has no rows.
    parts["xl/workbook.xml"] = "<workbook " + mainNs + " " + relNs + ">" + workbookPr +
                               "<sheets><sheet name=\"Второй\" sheetId=\"2\" r:id=\"rId7\"/>"
                               "<sheet name=\"Первый\" sheetId=\"1\" r:id=\"rId3\"/></sheets></workbook>";
    // One target is relative to the folder xl and the other starts at the root of the package, so
    // both forms of path occur in every book built here.
    std::string rels =
        "<Relationships xmlns=\"http://schemas.openxmlformats.org/package/2006/relationships\">"
        "<Relationship Id=\"rId7\" Type=\"x/worksheet\" Target=\"worksheets/first.xml\"/>"
        "<Relationship Id=\"rId3\" Type=\"x/worksheet\" Target=\"/xl/worksheets/other.xml\"/>";
    if (!sharedStrings.empty()) {
        // The part is not called sharedStrings.xml, as is usual, so it can be found only by
        // following this relationship.
        rels += "<Relationship Id=\"rId4\" Type=\"x/sharedStrings\" Target=\"strings.xml\"/>";
        parts["xl/strings.xml"] = "<sst " + mainNs + ">" + sharedStrings + "</sst>";
    }
    if (!styles.empty()) {
        rels += "<Relationship Id=\"rId5\" Type=\"x/styles\" Target=\"styles.xml\"/>";
        parts["xl/styles.xml"] = "<styleSheet " + mainNs + ">" + styles + "</styleSheet>";
    }
    parts["xl/_rels/workbook.xml.rels"] = rels + "</Relationships>";
    // sheetData goes in as it is, unchecked, which lets a test pass in broken XML or a bad cell.
    parts["xl/worksheets/first.xml"] = "<worksheet " + mainNs + "><sheetData>" + sheetData + "</sheetData></worksheet>";
    parts["xl/worksheets/other.xml"] = "<worksheet " + mainNs + "><sheetData/></worksheet>";
    return zipOf(parts);
}

// Collects the rows of the first sheet. Without reading, a fault fails the calling test; with it,
// the result is handed over and the caller judges the fault. Rows delivered before a fault are
// returned in both cases.
std::vector<SheetRow> rowsOf(const std::string& bytes, SheetReading* reading = nullptr) {
    std::vector<SheetRow> rows;
    const SheetReading result = readFirstSheet(bytes, [&](SheetRow& row) {
        rows.push_back(row);
        return true;
    });
    if (reading) *reading = result;
    // EXPECT and not ASSERT: googletest's fatal checks work only in functions returning void.
    // Callers therefore check the number of rows themselves before indexing.
    EXPECT_TRUE(reading || result.ok()) << result.fault;
    return rows;
}

TEST(WorkbookCalendar, DayNumbersOfThe1900System) {
    struct Case {
        CalendarHour when;
        double serial;
    };
    // Number 60 belongs to 29 February 1900, a day that never was but that the 1900 system counts.
    // Hence 28 February is 59 and 1 March is 61. An hour is a 24th of a day, so 10:00 adds 10/24.
    const Case cases[] = {
        {{1900, 1, 1, 0}, 1},
        {{1900, 2, 28, 0}, 59},
        {{1900, 3, 1, 0}, 61},
        {{1980, 1, 1, 0}, 29221},
        {{2026, 12, 25, 10}, 46381 + 10 / 24.0},
        {{2235, 12, 31, 23}, 122722 + 23 / 24.0},
    };
    for (const Case& c : cases) {
        EXPECT_DOUBLE_EQ(serialOfHour(c.when), c.serial) << c.when.year << "-" << c.when.month << "-" << c.when.day;
        const auto back = hourOfSerial(c.serial);
        ASSERT_TRUE(back);
        EXPECT_EQ(std::tie(back->year, back->month, back->day, back->hour),
                  std::tie(c.when.year, c.when.month, c.when.day, c.when.hour));
    }
    // The nearest hour: one second or a binary fraction short of it, and half past.
    const auto nearly = hourOfSerial(46381.7083287037);
    // 17:00 is 17/24 = 0.708333..., and the fraction here lies about 0.4 seconds below it. Cutting
    // off instead of rounding would give 16.
    ASSERT_TRUE(nearly);
    EXPECT_EQ(nearly->hour, 17);
    // 23.5 rounds up to 24, which has to carry into the next day: hour 0 of the 26th, not hour 24
    // of the 25th.
    EXPECT_EQ(hourOfSerial(46381 + 23.5 / 24)->day, 26);
    EXPECT_FALSE(hourOfSerial(-1));
    EXPECT_FALSE(hourOfSerial(1e9));

    EXPECT_TRUE(isCalendarHour({2024, 2, 29, 23}));
    // Each refused value breaks one limit: 29 February outside a leap year, month 13, 31 April,
    // day 0, hour 24.
    EXPECT_FALSE(isCalendarHour({2025, 2, 29, 0}));
    EXPECT_FALSE(isCalendarHour({2026, 13, 1, 0}));
    EXPECT_FALSE(isCalendarHour({2026, 4, 31, 0}));
    EXPECT_FALSE(isCalendarHour({2026, 1, 0, 0}));
    EXPECT_FALSE(isCalendarHour({2026, 1, 1, 24}));
}

TEST(WorkbookText, TheUnderscoreEscapeBothWays) {
    // 5F is the code of the underscore. Were the text stored unescaped, a reader would take it for
    // the escape of the letter A.
    EXPECT_EQ(escapedCellText("_x0041_"), "_x005F_x0041_");
    // None of these is an escape, so none may change: two digits only, letters that are not
    // hexadecimal, and four digits followed by 1 instead of an underscore.
    EXPECT_EQ(escapedCellText("a_x41_ _xZZZZ_ _x00411"), "a_x41_ _xZZZZ_ _x00411");
    // One pass only: _x005F_ becomes an underscore, and that underscore must not join the rest
    // into a new escape, which would give A.
    EXPECT_EQ(unescapedCellText("_x005F_x0041_"), "_x0041_");
    EXPECT_EQ(unescapedCellText("a_x000D_b_x0416_"), "a\rbЖ");
    EXPECT_EQ(unescapedCellText("_x00G1_"), "_x00G1_");
}

TEST(WorkbookReading, AWorkbookAsCalcSavesIt) {
    const std::vector<SheetRow> rows = rowsOf(fixture("calc_saved.xlsx"));
    ASSERT_EQ(rows.size(), 3u);
    EXPECT_EQ(rows[0].line, 1);
    EXPECT_EQ(rows[0].cells.at(6).text, "changed");
    const SheetRow& second = rows[1];
    EXPECT_EQ(second.line, 2);
    ASSERT_EQ(second.cells.size(), 8u);
    EXPECT_EQ(second.cells[0].text, "Резистор");
    EXPECT_EQ(second.cells[2].text, "МЛТ-0,25");
    EXPECT_EQ(second.cells[3].kind, CellKind::number);
    EXPECT_EQ(second.cells[3].number, 150);
    EXPECT_EQ(second.cells[4].kind, CellKind::empty);  // left out by Calc
    EXPECT_EQ(second.cells[6].kind, CellKind::dateTime);
    EXPECT_EQ(hourOfSerial(second.cells[6].number)->hour, 17);
    const SheetRow& third = rows[2];
    EXPECT_EQ(third.cells[0].text, "Резистор");  // the same shared string
    EXPECT_EQ(third.cells[2].kind, CellKind::empty);
    EXPECT_EQ(third.cells[5].kind, CellKind::number);
    EXPECT_EQ(third.cells[5].number, 3);
    EXPECT_EQ(third.cells[6].kind, CellKind::dateTime);
    EXPECT_EQ(hourOfSerial(third.cells[6].number)->hour, 10);
}

TEST(WorkbookReading, TheFirstSheetWithEveryKindOfCell) {
    // The second string is in runs, which join to "в два"; its phonetic text in rPh is no part of
    // the value. The third holds an escaped underscore.
    const std::string strings =
        "<si><t>простой</t></si>"
        "<si><r><t>в </t></r><r><rPr><b/></rPr><t>два</t></r><rPh><t>фонетика</t></rPh></si>"
        "<si><t>_x005F_x0041_</t></si>";
    // A cell's s counts the entries of cellXfs from 0: 1 is the built-in date format 14, 2 the
    // format 170, 3 the format 171. The entry in cellStyleXfs must not be counted, or s="2" would
    // land on format 14 and turn the number 7 into a date.
    const std::string styles =
        "<numFmts><numFmt numFmtId=\"170\" formatCode=\"&quot;d&quot;0.00\"/>"
        "<numFmt numFmtId=\"171\" formatCode=\"[$-419]DD.MM.YYYY\\ HH:MM\"/></numFmts>"
        "<cellStyleXfs><xf numFmtId=\"14\"/></cellStyleXfs>"
        "<cellXfs><xf numFmtId=\"0\"/><xf numFmtId=\"14\"/><xf numFmtId=\"170\"/><xf numFmtId=\"171\"/></cellXfs>";
    // Row 2 starts at B and skips D, and its second cell has no reference, so it follows B2 as C2.
    // The last row has no number and so comes after 5 as 6.
    const std::string data =
        "<row r=\"2\"><c r=\"B2\" t=\"s\"><v>1</v></c><c t=\"s\"><v>0</v></c><c r=\"E2\" t=\"inlineStr\">"
        "<is><t>строка</t><rPh><t>x</t></rPh></is></c></row>"
        "<row r=\"5\"><c r=\"A5\" t=\"b\"><v>1</v></c><c r=\"B5\" t=\"str\"><f>A1</f><v>формула</v></c>"
        "<c r=\"C5\" t=\"e\"><v>#N/A</v></c><c r=\"D5\" s=\"1\"><v>1462.5</v></c><c r=\"E5\" s=\"2\"><v>7</v></c>"
        "<c r=\"F5\" s=\"3\"><v>0</v></c><c r=\"G5\" t=\"s\"><v>2</v></c><c r=\"H5\"/></row>"
        "<row><c><v>-2.5E-3</v></c></row>";
    for (const bool date1904 : {false, true}) {
        const std::vector<SheetRow> rows =
            rowsOf(bookOf(data, date1904 ? "<workbookPr date1904=\"1\"/>" : "", strings, styles));
        ASSERT_EQ(rows.size(), 3u);
        EXPECT_EQ(rows[0].line, 2);
        ASSERT_EQ(rows[0].cells.size(), 5u);
        EXPECT_EQ(rows[0].cells[0].kind, CellKind::empty);
        EXPECT_EQ(rows[0].cells[1].text, "в два");
        EXPECT_EQ(rows[0].cells[2].text, "простой");  // no reference: the next column
        EXPECT_EQ(rows[0].cells[4].text, "строка");
        const auto& c = rows[1].cells;
        EXPECT_EQ(rows[1].line, 5);
        // A5 to G5; the empty H5 at the end adds no cell.
        ASSERT_EQ(c.size(), 7u);
        EXPECT_EQ(c[0].kind, CellKind::boolean);
        EXPECT_EQ(c[0].number, 1);
        // The stored result of the formula, not its text A1.
        EXPECT_EQ(c[1].text, "формула");
        EXPECT_EQ(c[2].kind, CellKind::error);
        EXPECT_EQ(c[2].text, "#N/A");
        EXPECT_EQ(c[3].kind, CellKind::dateTime);
        // hourOfSerial counts in the 1900 system, so for a 1904 book the reader must already have
        // added the 1462 days between the two: 1462.5 becomes 2924.5, noon on 2 January 1908.
        const auto when = hourOfSerial(c[3].number);
        EXPECT_EQ(std::tie(when->year, when->month, when->day, when->hour),
                  date1904 ? std::make_tuple(1908, 1, 2, 12) : std::make_tuple(1904, 1, 1, 12));
        EXPECT_EQ(c[4].kind, CellKind::number);  // a quoted d is no day
        EXPECT_EQ(c[5].kind, CellKind::dateTime);
        EXPECT_EQ(c[6].text, "_x0041_");
        EXPECT_EQ(rows[2].line, 6);
        EXPECT_EQ(rows[2].cells.at(0).number, -0.0025);
    }
}

TEST(WorkbookReading, ReadingStopsWhenTheReaderSaysSo) {
    int seen = 0;
    // The first row makes seen 1, and 1 < 1 is false, so reading ends there; a second call would
    // leave seen at 2. Stopping early is no fault.
    const SheetReading reading = readFirstSheet(bookOf("<row><c><v>1</v></c></row><row><c><v>2</v></c></row>"),
                                                [&](SheetRow&) { return ++seen < 1; });
    EXPECT_TRUE(reading.ok()) << reading.fault;
    EXPECT_EQ(seen, 1);
}

TEST(WorkbookReading, WhatIsNoWorkbookOrBrokenIsRefusedWithTheReason) {
    struct Case {
        std::string bytes;
        std::string fault;
    };
    // XFE is column 16385, one past the last, XFD. In the final case the blanks alone fill
    // maxPartBytes and the markup takes the part over it; they pack very small, so the limit has
    // to apply to the unpacked size.
    const Case cases[] = {
        {"name,nominal\r\n", "не книга xlsx"},
        {zipOf({{"a.txt", "x"}}), "не книга xlsx: в книге нет части xl/workbook.xml"},
        {bookOf("<row><c><v>1</v></c>"), "ошибка XML"},
        {bookOf("<row><c t=\"s\"><v>4</v></c></row>"), "ссылка на общую строку 4, которой нет"},
        {bookOf("<row><c><v>abc</v></c></row>"), "число abc не читается"},
        {bookOf("<row><c r=\"XFE1\"><v>1</v></c></row>"), "столбец за пределами листа"},
        {bookOf("<row><c>" + std::string(maxPartBytes, ' ') + "</c></row>"), "больше 64 МиБ"},
    };
    for (const Case& c : cases) {
        SheetReading reading;
        rowsOf(c.bytes, &reading);
        EXPECT_NE(reading.fault.find(c.fault), std::string::npos) << reading.fault;
    }
}

TEST(WorkbookWriting, TypedCellsComeBackAndTheHeaderIsFrozenWithAFilter) {
    SheetToWrite sheet;
    sheet.name = "partbase";
    // The rows hold texts that must not be taken for something else: a formula, an escape and an
    // impossible date. An empty cell stands once at the end of a row and once in the middle.
    sheet.header = {"name", "quantity", "changed", "flag"};
    sheet.rows = {
        {{CellKind::text, "=1+1", 0}, {CellKind::number, {}, 157}, {CellKind::dateTime, {}, 46381.75}, {}},
        {{CellKind::text, "_x0041_ ☺␀", 0}, {}, {CellKind::text, "2025-13-31 99:00", 0}, {CellKind::boolean, {}, 1}},
    };
    ScratchFolder scratch;
    const WrittenWorkbook book = writeWorkbook(sheet, scratch.path());
    ASSERT_EQ(book.fault, "");
    EXPECT_TRUE(looksLikeZip(book.bytes));
    EXPECT_TRUE(scratch.entries().empty());  // the scratch file is gone
    const std::vector<SheetRow> rows = rowsOf(book.bytes);
    ASSERT_EQ(rows.size(), 3u);
    EXPECT_EQ(rows[0].cells.at(2).text, "changed");
    EXPECT_EQ(rows[1].cells.at(0).kind, CellKind::text);
    EXPECT_EQ(rows[1].cells.at(0).text, "=1+1");
    EXPECT_EQ(rows[1].cells.at(1).number, 157);
    EXPECT_EQ(rows[1].cells.at(2).kind, CellKind::dateTime);
    // 46381.75 is exact in binary, so plain equality holds.
    EXPECT_EQ(rows[1].cells.at(2).number, 46381.75);
    // The empty fourth cell at the end of the row does not come back, while the one inside the
    // next row does, as an empty cell.
    EXPECT_EQ(rows[1].cells.size(), 3u);
    EXPECT_EQ(rows[2].cells.at(0).text, "_x0041_ ☺␀");
    EXPECT_EQ(rows[2].cells.at(1).kind, CellKind::empty);
    EXPECT_EQ(rows[2].cells.at(2).text, "2025-13-31 99:00");
    EXPECT_EQ(rows[2].cells.at(3).kind, CellKind::boolean);
    const std::string xml = partOf(book.bytes, "xl/worksheets/sheet1.xml");
    EXPECT_NE(xml.find("state=\"frozen\""), std::string::npos);
    // Four columns, and the header with two rows: A1 to D3.
    EXPECT_NE(xml.find("<autoFilter ref=\"A1:D3\""), std::string::npos);
    // A missing part would pass this check too; the two checks above show that the sheet was
    // really unpacked.
    EXPECT_EQ(xml.find("<f>"), std::string::npos);  // no formula anywhere
    EXPECT_NE(partOf(book.bytes, "xl/styles.xml").find("dd.mm.yyyy hh:mm"), std::string::npos);
}

TEST(WorkbookWriting, AScratchFolderThatCannotTakeTheFileIsTold) {
    const WrittenWorkbook book = writeWorkbook({"s", {"a"}, {}}, "/nonexistent-folder");
    // The fault has to name the folder, and no half-made book may come with it.
    EXPECT_NE(book.fault.find("/nonexistent-folder"), std::string::npos) << book.fault;
    EXPECT_TRUE(book.bytes.empty());
}

}  // namespace
