// F2 and the journal: the table program's save writes an operation worked out by
// comparing the table with the file it replaces, a sort is one order line, a
// journal that cannot be written stops the save on the status line, and a journal
// turned off is said once.
#include <gtest/gtest.h>

#include <filesystem>

#include "journal/journal_file.h"
#include "platform/cp866.h"
#include "shell/main_loop.h"
#include "support/fake_clock.h"
#include "support/file_contents.h"
#include "support/scratch_folder.h"
#include "support/scripted_console.h"
#include "support/table_fixture.h"
#include "text/cp866_literal.h"

namespace {

namespace fs = std::filesystem;

class JournalSaveTest : public ::testing::Test {
protected:
    JournalSaveTest() : state(std::make_unique<ProgramState>()) {
        state->databasePath = database();
        state->journal = JournalSettings{};
        const PartTable table = makeTable(40);
        EXPECT_TRUE(saveDatabase(table, database()).ok);
        original = readFile(database());
    }

    std::string database() const { return folder.file("partbase.dat"); }
    Devices devices() { return Devices{screen, console, clock, cp866ToLocaleExact}; }
    void runScript() {
        startUp(*state, devices());
        EXPECT_THROW(runMainLoop(*state, devices()), ScriptEnded);
    }

    ScratchFolder folder;
    std::unique_ptr<ProgramState> state;
    std::string original;
    TextScreen screen;
    ScriptedConsole console;
    FakeClock clock;
};

TEST_F(JournalSaveTest, F2WritesWhatChangedAgainstTheFileItReplacesAndASortIsOneOrderLine) {
    // Sort by the name column (the records come out reversed), edit the first, save.
    console.key(key::tab).key(key::enter).type("Q").key(key::enter).key(key::f2);
    runScript();
    ASSERT_NE(readFile(database()), original);
    const ParsedJournal journal = readJournal(database());
    ASSERT_TRUE(journal.problems.empty());
    ASSERT_EQ(journal.operations.size(), 1U);
    const Operation& op = journal.operations.front();
    EXPECT_EQ(op.source.name, "F2");
    EXPECT_TRUE(op.changes.orderChanged());
    ASSERT_EQ(op.changes.records.size(), 1U) << "the moved records are no changes of their own";
    EXPECT_EQ(op.changes.records.front().kind, ChangeKind::changed);
    EXPECT_EQ(changedFields(op.changes.records.front().old, op.changes.records.front().fresh).front(), "name");
    // The journal alone takes the new file back to the old one, byte for byte.
    const std::vector<PartRecord> after = recordsOf(state->table);
    const auto before = tableBefore(after, op.changes);
    ASSERT_TRUE(before.has_value());
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(before->data()), before->size() * recordSize), original);
}

TEST_F(JournalSaveTest, AnF2ThatChangesNothingWritesNoOperation) {
    console.key(key::f2).key(key::down);
    runScript();
    EXPECT_TRUE(readJournal(database()).operations.empty());
    EXPECT_EQ(readFile(database()), original);
}

TEST_F(JournalSaveTest, AJournalThatCannotBeWrittenStopsF2WithTheReason) {
    ASSERT_TRUE(fs::create_directory(folder.file("partbase.log")));
    console.key(key::enter).type("Q").key(key::enter).key(key::f2);
    runScript();
    const std::string note(std::string("Не удалось записать partbase.dat: журнал: "_cp866));
    EXPECT_EQ(console.frames.back().rowText(1).substr(0, note.size()), note) << console.frames.back().rowText(1);
    EXPECT_EQ(readFile(database()), original);
}

TEST_F(JournalSaveTest, AJournalTurnedOffIsSaidOnceAndF2SavesWithoutIt) {
    state->journal.on = false;
    console.key(key::enter).type("Q").key(key::enter).key(key::f2);
    runScript();
    const std::string note(std::string("Журнал записей выключен (PARTBASE_LOG=off)"_cp866));
    EXPECT_NE(console.frames.front().rowText(1).find(note), std::string::npos) << console.frames.front().rowText(1);
    EXPECT_EQ(console.frames.back().rowText(1).find(note), std::string::npos);
    EXPECT_NE(readFile(database()), original);
    EXPECT_FALSE(fs::exists(folder.file("partbase.log")));
}

}  // namespace
