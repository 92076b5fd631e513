// The commands that write take only a database for one: a file whose name says it
// is a bill, a sheet or a spreadsheet, or whose records hold texts longer than
// their fields, is refused, left byte for byte as it was, no backup made. What the
// table program writes, and the sample inventory, always pass.
#include <gtest/gtest.h>

#include <filesystem>

#include "cli/cli_io.h"
#include "db/database_file.h"
#include "support/cli_run.h"
#include "support/db_files.h"
#include "text/cp866_literal.h"

namespace {

const std::string bill = "Reference,Value\nR1,10k\n";

// The ways of writing a database: an import, a mark, a take.
std::vector<std::vector<std::string>> writingCommands(const std::string& billFile, const std::string& database) {
    return {{"import", "-", database}, {"bom", "--mark", billFile, database}, {"bom", "--take", billFile, database}};
}

TEST(DatabasePlausibility, AFileNamedAsABillOrASheetIsNoDatabaseToWrite) {
    ScratchFolder folder;
    const std::string billFile = folder.file("bill.csv");
    writeFile(billFile, bill);
    // A sample inventory's records under such a name: the name alone decides.
    const std::string records = readFile(PARTBASE_SOURCE_DIR "/examples/partbase.dat");
    for (const std::string name :
         {"second.csv", "BOM.CSV", "board.kicad_sch", "stock.xlsx", "stock.ods", "parts.tsv"}) {
        const std::string database = folder.file(name);
        writeFile(database, records);
        for (const auto& args : writingCommands(billFile, database)) {
            const CliRun run = runPartbase(args, "name\nНовый\n");
            EXPECT_EQ(run.code, cliExit::badUsage) << args[0] << " " << name;
            EXPECT_EQ(run.err, "partbase " + args[0] + ": ошибка: база «" + database +
                                   "» не изменена: по имени это не база, а перечень, схема или таблица (" +
                                   std::filesystem::path(name).extension().string() + ")\n")
                << name;
            EXPECT_EQ(readFile(database), records) << name;
        }
        std::filesystem::remove(database);
    }
    // Nor is one made by import where it is missing.
    EXPECT_EQ(runPartbase({"import", "-", folder.file("new.csv")}, "name\nНовый\n").code, cliExit::badUsage);
    EXPECT_EQ(folder.entries(), std::vector<std::string>{"bill.csv"});
}

// bom --mark bill.csv second.csv once rewrote a 224-byte sheet as a database.
TEST(DatabasePlausibility, AFileWhoseTextsOverflowTheirFieldsIsNoDatabaseToWrite) {
    ScratchFolder folder;
    const std::string billFile = folder.file("bill.csv");
    writeFile(billFile, bill);
    const std::string database = folder.file("second.dat");
    std::string sheet = "Reference,Value,Footprint\r\n";
    while (sheet.size() < 2 * recordSize) sheet += "R1,10k,R_0603\r\n";
    sheet.resize(2 * recordSize);
    writeFile(database, sheet);
    for (const auto& args : writingCommands(billFile, database)) {
        const CliRun run = runPartbase(args, "name\nНовый\n");
        EXPECT_EQ(run.code, cliExit::badUsage) << args[0];
        // 'R' is 82: the name's length byte of the first record.
        EXPECT_EQ(run.err, "partbase " + args[0] + ": ошибка: база «" + database +
                               "» не изменена: не похоже на базу: в записи 1 у поля «Название» длина 82, а "
                               "помещается 20\n");
        EXPECT_EQ(readFile(database), sheet);
    }
    EXPECT_EQ(folder.entries(), (std::vector<std::string>{"bill.csv", "second.dat"}));

    // Any text of any record: the box of the last one here.
    PartTable table = tableOf({sampleImage(1), sampleImage(2), sampleImage(3)});
    table.at(2).box.length = 11;
    ASSERT_TRUE(saveDatabase(table, database).ok);
    const std::string damaged = readFile(database);
    const CliRun run = runPartbase({"import", "-", database}, "name\nНовый\n");
    EXPECT_EQ(run.code, cliExit::badUsage);
    EXPECT_NE(run.err.find("в записи 3 у поля «Коробка» длина 11, а помещается 10"), std::string::npos) << run.err;
    EXPECT_EQ(readFile(database), damaged);
}

// What the table program writes is always plausible: texts at the edge of their
// capacity, every tail byte set, the sample inventory.
TEST(DatabasePlausibility, EveryDatabaseTheTableProgramWritesIsWritten) {
    ScratchFolder folder;
    const std::string billFile = folder.file("bill.csv");
    writeFile(billFile, bill);
    std::vector<Image> images;
    for (unsigned seed = 0; seed < 60; ++seed) images.push_back(sampleImage(seed));
    PartTable full = tableOf(images);
    full.at(0).name.assign(std::string(20, 'x'));
    full.at(0).comment.assign(std::string(44, 'y'));
    const std::string made = folder.file("made.dat");
    ASSERT_TRUE(saveDatabase(full, made).ok);
    const std::string sample = folder.file("partbase.dat");
    std::filesystem::copy_file(PARTBASE_SOURCE_DIR "/examples/partbase.dat", sample);
    for (const std::string& database : {made, sample}) {
        for (const auto& args : writingCommands(billFile, database)) {
            const CliRun run = runPartbase(args, "name\nНовый\n");
            EXPECT_NE(run.code, cliExit::badUsage) << args[1] << " " << database << ": " << run.err;
        }
    }
}

}  // namespace
