// export and import as a user runs them: files and standard streams, the summary,
// every refusal leaving the database byte-identical, the lock, a new database.
#include "cli/exchange_commands.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <functional>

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
        // The name goes in as code page 866, one byte a letter, with the unused bytes after it
        // cleared; the tests that compare whole files rely on that.
        r.name.storeCleared(name);
        r.setQuantity(static_cast<std::uint16_t>(quantity));
        // The order is year, hour, day, month, with the year counted from 1980: 46 is 2026, so
        // exports show 2026-12-25 10:00.
        r.stamp = {46, 10, 25, 12};
        table.append(r);
    }
    // «Резистор» takes 8 of the 20 bytes, so the last one lies beyond the text. In the file it is
    // at offset 19 + 1, after the length byte. A record that was rewritten from its text would
    // lose this x, which is how the tests tell an untouched record from a rebuilt one.
    table.at(0).name.chars[19] = 'x';
    ASSERT_TRUE(saveDatabase(table, path).ok);
}

// The codes a comment keeps for the distributors get columns of their own (the C of
// the LCSC code typed in Cyrillic comes out Latin); import passes over them.
TEST(ExportCommand, DistributorCodesOfTheCommentGetColumnsImportPassesOver) {
    ScratchFolder folder;
    const std::string db = folder.file("partbase.dat");
    PartTable table;
    PartRecord r;
    r.name.storeCleared("Резистор"_cp866);
    // The text is 41 bytes in code page 866 and so fits the 44 of a comment; a longer sample would
    // not be stored whole.
    r.comment.storeCleared("lcsc:С25804 dk:311-10KHRCT-ND ящик у окна"_cp866);
    r.setQuantity(5);
    r.stamp = {46, 10, 25, 12};
    table.append(r);
    ASSERT_TRUE(saveDatabase(table, db).ok);
    const CliRun csv = runPartbase({"export", db});
    EXPECT_EQ(csv.code, 0) << csv.err;
    // After the hour come marked 0, empty value and unit, the lcsc code, an empty column, the dk
    // code and an empty cd. The search is for a Latin C, although the comment holds the Cyrillic
    // letter.
    EXPECT_NE(csv.out.find(" 10:00,0,,,C25804,,311-10KHRCT-ND,\r\n"), std::string::npos) << csv.out;
    // The row must match the record it came from even though the sheet has code columns that the
    // record keeps only inside its comment.
    const CliRun again = runPartbase({"import", "--dry-run", "-", db}, csv.out);
    EXPECT_EQ(again.code, 0) << again.err;
    EXPECT_EQ(again.out, "Проверка без записи: добавлено записей: 0, уже были в базе: 1\n");
}

TEST(ExportCommand, WritesEachFormatToStandardOutputAFileOrAFolder) {
    ScratchFolder folder;
    const std::string db = folder.file("partbase.dat");
    makeDatabase(db);
    const CliRun csv = runPartbase({"export", db});
    EXPECT_EQ(csv.code, 0) << csv.err;
    EXPECT_EQ(csv.out,
              "name,nominal,brand,quantity,comment,box,changed,marked,value,unit,lcsc,mouser,dk,cd\r\n"
              "Резистор,,,12,,,2026-12-25 10:00,0,,,,,,\r\n"
              "Диод,,,3,,,2026-12-25 10:00,0,,,,,,\r\n");
    EXPECT_EQ(runPartbase({"export", "--format", "partdb", "--output", folder.file("p.csv"), db}).code, 0);
    EXPECT_TRUE(readFile(folder.file("p.csv")).starts_with("name;category;"));
    // Here the output is a folder that does not exist yet; the command makes it and puts several
    // files in it, of which the stock table is checked.
    EXPECT_EQ(runPartbase({"export", "--format", "inventree", "-o", folder.file("inv"), db}).code, 0);
    EXPECT_TRUE(readFile(folder.file("inv/4-stock.csv")).starts_with("part,location,quantity\r\n"));
}

TEST(ExportCommand, ProblemsAreUsageErrors) {
    ScratchFolder folder;
    const std::string db = folder.file("partbase.dat");
    makeDatabase(db);
    // An ordinary file stands where the inventree format needs a folder. Its text is compared at
    // the end, since the refusal must leave it as it was.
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
    // Comparing path texts would miss this case: the link has another name but leads to the same
    // file, and writing through it would replace the inventory with CSV.
    std::filesystem::create_symlink(db, folder.file("link.dat"));
    for (const std::string& output : {db, folder.file("link.dat")}) {
        const CliRun r = runPartbase({"export", "-o", output, db});
        EXPECT_EQ(r.code, cliExit::badUsage) << output;
        // The message repeats the output as the user typed it, the link's name and not the name of
        // the file behind it.
        EXPECT_EQ(r.err, "partbase export: ошибка: «" + output + "» — это сама база; выведите в другой файл\n");
        EXPECT_EQ(readFile(db), before) << output;
    }
}

TEST(ImportCommand, AddsNewRowsSkipsPresentOnesAndSaysSo) {
    ScratchFolder folder;
    const std::string db = folder.file("partbase.dat");
    makeDatabase(db);
    const std::string exported = runPartbase({"export", db}).out;
    // The added row stops after unit, with 10 fields under a header of 14 columns; a row may leave
    // out its trailing columns.
    const std::string file = exported + "Транзистор,,КТ315Б,5,,,2026-12-25 10:00,0,,\r\n";
    const CliRun r = runPartbase({"import", "-", db}, file);
    EXPECT_EQ(r.code, 0) << r.err;
    EXPECT_EQ(r.out, "Импорт: добавлено записей: 1, уже были в базе: 2\n");
    EXPECT_EQ(r.err, "");
    const std::string saved = readFile(db);
    ASSERT_EQ(saved.size(), 3 * recordSize);
    EXPECT_EQ(saved[19 + 1], 'x');  // the old tail byte: the present record is not touched
    // Importing the same file again must change nothing: the row added a moment ago now counts as
    // present, giving 0 and 3, and the bytes stay equal.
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
    // CSV carries the text of a field and not the bytes after it, so the x is cleared here before
    // the files are compared. All else, stamps included, must match byte for byte.
    original[19 + 1] = 0;  // tails come back as zeros
    EXPECT_EQ(readFile(fresh), original);
}

TEST(ImportCommand, DryRunAndMarkNew) {
    ScratchFolder folder;
    const std::string db = folder.file("partbase.dat");
    makeDatabase(db);
    const std::string before = readFile(db);
    // The two rows differ in their mark, so that --mark-new can be seen to override the file's 0
    // as well as keep its 1.
    const std::string file = "name,marked\nНовый,0\nДругой,1\n";
    const CliRun dry = runPartbase({"import", "--dry-run", "-", db}, file);
    EXPECT_EQ(dry.code, 0);
    EXPECT_EQ(dry.out,
              "+ строка 2: «Новый»\n"
              "+ строка 3: «Другой»\n"
              "Проверка без записи: добавлено записей: 2, уже были в базе: 0\n");
    EXPECT_EQ(readFile(db), before);
    // The last argument makes standard output fail, as the expected message shows. The same run
    // with a working output gives 0.
    const CliRun unseen = runPartbase({"import", "--dry-run", "-", db}, file, false, true);
    EXPECT_EQ(unseen.code, cliExit::badUsage);  // the answer is all a dry run gives
    EXPECT_EQ(unseen.err, "partbase import: ошибка: не удалось записать в стандартный вывод\n");
    EXPECT_EQ(runPartbase({"import", "--mark-new", "-", db}, file).code, 0);
    PartTable table;
    loadDatabase(table, db);
    ASSERT_EQ(table.count(), 4);
    // The first two records were in the table before the import; --mark-new must leave them
    // unmarked.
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
    // The folder holds the database and nothing else, so a refused import leaves no backup or
    // temporary file behind.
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
    // Cuts the file just before its last row. The 9997 rows left and the two records make 9999,
    // which is still accepted: the limit itself is allowed.
    file.resize(file.rfind("R9997"));
    EXPECT_EQ(runPartbase({"import", "-", db}, file).code, 0);
    EXPECT_EQ(readFile(db).size(), 9999 * recordSize);
}

TEST(ImportCommand, RefusesWhileATableProgramHoldsTheDatabase) {
    ScratchFolder folder;
    const std::string db = folder.file("partbase.dat");
    makeDatabase(db);
    const std::string before = readFile(db);
    // The test takes the lock itself before the command starts. The input given to import is well
    // formed, so the refusal can come only from the lock.
    const LockAttempt held = tryLockDatabase(db);
    ASSERT_EQ(held.state, LockState::locked);
    const CliRun r = runPartbase({"import", "-", db}, "name\nНовый\n");
    EXPECT_EQ(r.code, cliExit::badUsage);
    EXPECT_EQ(r.err, "partbase import: ошибка: база «" + db + "» не изменена: файл занят другой программой partbase\n");
    EXPECT_EQ(readFile(db), before);
}

TEST(ImportCommand, AMissingFileOrAFolderIsUnreadableInput) {
    ScratchFolder folder;
    // The database does not exist here either. The input has to be refused before a new database
    // is made, which the empty folder at the end confirms.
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
    // An ordinary open of a pipe for reading waits until somebody opens it for writing. Nobody
    // does here, so a program that did not look at the file type first would hang the test.
    ASSERT_EQ(::mkfifo(pipe.c_str(), 0600), 0);
    const std::string huge = folder.file("huge.csv");
    std::ofstream(huge) << "name\n";
    // Lengthening the file with truncate makes it one byte larger than the bound without writing
    // the content, so the size alone has to cause the refusal.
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
        // The whole error text is compared, so the refusal is a single line and no complaint about
        // the content of the file follows it.
        EXPECT_EQ(r.err, "partbase import: ошибка: " + c.message);
        EXPECT_EQ(readFile(db), before) << c.file;
    }
}

// A table of four records, the first with an old byte in a tail, every stamp old.
void makeStock(const std::string& path) {
    PartTable table;
    struct Part {
        std::string_view name, nominal, box;
        int quantity;
    };
    // The values follow the order of the local struct: name, nominal, box, quantity. Later tests
    // find the first row by the text \",157,\" and cut sheets at the names, so changing either
    // here breaks those edits.
    const Part parts[] = {{"Резистор"_cp866, "4,7к"_cp866, "A1", 157},
                          {"Конденсатор"_cp866, "100нф"_cp866, "A2", 40},
                          {"Диод"_cp866, "", "B1", 3},
                          {"Транзистор"_cp866, "", "B2", 8}};
    for (const Part& p : parts) {
        PartRecord r;
        r.name.storeCleared(p.name);
        r.nominal.storeCleared(p.nominal);
        r.box.storeCleared(p.box);
        r.setQuantity(static_cast<std::uint16_t>(p.quantity));
        r.stamp = {46, 10, 25, 12};
        table.append(r);
    }
    table.at(0).name.chars[19] = 'x';
    // The third record gets an old byte too, in a comment that is empty. It shows whether the
    // bytes survive when the record moves to another place in the table.
    table.at(2).comment.chars[40] = 'y';
    ASSERT_TRUE(saveDatabase(table, path).ok);
}

std::string recordBytes(const std::string& file, int index) {
    // The index counts from 0, while the program's messages number records from 1. An index past
    // the end of the file makes substr throw, so callers check the file size first.
    return file.substr(static_cast<std::size_t>(index) * recordSize, recordSize);
}

// Each edit a spreadsheet user makes, through --dry-run and then for real: the diff,
// the file, and the unchanged records' bytes (tails included) kept.
TEST(ImportReplace, TheSheetBecomesTheTableAndTheDiffSaysHow) {
    struct Case {
        std::string_view what;
        std::function<std::string(const std::string&)> edit;  // of the export's text
        std::string diff;
        std::vector<std::pair<int, int>> kept;  // new index, old index: the same bytes
        int count;
    };
    // Changes the first occurrence only. If the text is missing, find gives npos and replace
    // throws, so an edit that no longer fits the export stops the test and does not pass
    // unnoticed.
    const auto replaced = [](std::string text, std::string_view from, std::string_view to) {
        text.replace(text.find(from), from.size(), to);
        return text;
    };
    // Erases from the found text through the line end, hence the + 2 for \\r\\n. The text given
    // must open its line, or the start of that line would stay behind.
    const auto withoutLine = [](std::string text, std::string_view start) {
        const std::size_t at = text.find(start);
        text.erase(at, text.find("\r\n", at) + 2 - at);
        return text;
    };
    // The kept pairs leave out changed and added records. When «Диод», index 2, is removed,
    // «Транзистор» moves from 3 to 2 and gives the pair {2, 3}; when «Диод» goes to the end, the
    // last two swap, giving {2, 3} and {3, 2}.
    const Case cases[] = {
        {"quantity edited",
         [&](const std::string& t) { return replaced(t, ",157,", ",150,"); },
         "~ запись 1 (строка 2): количество 157 → 150\n",
         {{1, 1}, {2, 2}, {3, 3}},
         4},
        {"rows added",
         [](const std::string& t) { return t + "Реле,,,2,,C1,2026-12-25 10:00,0,,\r\nКварц,16мгц,,1,,C2,,,,\r\n"; },
         "+ строка 6: «Реле», коробка «C1»\n+ строка 7: «Кварц» «16мгц», коробка «C2»\n",
         {{0, 0}, {1, 1}, {2, 2}, {3, 3}},
         6},
        {"a row removed",
         [&](const std::string& t) { return withoutLine(t, "Диод"); },
         "- запись 3: «Диод», коробка «B1», количество 3\n",
         {{0, 0}, {1, 1}, {2, 3}},
         3},
        {"rows reordered",
         [&](const std::string& t) {
             // Copies the line with its \\r\\n, then puts it after the last line, so the sheet has
             // the same four rows in another order and the diff names no single record.
             const std::size_t at = t.find("Диод");
             const std::string line = t.substr(at, t.find("\r\n", at) + 2 - at);
             return withoutLine(t, "Диод") + line;
         },
         "порядок записей меняется на порядок строк файла\n",
         {{0, 0}, {1, 1}, {2, 3}, {3, 2}},
         4},
        {"columns deleted",
         [](const std::string&) {
             return std::string(
                 "name,nominal,quantity,box\r\nРезистор,\"4,7к\",157,A1\r\nКонденсатор,100нф,41,A2\r\n"
                 "Диод,,3,B1\r\nТранзистор,,8,B2\r\n");
         },
         // No stamps in the file: the changed record is stamped now.
         "~ запись 2 (строка 3): количество 40 → 41; дата изменения 2026-12-25 10:00 → ",
         {{0, 0}, {2, 2}, {3, 3}},
         4},
    };
    for (const Case& c : cases) {
        ScratchFolder folder;
        const std::string db = folder.file("partbase.dat");
        makeStock(db);
        const std::string before = readFile(db);
        // The edit starts from what export prints now, as a user's sheet would, and so the test
        // also covers that the two commands agree on the format.
        const std::string sheet = c.edit(runPartbase({"export", db}).out);
        writeFile(folder.file("sheet.csv"), sheet);
        const CliRun dry = runPartbase({"import", "--replace", "--dry-run", folder.file("sheet.csv"), db});
        EXPECT_EQ(dry.code, 0) << c.what << dry.err;
        // Only the start is compared: the summary follows the diff, and in the last case the new
        // stamp is the current time, which the expected text cannot know.
        EXPECT_TRUE(dry.out.starts_with(c.diff)) << c.what << "\n" << dry.out;
        EXPECT_NE(dry.out.find("Проверка без записи: добавлено: "), std::string::npos) << dry.out;
        EXPECT_EQ(readFile(db), before) << c.what;
        const CliRun run = runPartbase({"import", "--replace", folder.file("sheet.csv"), db});
        EXPECT_EQ(run.code, 0) << c.what << run.err;
        EXPECT_TRUE(run.out.starts_with(c.diff)) << c.what << "\n" << run.out;
        const std::string after = readFile(db);
        // Has to be an ASSERT: with a shorter file the record comparison below would read past its
        // end.
        ASSERT_EQ(after.size(), static_cast<std::size_t>(c.count) * recordSize) << c.what;
        for (const auto& [now, old] : c.kept)
            EXPECT_EQ(recordBytes(after, now), recordBytes(before, old)) << c.what << " " << now;
        // The replaced table is kept beside the new one under the extension bak, byte for byte. It
        // also proves that the dry run before did not write, since the backup holds the first
        // content.
        EXPECT_EQ(readFile(folder.file("partbase.bak")), before) << c.what;
        // The sheet exported again from the new table is the sheet, but for what the file left out.
        if (std::string_view(c.what) != "columns deleted" && std::string_view(c.what) != "rows added") {
            EXPECT_EQ(runPartbase({"export", db}).out, sheet) << c.what;
        }
    }
}

// A sheet filtered before it was saved would take most of the table with it.
TEST(ImportReplace, RemovingMoreThanHalfNeedsYes) {
    ScratchFolder folder;
    const std::string db = folder.file("partbase.dat");
    makeStock(db);
    const std::string before = readFile(db);
    std::string sheet = runPartbase({"export", db}).out;
    // The cut falls at the start of the second part's line, leaving the header and one row. Three
    // of four records would go, which is more than half.
    sheet.resize(sheet.find("Конденсатор"));  // only the first record is left
    // The sheet itself comes through standard input, so there is no terminal to ask for consent
    // and the command has to refuse.
    const CliRun refused = runPartbase({"import", "--replace", "-", db}, sheet);
    EXPECT_EQ(refused.code, cliExit::badUsage);
    // The diff is printed even though nothing is written, because the message asks the user to
    // check those lines before repeating with --yes.
    EXPECT_NE(refused.out.find("- запись 4: «Транзистор», коробка «B2», количество 8\n"), std::string::npos)
        << refused.out;
    EXPECT_EQ(refused.err,
              "partbase import: ошибка: файл удалил бы записей: 3 из 4, больше половины (обычно таблицу перед "
              "сохранением отфильтровали); спросить некого: стандартный ввод не терминал; проверьте строки выше и "
              "повторите с --yes; база «" +
                  db + "» не изменена\n");
    EXPECT_EQ(readFile(db), before);
    const CliRun dry = runPartbase({"import", "--replace", "--dry-run", "-", db}, sheet);
    EXPECT_EQ(dry.code, 0);
    EXPECT_NE(dry.out.find("Для записи нужен --yes"), std::string::npos) << dry.out;
    const CliRun yes = runPartbase({"import", "--replace", "--yes", "-", db}, sheet);
    EXPECT_EQ(yes.code, 0) << yes.err;
    // Skips the lines of the diff and compares the summary, which is the last text to begin with
    // this word.
    EXPECT_EQ(yes.out.substr(yes.out.rfind("Замена")),
              "Замена: добавлено: 0, удалено: 3, изменено: 0, без изменений: 1\n");
    // The record that remains keeps its old tail byte: the file is exactly the first record as it
    // was before.
    EXPECT_EQ(readFile(db), recordBytes(before, 0));
    // Exactly half is not more than half.
    makeStock(db);
    // The --yes run left one record, so the stock is made anew. Cutting at «Диод» then leaves two
    // rows of four, and removing two needs no --yes.
    sheet = runPartbase({"export", db}).out;
    sheet.resize(sheet.find("Диод"));
    EXPECT_EQ(runPartbase({"import", "--replace", "-", db}, sheet).code, 0);
}

// Any problem in the file leaves the table as it was, --replace or not.
TEST(ImportReplace, AProblemLeavesTheDatabaseByteIdentical) {
    ScratchFolder folder;
    const std::string db = folder.file("partbase.dat");
    makeStock(db);
    const std::string before = readFile(db);
    // In the second file the unquoted decimal comma splits 2,2мкф, giving three fields under two
    // columns. The --yes passed below agrees to removals and does not excuse problems in the file.
    for (const std::string file : {"name,quantity\nR,x\n", "name,nominal\nК,2,2мкф\n", "nominal\n1к\n"}) {
        const CliRun r = runPartbase({"import", "--replace", "--yes", "-", db}, file);
        EXPECT_EQ(r.code, cliExit::badUsage) << file;
        EXPECT_EQ(r.out, "") << file;
        EXPECT_EQ(readFile(db), before) << file;
    }
}

// Adding, a row that is a record edited in its quantity or stamp is named.
TEST(ImportCommand, ARowLikeARecordButForQuantityOrStampIsNamed) {
    ScratchFolder folder;
    const std::string db = folder.file("partbase.dat");
    makeStock(db);
    std::string sheet = runPartbase({"export", db}).out;
    sheet.replace(sheet.find(",157,"), 5, ",150,");
    // The search text runs on into the next line so that it finds the stamp of «Диод», the row
    // before «Транзистор», and not an equal stamp higher up. The 16 characters replaced are the
    // date and hour alone.
    sheet.replace(sheet.find("2026-12-25 10:00,0,,,,,,\r\nТранзистор"), 16, "2026-12-26 09:00");
    const CliRun r = runPartbase({"import", "--dry-run", "-", db}, sheet);
    EXPECT_EQ(r.code, 0) << r.err;
    EXPECT_EQ(r.out,
              "строка 2 похожа на запись 1: отличается количество 157 → 150; чтобы заменить таблицу файлом: "
              "--replace\n"
              "строка 4 похожа на запись 3: отличается дата изменения 2026-12-25 10:00 → 2026-12-26 09:00; чтобы "
              "заменить таблицу файлом: --replace\n"
              "+ строка 2: «Резистор» «4,7к», коробка «A1»\n"
              "+ строка 4: «Диод», коробка «B1»\n"
              "Проверка без записи: добавлено записей: 2, уже были в базе: 2\n");
}

// What Excel's plain CSV writes on a Russian Windows: one message naming the
// encoding, and --encoding reads it.
TEST(ImportCommand, AWindows1251FileIsNamedAndReadWithEncoding) {
    ScratchFolder folder;
    const std::string db = folder.file("partbase.dat");
    makeStock(db);
    const std::string before = readFile(db);
    // «Наименование;Кол-во\nРеле;2\nКварц;1» in Windows-1251.
    const std::string cp1251 =
        "\xCD\xE0\xE8\xEC\xE5\xED\xEE\xE2\xE0\xED\xE8\xE5;\xCA\xEE\xEB-\xE2\xEE\r\n\xD0\xE5\xEB\xE5;2\r\n"
        "\xCA\xE2\xE0\xF0\xF6;1\r\n";
    const CliRun refused = runPartbase({"import", "-", db}, cp1251);
    EXPECT_EQ(refused.code, cliExit::badUsage);
    EXPECT_NE(refused.err.find("стандартный ввод:1: не текст UTF-8: строка заголовка; файл не в UTF-8, похоже, это "
                               "Windows-1251: прочтите его с --encoding cp1251"),
              std::string::npos)
        << refused.err;
    // Every line of this file has bytes that are not UTF-8, yet one error is counted: the encoding
    // is named at the header and the rows are not reported one by one.
    EXPECT_NE(refused.err.find("найдено ошибок: 1;"), std::string::npos) << refused.err;
    EXPECT_EQ(readFile(db), before);
    const CliRun read = runPartbase({"import", "--encoding", "cp1251", "-", db}, cp1251);
    EXPECT_EQ(read.code, 0) << read.err;
    PartTable table;
    loadDatabase(table, db);
    // Four records of the stock and two rows make six, the new ones at the end, so «Реле» is at
    // index 4. The Russian headings and the semicolons were understood as well.
    ASSERT_EQ(table.count(), 6);
    EXPECT_EQ(table.at(4).name.view(), "Реле"_cp866);
    EXPECT_EQ(table.at(4).quantity(), 2);
    const CliRun unknown = runPartbase({"import", "--encoding", "latin1", "-", db}, cp1251);
    EXPECT_EQ(unknown.code, cliExit::badUsage);
    EXPECT_NE(unknown.err.find("неизвестная кодировка «latin1»"), std::string::npos);
    // Windows-1251 assigns no character to 0x98, so even with the encoding named a byte can be
    // unreadable; the message gives its line and value.
    const CliRun badByte = runPartbase({"import", "--encoding", "cp1251", "-", db}, "name\nR\x98\n");
    EXPECT_EQ(badByte.code, cliExit::badUsage);
    EXPECT_EQ(badByte.err,
              "partbase import: ошибка: стандартный ввод:2: байт 0x98 не читается в кодировке "
              "Windows-1251; файл не изменил базу\n");
}

TEST(ExportCommand, ExcelCsvHasSemicolonsAMarkAndADecimalComma) {
    ScratchFolder folder;
    const std::string db = folder.file("partbase.dat");
    makeStock(db);
    const CliRun r = runPartbase({"export", "--excel", db});
    EXPECT_EQ(r.code, 0) << r.err;
    // The three leading bytes are the UTF-8 byte order mark. With semicolons between fields 4,7к
    // needs no quotes. The value column is in base units: 4,7к becomes 4700 and 100нф becomes
    // 0,0000001, written with a decimal comma.
    EXPECT_TRUE(r.out.starts_with(
        "\xEF\xBB\xBFname;nominal;brand;quantity;comment;box;changed;marked;value;unit;lcsc;mouser;dk;cd\r\n"
        "Резистор;4,7к;;157;;A1;2026-12-25 10:00;0;4700;Ω;;;;\r\n"
        "Конденсатор;100нф;;40;;A2;2026-12-25 10:00;0;0,0000001;F;;;;\r\n"))
        << r.out;
    // It reads back as it is.
    const CliRun back = runPartbase({"import", "--dry-run", "-", db}, r.out);
    EXPECT_EQ(back.out, "Проверка без записи: добавлено записей: 0, уже были в базе: 4\n") << back.err;
    // The option belongs to the plain CSV export; combined with another format it is refused as a
    // usage error.
    EXPECT_EQ(runPartbase({"export", "--excel", "--format", "partdb", db}).code, cliExit::badUsage);
}

TEST(ImportCommand, TheHelpListsTheColumnNames) {
    const CliRun r = runPartbase({"import", "--help"});
    EXPECT_NE(r.out.find("name (Название, Наименование)"), std::string::npos) << r.out;
    EXPECT_NE(r.out.find("quantity (Количество, Кол-во, Кол, Шт)"), std::string::npos) << r.out;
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
    // This database made through CSV is the measure for the workbook. The original cannot be,
    // since it holds an old tail byte that neither format carries.
    ASSERT_EQ(runPartbase({"import", folder.file("parts.csv"), folder.file("from_csv.dat")}).code, 0);
    // The empty list leaves the kind of file to be recognised by its content; the other names it.
    // The list's size, 0 or 2, goes into the target's name, so both runs start from a missing
    // database and add two records.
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
    // Standard input has no file name to go by and no format is given, so the workbook is
    // recognised by its bytes alone.
    const CliRun fromPipe = runPartbase({"import", "-", folder.file("from_pipe.dat")}, piped.out);
    EXPECT_EQ(fromPipe.code, 0) << fromPipe.err;
    EXPECT_EQ(readFile(folder.file("from_pipe.dat")), readFile(folder.file("from_csv.dat")));
}

TEST(XlsxCommands, AMissingOutputOrAFileThatIsNoWorkbookIsRefused) {
    ScratchFolder folder;
    const std::string db = folder.file("partbase.dat");
    makeDatabase(db);
    const std::string before = readFile(db);
    // The content is a valid CSV that would add a part if it were read as such; with --format xlsx
    // named, the command must refuse it and not fall back to CSV.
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
