// The promise of our table: export, import into a new database, and every text,
// quantity, stamp byte and flag bit is back, in the same order; tails as zeros.
// Also the Part-DB file read back through its own mapping.
#include <gtest/gtest.h>

#include <cstring>
#include <random>

#include "exchange/import_rows.h"
#include "exchange/lossless_csv.h"
#include "exchange/partdb_csv.h"
#include "support/random_records.h"
#include "support/stocked_parts.h"
#include "text/cp866_literal.h"

namespace {

constexpr std::array<std::uint8_t, 4> noStamp{0x11, 0x22, 0x33, 0x44};

TEST(LosslessRoundTrip, EveryByteOfEveryFieldComesBack) {
    for (const unsigned seed : {1u, 2u, 3u, 4u}) {
        const auto table = randomExchangeTable(500, seed, false);
        const ImportedRows rows =
            readImportRows(exportLosslessCsv(*table), ImportFormat::lossless, noStamp, PartTable());
        ASSERT_TRUE(rows.problems.empty()) << rows.problems.front().what << " line " << rows.problems.front().line;
        ASSERT_EQ(rows.rows.size(), static_cast<std::size_t>(table->count()));
        for (int i = 0; i < table->count(); ++i)
            expectSameRecordButTails(rows.rows[static_cast<std::size_t>(i)].record, table->at(i), i);
    }
}

TEST(LosslessRoundTrip, ATableWithZeroTailsComesBackByteIdentical) {
    auto table = randomExchangeTable(300, 7, true);
    for (int i = 0; i < table->count(); ++i) {  // lengths within the capacity, as the line editor leaves them
        PartRecord& r = table->at(i);
        r.name.storeCleared(std::string(r.name.view()));
    }
    const ImportedRows rows = readImportRows(exportLosslessCsv(*table), ImportFormat::lossless, noStamp, PartTable());
    ASSERT_TRUE(rows.problems.empty());
    ASSERT_EQ(rows.rows.size(), 300u);
    for (int i = 0; i < table->count(); ++i)
        EXPECT_EQ(std::memcmp(&rows.rows[static_cast<std::size_t>(i)].record, &table->at(i), recordSize), 0) << i;
}

TEST(ImportAdding, RowsAlreadyPresentAreSkippedWhateverTheTails) {
    auto table = randomExchangeTable(50, 11, false);
    const std::string file = exportLosslessCsv(*table);
    const ImportedRows again = readImportRows(file, ImportFormat::lossless, noStamp, *table);
    EXPECT_TRUE(again.problems.empty());
    EXPECT_EQ(again.rows.size(), 0u);
    EXPECT_EQ(again.present, 50);

    // Into a new database everything is added, duplicates within the file included.
    auto fresh = std::make_unique<PartTable>();
    const std::string twice = file + file.substr(file.find('\n') + 1);
    const ImportedRows rows = readImportRows(twice, ImportFormat::lossless, noStamp, *fresh);
    EXPECT_EQ(rows.rows.size(), 100u);
    EXPECT_EQ(rows.present, 0);
    addRecords(*fresh, rows.rows, false);
    ASSERT_EQ(fresh->count(), 100);
    EXPECT_EQ(fresh->at(50).name.view(), table->at(0).name.view());
    EXPECT_EQ(fresh->at(7).flags(), table->at(7).flags());  // marks as the rows give them
}

TEST(ImportAdding, MarkNewMarksExactlyTheAddedRecords) {
    auto table = randomExchangeTable(4, 5, true);
    for (int i = 0; i < 4; ++i) table->at(i).setFlags(0x8001);
    PartRecord newcomer;
    newcomer.name.storeCleared("Новый"_cp866);
    newcomer.setFlags(0x0004);
    auto file = std::make_unique<PartTable>();
    file->append(table->at(2));
    file->append(newcomer);
    const ImportedRows rows = readImportRows(exportLosslessCsv(*file), ImportFormat::lossless, noStamp, *table);
    EXPECT_EQ(rows.rows.size(), 1u);
    EXPECT_EQ(rows.present, 1);
    addRecords(*table, rows.rows, true);
    ASSERT_EQ(table->count(), 5);
    for (int i = 0; i < 4; ++i) EXPECT_EQ(table->at(i).flags(), 0x8000) << i;  // other bits kept
    EXPECT_EQ(table->at(4).flags(), 0x0005);
}

// Reading stops at the first row the table has no room for: whatever follows,
// however long, is not read, and rows already present never take room.
TEST(ImportAdding, ReadingStopsWhereTheTableIsFull) {
    auto table = randomExchangeTable(9990, 3, true);
    std::string file = exportLosslessCsv(*table);
    std::size_t newRow9 = 0;
    for (int i = 0; i < 12; ++i) {
        if (i == 9) newRow9 = file.size();
        file += "Новый " + std::to_string(i) + ",,,1,,,2026-12-25 10:00,0\r\n";
    }
    file += "R\"x\r\n";  // a fault that the stopped reading never meets
    const ImportedRows rows = readImportRows(file, ImportFormat::lossless, noStamp, *table);
    EXPECT_TRUE(rows.problems.empty()) << rows.problems.front().what;
    EXPECT_EQ(rows.present, 9990);
    EXPECT_EQ(rows.rows.size(), 9u);
    EXPECT_EQ(rows.lineBeyondRoom, 1 + 9990 + 10);

    // With room for every row, the whole file is read and the fault is found.
    file.resize(newRow9);
    file += "R\"x\r\n";
    const ImportedRows fits = readImportRows(file, ImportFormat::lossless, noStamp, *table);
    EXPECT_EQ(fits.lineBeyondRoom, 0);
    EXPECT_EQ(fits.rows.size(), 9u);
    ASSERT_EQ(fits.problems.size(), 1u);
    EXPECT_EQ(fits.problems[0].line, 1 + 9990 + 9 + 1);
}

TEST(PartDbRoundTrip, NameNominalBrandBoxCommentStampAndMarkComeBack) {
    const auto table = stockedTable(
        {
            {{"Резистор переменный"_cp866, "4,7к"_cp866, "СП3-38"_cp866, "для; регулятора"_cp866, "A1"}, 12, true},
            {{"Конденсатор"_cp866, "", "К50-35"_cp866, "", ""}, 0, false},
            {{"Транзистор"_cp866, "б/у"_cp866, "", "\"красные\""_cp866, "Ящик 2"_cp866}, 65535, false},
            {{"КТ315Б"_cp866, "", "транзистор"_cp866, "", "3"}, 7, false},
            {{"Резистор"_cp866, "1к"_cp866, "МЛТ"_cp866, "", ""}, 1, false},
        },
        {46, 9, 24, 12});
    const ImportedRows back = readImportRows(exportPartDbCsv(*table), ImportFormat::partDb, noStamp, PartTable());
    ASSERT_TRUE(back.problems.empty()) << back.problems.front().what;
    ASSERT_EQ(back.rows.size(), 5u);
    for (int i = 0; i < 5; ++i)
        EXPECT_EQ(std::memcmp(&back.rows[static_cast<std::size_t>(i)].record, &table->at(i), recordSize), 0) << i;
}

}  // namespace
