// export and import as a user runs them: files and standard streams, the summary,
// every refusal leaving the database byte-identical, the lock, a new database.
#include "cli/exchange_commands.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>

#include "cli/subcommands.h"
#include "db/database_file.h"
#include "db/database_lock.h"
#include "input/whole_file.h"
#include "support/cli_run.h"
#include "support/db_files.h"
#include "support/scratch_folder.h"
#include "text/cp866_literal.h"

namespace {

// A database of two records, with an old byte in a tail.
void makeDatabase(const std::string& path) {
    PartTable table;
    for (const auto& [name, quantity] : {std::pair{"Резистор"_cp866, 12}, std::pair{"Диод"_cp866, 3}}) {
        PartRecord r;
        r.name.storeCleared(name);
        r.setQuantity(static_cast<std::uint16_t>(quantity));
        r.stamp = {46, 10, 25, 12};
        table.append(r);
    }
    table.at(0).name.chars[19] = 'x';
    ASSERT_TRUE(saveDatabase(table, path).ok);
}

TEST(ExportCommand, WritesEachFormatToStandardOutputAFileOrAFolder) {
    ScratchFolder folder;
    const std::string db = folder.file("partbase.dat");
    makeDatabase(db);
    const CliRun csv = runPartbase({"export", db});
    EXPECT_EQ(csv.code, 0) << csv.err;
    EXPECT_EQ(csv.out,
              "name,nominal,brand,quantity,comment,box,changed,marked,value,unit\r\n"
              "Резистор,,,12,,,2026-12-25 10:00,0,,\r\n"
              "Диод,,,3,,,2026-12-25 10:00,0,,\r\n");
    EXPECT_EQ(runPartbase({"export", "--format", "partdb", "--output", folder.file("p.csv"), db}).code, 0);
    EXPECT_TRUE(readFile(folder.file("p.csv")).starts_with("name;category;"));
    EXPECT_EQ(runPartbase({"export", "--format", "inventree", "-o", folder.file("inv"), db}).code, 0);
    EXPECT_TRUE(readFile(folder.file("inv/4-stock.csv")).starts_with("part,location,quantity\r\n"));
}

TEST(ExportCommand, ProblemsAreUsageErrors) {
    ScratchFolder folder;
    const std::string db = folder.file("partbase.dat");
    makeDatabase(db);
    std::ofstream(folder.file("parts.csv")) << "name\n";
    struct Case {
        std::vector<std::string> args;
        std::string message;
    };
    const Case cases[] = {
        {{"export", "--format", "xml", db}, "неизвестный формат «xml»"},
        {{"export", "--format", "inventree", db}, "для inventree нужна папка"},
        {{"export", folder.file("missing.dat")}, "не удалось прочитать базу"},
        {{"export", "-o", folder.file("no/such/folder/x.csv"), db}, "не удалось записать"},
        {{"export", "--format", "inventree", "-o", folder.file("parts.csv"), db},
         "partbase export: ошибка: для inventree нужна папка, а «" + folder.file("parts.csv") + "» — файл\n"},
    };
    for (const Case& c : cases) {
        const CliRun r = runPartbase(c.args);
        EXPECT_EQ(r.code, cliExit::badUsage) << c.message;
        EXPECT_NE(r.err.find(c.message), std::string::npos) << r.err;
    }
    EXPECT_EQ(readFile(folder.file("parts.csv")), "name\n");
}

// "-o partbase.dat" for the database is an easy slip; it must not cost the inventory.
TEST(ExportCommand, AnOutputThatIsTheDatabaseIsRefused) {
    ScratchFolder folder;
    const std::string db = folder.file("partbase.dat");
    makeDatabase(db);
    const std::string before = readFile(db);
    std::filesystem::create_symlink(db, folder.file("link.dat"));
    for (const std::string& output : {db, folder.file("link.dat")}) {
        const CliRun r = runPartbase({"export", "-o", output, db});
        EXPECT_EQ(r.code, cliExit::badUsage) << output;
        EXPECT_EQ(r.err, "partbase export: ошибка: «" + output + "» — это сама база; выведите в другой файл\n");
        EXPECT_EQ(readFile(db), before) << output;
    }
}

TEST(ImportCommand, AddsNewRowsSkipsPresentOnesAndSaysSo) {
    ScratchFolder folder;
    const std::string db = folder.file("partbase.dat");
    makeDatabase(db);
    const std::string exported = runPartbase({"export", db}).out;
    const std::string file = exported + "Транзистор,,КТ315Б,5,,,2026-12-25 10:00,0,,\r\n";
    const CliRun r = runPartbase({"import", "-", db}, file);
    EXPECT_EQ(r.code, 0) << r.err;
    EXPECT_EQ(r.out, "Импорт: добавлено записей: 1, уже были в базе: 2\n");
    EXPECT_EQ(r.err, "");
    const std::string saved = readFile(db);
    ASSERT_EQ(saved.size(), 3 * recordSize);
    EXPECT_EQ(saved[19 + 1], 'x');  // the old tail byte: the present record is not touched
    EXPECT_EQ(runPartbase({"import", "-", db}, file).out, "Импорт: добавлено записей: 0, уже были в базе: 3\n");
    EXPECT_EQ(readFile(db), saved);
}

TEST(ImportCommand, IntoANewDatabaseTheTableComesBack) {
    ScratchFolder folder;
    const std::string db = folder.file("partbase.dat");
    makeDatabase(db);
    writeFile(folder.file("t.csv"), runPartbase({"export", db}).out);
    const std::string fresh = folder.file("new.dat");
    EXPECT_EQ(runPartbase({"import", folder.file("t.csv"), fresh}).code, 0);
    std::string original = readFile(db);
    original[19 + 1] = 0;  // tails come back as zeros
    EXPECT_EQ(readFile(fresh), original);
}

TEST(ImportCommand, DryRunAndMarkNew) {
    ScratchFolder folder;
    const std::string db = folder.file("partbase.dat");
    makeDatabase(db);
    const std::string before = readFile(db);
    const std::string file = "name,marked\nНовый,0\nДругой,1\n";
    const CliRun dry = runPartbase({"import", "--dry-run", "-", db}, file);
    EXPECT_EQ(dry.code, 0);
    EXPECT_EQ(dry.out, "Проверка без записи: добавлено записей: 2, уже были в базе: 0\n");
    EXPECT_EQ(readFile(db), before);
    const CliRun unseen = runPartbase({"import", "--dry-run", "-", db}, file, false, true);
    EXPECT_EQ(unseen.code, cliExit::badUsage);  // the answer is all a dry run gives
    EXPECT_EQ(unseen.err, "partbase import: ошибка: не удалось записать в стандартный вывод\n");
    EXPECT_EQ(runPartbase({"import", "--mark-new", "-", db}, file).code, 0);
    PartTable table;
    loadDatabase(table, db);
    ASSERT_EQ(table.count(), 4);
    EXPECT_EQ(table.at(0).marked(), false);
    EXPECT_EQ(table.at(1).marked(), false);
    EXPECT_EQ(table.at(2).marked(), true);
    EXPECT_EQ(table.at(3).marked(), true);
}

TEST(ImportCommand, AnyProblemLeavesTheDatabaseByteIdentical) {
    ScratchFolder folder;
    const std::string db = folder.file("partbase.dat");
    makeDatabase(db);
    const std::string before = readFile(db);
    struct Case {
        std::string_view file;
        std::string_view message;
    };
    const Case cases[] = {
        {"name,quantity\nR,1\nS,x\n", "стандартный ввод:3: столбец «quantity» (2), значение «x»: количество не целое"},
        {"nominal\n1к\n", "стандартный ввод:1: нет столбца name"},
        {"name\nab\xC3\n", "стандартный ввод:2: столбец «name» (1), значение «ab\uFFFD»: не текст UTF-8"},
        {"name\n€\n", "нельзя записать в кодировке 866"},
        {"name,changed\nR,вчера\n", "дата изменения не в виде"},
        {"name\nочень длинное название детали\n", "текст длиннее поля"},
    };
    for (const Case& c : cases) {
        const CliRun r = runPartbase({"import", "-", db}, std::string(c.file));
        EXPECT_EQ(r.code, cliExit::badUsage) << c.file;
        EXPECT_NE(r.err.find(c.message), std::string::npos) << r.err;
        EXPECT_NE(r.err.find("база «" + db + "» не изменена"), std::string::npos) << r.err;
        EXPECT_EQ(r.out, "");
        EXPECT_EQ(readFile(db), before) << c.file;
    }
    EXPECT_EQ(folder.entries(), std::vector<std::string>{"partbase.dat"});
}

TEST(ImportCommand, MoreThan9999RecordsAreRefused) {
    ScratchFolder folder;
    const std::string db = folder.file("partbase.dat");
    makeDatabase(db);
    const std::string before = readFile(db);
    std::string file = "name,quantity\n";
    for (int i = 0; i < 9998; ++i) file += "R" + std::to_string(i) + ",1\n";
    const CliRun r = runPartbase({"import", "-", db}, file);
    EXPECT_EQ(r.code, cliExit::badUsage);
    // Two records and 9997 rows fill the table; the row on line 9999 finds no room.
    EXPECT_EQ(r.err,
              "partbase import: ошибка: стандартный ввод:9999: в базе стало бы больше 9999 записей, а помещается "
              "9999; дальше файл не читался\n"
              "partbase import: ошибка: найдено ошибок: 1; база «" +
                  db + "» не изменена\n");
    EXPECT_EQ(readFile(db), before);
    file.resize(file.rfind("R9997"));
    EXPECT_EQ(runPartbase({"import", "-", db}, file).code, 0);
    EXPECT_EQ(readFile(db).size(), 9999 * recordSize);
}

TEST(ImportCommand, RefusesWhileATableProgramHoldsTheDatabase) {
    ScratchFolder folder;
    const std::string db = folder.file("partbase.dat");
    makeDatabase(db);
    const std::string before = readFile(db);
    const LockAttempt held = tryLockDatabase(db);
    ASSERT_EQ(held.state, LockState::locked);
    const CliRun r = runPartbase({"import", "-", db}, "name\nНовый\n");
    EXPECT_EQ(r.code, cliExit::badUsage);
    EXPECT_EQ(r.err, "partbase import: ошибка: база «" + db + "» не изменена: файл занят другой программой partbase\n");
    EXPECT_EQ(readFile(db), before);
}

TEST(ImportCommand, AMissingFileOrAFolderIsUnreadableInput) {
    ScratchFolder folder;
    const CliRun missing = runPartbase({"import", folder.file("none.csv"), folder.file("partbase.dat")});
    EXPECT_EQ(missing.code, cliExit::badUsage);
    EXPECT_NE(missing.err.find("не удалось открыть"), std::string::npos) << missing.err;
    const CliRun directory = runPartbase({"import", folder.path(), folder.file("partbase.dat")});
    EXPECT_EQ(directory.code, cliExit::badUsage);
    EXPECT_NE(directory.err.find("это папка"), std::string::npos) << directory.err;
    EXPECT_EQ(folder.entries(), std::vector<std::string>{});
}

// A pipe nobody writes to, a device without end and a file beyond the bound are
// refused, naming the file and why, before a read that could block or fill the memory.
TEST(ImportCommand, AnInputThatIsNoRegularFileOrTooLargeIsRefusedUnread) {
    ScratchFolder folder;
    const std::string db = folder.file("partbase.dat");
    makeDatabase(db);
    const std::string before = readFile(db);
    const std::string pipe = folder.file("pipe.csv");
    ASSERT_EQ(::mkfifo(pipe.c_str(), 0600), 0);
    const std::string huge = folder.file("huge.csv");
    std::ofstream(huge) << "name\n";
    ASSERT_EQ(::truncate(huge.c_str(), static_cast<off_t>(maxInputBytes) + 1), 0);
    const std::string notRegular =
        ": не обычный файл, а канал, устройство или сокет: читаются только обычные файлы, а поток подайте на "
        "стандартный ввод (-)\n";
    const std::string tooLarge = ": больше предела в 64 МиБ: такие большие файлы не читаются\n";
    struct Case {
        std::string file;
        std::string input;
        std::string message;
    };
    const Case cases[] = {
        {pipe, "", pipe + notRegular},
        {"/dev/zero", "", "/dev/zero" + notRegular},
        {huge, "", huge + tooLarge},
        {"-", std::string(maxInputBytes + 1, 'x'), "стандартный ввод" + tooLarge},
    };
    for (const Case& c : cases) {
        const CliRun r = runPartbase({"import", c.file, db}, c.input);
        EXPECT_EQ(r.code, cliExit::badUsage) << c.file;
        EXPECT_EQ(r.err, "partbase import: ошибка: " + c.message);
        EXPECT_EQ(readFile(db), before) << c.file;
    }
}

}  // namespace

namespace {

TEST(XlsxCommands, AWorkbookOutComesBackInByItsContentOrByFormat) {
    ScratchFolder folder;
    const std::string db = folder.file("partbase.dat");
    makeDatabase(db);
    const CliRun out = runPartbase({"export", "--format", "xlsx", "-o", folder.file("parts.xlsx"), db});
    ASSERT_EQ(out.code, 0) << out.err;
    ASSERT_EQ(runPartbase({"export", "-o", folder.file("parts.csv"), db}).code, 0);
    ASSERT_EQ(runPartbase({"import", folder.file("parts.csv"), folder.file("from_csv.dat")}).code, 0);
    for (const std::vector<std::string>& format : {std::vector<std::string>{}, {"--format", "xlsx"}}) {
        const std::string target = folder.file("from_xlsx" + std::to_string(format.size()) + ".dat");
        std::vector<std::string> args = {"import"};
        args.insert(args.end(), format.begin(), format.end());
        args.insert(args.end(), {folder.file("parts.xlsx"), target});
        const CliRun in = runPartbase(args);
        EXPECT_EQ(in.code, 0) << in.err;
        EXPECT_EQ(in.out, "Импорт: добавлено записей: 2, уже были в базе: 0\n");
        EXPECT_EQ(readFile(target), readFile(folder.file("from_csv.dat")));
    }
    const CliRun again = runPartbase({"import", "--dry-run", folder.file("parts.xlsx"), db});
    EXPECT_EQ(again.out, "Проверка без записи: добавлено записей: 0, уже были в базе: 2\n");
    // To standard output when asked for by -, never by default; and in from standard input.
    const CliRun piped = runPartbase({"export", "--format", "xlsx", "-o", "-", db});
    EXPECT_EQ(piped.code, 0);
    const CliRun fromPipe = runPartbase({"import", "-", folder.file("from_pipe.dat")}, piped.out);
    EXPECT_EQ(fromPipe.code, 0) << fromPipe.err;
    EXPECT_EQ(readFile(folder.file("from_pipe.dat")), readFile(folder.file("from_csv.dat")));
}

TEST(XlsxCommands, AMissingOutputOrAFileThatIsNoWorkbookIsRefused) {
    ScratchFolder folder;
    const std::string db = folder.file("partbase.dat");
    makeDatabase(db);
    const std::string before = readFile(db);
    std::ofstream(folder.file("parts.csv")) << "name\r\nНовый\r\n";
    const CliRun noOutput = runPartbase({"export", "--format", "xlsx", db});
    EXPECT_EQ(noOutput.code, cliExit::badUsage);
    EXPECT_EQ(noOutput.out, "");
    EXPECT_NE(noOutput.err.find("для xlsx нужен файл: --output"), std::string::npos) << noOutput.err;
    const CliRun notBook = runPartbase({"import", "--format", "xlsx", folder.file("parts.csv"), db});
    EXPECT_EQ(notBook.code, cliExit::badUsage);
    EXPECT_NE(notBook.err.find(folder.file("parts.csv") + ": не книга xlsx: это не архив zip\n"), std::string::npos)
        << notBook.err;
    EXPECT_EQ(readFile(db), before);
}

}  // namespace
