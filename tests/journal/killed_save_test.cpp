// Saves killed at random moments, in a loop: after the next start the journal
// always parses, and the database is the after of the journal's last complete
// operation, or the before of one marked as not landed; never a save without its
// operation. Both ways of saving: by rename, and in place from a copy.
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <csignal>
#include <random>

#include "db/database_lock.h"
#include "journal/journal_file.h"
#include "support/db_files.h"
#include "support/killed_saver.h"

namespace {

std::vector<PartTable> versions() {
    std::vector<PartTable> tables;
    for (unsigned seed = 0; seed < 4; ++seed) {
        PartTable table;
        for (unsigned i = 0; i < seed * 1500 + 1; ++i) appendRecord(table, recordOf(sampleImage(seed * 10000 + i)));
        tables.push_back(std::move(table));
    }
    return tables;
}

// The next start: under the lock, what the dead save left is removed or
// finished, then the journal settled.
void startAgain(const std::string& database) {
    const LockAttempt lock = tryLockDatabase(database);
    ASSERT_EQ(lock.state, LockState::locked);
    removeAbandonedFiles(database);
    finishInterruptedSave(database, lock.lock);
    settleJournal(database, JournalSettings{});
}

void expectDatabaseMatchesJournal(const std::string& database) {
    const ParsedJournal journal = readJournal(database);
    for (const JournalProblem& p : journal.problems) ADD_FAILURE() << p.line << ": " << p.what;
    const Operation* last = nullptr;
    for (const Operation& op : journal.operations) {
        if (op.complete) last = &op;
    }
    if (last == nullptr) return;
    const std::string bytes = readFile(database);
    const std::string digest = fileDigest(bytes.data(), bytes.size());
    if (last->landed) {
        EXPECT_EQ(digest, last->after) << last->id;
    } else {
        EXPECT_EQ(digest, last->before) << last->id << " marked not landed";
    }
}

void killSavesAtRandom(const std::string& database, int kills) {
    const std::vector<PartTable> tables = versions();
    std::mt19937 random(20261225);
    std::uniform_int_distribution<int> delayUs(0, 40000);
    for (int kill = 0; kill < kills; ++kill) {
        const std::size_t rounds = savesStartedBeforeKill(
            [&](std::size_t round) {
                (void)saveJournaled(tables[round % tables.size()], database, {.name = "F2"}, JournalSettings{});
            },
            static_cast<std::size_t>(kill), static_cast<useconds_t>(delayUs(random)));
        ASSERT_GE(rounds, 1u);
        startAgain(database);
        expectDatabaseMatchesJournal(database);
        if (::testing::Test::HasFailure()) return;
    }
}

TEST(KilledJournaledSave, ByRenameLeavesTheDatabaseAsTheJournalSays) {
    ScratchFolder folder;
    const std::string database = folder.file("partbase.dat");
    writeFile(database, bytesOf({sampleImage(1), sampleImage(2)}));
    killSavesAtRandom(database, 50);
    EXPECT_FALSE(readJournal(database).operations.empty());
}

TEST(KilledJournaledSave, InPlaceLeavesTheDatabaseAsTheJournalSays) {
    ScratchFolder folder;
    const std::string database = folder.file("partbase.dat");
    writeFile(database, bytesOf({sampleImage(1), sampleImage(2)}));
    // A second link makes every save a rewrite in place.
    ASSERT_EQ(::link(database.c_str(), folder.file("other-name.dat").c_str()), 0);
    killSavesAtRandom(database, 50);
    EXPECT_FALSE(readJournal(database).operations.empty());
}

}  // namespace
