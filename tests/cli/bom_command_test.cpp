// partbase bom end to end on the small inventory: the table, the exit codes, the
// shopping list, and the database after --mark and --take, byte for byte.
#include "cli/bom_command.h"

#include <gtest/gtest.h>

#include <array>
#include <cstddef>
#include <cstdint>
#include <ctime>
#include <filesystem>
#include <string>
#include <vector>

#include "bom/stock_check.h"
#include "cli/subcommands.h"
#include "db/database_file.h"
#include "db/database_lock.h"
#include "support/bom_fixtures.h"
#include "support/cli_run.h"
#include "support/db_files.h"
#include "support/inventory_fixture.h"
#include "support/scratch_folder.h"

namespace {

class BomCommandTest : public ::testing::Test {
protected:
    void SetUp() override {
        table_ = std::make_unique<PartTable>();
        fillInventory(*table_);
        // A mark on a record no bill here matches, for --mark to clear.
        table_->at(slot::crystal).setMarked(true);
        ASSERT_TRUE(saveDatabase(*table_, database()).ok);
        original_ = readFile(database());
    }

    std::string database() const { return folder_.file("partbase.dat"); }

    CliRun run(std::vector<std::string> args, const std::string& input = "", bool colour = false) {
        args.insert(args.begin(), "bom");
        return runPartbase(args, input, colour);
    }

    // The original file with one record's bytes at offset replaced.
    void patch(std::string& bytes, int record, std::size_t offset, std::string_view with) {
        bytes.replace(static_cast<std::size_t>(record) * recordSize + offset, with.size(), with);
    }

    ScratchFolder folder_;
    std::unique_ptr<PartTable> table_;
    std::string original_;
};

TEST_F(BomCommandTest, TableOfLinesRecordsAndShortfallThenTheSummary) {
    const CliRun result = run({bomFixture("kicad.csv"), database()});
    EXPECT_EQ(result.code, 1);
    EXPECT_EQ(result.err, "");
    EXPECT_EQ(result.out,
              "Обозначения  Номинал  Нужно  Не хватает  Ящик   Есть  Запись\n"
              "R1,R2,R3     10k          3           -  A1       50  резистор 10к\n"
              "                                         B2       30  Резистор 10k\n"
              "R4           4k7          1           -  A2        3  резистор МЛТ 4,7к\n"
              "C1-C4        100n         4           -  C1       40  конденсатор 100нф\n"
              "                                         C2        5  Конденсатор К10-17 0,1мкф\n"
              "U1           LM358        1           -  M1        1  микросхема LM358\n"
              "Q1           2N2222       1           1               не найдено\n"
              "Строк: 5. Есть всё: 4, не хватает: 0, не найдено: 1.\n");
    EXPECT_EQ(readFile(database()), original_);
}

// Needs and shortfalls of many digits widen their columns instead of pushing the row on.
TEST_F(BomCommandTest, WideNeedsKeepTheColumnsAligned) {
    const CliRun result = run({"--boards", "1000", "-", database()}, "Reference,Value,Qty\nR1,10k,123456\nR2,4k7,3\n");
    EXPECT_EQ(result.code, 1);
    EXPECT_EQ(result.out,
              "Обозначения  Номинал      Нужно  Не хватает  Ящик   Есть  Запись\n"
              "R1           10k      123456000   123455920  A1       50  резистор 10к\n"
              "                                             B2       30  Резистор 10k\n"
              "R2           4k7           3000        2997  A2        3  резистор МЛТ 4,7к\n"
              "Строк: 2, плат: 1000. Есть всё: 0, не хватает: 2, не найдено: 0.\n");
}

TEST_F(BomCommandTest, ColoursTellInStockShortAndMissingOnlyWhereWanted) {
    const CliRun coloured = run({"--boards", "2", bomFixture("kicad_cli.csv"), database()}, "", true);
    EXPECT_NE(coloured.out.find("\x1b[32mC1-C3,C7"), std::string::npos) << coloured.out;
    EXPECT_NE(coloured.out.find("\x1b[33mR1-R4"), std::string::npos) << coloured.out;
    const CliRun missing = run({bomFixture("kicad.csv"), database()}, "", true);
    EXPECT_NE(missing.out.find("\x1b[31mQ1"), std::string::npos) << missing.out;
    EXPECT_EQ(run({bomFixture("kicad.csv"), database()}).out.find('\x1b'), std::string::npos);
}

TEST_F(BomCommandTest, EverythingInStockEndsWithSuccess) {
    const CliRun result = run({bomFixture("amplifier.kicad_sch"), database()});
    EXPECT_EQ(result.code, 0) << result.err;
    EXPECT_NE(result.out.find("Строк: 3. Есть всё: 3, не хватает: 0, не найдено: 0."), std::string::npos) << result.out;
    const CliRun twoBoards = run({"--boards", "2", bomFixture("amplifier.kicad_sch"), database()});
    EXPECT_EQ(twoBoards.code, 1);
    EXPECT_NE(twoBoards.out.find("Строк: 3, плат: 2. Есть всё: 2, не хватает: 1"), std::string::npos) << twoBoards.out;
}

std::array<std::uint8_t, 4> stampAt(const std::tm& local) {
    std::array<std::uint8_t, 4> stamp{};
    stampRecord(stamp, local.tm_year + 1900, local.tm_mon + 1, local.tm_mday, local.tm_hour);
    return stamp;
}

std::tm localNow() {
    const std::time_t seconds = std::time(nullptr);
    std::tm local{};
    localtime_r(&seconds, &local);
    return local;
}

TEST_F(BomCommandTest, TakeDrawsFromTheFullestRecordAndStampsWhatItChanged) {
    const std::tm before = localNow();
    const CliRun result = run({"--take", bomFixture("amplifier.kicad_sch"), database()});
    const std::tm after = localNow();
    ASSERT_EQ(result.code, 0) << result.err;
    EXPECT_NE(result.out.find("Взято со склада: 4 шт.\nБаза " + database() + " записана.\n"), std::string::npos)
        << result.out;

    // C1 from the 40 in box C1 (not the 5 in C2), R1 R2 from the 50 in A1, U1 the
    // last one in M1; the other records stay as they were, byte for byte.
    const auto expected = [&](const std::tm& local) {
        std::string bytes = original_;
        const std::array<std::uint8_t, 4> stamp = stampAt(local);
        const std::string stampBytes(stamp.begin(), stamp.end());
        const struct {
            int record;
            std::uint16_t left;
        } takes[] = {{slot::c100n, 39}, {slot::r10k, 48}, {slot::lm358, 0}};
        for (const auto& take : takes) {
            const char quantity[] = {static_cast<char>(take.left & 0xFF), static_cast<char>(take.left >> 8)};
            patch(bytes, take.record, offsetof(PartRecord, quantityBytes), std::string_view(quantity, 2));
            patch(bytes, take.record, offsetof(PartRecord, stamp), stampBytes);
        }
        return bytes;
    };
    const std::string written = readFile(database());
    EXPECT_TRUE(written == expected(before) || written == expected(after));
}

TEST_F(BomCommandTest, TakeChangesNothingUnlessEveryLineIsInStock) {
    for (const std::string& bom : {bomFixture("stereo.kicad_sch"), bomFixture("kicad_cli.csv")}) {
        const CliRun result = run({"--take", "--mark", bom, database()});
        EXPECT_EQ(result.code, 1) << bom;
        EXPECT_NE(result.err.find("база «" + database() + "» не изменена: взять можно, только когда есть всё"),
                  std::string::npos)
            << result.err;
        EXPECT_EQ(readFile(database()), original_) << bom;
    }
}

// LM358N in the bill, LM358 in the drawer: in stock, shown as near, and taken only
// when the builder says so with --near.
TEST_F(BomCommandTest, NearMatchesCountButAreTakenOnlyWithNear) {
    const std::string bill = "Reference,Value\nU1,LM358N\nR1,LM358\n";
    const CliRun shown = run({"-", database()}, bill);
    EXPECT_EQ(shown.code, 1) << shown.err;  // the one LM358 goes to the first line
    EXPECT_NE(shown.out.find("M1        1  микросхема LM358 (по сходству)\n"), std::string::npos) << shown.out;
    // An exact part number under another kind's name is said to be one.
    EXPECT_NE(shown.out.find("M1        1  микросхема LM358 (другого вида)\n"), std::string::npos) << shown.out;

    const CliRun refused = run({"--take", "-", database()}, "Reference,Value\nU1,LM358N\n");
    EXPECT_EQ(refused.code, 1);
    EXPECT_EQ(refused.err, "partbase bom: база «" + database() +
                               "» не изменена: часть найдена только по сходству; проверьте эти записи и добавьте "
                               "--near\n");
    EXPECT_EQ(readFile(database()), original_);

    const CliRun taken = run({"--take", "--near", "-", database()}, "Reference,Value\nU1,LM358N\n");
    EXPECT_EQ(taken.code, 0) << taken.err;
    PartTable after;
    loadDatabase(after, database(), LoadAccess::readOnly);
    EXPECT_EQ(after.at(slot::lm358).quantity(), 0);
    EXPECT_EQ(after.at(slot::kt315).quantity(), 10);
}

// An annotation error is read past with a warning on standard error, naming the
// file, the line and both values.
TEST_F(BomCommandTest, AReferenceAnnotatedTwiceIsWarnedOf) {
    const std::string schematic = bomFixture("annotation.kicad_sch");
    const CliRun result = run({schematic, database()});
    EXPECT_EQ(result.err, "partbase bom: предупреждение: " + schematic +
                              ":15: обозначение R5 стоит дважды: «10k» и «4k7»; посчитаны обе детали\n");
    EXPECT_NE(result.out.find("Строк: 2."), std::string::npos) << result.out;
}

TEST_F(BomCommandTest, MarkMarksExactlyTheMatchedRecords) {
    const CliRun result = run({"--mark", bomFixture("kicad.csv"), database()});
    EXPECT_EQ(result.code, 1) << result.err;  // Q1 is still not found; the marks are saved all the same
    EXPECT_NE(result.out.find("Отмечено записей: 6.\n"), std::string::npos) << result.out;
    std::string expected = original_;
    for (int record : {slot::r10k, slot::r10kLatin, slot::r4k7, slot::c100n, slot::c100nAsMicro, slot::lm358}) {
        patch(expected, record, offsetof(PartRecord, flagsBytes), "\x01");
    }
    patch(expected, slot::crystal, offsetof(PartRecord, flagsBytes), std::string_view("\0", 1));
    EXPECT_EQ(readFile(database()), expected);
}

TEST_F(BomCommandTest, ADatabaseAnotherProgramHoldsIsReadButNotWritten) {
    const LockAttempt held = tryLockDatabase(database());
    ASSERT_EQ(held.state, LockState::locked);
    for (const std::string option : {"--mark", "--take"}) {
        const CliRun refused = run({option, bomFixture("amplifier.kicad_sch"), database()});
        EXPECT_EQ(refused.code, 2) << option;
        EXPECT_EQ(refused.err, "partbase bom: ошибка: база «" + database() +
                                   "» не изменена: файл занят другой программой partbase\n")
            << option;
        EXPECT_EQ(refused.out, "") << option;
        EXPECT_EQ(readFile(database()), original_) << option;
    }
    EXPECT_EQ(run({bomFixture("amplifier.kicad_sch"), database()}).code, 0);
}

TEST_F(BomCommandTest, UnreadableInputIsNamedWithWhatIsMissing) {
    struct Case {
        std::vector<std::string> args;
        std::string message;
    };
    const Case cases[] = {
        {{bomFixture("no_value.csv"), database()},
         "partbase bom: ошибка: " + bomFixture("no_value.csv") +
             ": нет столбца номинала или типа детали (Value, Comment, Part Number, Номинал)\n"},
        {{bomFixture("bad_quantity.csv"), database()},
         "partbase bom: ошибка: " + bomFixture("bad_quantity.csv") +
             ":3: количество «two» не целое число от 0 до 999999999\n"},
        {{folder_.file("absent.csv"), database()},
         "partbase bom: ошибка: " + folder_.file("absent.csv") + ": не удалось открыть файл: нет такого файла\n"},
        {{folder_.path(), database()}, "partbase bom: ошибка: " + folder_.path() + ": не удалось прочитать файл: "},
        {{bomFixture("kicad.csv"), folder_.file("absent.dat")},
         "partbase bom: ошибка: не удалось прочитать базу «" + folder_.file("absent.dat") +
             "»: не открывается для чтения: нет такого файла\n"},
        {{"--boards", "0", bomFixture("kicad.csv"), database()},
         "partbase bom: ошибка: недопустимое значение параметра"},
    };
    for (const Case& c : cases) {
        const CliRun result = run(c.args);
        EXPECT_EQ(result.code, 2) << c.message;
        EXPECT_EQ(result.out, "") << c.message;
        EXPECT_EQ(result.err.substr(0, c.message.size()), c.message);
    }
}

// The number of boards is decimal whatever it starts with; CLI11 alone would read 010
// as octal and 0x10 as hex, and --take would take the wrong amount.
TEST_F(BomCommandTest, BoardsAreCountedInDecimal) {
    for (const auto& [boards, said] :
         {std::pair{"010", "плат: 10."}, {"0002", "плат: 2."}, {"100000", "плат: 100000."}}) {
        const CliRun result = run({"--boards", boards, bomFixture("amplifier.kicad_sch"), database()});
        EXPECT_EQ(result.code, 1) << boards << result.err;
        EXPECT_NE(result.out.find(said), std::string::npos) << boards << result.out;
    }
    for (const std::string boards : {"0x10", "0X10", "0o10", "0b10", "+5", "-1", " 5", "5 ", "1e3", "0", "100001",
                                     "99999999999999999999999", ""}) {
        const CliRun result = run({"--boards", boards, bomFixture("amplifier.kicad_sch"), database()});
        EXPECT_EQ(result.code, 2) << boards;
        EXPECT_EQ(result.out, "") << boards;
        EXPECT_EQ(result.err.substr(0, result.err.find('\n')),
                  "partbase bom: ошибка: недопустимое значение параметра --boards: «" + boards +
                      "» — нужно целое число от 1 до 100000")
            << boards;
    }
}

TEST_F(BomCommandTest, ShoppingListOnStandardOutputOrInAFile) {
    const std::string list =
        "Обозначения,Номинал,Тип,Корпус,Нужно,Купить,Состояние\r\n"
        "R1-R4,4k7,,R_0603,8,5,не хватает\r\n";
    const CliRun toOutput = run({"--boards", "2", "--csv", "-", bomFixture("kicad_cli.csv"), database()});
    EXPECT_EQ(toOutput.code, 1);
    EXPECT_EQ(toOutput.out, list);
    EXPECT_EQ(toOutput.err, "Строк: 4, плат: 2. Есть всё: 3, не хватает: 1, не найдено: 0.\n");

    const CliRun toFile =
        run({"--boards=2", "--csv", folder_.file("buy.csv"), bomFixture("kicad_cli.csv"), database()});
    EXPECT_EQ(toFile.code, 1);
    EXPECT_EQ(readFile(folder_.file("buy.csv")), list);
    EXPECT_NE(toFile.out.find("R1-R4"), std::string::npos);
}

// A bill may come from anywhere, and the shopping list is opened in a spreadsheet: a
// cell it would run as a formula gets the apostrophe the lossless export writes.
TEST_F(BomCommandTest, FormulaCellsOfTheBillAreEscapedInTheShoppingList) {
    const std::string bill =
        "Reference;Value;MPN;Footprint\n"
        "=1+1;+5V;-KT1;@SUM(A1)\n"
        "Q1;'KT2;x;\"=HYPERLINK(\"\"http://x\"\")\"\n"
        "Q3;2T9;-;plain\n";
    const CliRun result = run({"--csv", "-", "-", database()}, bill);
    EXPECT_EQ(result.code, 1) << result.err;
    EXPECT_EQ(result.out,
              "Обозначения,Номинал,Тип,Корпус,Нужно,Купить,Состояние\r\n"
              "'=1+1,'+5V,'-KT1,'@SUM(A1),1,1,не найдено\r\n"
              "Q1,''KT2,x,\"'=HYPERLINK(\"\"http://x\"\")\",1,1,не найдено\r\n"
              "Q3,2T9,'-,plain,1,1,не найдено\r\n");
}

// A quoted cell may hold line breaks (one reference a line); the table keeps one row a
// line, and shows a malformed byte as the replacement character.
TEST_F(BomCommandTest, LineBreaksInACellStayInItsRow) {
    const CliRun result =
        run({"-", database()}, "Designator;Comment\n\"U1\r\nU2\";LM358\n\"Q1\n\tQ2\";\"KT315Б\n\"\nD1\xF0;BAV99\n");
    EXPECT_EQ(result.out,
              "Обозначения  Номинал  Нужно  Не хватает  Ящик   Есть  Запись\n"
              "U1 U2        LM358        2           1  M1        1  микросхема LM358\n"
              "Q1 Q2        KT315Б       2           -  T1       10  транзистор КТ315Б\n"
              "D1�          BAV99        1           1               не найдено\n"
              "Строк: 3. Есть всё: 1, не хватает: 1, не найдено: 1.\n");
}

// The table is what --mark and --take act on: where nobody could see it, nothing is saved.
TEST_F(BomCommandTest, ATableThatDidNotGetOutIsAnErrorAndSavesNothing) {
    for (const std::string option : {"--boards=1", "--mark", "--take"}) {
        const CliRun result =
            runPartbase({"bom", option, bomFixture("amplifier.kicad_sch"), database()}, "", false, true);
        EXPECT_EQ(result.code, 2) << option;
        EXPECT_EQ(result.err, "partbase bom: ошибка: не удалось записать в стандартный вывод\n") << option;
        EXPECT_EQ(readFile(database()), original_) << option;
    }
}

TEST_F(BomCommandTest, AShoppingListOverTheDatabaseIsRefused) {
    const CliRun result = run({"--csv", database(), bomFixture("kicad.csv"), database()});
    EXPECT_EQ(result.code, 2);
    EXPECT_EQ(result.err, "partbase bom: ошибка: «" + database() + "» — это сама база; выведите в другой файл\n");
    EXPECT_EQ(readFile(database()), original_);
}

// No input is written over: not the bill, not a sheet of the schematic, not the
// database, also under another name (a link) for it.
TEST_F(BomCommandTest, AShoppingListOverAnyInputIsRefused) {
    for (const std::string name : {"kicad.csv", "stereo.kicad_sch", "channel.kicad_sch"}) {
        std::filesystem::copy_file(bomFixture(name), folder_.file(name));
    }
    std::filesystem::create_symlink(folder_.file("kicad.csv"), folder_.file("bill-link.csv"));
    std::filesystem::create_symlink(database(), folder_.file("db-link.dat"));
    std::filesystem::create_hard_link(folder_.file("channel.kicad_sch"), folder_.file("sheet-link.csv"));
    const struct {
        std::string bill;
        std::string output;
        std::string what;
    } cases[] = {
        {folder_.file("kicad.csv"), folder_.file("kicad.csv"), "сам перечень"},
        {folder_.file("kicad.csv"), folder_.file("bill-link.csv"), "сам перечень"},
        {folder_.file("bill-link.csv"), folder_.file("kicad.csv"), "сам перечень"},
        {folder_.file("stereo.kicad_sch"), folder_.file("stereo.kicad_sch"), "сам перечень"},
        {folder_.file("stereo.kicad_sch"), folder_.file("channel.kicad_sch"), "лист схемы"},
        {folder_.file("stereo.kicad_sch"), folder_.file("sheet-link.csv"), "лист схемы"},
        {folder_.file("kicad.csv"), folder_.file("db-link.dat"), "сама база"},
    };
    for (const auto& c : cases) {
        const std::string before = readFile(c.output);
        for (const std::string option : {"--mark", "--boards=1"}) {
            const CliRun result = run({option, "--csv", c.output, c.bill, database()});
            EXPECT_EQ(result.code, 2) << c.output;
            EXPECT_EQ(result.out, "") << c.output;
            EXPECT_EQ(result.err,
                      "partbase bom: ошибка: «" + c.output + "» — это " + c.what + "; выведите в другой файл\n");
            EXPECT_EQ(readFile(c.output), before) << c.output;
            EXPECT_EQ(readFile(database()), original_) << c.output;
        }
    }
}

TEST_F(BomCommandTest, BillFromStandardInput) {
    const CliRun result = run({"-", database()}, "Designator;Comment\nU1;LM358\nQ1;KT315Б\n");
    EXPECT_EQ(result.code, 0) << result.err;
    EXPECT_NE(result.out.find("T1       10  транзистор КТ315Б"), std::string::npos) << result.out;
}

}  // namespace
