// How the subcommands use the database: reading alone where they only read (a file
// the user may not write, a file a table program holds, a file not there yet), the
// lock and a whole save where they write, a failed save that leaves the file as
// it was, a backup that could not be kept, and a rewrite in place that a kill cut
// short: finished from its copy by a writer, read from its copy by a reader.
#include "cli/database_access.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <functional>

#include "cli/options.h"
#include "db/database_file.h"
#include "support/bom_fixtures.h"
#include "support/child_process.h"
#include "support/cli_run.h"
#include "support/db_files.h"
#include "support/inventory_fixture.h"
#include "support/torn_save.h"

namespace {

class DatabaseAccessTest : public ::testing::Test {
protected:
    void SetUp() override {
        auto table = std::make_unique<PartTable>();
        fillInventory(*table);
        ASSERT_TRUE(saveDatabase(*table, database).ok);
        original = readFile(database);
    }

    ScratchFolder folder;
    std::string database = folder.file("partbase.dat");
    std::string original;
};

struct AccessCase {
    const char* what;
    std::vector<std::string> args;
    std::string input;
    int code;
    std::string outStart;  // what standard output begins with
};

// What each command does with a database its user may read but not write.
std::vector<AccessCase> readOnlyCases(const std::string& database, const std::string& exported) {
    const std::string bill = "Designator;Comment\nU1;LM358\n";
    return {
        {"export", {"export", database}, "", 0, exported},
        {"bom", {"bom", "-", database}, bill, 0, "Обозначения"},
        {"import --dry-run",
         {"import", "--dry-run", "-", database},
         "name\nНовый\n",
         0,
         "+ строка 2: «Новый»\nПроверка без записи"},
        {"import", {"import", "-", database}, "name\nНовый\n", 2, ""},
        {"bom --mark", {"bom", "--mark", "-", database}, bill, 2, ""},
    };
}

// 0 when the run went as the case says; otherwise 100 and its exit code.
int verdict(const AccessCase& c) {
    const CliRun run = runPartbase(c.args, c.input);
    return run.code == c.code && run.out.starts_with(c.outStart) ? 0 : 100 + run.code;
}

TEST_F(DatabaseAccessTest, ADatabaseTheUserMayOnlyReadIsReadAndNeverWritten) {
    const std::string exported = runPartbase({"export", database}).out;
    ASSERT_FALSE(exported.empty());
    // Permission bits do not stop root: there the commands run as nobody.
    ASSERT_EQ(::chmod(database.c_str(), 0444), 0);
    ASSERT_EQ(::chmod(folder.path().c_str(), 0755), 0);
    std::function<int(const AccessCase&)> asReader = verdict;
    if (runningAsRoot()) {
        uid_t uid = 0;
        gid_t gid = 0;
        if (!nobodyIds(uid, gid)) GTEST_SKIP() << "running as root and no user nobody to read the file as";
        asReader = [](const AccessCase& c) {
            return exitCodeInChild([&] { return becomeNobody() ? verdict(c) : 99; });
        };
    }
    for (const AccessCase& c : readOnlyCases(database, exported)) {
        EXPECT_EQ(asReader(c), 0) << c.what;
        EXPECT_EQ(readFile(database), original) << c.what;
    }
    EXPECT_EQ(folder.entries(), std::vector<std::string>{"partbase.dat"});
}

TEST_F(DatabaseAccessTest, ReadingNeedsNoLockAndCreatesNothing) {
    const LockAttempt held = tryLockDatabase(database);
    ASSERT_EQ(held.state, LockState::locked);
    const CliRun exported = runPartbase({"export", database});
    EXPECT_EQ(exported.code, 0) << exported.err;
    EXPECT_FALSE(exported.out.empty());
    EXPECT_EQ(runPartbase({"import", "--dry-run", "-", database}, "name\nНовый\n").code, 0);

    const std::string absent = folder.file("absent.dat");
    const CliRun dry = runPartbase({"import", "--dry-run", "-", absent}, "name\nНовый\n");
    EXPECT_EQ(dry.code, 0) << dry.err;
    EXPECT_EQ(dry.out, "+ строка 2: «Новый»\nПроверка без записи: добавлено записей: 1, уже были в базе: 0\n");
    EXPECT_FALSE(std::filesystem::exists(absent));
}

TEST_F(DatabaseAccessTest, AFailedSaveIsReportedAndLeavesTheFileAsItWas) {
    std::optional<CommandDatabase> opened;
    {
        std::istringstream in;
        std::ostringstream out;
        std::ostringstream err;
        CliIo io{in, out, err};
        opened = openCommandDatabase(database, {.write = true}, "try", io);
        ASSERT_TRUE(opened.has_value()) << err.str();
        EXPECT_TRUE(opened->lock.held());
        opened->table->at(0).setQuantity(1);
        appendRecord(*opened->table, opened->table->at(0));
        // Room for less than the new file: the write fails with EFBIG.
        const FileSizeLimit limit(original.size());
        EXPECT_FALSE(saveCommandDatabase(*opened, "try", io));
        EXPECT_EQ(err.str(), "partbase try: ошибка: база «" + database +
                                 "» не изменена: не удалось записать: " + systemErrorText(EFBIG) + "\n");
    }
    opened.reset();
    EXPECT_EQ(readFile(database), original);
    EXPECT_EQ(folder.entries(), std::vector<std::string>{"partbase.dat"});
}

TEST_F(DatabaseAccessTest, ABackupThatCouldNotBeKeptIsSaidAndTheSaveStands) {
    // A folder under the backup's name: the old file cannot be kept there.
    std::filesystem::create_directory(folder.file("partbase.bak"));
    for (const std::vector<std::string>& args :
         {std::vector<std::string>{"import", "-", database}, {"bom", "--mark", "-", database}}) {
        const std::string before = readFile(database);
        const CliRun run = runPartbase(args, args[0] == "import" ? "name\nНовый\n" : "Designator;Comment\nU1;LM358\n");
        EXPECT_EQ(run.code, 0) << args[0];
        EXPECT_EQ(run.err, "partbase " + args[0] + ": база «" + database +
                               "» записана, но копия прежней (.bak) не сохранена: " + systemErrorText(EINVAL) + "\n");
        EXPECT_NE(readFile(database), before) << args[0];
    }
    EXPECT_EQ(readFile(database).size(), original.size() + recordSize);
    EXPECT_TRUE(std::filesystem::is_directory(folder.file("partbase.bak")));
}

// The inventory's records in reverse order: every record differs from the one it
// replaces, so that a file half rewritten is neither table.
std::string reversedRecords(const std::string& bytes) {
    std::string reversed;
    for (std::size_t at = bytes.size(); at >= recordSize; at -= recordSize)
        reversed += bytes.substr(at - recordSize, recordSize);
    return reversed;
}

struct CommandCase {
    const char* what;
    std::vector<std::string> args;  // the database's path follows
    std::string input;
    bool writes;
};

// A bill whose every line is in stock, so that --take takes.
const std::string bill = bomFixture("amplifier.kicad_sch");

const CommandCase CommandCases[] = {
    {"import", {"import", "-"}, "name\nНовый\n", true},
    {"bom --take", {"bom", "--take", bill}, "", true},
    {"bom --mark", {"bom", "--mark", bill}, "", true},
    {"export", {"export"}, "", false},
    {"import --dry-run", {"import", "--dry-run", "-"}, "name\nНовый\n", false},
    {"bom", {"bom", bill}, "", false},
};

std::string replaced(std::string text, const std::string& from, const std::string& to) {
    for (std::size_t at = text.find(from); at != std::string::npos; at = text.find(from, at + to.size())) {
        text.replace(at, from.size(), to);
    }
    return text;
}

CliRun runOn(const CommandCase& c, const std::string& database) {
    std::vector<std::string> args = c.args;
    args.push_back(database);
    return runPartbase(args, c.input);
}

class InterruptedSaveTest : public DatabaseAccessTest {
protected:
    ScratchFolder reference;  // made before TMPDIR is set, so that the temporary folder holds copies alone
    std::string referenceDatabase = reference.file("partbase.dat");
    ScratchFolder temporary;
    TemporaryFolderVariable variable{temporary.path()};
    std::string newBytes;
    void SetUp() override {
        DatabaseAccessTest::SetUp();
        newBytes = reversedRecords(original);
    }
};

// A writer on the torn file finishes the save from the copy and does no more (the
// interrupted command may have been this one); a reader does exactly what it does
// on a database holding the copy's table, reading the copy.
TEST_F(InterruptedSaveTest, EveryCommandActsOnTheCopysTableAndSaysSo) {
    for (const CopyPlace place : {CopyPlace::beside, CopyPlace::temporaryFolder}) {
        for (const CommandCase& c : CommandCases) {
            const std::string where = std::string(c.what) + ", copy " + nameOf(place);
            writeFile(referenceDatabase, newBytes);
            std::filesystem::remove(reference.file("partbase.bak"));
            CliRun expected = runOn(c, referenceDatabase);
            expected.out = replaced(expected.out, referenceDatabase, database);
            expected.err = replaced(expected.err, referenceDatabase, database);

            writeFile(database, original);
            const std::string copyPath = tearRewrite(database, newBytes, place, temporary.path());
            const std::string torn = readFile(database);
            ASSERT_EQ(torn.size(), original.size()) << "a torn file that loads without a word";
            ASSERT_NE(torn, newBytes);
            ASSERT_NE(torn, original);
            const CliRun run = runOn(c, database);
            const std::string command = c.args[0];
            if (c.writes) {
                EXPECT_NE(readFile(referenceDatabase), newBytes) << where << ": the case writes nothing";
                EXPECT_EQ(run.code, 2) << where << ": " << run.err;
                EXPECT_EQ(run.out, "") << where;
                EXPECT_EQ(run.err, "partbase " + command + ": база «" + database +
                                       "» восстановлена: прерванная запись закончена из копии «" + copyPath +
                                       "»; команда не выполнена: посмотрите базу и повторите команду, если она ещё "
                                       "нужна\n")
                    << where;
                EXPECT_EQ(readFile(database), newBytes) << where;
                EXPECT_FALSE(std::filesystem::exists(copyPath)) << where;
                // Run again, the command does its work on the finished table.
                const CliRun again = runOn(c, database);
                EXPECT_EQ(again.code, expected.code) << where << ": " << again.err;
                EXPECT_EQ(again.out, expected.out) << where;
                EXPECT_EQ(readFile(database), readFile(referenceDatabase)) << where;
            } else {
                EXPECT_EQ(run.code, expected.code) << where << ": " << run.err;
                EXPECT_EQ(run.out, expected.out) << where;
                EXPECT_EQ(run.err, "partbase " + command + ": запись базы «" + database +
                                       "» была прервана, читается её полная копия «" + copyPath + "»\n" + expected.err)
                    << where;
                EXPECT_EQ(readFile(database), torn) << where << ": a reader wrote";
                EXPECT_EQ(readFile(copyPath), newBytes) << where << ": a reader touched the copy";
                std::filesystem::remove(copyPath);
            }
            std::filesystem::remove(folder.file("partbase.bak"));
        }
    }
}

// 0 when the writer c refuses, naming the copy, why it stays and what to do with
// it; otherwise 100 and its exit code.
int refusalVerdict(const CommandCase& c, const std::string& database, const std::string& copyPath,
                   const std::string& cause) {
    const CliRun refused = runOn(c, database);
    const std::string reason = "база «" + database + "» не изменена: осталась копия прерванной записи «" + copyPath +
                               "» (" + cause + "); перепишите базу из неё (cp '" + copyPath + "' '" + database + "')";
    return refused.code == 2 && refused.err.find(reason) != std::string::npos ? 0 : 100 + refused.code;
}

// Every writer refuses, as the verdict of asUser says; nothing changes.
void expectWritersRefuse(const std::function<int(const CommandCase&)>& asUser, const std::string& database,
                         const std::string& copyPath) {
    const std::string torn = readFile(database);
    const std::string copy = readFile(copyPath);
    for (const CommandCase& c : CommandCases) {
        if (!c.writes) continue;
        EXPECT_EQ(asUser(c), 0) << c.what;
        EXPECT_EQ(readFile(database), torn) << c.what;
        EXPECT_EQ(readFile(copyPath), copy) << c.what;
    }
}

TEST_F(InterruptedSaveTest, ACopyThatCannotBePutInPlaceIsKeptAndWritingRefused) {
    const std::string copyPath = tearRewrite(database, newBytes, CopyPlace::beside, temporary.path());
    ASSERT_EQ(::chmod(database.c_str(), 0444), 0);
    ASSERT_EQ(::chmod(copyPath.c_str(), 0444), 0);
    ASSERT_EQ(::chmod(folder.path().c_str(), 0755), 0);
    const std::string cause = "нет прав доступа";
    std::function<int(const CommandCase&)> asUser = [&](const CommandCase& c) {
        return refusalVerdict(c, database, copyPath, cause);
    };
    // Permission bits do not stop root: there the commands run as nobody.
    if (runningAsRoot()) {
        uid_t uid = 0;
        gid_t gid = 0;
        if (!nobodyIds(uid, gid)) GTEST_SKIP() << "running as root and no user nobody who may not write the file";
        asUser = [&](const CommandCase& c) {
            return exitCodeInChild([&] { return becomeNobody() ? refusalVerdict(c, database, copyPath, cause) : 99; });
        };
    }
    expectWritersRefuse(asUser, database, copyPath);
}

TEST_F(InterruptedSaveTest, ACopyALiveSaveHoldsIsLeftAloneAndWritingRefused) {
    const std::string copyPath = tearRewrite(database, newBytes, CopyPlace::beside, temporary.path());
    const int held = ::open(copyPath.c_str(), O_RDONLY | O_CLOEXEC);
    ASSERT_GE(held, 0);
    ASSERT_EQ(::flock(held, LOCK_EX), 0);
    expectWritersRefuse(
        [&](const CommandCase& c) { return refusalVerdict(c, database, copyPath, "её пишет другая программа"); },
        database, copyPath);
    ::close(held);
}

// An unfinished copy (its save was killed while writing it) is no version: it goes
// and the file is used as it is. A copy whose save ended goes too.
TEST_F(InterruptedSaveTest, UnfinishedCopiesAndOnesOfEndedSavesGoAndTheFileIsUsedAsItIs) {
    struct Leftover {
        const char* what;
        std::function<std::string()> make;  // its path
    };
    const Leftover leftovers[] = {
        {"unfinished beside",
         [&] {
             const std::string path = folder.file(".partbase.dat.new");
             writeFile(path, newBytes.substr(0, recordSize + 5));
             return path;
         }},
        {"unfinished in the temporary folder",
         [&] {
             const std::string named = copyPathOf(database, CopyPlace::temporaryFolder, temporary.path());
             const std::string path = temporary.file("." + named.substr(temporary.path().size() + 1));
             writeFile(path, newBytes.substr(0, recordSize * 3));
             return path;
         }},
        {"of an ended save, beside",
         [&] {
             const std::string path = copyPathOf(database, CopyPlace::beside, temporary.path());
             writeFile(path, readFile(database));
             return path;
         }},
        {"of an ended save, in the temporary folder",
         [&] {
             const std::string path = copyPathOf(database, CopyPlace::temporaryFolder, temporary.path());
             writeFile(path, readFile(database));
             return path;
         }},
    };
    for (const Leftover& leftover : leftovers) {
        writeFile(database, original);
        const std::string path = leftover.make();
        const CliRun run = runPartbase({"import", "-", database}, "name\nНовый\n");
        EXPECT_EQ(run.code, 0) << leftover.what << ": " << run.err;
        EXPECT_EQ(run.err, "") << leftover.what;
        EXPECT_EQ(readFile(database).substr(0, original.size()), original) << leftover.what;
        EXPECT_EQ(readFile(database).size(), original.size() + recordSize) << leftover.what;
        EXPECT_FALSE(std::filesystem::exists(path)) << leftover.what;
    }
    EXPECT_EQ(temporary.entries(), std::vector<std::string>{});
}

}  // namespace
