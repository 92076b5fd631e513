// The promise of our table holds for the workbook too: export, import into a new
// database, and every text byte, quantity, stamp byte and flag bit is back; and a
// sheet as Calc saves it reads with its typed cells taken for what they hold.
#include <gtest/gtest.h>

#include <cstring>
#include <fstream>
#include <sstream>

#include "exchange/lossless_xlsx.h"
#include "support/random_records.h"
#include "support/scratch_folder.h"
#include "support/stocked_parts.h"
#include "text/cp866_literal.h"

namespace {

// Sends tables through exportLosslessXlsx and readImportXlsx and compares the records that come
// back, then reads a workbook saved by Calc, a sheet with a fault and a text that is no workbook;
// csvCellText is checked by itself. Stamps are year from 1980, hour, day and month. The default
// given to the import is no calendar date (hour 34, day 51, month 68), so a record that took it in
// place of its own calendar stamp would show.
constexpr std::array<std::uint8_t, 4> defaultStamp{0x11, 0x22, 0x33, 0x44};

// EXPECT reports the fault because ASSERT cannot be used in a function that returns a value. The
// workbook is handed back as bytes, so callers need no file in the scratch folder.
std::string workbookOf(const PartTable& table) {
    ScratchFolder scratch;
    const WrittenWorkbook book = exportLosslessXlsx(table, scratch.path());
    EXPECT_EQ(book.fault, "");
    return book.bytes;
}

TEST(XlsxRoundTrip, EveryByteOfEveryFieldComesBack) {
    for (const unsigned seed : {1u, 2u, 3u}) {
        const auto table = randomExchangeTable(400, seed);
        const ImportedRows rows = readImportXlsx(workbookOf(*table), defaultStamp, PartTable());
        ASSERT_TRUE(rows.problems.empty()) << rows.problems.front().what << " line " << rows.problems.front().line;
        // Has to stop the test on a mismatch, as the loop below indexes the imported rows by the
        // table's count.
        ASSERT_EQ(rows.rows.size(), static_cast<std::size_t>(table->count()));
        for (int i = 0; i < table->count(); ++i)
            expectSameRecordButTails(rows.rows[static_cast<std::size_t>(i)].record, table->at(i), i);
    }
}

TEST(XlsxRoundTrip, CalendarStampsAreDateTimeCellsAndReadBack) {
    // The second record's texts could be mistaken on the way: _x0041_ has the form of a workbook
    // escape for A, =1 that of a formula, and a lone apostrophe is the mark csvCellText puts
    // before such texts.
    auto table = stockedTable({{{"Резистор"_cp866, "4,7к"_cp866, "", "", "A1"}, 157, true},
                               {{"_x0041_", "=1", "'", "-5в"_cp866, "3"}, 0, false}});
    table->at(1).stamp = {0, 23, 29, 2};  // 1980-02-29 23:00
    const ImportedRows rows = readImportXlsx(workbookOf(*table), defaultStamp, PartTable());
    ASSERT_TRUE(rows.problems.empty()) << rows.problems.front().what;
    ASSERT_EQ(rows.rows.size(), 2u);
    // Compares whole records, tails included, where the random tables above leave the tails out.
    for (int i = 0; i < 2; ++i)
        EXPECT_EQ(std::memcmp(&rows.rows[static_cast<std::size_t>(i)].record, &table->at(i), recordSize), 0) << i;
    // Importing the same workbook again adds nothing.
    EXPECT_EQ(readImportXlsx(workbookOf(*table), defaultStamp, *table).present, 2);
}

TEST(XlsxImport, ASheetAsCalcSavesItTakesItsCellsForWhatTheyHold) {
    std::ifstream in(PARTBASE_SOURCE_DIR "/tests/xlsx/fixtures/calc_saved.xlsx", std::ios::binary);
    std::ostringstream bytes;
    bytes << in.rdbuf();
    const ImportedRows rows = readImportXlsx(bytes.str(), defaultStamp, PartTable());
    ASSERT_TRUE(rows.problems.empty()) << rows.problems.front().what;
    ASSERT_EQ(rows.rows.size(), 2u);
    const PartRecord& first = rows.rows[0].record;
    EXPECT_EQ(first.name.view(), "Резистор"_cp866);
    EXPECT_EQ(first.brand.view(), "МЛТ-0,25"_cp866);
    EXPECT_EQ(first.quantity(), 150);
    EXPECT_EQ(first.comment.view(), "");
    // 46 is 2026 less 1980, then hour 17, day 25, month 12. Cutting off the minutes without
    // rounding would give hour 16.
    EXPECT_EQ(first.stamp, (std::array<std::uint8_t, 4>{46, 17, 25, 12}));  // 16:59:59.6 is 17:00
    EXPECT_FALSE(first.marked());
    const PartRecord& second = rows.rows[1].record;
    EXPECT_EQ(second.brand.view(), "");
    EXPECT_EQ(second.box.view(), "3");  // a number in a text column, as the sheet shows it
    EXPECT_EQ(second.stamp, (std::array<std::uint8_t, 4>{46, 10, 25, 12}));
    EXPECT_TRUE(second.marked());
}

TEST(XlsxImport, ProblemsNameTheSheetRow) {
    SheetToWrite sheet{"s", {"name", "quantity"}, {}};
    // The header is sheet row 1, so the record b is row 3. Its 65536 is one more than a quantity
    // can hold.
    sheet.rows = {{{CellKind::text, "a", 0}, {CellKind::number, {}, 1}},
                  {{CellKind::text, "b", 0}, {CellKind::number, {}, 65536}}};
    ScratchFolder scratch;
    const ImportedRows rows = readImportXlsx(writeWorkbook(sheet, scratch.path()).bytes, defaultStamp, PartTable());
    ASSERT_EQ(rows.problems.size(), 1u);
    EXPECT_EQ(rows.problems[0].line, 3);
    EXPECT_EQ(rows.problems[0].column, "quantity");
    EXPECT_EQ(rows.problems[0].value, "65536");
    const ImportedRows notBook = readImportXlsx("name\r\nx\r\n", defaultStamp, PartTable());
    ASSERT_EQ(notBook.problems.size(), 1u);
    EXPECT_NE(notBook.problems[0].what.find("не книга xlsx"), std::string::npos);
}

TEST(XlsxCells, TheCsvFormOfEachKindOfCell) {
    EXPECT_EQ(csvCellText({CellKind::text, "=A1", 0}), "'=A1");
    // A leading apostrophe is doubled so that taking one off gives the text back.
    EXPECT_EQ(csvCellText({CellKind::text, "'x", 0}), "''x");
    EXPECT_EQ(csvCellText({CellKind::number, {}, 157}), "157");
    EXPECT_EQ(csvCellText({CellKind::number, {}, 4.7e-6}), "4.7e-06");
    // The sum is slightly more than 0.3 as a double; the text must not show that.
    EXPECT_EQ(csvCellText({CellKind::number, {}, 0.1 + 0.2}), "0.3");
    // Day 46381 is 2026-12-25 and the fraction is 16:59:59.6, which must round up to 17:00.
    EXPECT_EQ(csvCellText({CellKind::dateTime, {}, 46381.7083287037}), "2026-12-25 17:00");
    // A serial below zero gives no date here and is written as a plain number.
    EXPECT_EQ(csvCellText({CellKind::dateTime, {}, -5}), "-5");
    EXPECT_EQ(csvCellText({CellKind::boolean, {}, 1}), "1");
    EXPECT_EQ(csvCellText({CellKind::error, "#N/A", 0}), "#N/A");
    EXPECT_EQ(csvCellText({}), "");
}

}  // namespace
