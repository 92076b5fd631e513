// How the subcommands use the database: reading alone where they only read (a file
// the user may not write, a file a table program holds, a file not there yet), the
// lock and a whole save where they write, a failed save that leaves the file as
// it was, and a backup that could not be kept.
#include "cli/database_access.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <functional>

#include "cli/options.h"
#include "db/database_file.h"
#include "support/child_process.h"
#include "support/cli_run.h"
#include "support/db_files.h"
#include "support/inventory_fixture.h"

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
        {"import --dry-run", {"import", "--dry-run", "-", database}, "name\nНовый\n", 0, "Проверка без записи"},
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
    EXPECT_EQ(dry.out, "Проверка без записи: добавлено записей: 1, уже были в базе: 0\n");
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

}  // namespace
