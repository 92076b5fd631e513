// The journal as the subcommands write it and `log` and `undo` read it: one
// operation per save, undo giving back the file byte for byte, refusing where a
// later save changed a record, a repeated bom --take asking for --again, and a
// journal that cannot be written stopping the save.
#include "cli/journal_commands.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "db/database_file.h"
#include "journal/journal_file.h"
#include "support/child_process.h"
#include "support/cli_run.h"
#include "support/db_files.h"
#include "support/inventory_fixture.h"
#include "support/scratch_folder.h"
#include "support/torn_save.h"

namespace {

// The tests share one state: a scratch folder with a saved database, a list to import and a bill.
// Commands write the database and its journal there, and the tests read both back, comparing the
// database with original_ or with bytes they kept between two commands.
class JournalCommandsTest : public ::testing::Test {
protected:
    // The database is saved through saveDatabase rather than a subcommand, and that leaves no
    // operation in the journal: the import test below counts exactly one after its own command.
    void SetUp() override {
        PartTable table;
        fillInventory(table);
        ASSERT_TRUE(saveDatabase(table, database()).ok);
        // Read back after the save, so the baseline is what really stands on the disk and later
        // comparisons can be byte for byte.
        original_ = readFile(database());
        std::ofstream(folder_.file("new.csv")) << "name,nominal,quantity\nрезистор,22к,5\nдиод,,3\n";
        // Two 10к resistors and a 100нф capacitor: the stock holds them many times over.
        std::ofstream(bill()) << "Reference,Value,Qty\n\"R1,R2\",10k,2\nC1,100nF,1\n";
    }

    std::string database() const { return folder_.file("partbase.dat"); }
    // Must be the path the commands choose for themselves, beside the database, because tests
    // remove this file or put a folder in its place.
    std::string journal() const { return folder_.file("partbase.log"); }
    std::string bill() const { return folder_.file("bill.csv"); }

    CliRun run(const std::vector<std::string>& args) { return runPartbase(args); }

    // Uses the same fileDigest as the journal entries, over the whole file, so it matches an
    // operation's after only while the database still holds the bytes of that save.
    std::string databaseDigest() const {
        const std::string bytes = readFile(database());
        return fileDigest(bytes.data(), bytes.size());
    }

    ScratchFolder folder_;
    std::string original_;
};

// Runs one writing command; the test then checks its operation.
struct WritingPath {
    const char* name;
    // The test appends the database path as the last argument, so these lists must end just before
    // it.
    std::vector<std::string> args;  // before the database
    // The name the journal must record. It need not repeat the options: import --mark-new is still
    // recorded as import.
    const char* source;
    // How many record changes the operation must hold. The two rows of new.csv give 2, the bill's
    // two lines taken give 2, and marking with the same bill touches 4.
    std::size_t records;
};

// Built per test because the arguments hold paths inside that test's scratch folder. The file
// names must be the ones SetUp wrote.
std::vector<WritingPath> writingPaths(const ScratchFolder& folder) {
    return {
        {"import", {"import", folder.file("new.csv")}, "import", 2},
        {"import --mark-new", {"import", "--mark-new", folder.file("new.csv")}, "import", 2},
        {"bom --take", {"bom", "--take", folder.file("bill.csv")}, "bom --take", 2},
        {"bom --mark", {"bom", "--mark", folder.file("bill.csv")}, "bom --mark", 4},
    };
}

// One database serves all the rounds, so each round first drops the journal and restores the
// original bytes. Without that the operation count and the undo without a number would see the
// round before.
TEST_F(JournalCommandsTest, EachWritingPathWritesOneOperationAndUndoGivesTheFileBackByteForByte) {
    for (const WritingPath& path : writingPaths(folder_)) {
        SCOPED_TRACE(path.name);
        // Removing a file that is not there is no error, so the first round passes here too.
        std::filesystem::remove(journal());
        // Emptied before the rewrite, so that no tail of the previous round's longer file can stay
        // behind the original bytes.
        ASSERT_EQ(::truncate(database().c_str(), 0), 0);
        writeFile(database(), original_);
        std::vector<std::string> args = path.args;
        args.push_back(database());
        const CliRun done = run(args);
        // Any code but 2 is accepted here; the comparison with original_ just below is what proves
        // that the command saved something.
        ASSERT_NE(done.code, 2) << done.err;
        const std::string after = readFile(database());
        ASSERT_NE(after, original_);

        const ParsedJournal written = readJournal(database());
        EXPECT_TRUE(written.problems.empty());
        ASSERT_EQ(written.operations.size(), 1U);
        const Operation& op = written.operations.front();
        EXPECT_EQ(op.source.name, path.source);
        EXPECT_EQ(op.changes.records.size(), path.records);
        EXPECT_TRUE(op.complete && op.landed);
        // The two digests tie the entry to the file on both sides of the save: before is the
        // untouched database, after the one now on the disk.
        EXPECT_EQ(op.before, fileDigest(original_.data(), original_.size()));
        EXPECT_EQ(op.after, databaseDigest());

        // With no number given, undo takes the latest operation, here the command just run; the
        // second undo below takes this one.
        const CliRun undone = run({"undo", database()});
        ASSERT_EQ(undone.code, 0) << undone.err;
        EXPECT_EQ(readFile(database()), original_);
        // The undo is an operation too: taking it back gives the after again.
        ASSERT_EQ(run({"undo", database()}).code, 0);
        EXPECT_EQ(readFile(database()), after);
        const ParsedJournal all = readJournal(database());
        ASSERT_EQ(all.operations.size(), 3U);
        // The list is now the command, its undo, and the undo of that undo. The link is by id, so
        // the second entry must name the first.
        EXPECT_EQ(all.operations[1].source.undoes, op.id);
        EXPECT_EQ(all.operations[2].source.name, "undo");
    }
}

TEST_F(JournalCommandsTest, AnImportRecordsTheFileItReadAndEveryFieldOfItsRecords) {
    ASSERT_EQ(run({"import", folder_.file("new.csv"), database()}).code, 0);
    const ParsedJournal parsed = readJournal(database());
    ASSERT_EQ(parsed.operations.size(), 1U);
    const Operation& op = parsed.operations.front();
    EXPECT_EQ(op.source.file, folder_.file("new.csv"));
    ASSERT_EQ(op.changes.records.size(), 2U);
    const RecordChange& added = op.changes.records.front();
    EXPECT_EQ(added.kind, ChangeKind::added);
    // Indexes count from 0, so the first added record gets the old table's size as its index. The
    // log counts from 1: with 13 records in stock, the second added one has index 14 and is shown
    // as record 15.
    EXPECT_EQ(added.after, static_cast<int>(std::size(StockedParts)));
    PartTable table;
    loadDatabase(table, database());
    // The journal's copy of an added record must equal the stored one in every byte, not just in
    // the fields the list filled.
    EXPECT_TRUE(sameBytes(added.fresh, table.at(added.after)));
    EXPECT_FALSE(op.changes.orderChanged());
}

TEST_F(JournalCommandsTest, LogShowsTheOperationsAndWithOpOrWordsTheRecordsAndTheirFields) {
    ASSERT_EQ(run({"bom", "--take", bill(), database()}).code, 0);
    ASSERT_EQ(run({"import", folder_.file("new.csv"), database()}).code, 0);
    const CliRun all = run({"log", database()});
    ASSERT_EQ(all.code, 0) << all.err;
    const std::size_t take = all.out.find("bom --take");
    const std::size_t import = all.out.find("import " + folder_.file("new.csv"));
    ASSERT_NE(take, std::string::npos) << all.out;
    // Positions in the output stand for the order: the import ran second, so its line must come
    // further down.
    EXPECT_GT(import, take) << "newest last";
    EXPECT_NE(all.out.find("записей 2: изменено 2"), std::string::npos) << all.out;
    EXPECT_EQ(all.out.find("количество"), std::string::npos) << "records only with --op or words";

    // The bill wants two of the 10к resistors, so 50 in stock becomes 48. Operation 2 must not
    // show up in this answer.
    const CliRun one = run({"log", "--op", "1", database()});
    EXPECT_NE(one.out.find("изменена запись 1 «резистор 10к»: количество 50 → 48, изменено"), std::string::npos)
        << one.out;
    EXPECT_EQ(one.out.find("import"), std::string::npos);

    // The query is in capitals and the record in small letters, so this also checks Cyrillic case
    // folding. The take touched a resistor and a capacitor, so its operation drops out.
    const CliRun words = run({"log", "ДИОД", database()});
    EXPECT_NE(words.out.find("добавлена запись 15 «диод»"), std::string::npos) << words.out;
    EXPECT_EQ(words.out.find("bom --take"), std::string::npos) << words.out;

    const CliRun json = run({"log", "--json", database()});
    const nlohmann::json parsed = nlohmann::json::parse(json.out);
    ASSERT_EQ(parsed.size(), 2U);
    EXPECT_EQ(parsed[0]["source"], "bom --take");
    // Field values are strings in the JSON, quantities included; comparing with the number 50
    // would fail.
    EXPECT_EQ(parsed[0]["changes"][0]["before"]["quantity"], "50");
    EXPECT_EQ(parsed[0]["changes"][0]["after"]["quantity"], "48");
    EXPECT_EQ(parsed[1]["changes"][1]["after"]["name"], "диод");

    // A date before both operations filters nothing, one after them gives empty output, and a word
    // that is no date is a usage error.
    EXPECT_EQ(run({"log", "--since", "2001-01-01", database()}).out, all.out);
    EXPECT_EQ(run({"log", "--since", "2999-01-01", database()}).out, "");
    EXPECT_EQ(run({"log", "--since", "вчера", database()}).code, 2);
}

TEST_F(JournalCommandsTest, UndoIsRefusedWhenALaterSaveChangedARecordItTouched) {
    ASSERT_EQ(run({"bom", "--take", bill(), database()}).code, 0);
    // The same bill is refused a second time without --again. Record 1 goes from 50 to 48 to 46,
    // so undoing operation 1 would put 50 over a later change.
    ASSERT_EQ(run({"bom", "--take", "--again", bill(), database()}).code, 0);
    const std::string later = readFile(database());
    const CliRun refused = run({"undo", "1", database()});
    EXPECT_EQ(refused.code, 2);
    EXPECT_NE(refused.err.find("«резистор 10к» изменилась после операции"), std::string::npos) << refused.err;
    EXPECT_EQ(readFile(database()), later);
    // A refused undo leaves no entry of its own: still just the two takes.
    EXPECT_EQ(readJournal(database()).operations.size(), 2U);

    // A later save that left its records alone does not stand in the way.
    ASSERT_EQ(run({"import", folder_.file("new.csv"), database()}).code, 0);
    const std::string imported = readFile(database());
    // The import came after operation 2 but only added records, so nothing that operation 2
    // touched has changed since.
    const CliRun undone = run({"undo", "2", database()});
    ASSERT_EQ(undone.code, 0) << undone.err;
    const std::string afterUndo = readFile(database());
    EXPECT_EQ(afterUndo.size(), imported.size());
    // Record 1 («резистор 10к») has the 48 left by the first take again.
    EXPECT_EQ(static_cast<unsigned char>(afterUndo[offsetof(PartRecord, quantityBytes)]), 48);
    // Everything past the original size is what the import appended, and the undo must leave it as
    // it was.
    EXPECT_EQ(afterUndo.substr(original_.size()), imported.substr(original_.size()));
}

TEST_F(JournalCommandsTest, DryRunSaysWhatUndoWouldDoAndChangesNothing) {
    ASSERT_EQ(run({"bom", "--take", bill(), database()}).code, 0);
    const std::string taken = readFile(database());
    const std::string journalBefore = readFile(journal());
    const CliRun dry = run({"undo", "--dry-run", database()});
    ASSERT_EQ(dry.code, 0) << dry.err;
    EXPECT_NE(dry.out.find("Будет отменена операция"), std::string::npos);
    // The change is shown in the direction undo would make it, the reverse of the take's 50 → 48.
    EXPECT_NE(dry.out.find("количество 48 → 50"), std::string::npos) << dry.out;
    EXPECT_EQ(readFile(database()), taken);
    EXPECT_EQ(readFile(journal()), journalBefore);
}

TEST_F(JournalCommandsTest, ABillTakenBeforeIsTakenAgainOnlyWithAgain) {
    // The local name hides the method from its own initializer on, hence the explicit this.
    const std::string bill = this->bill();
    // A take undone may be taken again without asking.
    ASSERT_EQ(run({"bom", "--take", bill, database()}).code, 0);
    ASSERT_EQ(run({"undo", database()}).code, 0);
    ASSERT_EQ(run({"bom", "--take", bill, database()}).code, 0);
    const std::string once = readFile(database());
    const CliRun repeated = run({"bom", "--take", bill, database()});
    // A repeated take ends with 1, a request for confirmation, not with the 2 of an error.
    EXPECT_EQ(repeated.code, 1);
    EXPECT_NE(repeated.err.find("уже взят со склада"), std::string::npos) << repeated.err;
    EXPECT_NE(repeated.err.find("--again"), std::string::npos);
    EXPECT_EQ(readFile(database()), once);
    // Other boards are another take.
    ASSERT_EQ(run({"bom", "--take", "--boards", "2", bill, database()}).code, 0);
    ASSERT_EQ(run({"bom", "--take", "--again", bill, database()}).code, 0);
    // Take, undo, take, take for two boards and take with --again make five; the refused repeat
    // adds none.
    EXPECT_EQ(readJournal(database()).operations.size(), 5U);
}

TEST_F(JournalCommandsTest, AJournalThatCannotBeWrittenStopsTheSaveAndLeavesTheDatabase) {
    // A folder under the journal's name cannot be opened for writing as a file, whatever rights
    // the user running the tests has.
    ASSERT_TRUE(std::filesystem::create_directory(journal()));
    const CliRun refused = run({"import", folder_.file("new.csv"), database()});
    EXPECT_EQ(refused.code, 2);
    EXPECT_NE(refused.err.find("не изменена: не удалось записать журнал «" + journal() + "»"), std::string::npos)
        << refused.err;
    EXPECT_EQ(readFile(database()), original_);
    // No backup either: the save stops at the journal, before it touches anything else.
    EXPECT_FALSE(std::filesystem::exists(folder_.file("partbase.bak")));
}

TEST_F(JournalCommandsTest, ASaveWhoseDatabaseDidNotLandIsMarkedByTheNextWriter) {
    ASSERT_EQ(run({"bom", "--take", bill(), database()}).code, 0);
    const std::string taken = readFile(database());
    ASSERT_EQ(run({"import", folder_.file("new.csv"), database()}).code, 0);
    // As if the import had been killed between its entry and its rename.
    writeFile(database(), taken);
    // Reading alone does not notice the mismatch; the entry still counts as landed until a writer
    // compares it with the database.
    ASSERT_TRUE(readJournal(database()).operations.back().landed);
    // A heading without rows gives the import nothing to add, so it marks the stale entry without
    // an operation of its own, and the count stays at 2.
    std::ofstream(folder_.file("empty.csv")) << "name\n";
    ASSERT_EQ(run({"import", folder_.file("empty.csv"), database()}).code, 0);
    const ParsedJournal marked = readJournal(database());
    ASSERT_EQ(marked.operations.size(), 2U);
    EXPECT_FALSE(marked.operations.back().landed);
    EXPECT_NE(run({"log", database()}).out.find("запись базы не состоялась"), std::string::npos);
    // Undo takes back the last operation that did land.
    ASSERT_EQ(run({"undo", database()}).code, 0);
    EXPECT_EQ(readFile(database()), original_);
}

TEST_F(JournalCommandsTest, PastItsSizeTheJournalMovesToTheOlderGenerationAndTheCommandsReadBoth) {
    ::setenv("PARTBASE_LOG_MAX", "300", 1);  // less than two operations
    // Each round imports a differently named record, so each one saves and writes its own entry.
    for (int k = 0; k < 3; ++k) {
        std::ofstream(folder_.file("one.csv"), std::ios::trunc) << "name\nдеталь " << k << "\n";
        ASSERT_EQ(run({"import", folder_.file("one.csv"), database()}).code, 0);
    }
    ::unsetenv("PARTBASE_LOG_MAX");
    EXPECT_TRUE(std::filesystem::exists(journal() + ".1"));
    const ParsedJournal both = readJournal(database());
    ASSERT_EQ(both.operations.size(), 2U) << "one older generation";
    // Numbering goes on across the move: the first operation is gone with its generation, yet the
    // others keep 2 and 3, and undo 3 finds its operation by that number.
    EXPECT_EQ(idCounter(both.operations[0].id), 2);
    EXPECT_EQ(idCounter(both.operations[1].id), 3);
    EXPECT_EQ(run({"undo", "3", database()}).code, 0);
}

TEST_F(JournalCommandsTest, OffTheJournalIsNeitherWrittenNorRequired) {
    ::setenv("PARTBASE_LOG", "off", 1);
    // The same obstacle that stops the import in the test above must not matter here, which shows
    // that the journal is not even tried.
    ASSERT_TRUE(std::filesystem::create_directory(journal()));
    const CliRun done = run({"import", folder_.file("new.csv"), database()});
    ::unsetenv("PARTBASE_LOG");
    EXPECT_EQ(done.code, 0) << done.err;
    EXPECT_TRUE(std::filesystem::is_directory(journal()));
}

}  // namespace

namespace {

// A folder the saver may not write keeps the journal in the temporary folder, where
// anyone may make files: one another user made there under the journal's name is
// neither read nor written, and the save stops with the reason.
TEST(TemporaryFolderJournal, AJournalAnotherUserMadeThereIsNeitherReadNorWritten) {
    // The test must hand a file to another user and then give up its own identity, so it is
    // skipped where that is not possible.
    if (const char* reason = cannotBecomeNobody()) GTEST_SKIP() << reason;
    ScratchFolder folder;
    ScratchFolder temporary;
    ASSERT_EQ(::chmod(temporary.path().c_str(), 01777), 0);
    const TemporaryFolderVariable variable{temporary.path()};
    const std::string database = folder.file("partbase.dat");
    PartTable table;
    fillInventory(table);
    ASSERT_TRUE(saveDatabase(table, database).ok);
    // Others may write the database but not its folder, so the child could save the records yet
    // cannot put a journal beside them.
    ASSERT_EQ(::chmod(database.c_str(), 0666), 0);
    ASSERT_EQ(::chmod(folder.path().c_str(), 0755), 0);
    const std::string original = readFile(database);
    struct stat st {};
    ASSERT_EQ(::stat(database.c_str(), &st), 0);
    // The fallback name is built from the database's device and inode numbers, so stat must come
    // after the save that creates the file.
    const std::string squatted =
        temporary.path() + "/partbase-" + std::to_string(st.st_dev) + "-" + std::to_string(st.st_ino) + ".log";
    // A proper header, so that the content gives no reason to reject the file.
    const std::string planted = std::string(journalHeader) + "\n";
    writeFile(squatted, planted);
    constexpr uid_t someoneElse = 54321;
    ASSERT_EQ(::chown(squatted.c_str(), someoneElse, someoneElse), 0);
    // Writable by everyone, which leaves the owner as the reason to refuse it.
    ASSERT_EQ(::chmod(squatted.c_str(), 0666), 0);
    std::ofstream(temporary.path() + "/new.csv") << "name,quantity\nрезистор,5\n";

    // Run in a child because the change of user must not reach the test process. The exit code
    // carries the result: 99 if the change failed, 10 plus the code if the import did not end with
    // 2, so 10 means it succeeded, and 20 if the message does not mention the journal.
    const int verdict = exitCodeInChild([&] {
        if (!becomeNobody()) return 99;
        const CliRun saved = runPartbase({"import", temporary.path() + "/new.csv", database});
        if (saved.code != 2) return 10 + saved.code;
        if (saved.err.find("журнал") == std::string::npos) return 20;
        return 0;
    });
    EXPECT_EQ(verdict, 0);
    EXPECT_EQ(readFile(database), original);
    EXPECT_EQ(readFile(squatted), planted);
    // The choice depends on who asks: the test process may write the folder, so for it the journal
    // still belongs beside the database.
    EXPECT_EQ(journalFileOf(database), folder.file("partbase.log"));
}

}  // namespace
