/*
 * Runs the real main loop against a scripted console, an in-memory screen and a fake clock. A test
 * sets the program state, queues keys, pastes or mouse reports, and lets the loop read them;
 * afterwards it checks the state, the stored frames and the files in a scratch folder. A loop not
 * told to quit ends with ScriptEnded when the script runs out.
 */
#include "shell/main_loop.h"

#include <gtest/gtest.h>

#include <clocale>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <memory>

#include "platform/cp866.h"
#include "support/fake_clock.h"
#include "support/scratch_folder.h"
#include "support/scripted_console.h"
#include "support/table_fixture.h"
#include "text/cp866_literal.h"

namespace {

namespace fs = std::filesystem;

// Starts with 40 records named R0, R1 and so on. The save clock is set to the fake clock's present
// time, so no reminder is due until a test advances the clock.
class MainLoopTest : public ::testing::Test {
protected:
    MainLoopTest() : state(std::make_unique<ProgramState>()) {
        state->table = makeTable(40);
        state->databasePath = (dir / "partbase.dat").string();
        noteSaved(state->saveClock, clock.now());
    }

    Devices devices() { return Devices{screen, console, clock, cp866ToLocaleExact}; }
    // Runs passes until the script runs out.
    void runScript() { EXPECT_THROW(runMainLoop(*state, devices()), ScriptEnded); }
    const TextScreen& lastFrame() const { return console.frames.back(); }

    ScratchFolder folder;
    // Initialised from folder, so it must stay declared after it: members are built in declaration
    // order.
    fs::path dir{folder.path()};
    std::unique_ptr<ProgramState> state;
    TextScreen screen;
    ScriptedConsole console;
    FakeClock clock;
};

TEST_F(MainLoopTest, EscThenOneEndsWithExitCodeZeroWithoutSaving) {
    console.key(key::down).key(key::esc).type("1").key(key::enter);
    // Called directly, not through runScript, because the answer 1 makes the loop return before
    // the script runs out.
    EXPECT_EQ(runMainLoop(*state, devices()), 0);
    EXPECT_EQ(state->view.cursor, 1);
    EXPECT_FALSE(fs::exists(dir / "partbase.dat"));
}

TEST_F(MainLoopTest, EscThenZeroGoesBackToARedrawnTable) {
    console.key(key::esc).type("0").key(key::enter).key(key::down);
    runScript();
    EXPECT_EQ(state->view.cursor, 1);
    EXPECT_EQ(lastFrame().rowText(1).substr(0, 6), "1 / 40");
}

TEST_F(MainLoopTest, AnyKeyWithCharacter27AsksToQuit) {
    // The low byte 0x1B is character 27, and that is enough to bring up the quit question.
    console.key(0x1A1B).type("1").key(key::enter);
    EXPECT_EQ(runMainLoop(*state, devices()), 0);
}

TEST_F(MainLoopTest, NavigationKeysGoThroughTheKeyTable) {
    // The two Ctrl+Right take the column from 1 to 3, Right scrolls by 8, and Ctrl+PgUp returns to
    // the first record. Space then hides column 3, the current one.
    console.key(key::pgDn).key(key::pgDn).key(key::up).key(key::ctrlRight).key(key::right).key(key::ctrlPgUp);
    console.key(key::ctrlRight).key(key::space);
    runScript();
    EXPECT_EQ(state->view.cursor, 0);
    EXPECT_EQ(state->view.top, 0);
    EXPECT_EQ(state->view.currentColumn, 3);
    EXPECT_EQ(state->view.hScroll, 8);
    EXPECT_EQ(state->view.columnShown[3], 0);
}

TEST_F(MainLoopTest, ShiftWithDownMovesTheRecord) {
    console.key(key::down, true);
    runScript();
    EXPECT_EQ(state->view.cursor, 1);
    EXPECT_EQ(nameAt(state->table, 1), "R0");
}

TEST_F(MainLoopTest, MainKeyboardMinusAndStarStandForTheKeypadKeys) {
    console.type("*");
    runScript();
    for (int i = 0; i < state->table.count(); ++i) EXPECT_TRUE(state->table.at(i).marked());
    console.type("-");
    runScript();
    for (int i = 0; i < state->table.count(); ++i) EXPECT_FALSE(state->table.at(i).marked());
}

TEST_F(MainLoopTest, PastedTextRunsNoCommand) {
    // Typed as keys, these would mark every record, open the edit prompt and enter a 1.
    console.paste("*\r1").key(key::down);
    runScript();
    EXPECT_FALSE(state->table.at(0).marked());
    EXPECT_EQ(state->view.cursor, 1);
}

TEST_F(MainLoopTest, EscInAPromptEndsOnlyThePrompt) {
    // If the Esc reached the loop as well, the quit question would take the Down and the cursor
    // would stay at 0.
    console.key(key::enter).key(key::esc).key(key::down);
    runScript();
    EXPECT_EQ(state->view.cursor, 1) << "no quit question after a cancelled edit";
    EXPECT_EQ(nameAt(state->table, 0), "R0");
}

TEST_F(MainLoopTest, EnterEditsTheCurrentFieldAndStampsTheRecord) {
    clock.time = LocalTime{2005, 3, 3, 14, 0, 1000};
    console.key(key::enter).type("Q").key(key::enter);
    runScript();
    EXPECT_EQ(nameAt(state->table, 0), "Q");
    const auto& stamp = state->table.at(0).stamp;
    // The stamp holds year - 1980, hour, day and month: 2005 gives 25.
    EXPECT_EQ(stamp[0], 25);
    EXPECT_EQ(stamp[1], 14);
    EXPECT_EQ(stamp[2], 3);
    EXPECT_EQ(stamp[3], 3);
}

// The C locale has no Cyrillic: a merge name in Cyrillic opens no file (not the one
// with '?' for each letter) and the top line says why.
TEST_F(MainLoopTest, AMergeNameTheLocaleCannotWriteOpensNoOtherFile) {
    // Copied at once, because a later setlocale call may overwrite the string it returned.
    const std::string saved = std::setlocale(LC_ALL, nullptr);
    ASSERT_NE(std::setlocale(LC_ALL, "C"), nullptr);
    // A decoy as long as one record, 112 bytes: merging it by mistake would change the count of
    // 40.
    std::ofstream(dir / "????.dat", std::ios::binary) << std::string(112, 'x');
    state->mergeFileName.assign((dir / std::string("база.dat"_cp866)).string());
    console.key(key::altF2).key(key::enter);
    runScript();
    // Restored before the checks, since the locale belongs to the whole process and other tests
    // share it.
    std::setlocale(LC_ALL, saved.c_str());
    EXPECT_EQ(state->table.count(), 40);
    const std::string why(std::string(": имя нельзя записать в кодировке системы"_cp866));
    EXPECT_NE(lastFrame().rowText(1).find(why), std::string::npos) << lastFrame().rowText(1);
}

TEST_F(MainLoopTest, TabSortsByTheCurrentColumn) {
    state->table = makeTable(3);
    state->table.at(0).name.assign("b");
    state->table.at(1).name.assign("c");
    state->table.at(2).name.assign("a");
    console.key(key::tab);
    runScript();
    EXPECT_EQ(nameAt(state->table, 0), "a");
    EXPECT_EQ(nameAt(state->table, 1), "b");
    EXPECT_EQ(nameAt(state->table, 2), "c");
}

TEST_F(MainLoopTest, F2SavesAndSilencesTheReminder) {
    clock.advance(5401);
    // A frame is stored before each key is read: frame 0 before Down, frame 1 before F2, the last
    // one after the save.
    console.key(key::down).key(key::f2).key(key::down);
    runScript();
    const std::string reminder(std::string("Запишись"_cp866));
    ASSERT_GE(console.frames.size(), 3u);
    EXPECT_EQ(console.frames[0].rowText(1).substr(0, reminder.size()), reminder);
    EXPECT_EQ(console.frames[1].rowText(1).substr(0, reminder.size()), reminder);
    EXPECT_NE(lastFrame().rowText(1).substr(0, reminder.size()), reminder);
    EXPECT_EQ(fs::file_size(dir / "partbase.dat"), 40u * 112u);
}

TEST_F(MainLoopTest, AFailedSaveIsShownUntilTheNextKeyAndTheReminderStays) {
    // The folder does not exist, so the save fails. Frame 1 shows the error note in place of the
    // reminder, and the next key brings the reminder back.
    state->databasePath = (dir / "missing-folder" / "partbase.dat").string();
    clock.advance(5401);
    console.key(key::f2).key(key::down);
    runScript();
    ASSERT_GE(console.frames.size(), 3u);
    const TextScreen& afterSave = console.frames[1];
    EXPECT_EQ(afterSave.cell(1, 1).attr, 0x4F) << afterSave.rowText(1);
    const std::string reminder(std::string("Запишись"_cp866));
    EXPECT_EQ(lastFrame().rowText(1).substr(0, reminder.size()), reminder) << "not saved: still reminded";
}

TEST_F(MainLoopTest, HelpShowsEveryCommandAndReturnsToTheSameTable) {
    // Five keys give six frames: the start, after Down, help, table, help again, table. The x
    // closes the help and runs no command, so the cursor stays on record 1.
    console.key(key::down).key(key::f1).key(key::esc).type("?").type("x");
    runScript();
    ASSERT_EQ(console.frames.size(), 6u);
    const TextScreen& help = console.frames[2];
    bool listsSave = false;
    for (int row = 1; row <= 24; ++row) listsSave |= help.rowText(row).rfind("F2 ", 0) == 0;
    EXPECT_TRUE(listsSave);
    EXPECT_EQ(console.frames[3], console.frames[1]) << "the table is redrawn unchanged";
    EXPECT_EQ(console.frames[4], help) << "? shows the same help";
    EXPECT_EQ(state->view.cursor, 1);
}

TEST_F(MainLoopTest, AClickSelectsARowAndAHeldButtonOnTheLastRowRepeats) {
    console.mousePresent = true;
    mouseReset(state->mouse, console);
    // Mouse positions count from 0: row 0 is the status line and row 1 the first record, so from
    // top 0 row 5 is record 4.
    console.mouse(40, 5, 1).mouse(40, 5, 0).mouse(40, 24, 1).idle().idle().mouse(40, 24, 0).key(key::down);
    runScript();
    // The click on row 5 selected record 4; the press on row 24 and two paced repeats
    // moved down three times; the key moved once more.
    EXPECT_EQ(state->view.cursor, 8);
    EXPECT_TRUE(console.mouseReporting);
}

TEST_F(MainLoopTest, AShiftClickOnTheStatusLineMovesTheRecordUp) {
    console.mousePresent = true;
    mouseReset(state->mouse, console);
    state->view.cursor = 2;
    console.mouse(40, 0, 1, true).mouse(40, 0, 0).key(key::end);
    runScript();
    EXPECT_EQ(state->view.cursor, 1);
    EXPECT_EQ(nameAt(state->table, 1), "R2");
    EXPECT_EQ(nameAt(state->table, 2), "R1");
}

TEST_F(MainLoopTest, AShiftClickHeldOnTheStatusLineKeepsMovingTheRecord) {
    console.mousePresent = true;
    mouseReset(state->mouse, console);
    state->view.cursor = 3;
    // The press turns R0 R1 R2 R3 into R0 R1 R3 R2, and the repeat on the idle pass makes it R0 R3
    // R1 R2, with the cursor following R3 from 3 to 1.
    console.mouse(40, 0, 1, true).idle().mouse(40, 0, 0).key(key::end);
    runScript();
    EXPECT_EQ(state->view.cursor, 1);
    EXPECT_EQ(nameAt(state->table, 1), "R3") << "the repeat moves the record as the press did";
    EXPECT_EQ(nameAt(state->table, 2), "R1");
    EXPECT_EQ(nameAt(state->table, 3), "R2");
}

TEST_F(MainLoopTest, AReleaseOutsideTheScreenEndsTheRepetition) {
    console.mousePresent = true;
    mouseReset(state->mouse, console);
    // Pressed below the table, dragged off the 80 columns and released there.
    console.mouse(40, 24, 1).mouse(90, 24, 1).mouse(90, 24, 0).idle().key(key::end);
    runScript();
    EXPECT_EQ(state->view.cursor, 1) << "no repeat after the release";
    EXPECT_EQ(state->mouse.buttons, 0);
}

// A button held on an empty table row below the last record: a key pressed
// meanwhile acts on the last record, the one shown as current, never past it.
struct HeldBelowTheTableCase {
    const char* name;
    KeyCode key;
    bool shift;
    const char* typed;     // into the prompt the key opens, then Enter; "" for none
    const char* expected;  // the names in order, * after a marked one
};

// googletest finds this function by argument-dependent lookup and prints the case by name instead
// of as raw bytes.
void PrintTo(const HeldBelowTheTableCase& c, std::ostream* out) { *out << c.name; }

std::string namesWithMarks(const PartTable& table) {
    std::string out;
    for (int i = 0; i < table.count(); ++i) {
        if (i > 0) out += ' ';
        out += nameAt(table, i);
        if (table.at(i).marked()) out += '*';
    }
    return out;
}

// MainLoopTest already derives from Test, so the parameter comes from WithParamInterface;
// TestWithParam would bring in a second Test base.
class KeyWhileHeldBelowTheTable : public MainLoopTest, public ::testing::WithParamInterface<HeldBelowTheTableCase> {};

TEST_P(KeyWhileHeldBelowTheTable, ActsOnTheLastRecord) {
    const HeldBelowTheTableCase& c = GetParam();
    state->table = makeTable(2);
    console.mousePresent = true;
    mouseReset(state->mouse, console);
    // The press as ESC [ < 0 ; 40 ; 10 M reports it: table row 9, two rows below the last record.
    console.mouse(39, 9, 1).key(c.key, c.shift);
    if (*c.typed != '\0') console.type(c.typed).key(key::enter);
    console.mouse(39, 9, 0);
    runScript();
    EXPECT_EQ(namesWithMarks(state->table), c.expected);
    EXPECT_LT(state->view.cursor, state->table.count());
}

// The last argument makes the test names, which googletest limits to letters, digits and
// underscores; hence CtrlIns without a plus sign.
INSTANTIATE_TEST_SUITE_P(Keys, KeyWhileHeldBelowTheTable,
                         ::testing::Values(HeldBelowTheTableCase{"Ins", key::ins, false, "", "R0 R1*"},
                                           HeldBelowTheTableCase{"CtrlIns", key::ctrlIns, false, "", "R0 R1 R1*"},
                                           HeldBelowTheTableCase{"CtrlDel", key::ctrlDel, false, "", "R0"},
                                           HeldBelowTheTableCase{"ShiftUp", key::up, true, "", "R1 R0"},
                                           HeldBelowTheTableCase{"Enter", key::enter, false, "Q", "R0 Q"}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(MainLoopTest, TheWheelMovesTheCursorAndPromptsTurnReportingOff) {
    console.mousePresent = true;
    mouseReset(state->mouse, console);
    // The fifth argument is the wheel step: two down and one up take the cursor from 0 to 1. Enter
    // then opens a prompt, and the script ends inside it, where reporting must be off.
    console.mouse(40, 5, 0, false, 1).mouse(40, 5, 0, false, 1).mouse(40, 5, 0, false, -1).key(key::enter);
    runScript();
    EXPECT_EQ(state->view.cursor, 1);
    EXPECT_FALSE(console.mouseReporting) << "the line editor never receives mouse reports";
}

}  // namespace
