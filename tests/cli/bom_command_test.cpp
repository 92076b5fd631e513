// partbase bom end to end on the small inventory: the table, the exit codes, the
// shopping list, and the database after --mark and --take, byte for byte.
#include "cli/bom_command.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <array>
#include <cstddef>
#include <cstdint>
#include <ctime>
#include <filesystem>
#include <fstream>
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

// Runs the bom subcommand in-process against a database saved anew for each test, and checks its
// exit code, both output streams and the bytes left on disk. SetUp writes the inventory and keeps
// its raw bytes in original_, the baseline for proving that a run changed nothing or just the
// expected fields. Tests pass through run(), which supplies the subcommand name, and make their
// own bills with bill() or standard input. Exit code 0 means everything is in stock, 1 that
// something is short, not found or not confirmed, and 2 that the run was refused or failed.
// TwoBoardsTest adds a pair of bills competing for the same three resistors.
class BomCommandTest : public ::testing::Test {
protected:
    // The order matters: the mark has to be set before the save to reach the disk, and original_
    // has to be read after it. A failed save is fatal here, so the test body does not run against
    // a file that was never written.
    void SetUp() override {
        table_ = std::make_unique<PartTable>();
        fillInventory(*table_);
        // A mark on a record no bill here matches, for --mark to clear.
        table_->at(slot::crystal).setMarked(true);
        ASSERT_TRUE(saveDatabase(*table_, database()).ok);
        original_ = readFile(database());
    }

    std::string database() const { return folder_.file("partbase.dat"); }

    // The arguments are taken by value because the subcommand name is inserted in front of them. A
    // test passes just what follows "bom"; input becomes standard input, and colour is off unless
    // asked for.
    CliRun run(std::vector<std::string> args, const std::string& input = "", bool colour = false) {
        args.insert(args.begin(), "bom");
        return runPartbase(args, input, colour);
    }

    // The original file with one record's bytes at offset replaced.
    void patch(std::string& bytes, int record, std::size_t offset, std::string_view with) {
        // Records lie back to back from the first byte of the file, so record 2 starts at 2 *
        // recordSize, and offset counts from there. As many bytes are removed as are put in, so
        // the later records keep their places.
        bytes.replace(static_cast<std::size_t>(record) * recordSize + offset, with.size(), with);
    }

    // A bill of the test's own, in the scratch folder.
    std::string bill(const std::string& fileName, const std::string& csv) const {
        // The stream is a temporary, destroyed at the end of this statement, so the text is
        // flushed and closed before the path goes back to the caller. Binary mode keeps line
        // endings as the test wrote them.
        std::ofstream(folder_.file(fileName), std::ios::binary) << csv;
        return folder_.file(fileName);
    }

    // The quantities of the records as the database file holds them.
    std::vector<int> quantitiesOnDisk() const {
        // A fresh table is loaded because table_ still holds what SetUp put there and knows
        // nothing of what a command wrote. The index in the result is the record's slot.
        PartTable table;
        loadDatabase(table, database());
        std::vector<int> quantities;
        for (int k = 0; k < table.count(); ++k) quantities.push_back(table.at(k).quantity());
        return quantities;
    }

    // GoogleTest builds a new fixture object for each test, so no test sees another's folder,
    // bills or changed database.
    ScratchFolder folder_;
    std::unique_ptr<PartTable> table_;
    // The exact bytes SetUp saved. Tests compare against a copy patched with patch() or against
    // this string as it is, and must not modify it before the last comparison.
    std::string original_;
};

TEST_F(BomCommandTest, TableOfLinesRecordsAndShortfallThenTheSummary) {
    // One missing line, Q1, is enough for exit code 1 and for zero boards, though the other four
    // are covered. R1-R3 are drawn from the fuller record, 50 to 47, while the second match in B2
    // is listed with its 30 untouched.
    const CliRun result = run({bomFixture("kicad.csv"), database()});
    EXPECT_EQ(result.code, 1);
    EXPECT_EQ(result.err, "");
    EXPECT_EQ(result.out,
              "Обозначения  Номинал  Нужно  Не хватает  Ящик   Есть  Останется  Запись\n"
              "R1,R2,R3     10k          3           -  A1       50         47  резистор 10к\n"
              "                                         B2       30         30  Резистор 10k\n"
              "R4           4k7          1           -  A2        3          2  резистор МЛТ 4,7к\n"
              "C1-C4        100n         4           -  C1       40         36  конденсатор 100нф\n"
              "                                         C2        5          5  Конденсатор К10-17 0,1мкф\n"
              "U1           LM358        1           -  M1        1          0  микросхема LM358\n"
              "Q1           2N2222       1           1                          не найдено\n"
              "Строк: 5. Есть всё: 4, не хватает: 0, не найдено: 1. Собрать всё нельзя; можно собрать: 0 плат.\n");
    // Without --mark or --take the command is a pure query, so even the mark set on the crystal in
    // SetUp survives.
    EXPECT_EQ(readFile(database()), original_);
}

// Needs and shortfalls of many digits widen their columns instead of pushing the row on.
TEST_F(BomCommandTest, WideNeedsKeepTheColumnsAligned) {
    // R1 needs 123456 * 1000 = 123456000; the two 10k records hold 50 + 30 = 80, which leaves
    // 123455920 short. R2 needs 3 * 1000 = 3000 against 3 in stock, so 2997 are missing. Both
    // records of R1 drop to 0, since a short line uses up all it matches.
    const CliRun result = run({"--boards", "1000", "-", database()}, "Reference,Value,Qty\nR1,10k,123456\nR2,4k7,3\n");
    EXPECT_EQ(result.code, 1);
    EXPECT_EQ(result.out,
              "Обозначения  Номинал      Нужно  Не хватает  Ящик   Есть  Останется  Запись\n"
              "R1           10k      123456000   123455920  A1       50          0  резистор 10к\n"
              "                                             B2       30          0  Резистор 10k\n"
              "             рядом: 470 (A3, 20 шт.)\n"
              "R2           4k7           3000        2997  A2        3          0  резистор МЛТ 4,7к\n"
              "             рядом: 470 (A3, 20 шт.)\n"
              "Строк: 2, плат: 1000. Есть всё: 0, не хватает: 2, не найдено: 0. Собрать всё нельзя; можно собрать: "
              "0 плат.\n");
}

TEST_F(BomCommandTest, ColoursTellInStockShortAndMissingOnlyWhereWanted) {
    // Green (32) is a line in stock, yellow (33) one partly covered, red (31) one not found. Two
    // boards are asked for, and R1-R4 then need 8 of the 3 in stock.
    const CliRun coloured = run({"--boards", "2", bomFixture("kicad_cli.csv"), database()}, "", true);
    EXPECT_NE(coloured.out.find("\x1b[32mC1-C3,C7"), std::string::npos) << coloured.out;
    EXPECT_NE(coloured.out.find("\x1b[33mR1-R4"), std::string::npos) << coloured.out;
    const CliRun missing = run({bomFixture("kicad.csv"), database()}, "", true);
    EXPECT_NE(missing.out.find("\x1b[31mQ1"), std::string::npos) << missing.out;
    // The same bill without the colour flag must hold no escape byte at all, so redirected output
    // stays plain text.
    EXPECT_EQ(run({bomFixture("kicad.csv"), database()}).out.find('\x1b'), std::string::npos);
}

TEST_F(BomCommandTest, EverythingInStockEndsWithSuccess) {
    // One board uses the single LM358 in the drawer, so it just fits. Doubling the boards makes
    // that line need 2 of 1, which turns one of the three lines short and the exit code to 1.
    const CliRun result = run({bomFixture("amplifier.kicad_sch"), database()});
    EXPECT_EQ(result.code, 0) << result.err;
    EXPECT_NE(result.out.find("Строк: 3. Есть всё: 3, не хватает: 0, не найдено: 0."), std::string::npos) << result.out;
    const CliRun twoBoards = run({"--boards", "2", bomFixture("amplifier.kicad_sch"), database()});
    EXPECT_EQ(twoBoards.code, 1);
    EXPECT_NE(twoBoards.out.find("Строк: 3, плат: 2. Есть всё: 2, не хватает: 1"), std::string::npos) << twoBoards.out;
}

// The std::tm fields are shifted before use: tm_year counts from 1900 and tm_mon from 0, so 125
// and 0 become 2025 and 1. The stamp goes no finer than the hour, as minutes are not passed on.
std::array<std::uint8_t, 4> stampAt(const std::tm& local) {
    std::array<std::uint8_t, 4> stamp{};
    stampRecord(stamp, local.tm_year + 1900, local.tm_mon + 1, local.tm_mday, local.tm_hour);
    return stamp;
}

// Local time, not UTC, is what the expected stamp is built from. localtime_r fills the caller's
// own struct instead of a shared static one.
std::tm localNow() {
    const std::time_t seconds = std::time(nullptr);
    std::tm local{};
    localtime_r(&seconds, &local);
    return local;
}

TEST_F(BomCommandTest, TakeDrawsFromTheFullestRecordAndStampsWhatItChanged) {
    // The clock is read on both sides of the run because the hour may turn while the command
    // works. A run begun at 10:59 may stamp 10 or 11, and the final check accepts either.
    const std::tm before = localNow();
    const CliRun result = run({"--take", bomFixture("amplifier.kicad_sch"), database()});
    const std::tm after = localNow();
    ASSERT_EQ(result.code, 0) << result.err;
    EXPECT_NE(result.out.find("Взято со склада: 4 шт.\nБаза " + database() + " записана.\n"), std::string::npos)
        << result.out;

    // C1 from the 40 in box C1 (not the 5 in C2), R1 R2 from the 50 in A1, U1 the
    // last one in M1; the other records stay as they were, byte for byte.
    const auto expected = [&](const std::tm& local) {
        // The expected file starts as a copy of the original, and only the quantity and stamp of
        // the three drawn records are replaced. A change to any other byte then fails the
        // comparison.
        std::string bytes = original_;
        const std::array<std::uint8_t, 4> stamp = stampAt(local);
        // Built from a range of four bytes, so a zero byte within the stamp does not cut the
        // string short.
        const std::string stampBytes(stamp.begin(), stamp.end());
        const struct {
            int record;
            std::uint16_t left;
        } takes[] = {{slot::c100n, 39}, {slot::r10k, 48}, {slot::lm358, 0}};
        for (const auto& take : takes) {
            // Quantities are stored low byte first: 39 becomes 0x27 0x00.
            const char quantity[] = {static_cast<char>(take.left & 0xFF), static_cast<char>(take.left >> 8)};
            // The length 2 has to be given. The high byte of these quantities is zero, and a view
            // made from the bare pointer would end there, leaving part of the old quantity in the
            // expected bytes.
            patch(bytes, take.record, offsetof(PartRecord, quantityBytes), std::string_view(quantity, 2));
            patch(bytes, take.record, offsetof(PartRecord, stamp), stampBytes);
        }
        return bytes;
    };
    const std::string written = readFile(database());
    // The comparison is inside EXPECT_TRUE because two outcomes are valid, the stamp of the hour
    // before the run and that of the hour after it.
    EXPECT_TRUE(written == expected(before) || written == expected(after));
}

TEST_F(BomCommandTest, TakeChangesNothingUnlessEveryLineIsInStock) {
    // For one board the second bill needs 4 of the 4k7 resistor, and 3 are there. One short line
    // blocks the whole take, including the lines that could be filled.
    for (const std::string& bom : {bomFixture("stereo.kicad_sch"), bomFixture("kicad_cli.csv")}) {
        const CliRun result = run({"--take", "--mark", bom, database()});
        EXPECT_EQ(result.code, 1) << bom;
        EXPECT_NE(result.err.find("база «" + database() + "» не изменена: взять можно, только когда есть всё"),
                  std::string::npos)
            << result.err;
        // --mark was given as well, yet no mark is set or cleared: a refused take leaves the
        // database untouched as a whole. With --mark alone a missing line does not stop the save.
        EXPECT_EQ(readFile(database()), original_) << bom;
    }
}

// LM358N in the bill, LM358 in the drawer: in stock, shown as near, and taken only
// when the builder says so with --near.
TEST_F(BomCommandTest, NearMatchesCountButAreTakenOnlyWithNear) {
    // Both lines compete for the one LM358. Bill order decides: U1 gets it and R1 comes out short,
    // hence exit code 1. R1 still lists the record, so both remarks, similar name and other kind,
    // appear in one run.
    const std::string bill = "Reference,Value\nU1,LM358N\nR1,LM358\n";
    const CliRun shown = run({"-", database()}, bill);
    EXPECT_EQ(shown.code, 1) << shown.err;  // the one LM358 goes to the first line
    EXPECT_NE(shown.out.find("M1        1          0  микросхема LM358 (по сходству)\n"), std::string::npos)
        << shown.out;
    // An exact part number under another kind's name is said to be one.
    EXPECT_NE(shown.out.find("M1        1          0  микросхема LM358 (другого вида)\n"), std::string::npos)
        << shown.out;

    // The quantity suffices here, so the similar name alone is the reason for the refusal. It ends
    // with 1, not 2, because the command worked and is waiting for the builder to confirm.
    const CliRun refused = run({"--take", "-", database()}, "Reference,Value\nU1,LM358N\n");
    EXPECT_EQ(refused.code, 1);
    EXPECT_EQ(refused.err, "partbase bom: база «" + database() +
                               "» не изменена: часть найдена только по сходству; проверьте эти записи и добавьте "
                               "--near\n");
    EXPECT_EQ(readFile(database()), original_);

    const CliRun taken = run({"--take", "--near", "-", database()}, "Reference,Value\nU1,LM358N\n");
    EXPECT_EQ(taken.code, 0) << taken.err;
    PartTable after;
    // The result is read back from disk. A second record, the KT315, is checked to still hold its
    // 10, so a take that hit the wrong slot would show.
    loadDatabase(after, database(), LoadAccess::readOnly);
    EXPECT_EQ(after.at(slot::lm358).quantity(), 0);
    EXPECT_EQ(after.at(slot::kt315).quantity(), 10);
}

// An annotation error is read past with a warning on standard error, naming the
// file, the line and both values.
TEST_F(BomCommandTest, AReferenceAnnotatedTwiceIsWarnedOf) {
    // The path is kept in a variable because the warning quotes it exactly as given on the command
    // line.
    const std::string schematic = bomFixture("annotation.kicad_sch");
    const CliRun result = run({schematic, database()});
    EXPECT_EQ(result.err, "partbase bom: предупреждение: " + schematic +
                              ":15: обозначение R5 стоит дважды: «10k» и «4k7»; посчитаны обе детали\n");
    // The warning does not stop the run: the two conflicting values stay two separate lines, and
    // the table and summary are still printed.
    EXPECT_NE(result.out.find("Строк: 2."), std::string::npos) << result.out;
}

TEST_F(BomCommandTest, MarkMarksExactlyTheMatchedRecords) {
    const CliRun result = run({"--mark", bomFixture("kicad.csv"), database()});
    EXPECT_EQ(result.code, 1) << result.err;  // Q1 is still not found; the marks are saved all the same
    EXPECT_NE(result.out.find("Отмечено записей: 6.\n"), std::string::npos) << result.out;
    std::string expected = original_;
    // Every record listed for a line is marked, not just the one the parts would come from: both
    // 10k records and both 100n records are here. Together with one 4k7 and one LM358 that makes
    // the 6 reported.
    for (int record : {slot::r10k, slot::r10kLatin, slot::r4k7, slot::c100n, slot::c100nAsMicro, slot::lm358}) {
        patch(expected, record, offsetof(PartRecord, flagsBytes), "\x01");
    }
    // Marking replaces the earlier selection, so the crystal's old mark goes. The explicit length
    // 1 is needed because a view of "\0" made without it would be empty and patch nothing.
    patch(expected, slot::crystal, offsetof(PartRecord, flagsBytes), std::string_view("\0", 1));
    EXPECT_EQ(readFile(database()), expected);
}

TEST_F(BomCommandTest, ADatabaseAnotherProgramHoldsIsReadButNotWritten) {
    // The test takes the lock itself to play the other program. The assertion is fatal because
    // without a held lock the refusals below would prove nothing.
    const LockAttempt held = tryLockDatabase(database());
    ASSERT_EQ(held.state, LockState::locked);
    for (const std::string option : {"--mark", "--take"}) {
        const CliRun refused = run({option, bomFixture("amplifier.kicad_sch"), database()});
        EXPECT_EQ(refused.code, 2) << option;
        EXPECT_EQ(refused.err, "partbase bom: ошибка: база «" + database() +
                                   "» не изменена: файл занят другой программой partbase\n")
            << option;
        // The refusal comes before any output, so the user does not see a table that suggests the
        // take or mark went through.
        EXPECT_EQ(refused.out, "") << option;
        EXPECT_EQ(readFile(database()), original_) << option;
    }
    // The lock guards writing only: the same bill without a writing option still gives its answer
    // while the database is held.
    EXPECT_EQ(run({bomFixture("amplifier.kicad_sch"), database()}).code, 0);
}

TEST_F(BomCommandTest, UnreadableInputIsNamedWithWhatIsMissing) {
    // Arguments of one failing run and the start of the error it must print. The cases cover a
    // bill lacking a column, a bad cell, an absent file, a folder given as a bill, an absent
    // database and a bad option value.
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
        // Only the beginning is compared, since some messages go on with text that is not fixed
        // here, such as the reason a folder cannot be read. If the output is shorter than
        // expected, substr returns what there is and the comparison fails.
        EXPECT_EQ(result.err.substr(0, c.message.size()), c.message);
    }
}

// The number of boards is decimal whatever it starts with; CLI11 alone would read 010
// as octal and 0x10 as hex, and --take would take the wrong amount.
TEST_F(BomCommandTest, BoardsAreCountedInDecimal) {
    // The first element spells out std::pair so that the list's type can be deduced; the bare
    // braces after it then convert to that type. 010 must mean 10, not octal 8, and 100000 is the
    // largest number accepted. All three end with 1, because two boards already exceed the one
    // LM358.
    for (const auto& [boards, said] :
         {std::pair{"010", "плат: 10."}, {"0002", "плат: 2."}, {"100000", "плат: 100000."}}) {
        const CliRun result = run({"--boards", boards, bomFixture("amplifier.kicad_sch"), database()});
        EXPECT_EQ(result.code, 1) << boards << result.err;
        EXPECT_NE(result.out.find(said), std::string::npos) << boards << result.out;
    }
    // Refused are base prefixes, signs, spaces on either side, an exponent, the values just
    // outside 1 to 100000, a number too long for 64 bits, and the empty string.
    for (const std::string boards : {"0x10", "0X10", "0o10", "0b10", "+5", "-1", " 5", "5 ", "1e3", "0", "100001",
                                     "99999999999999999999999", ""}) {
        const CliRun result = run({"--boards", boards, bomFixture("amplifier.kicad_sch"), database()});
        EXPECT_EQ(result.code, 2) << boards;
        EXPECT_EQ(result.out, "") << boards;
        // Just the first line is compared, so whatever help follows the message may change freely.
        EXPECT_EQ(result.err.substr(0, result.err.find('\n')),
                  "partbase bom: ошибка: недопустимое значение параметра --boards: «" + boards +
                      "» — нужно целое число от 1 до 100000")
            << boards;
    }
}

TEST_F(BomCommandTest, ShoppingListOnStandardOutputOrInAFile) {
    // The list holds only what has to be bought. R1-R4 need 4 * 2 = 8, and 3 are in stock, so 5
    // are to buy; the three covered lines do not appear. Rows end in CR LF.
    const std::string list =
        "Обозначения,Номинал,Тип,Корпус,Нужно,Купить,Состояние\r\n"
        "R1-R4,4k7,,R_0603,8,5,не хватает\r\n";
    const CliRun toOutput = run({"--boards", "2", "--csv", "-", bomFixture("kicad_cli.csv"), database()});
    EXPECT_EQ(toOutput.code, 1);
    EXPECT_EQ(toOutput.out, list);
    // With the list on standard output the summary moves to standard error, so that a redirected
    // CSV holds nothing but rows.
    EXPECT_EQ(toOutput.err,
              "Строк: 4, плат: 2. Есть всё: 3, не хватает: 1, не найдено: 0. Собрать всё нельзя; можно собрать: "
              "0 плат.\n");

    // With a file as the target, standard output is free again and shows the usual table, while
    // the file gets the same bytes as the list above.
    const CliRun toFile =
        run({"--boards=2", "--csv", folder_.file("buy.csv"), bomFixture("kicad_cli.csv"), database()});
    EXPECT_EQ(toFile.code, 1);
    EXPECT_EQ(readFile(folder_.file("buy.csv")), list);
    EXPECT_NE(toFile.out.find("R1-R4"), std::string::npos);
}

// A bill may come from anywhere, and the shopping list is opened in a spreadsheet: a
// cell it would run as a formula gets the apostrophe the lossless export writes.
TEST_F(BomCommandTest, FormulaCellsOfTheBillAreEscapedInTheShoppingList) {
    // Each cell of the first row begins with one of the characters = + - @ that a spreadsheet may
    // take for a formula. A cell that already starts with an apostrophe gets a second one, and a
    // lone "-" is escaped too.
    const std::string bill =
        "Reference;Value;MPN;Footprint\n"
        "=1+1;+5V;-KT1;@SUM(A1)\n"
        "Q1;'KT2;x;\"=HYPERLINK(\"\"http://x\"\")\"\n"
        "Q3;2T9;-;plain\n";
    const CliRun result = run({"--csv", "-", "-", database()}, bill);
    EXPECT_EQ(result.code, 1) << result.err;
    // The apostrophe goes inside the CSV quotes, in front of the equals sign, and the inner quotes
    // stay doubled. The input was split at semicolons, the output always uses commas.
    EXPECT_EQ(result.out,
              "Обозначения,Номинал,Тип,Корпус,Нужно,Купить,Состояние\r\n"
              "'=1+1,'+5V,'-KT1,'@SUM(A1),1,1,не найдено\r\n"
              "Q1,''KT2,x,\"'=HYPERLINK(\"\"http://x\"\")\",1,1,не найдено\r\n"
              "Q3,2T9,'-,plain,1,1,не найдено\r\n");
}

// A quoted cell may hold line breaks (one reference a line); the table keeps one row a
// line, and shows a malformed byte as the replacement character.
TEST_F(BomCommandTest, LineBreaksInACellStayInItsRow) {
    // A line break between references separates them, so U1 and U2 need 2 of the one LM358. In the
    // table CR LF, or a line feed with a tab, shrinks to one space, and the break at the end of a
    // value disappears. The stray byte 0xF0 shows as one character and takes one column, so the
    // row stays aligned.
    const CliRun result =
        run({"-", database()}, "Designator;Comment\n\"U1\r\nU2\";LM358\n\"Q1\n\tQ2\";\"KT315Б\n\"\nD1\xF0;BAV99\n");
    EXPECT_EQ(result.out,
              "Обозначения  Номинал  Нужно  Не хватает  Ящик   Есть  Останется  Запись\n"
              "U1 U2        LM358        2           1  M1        1          0  микросхема LM358\n"
              "Q1 Q2        KT315Б       2           -  T1       10          8  транзистор КТ315Б\n"
              "D1�          BAV99        1           1                          не найдено\n"
              "Строк: 3. Есть всё: 1, не хватает: 1, не найдено: 1. Собрать всё нельзя; можно собрать: 0 плат.\n");
}

// The table is what --mark and --take act on: where nobody could see it, nothing is saved.
TEST_F(BomCommandTest, ATableThatDidNotGetOutIsAnErrorAndSavesNothing) {
    for (const std::string option : {"--boards=1", "--mark", "--take"}) {
        // runPartbase is called directly because run() does not offer the last argument, which
        // makes standard output fail. The plain --boards=1 run shows that a lost table is an error
        // even when nothing was to be saved.
        const CliRun result =
            runPartbase({"bom", option, bomFixture("amplifier.kicad_sch"), database()}, "", false, true);
        EXPECT_EQ(result.code, 2) << option;
        EXPECT_EQ(result.err, "partbase bom: ошибка: не удалось записать в стандартный вывод\n") << option;
        // This holds the order of work in place: the table has to be out before marks or
        // quantities are written.
        EXPECT_EQ(readFile(database()), original_) << option;
    }
}

TEST_F(BomCommandTest, AShoppingListOverTheDatabaseIsRefused) {
    // The output path equals the database path, so opening it for writing would destroy the stock.
    // The refusal has to come before the file is opened, as the byte comparison shows.
    const CliRun result = run({"--csv", database(), bomFixture("kicad.csv"), database()});
    EXPECT_EQ(result.code, 2);
    EXPECT_EQ(result.err, "partbase bom: ошибка: «" + database() + "» — это сама база; выведите в другой файл\n");
    EXPECT_EQ(readFile(database()), original_);
}

// No input is written over: not the bill, not a sheet of the schematic, not the
// database, also under another name (a link) for it.
TEST_F(BomCommandTest, AShoppingListOverAnyInputIsRefused) {
    // The fixtures are copied first, so a failing check would overwrite copies and not the test
    // data. channel.kicad_sch is a sheet of stereo.kicad_sch and is read along with it although
    // the command line does not name it.
    for (const std::string name : {"kicad.csv", "stereo.kicad_sch", "channel.kicad_sch"}) {
        std::filesystem::copy_file(bomFixture(name), folder_.file(name));
    }
    std::filesystem::create_symlink(folder_.file("kicad.csv"), folder_.file("bill-link.csv"));
    std::filesystem::create_symlink(database(), folder_.file("db-link.dat"));
    // A hard link has no target path to follow, so comparing resolved names would not notice it;
    // the two names must be recognised as one file.
    std::filesystem::create_hard_link(folder_.file("channel.kicad_sch"), folder_.file("sheet-link.csv"));
    // Bill, output and the words the error uses for the clash. Links are tried in both directions:
    // the output may be a link to the bill, or the bill a link to the output.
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
        // One option writes the database and the other does not, as the refusal must not depend on
        // whether the database is going to be changed.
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
    // Both parts are there, one each, so the exit code is 0 and the KT315 row goes from 10 to 9.
    const CliRun result = run({"-", database()}, "Designator;Comment\nU1;LM358\nQ1;KT315Б\n");
    EXPECT_EQ(result.code, 0) << result.err;
    EXPECT_NE(result.out.find("T1       10          9  транзистор КТ315Б"), std::string::npos) << result.out;
}

// Two boards that each fit the stock alone but not together: each bill alone is in
// stock, both at once are short where they share the three 4,7к.
class TwoBoardsTest : public BomCommandTest {
protected:
    // Each call writes the file again with the same text and returns the same path, so tests may
    // call these helpers repeatedly. Each bill needs two of the 4k7 resistor; together that is 4
    // of 3.
    std::string first() const { return bill("first.csv", "Reference,Value,Qty\n\"R1,R2\",4k7,2\nC1,100n,1\n"); }
    std::string second() const { return bill("second.csv", "Reference,Value,Qty\n\"R7,R8\",4k7,2\n"); }
};

TEST_F(TwoBoardsTest, FitAloneButNotTogether) {
    for (const std::string& alone : {first(), second()}) {
        const CliRun result = run({alone, "--db", database()});
        EXPECT_EQ(result.code, 0) << result.out;
        // Three resistors at two a board make 3 / 2 = 1 board, rounded down.
        EXPECT_NE(result.out.find("Собрать можно всё; можно собрать: 1 плату.\n"), std::string::npos) << result.out;
    }
    // Bills are served in the order given: the first gets its 2, one is left, and the second is 1
    // short. Both A2 rows show 0 remaining, because that column tells what is left after all bills
    // and not after the bill it stands under.
    const CliRun together = run({first(), second(), "--db", database()});
    EXPECT_EQ(together.code, 1);
    EXPECT_EQ(together.err, "");
    EXPECT_EQ(together.out,
              "Обозначения  Номинал  Нужно  Не хватает  Ящик   Есть  Останется  Запись\n"
              "Перечень " +
                  first() +
                  ", плат: 1\n"
                  "R1,R2        4k7          2           -  A2        3          0  резистор МЛТ 4,7к\n"
                  "C1           100n         1           -  C1       40         39  конденсатор 100нф\n"
                  "                                         C2        5          5  Конденсатор К10-17 0,1мкф\n"
                  "Перечень " +
                  second() +
                  ", плат: 1\n"
                  "R7,R8        4k7          2           1  A2        3          0  резистор МЛТ 4,7к\n"
                  "             рядом: 10к (A1, 50 шт.), 470 (A3, 20 шт.)\n"
                  "Перечней: 2, строк: 3. Есть всё: 2, не хватает: 1, не найдено: 0. Собрать всё нельзя; " +
                  first() + " (плат: 1) — отдельно можно собрать: 1 плату; " + second() +
                  " (плат: 1) — отдельно можно собрать: 1 плату.\n");

    // The take is all or nothing across bills: the first could be filled on its own, but is not
    // taken either.
    const CliRun take = run({"--take", first(), second(), "--db", database()});
    EXPECT_EQ(take.code, 1);
    EXPECT_NE(take.err.find("взять можно, только когда есть всё; не хватает строк: 1"), std::string::npos) << take.err;
    EXPECT_EQ(readFile(database()), original_);

    // With more than one bill the list gains a last column naming the bill each row belongs to.
    // The second needs 2 and one is left for it, so 1 is to buy.
    const CliRun list = run({"--csv", "-", first(), second(), "--db", database()});
    EXPECT_EQ(list.out,
              "Обозначения,Номинал,Тип,Корпус,Нужно,Купить,Состояние,Перечень\r\n"
              "\"R7,R8\",4k7,,,2,1,не хватает," +
                  second() + "\r\n");
}

// --take over two bills takes what both need together from the records, and --mark
// marks what either matched.
TEST_F(TwoBoardsTest, TakeAndMarkActOnAllBills) {
    const std::string power = bill("power.csv", "Reference,Value,Qty\n\"R1,R2\",10k,2\nC1,100n,1\n");
    const std::string logic = bill("logic.csv", "Reference,Value\nR5,10k\nU1,LM358\n");
    // The suffix :2 applies to the power bill alone: 4 resistors and 2 capacitors, plus 1 resistor
    // and 1 LM358 for logic, make the 8 parts reported.
    const CliRun result = run({"--take", "--mark", power + ":2", logic, "--db", database()});
    ASSERT_EQ(result.code, 0) << result.out << result.err;
    EXPECT_NE(result.out.find("Взято со склада: 8 шт.\nОтмечено записей: 5.\n"), std::string::npos) << result.out;
    std::vector<int> expected;
    // The expected list starts from the quantities the inventory was filled with, in slot order.
    // Comparing all of them also catches a draw from a record that should have stayed as it was,
    // such as the second 10k.
    for (const StockedPart& part : StockedParts) expected.push_back(part.quantity);
    expected[slot::r10k] -= 5;  // 4 for two boards of power, then 1 for logic: A1 stays the fullest
    expected[slot::c100n] -= 2;
    expected[slot::lm358] -= 1;
    EXPECT_EQ(quantitiesOnDisk(), expected);
    PartTable table;
    loadDatabase(table, database());
    for (int k = 0; k < table.count(); ++k) {
        // Five records match, the ones nothing was drawn from included. The crystal is not among
        // them, so the loop also checks that its old mark was cleared.
        const bool matched =
            k == slot::r10k || k == slot::r10kLatin || k == slot::c100n || k == slot::c100nAsMicro || k == slot::lm358;
        EXPECT_EQ(table.at(k).marked(), matched) << k;
    }
}

// BILL:N is the bill's own number of boards, decimal; --boards the number of the
// others. The summary says how many boards of each the stock allows.
TEST_F(BomCommandTest, BoardsOfEachBillAndHowManyTheStockAllows) {
    const std::string resistors = bill("resistors.csv", "Reference,Value\nR1,10k\n");
    const std::string capacitors = bill("capacitors.csv", "Reference,Value,Qty\nC1,1u,3\n");
    // The 010 after the colon means 10 and overrides --boards for that bill; the capacitors have
    // no count of their own and get the 4. They need 3 * 4 = 12 of 10, so 2 are short.
    const CliRun result = run({"--boards", "4", resistors + ":010", capacitors, "--db", database()});
    EXPECT_EQ(result.code, 1) << result.err;
    EXPECT_NE(result.out.find("Перечень " + resistors +
                              ", плат: 10\nR1           10k         10           -  A1       50         40"),
              std::string::npos)
        << result.out;
    EXPECT_NE(result.out.find("Перечень " + capacitors +
                              ", плат: 4\nC1           1u          12           2  C3       10          0"),
              std::string::npos)
        << result.out;
    // The possible boards are worked out for each bill alone, whatever number was asked for: (50 +
    // 30) / 1 = 80 for the resistors and 10 / 3 = 3 for the capacitors.
    EXPECT_NE(result.out.find(resistors + " (плат: 10) — отдельно можно собрать: 80 плат; " + capacitors +
                              " (плат: 4) — отдельно можно собрать: 3 платы."),
              std::string::npos)
        << result.out;

    // Digits after the colon are always read as a count, so a value out of range is an error and
    // is not tried as a file name. The message quotes both the whole argument and the count.
    for (const std::string count : {"0", "100001", "99999999999999999999"}) {
        const CliRun refused = run({resistors + ":" + count, "--db", database()});
        EXPECT_EQ(refused.code, 2) << count;
        EXPECT_EQ(refused.out, "") << count;
        EXPECT_EQ(refused.err, "partbase bom: ошибка: недопустимое число плат в «" + resistors + ":" + count + "»: «" +
                                   count + "» — нужно целое число от 1 до 100000\n");
    }
    // What is not a count after the colon is part of the file's name.
    const CliRun named = run({resistors + ":x", "--db", database()});
    EXPECT_EQ(named.code, 2);
    EXPECT_NE(named.err.find(resistors + ":x: не удалось открыть файл"), std::string::npos) << named.err;
}

// Of exactly two arguments the second is the database as before; one named as a
// bill is refused there, also where the command only reads, and left as it was, as
// is one that reads as no database where a command writes. Two bills take --db or
// a count.
TEST_F(TwoBoardsTest, TheSecondOfTwoArgumentsIsTheDatabase) {
    // The copy has no extension, so a database is accepted without a telling name. Given by
    // position or with --db it must yield the same output.
    const std::filesystem::path stock = folder_.file("stock");
    std::filesystem::copy_file(database(), stock);
    const CliRun positional = run({first(), stock.string()});
    const CliRun named = run({first(), "--db", stock.string()});
    EXPECT_EQ(positional.code, 0) << positional.err;
    EXPECT_EQ(positional.out, named.out);

    // A bill without a bill's name, as long as a database of two records would be.
    std::string text = "Reference,Value\nR1,10k\n";
    // Padding with spaces gives the text a length of exactly two records, so the size alone cannot
    // expose it and the content has to be looked at.
    text.resize(2 * recordSize, ' ');
    const std::string notes = bill("notes", text);
    const std::string csv = bill("old.csv", text);
    const std::string byName = "по имени это не база, а перечень, схема или таблица (.csv)";
    // The file without an extension is refused for its content, the .csv ones for their name. The
    // third case has no writing option and is refused all the same.
    const struct {
        std::vector<std::string> args;
        std::string file;
        std::string why;
    } cases[] = {
        {{"--take", first(), notes}, notes, "не похоже на базу"},
        {{"--mark", first(), "--db", csv}, csv, byName},
        {{first(), csv}, csv, byName},
        {{"--take", first(), csv}, csv, byName},
    };
    for (const auto& c : cases) {
        const CliRun refused = run(c.args);
        EXPECT_EQ(refused.code, 2) << c.file;
        EXPECT_EQ(refused.out, "") << c.file;
        EXPECT_NE(refused.err.find("база «" + c.file + "» не изменена: " + c.why), std::string::npos) << refused.err;
        EXPECT_EQ(readFile(c.file), text) << c.file;
    }

    // Two bills by a count: the database is ./partbase.dat, here the scratch folder's.
    const std::filesystem::path before = std::filesystem::current_path();
    // The working directory belongs to the whole process, so it is changed just around the one run
    // and put back before the checks.
    std::filesystem::current_path(folder_.path());
    // The :1 makes the second argument a bill. Without it, two arguments would mean a bill and a
    // database, and second() would be refused by its name.
    const CliRun twoBills = run({first(), second() + ":1"});
    std::filesystem::current_path(before);
    EXPECT_EQ(twoBills.code, 1) << twoBills.err;
    EXPECT_NE(twoBills.out.find("Перечней: 2, строк: 3."), std::string::npos) << twoBills.out;
}

TEST_F(BomCommandTest, StandardInputIsOneBillOnly) {
    // The text itself is a usable bill, so the second dash is what causes the error. A stream can
    // be read through just once, and the other bill would find it empty.
    const CliRun result = run({"-", "-", "--db", database()}, "Value\n10k\n");
    EXPECT_EQ(result.code, 2);
    EXPECT_EQ(result.err, "partbase bom: ошибка: стандартный ввод (-) можно дать только одному перечню\n");
}

}  // namespace
