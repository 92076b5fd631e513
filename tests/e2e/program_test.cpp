// The real program in a pseudo-terminal: start-up on the sample, keys in the forms
// real terminals send, saving, leaving, and the stops.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <ctime>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <optional>
#include <string>
#include <vector>

#include "e2e/program_fixture.h"
#include "text/cp866_literal.h"

namespace {

// Each test starts the real program on its own scratch copy of the sample, sends it the bytes a
// terminal would send, and checks the screen, the exit status or the files. Output arrives with a
// delay, so the tests wait for an expected text or file state before the next step, and let the
// output settle where nothing is expected to change. The inode tells whether a save took place,
// because a save puts a new file in place of the old one. Tests that expect another start-up than
// the full table call pty.start themselves instead of start().
TEST_F(ProgramTest, StartsOnTheSampleWithTheTableInItsColours) {
    start();
    EXPECT_TRUE(pty.alternateScreen());
    EXPECT_FALSE(pty.cursorVisible());
    EXPECT_NE(pty.rowText(1).find("0 / 300    Название   Mem: 1086288"), std::string::npos) << pty.rowText(1);
    // The prefix is cut by its length in bytes, not in columns: the frame characters take three
    // bytes each in UTF-8, so these nine columns are 15 bytes.
    EXPECT_EQ(pty.rowText(2).substr(0, std::string("▓│    0 │").size()), "▓│    0 │");
    // The arguments are column, then row, both counted from 1. Row 1 is the status line, so row 2
    // holds record 0 and row 3 holds record 1. In a PC attribute the low four bits are the text
    // colour and the high four the background: 0x70 is black on light grey.
    EXPECT_EQ(pty.cellAttributes(1, 2).pcAttribute(), 0x08);
    EXPECT_EQ(pty.cellAttributes(4, 2).pcAttribute(), 0x70) << "the cursor row";
    EXPECT_EQ(pty.cellAttributes(4, 3).pcAttribute(), 0x07);
    EXPECT_EQ(pty.cellAttributes(12, 3).pcAttribute(), 0x06) << "the current column";
    quit();
}

TEST_F(ProgramTest, NavigationKeysMoveTheCursor) {
    start();
    pty.send("\x1b[B\x1b[B\x1b[B");
    EXPECT_TRUE(statusShows("3 / 300")) << pty.rowText(1);
    pty.send("\x1b[6~");
    // A page is the 23 table rows, screen rows 2 to 24, so Page Down goes from record 3 to 3 + 23
    // = 26.
    EXPECT_TRUE(statusShows("26 / 300")) << pty.rowText(1);
    // The status alone would not show that the table scrolled: record 26 must also be drawn on the
    // last table row.
    EXPECT_TRUE(pty.waitFor([&] { return pty.rowText(24).find("   26 │") != std::string::npos; })) << pty.screenText();
    pty.send("\x1b[5~");
    EXPECT_TRUE(statusShows("3 / 300"));
    quit();
}

TEST_F(ProgramTest, EscThenOneLeavesTheFileUntouched) {
    struct stat before {};
    ASSERT_EQ(stat(database().c_str(), &before), 0);
    const auto bytes = readFile(database());
    start();
    quit();
    struct stat after {};
    ASSERT_EQ(stat(database().c_str(), &after), 0);
    // Equal bytes alone would not rule out a save, since saving unchanged data writes the same
    // bytes; the unchanged inode does.
    EXPECT_EQ(after.st_ino, before.st_ino);
    EXPECT_EQ(readFile(database()), bytes);
    EXPECT_FALSE(pty.alternateScreen()) << "the terminal is given back";
}

TEST_F(ProgramTest, EscThenZeroGoesBack) {
    start();
    // Down first moves to record 1, so the status after the answer shows that the table came back
    // where it was and not at its start. Esc is the last byte sent, so nothing follows that could
    // make it the beginning of a key sequence.
    pty.send("\x1b[B\x1b");
    ASSERT_TRUE(pty.waitForText("Хотите закончить работу ? (0/1)"));
    pty.send("0\r");
    EXPECT_TRUE(statusShows("1 / 300")) << pty.screenText();
    quit();
}

TEST_F(ProgramTest, F2RewritesTheFileWithTheSameBytes) {
    // The inode and the bytes are taken before the start, so that anything the program does to the
    // file counts as a change.
    const ino_t before = databaseInode();
    const auto bytes = readFile(database());
    start();
    pty.send("\x1bOQ");
    EXPECT_TRUE(savedSince(before)) << "saved through a new file";
    EXPECT_EQ(readFile(database()), bytes);
    EXPECT_EQ(readFile(dir / "partbase.bak"), bytes) << "the replaced file is kept";
    EXPECT_EQ(folder.entries(), (std::vector<std::string>{".partbase.dat.lock", "partbase.bak", "partbase.dat"}))
        << "no temporary left; the lock held while the program runs";
    quit();
    // Leaving removes the lock file; the backup stays.
    EXPECT_EQ(folder.entries(), (std::vector<std::string>{"partbase.bak", "partbase.dat"}));
}

TEST_F(ProgramTest, ASecondProgramOnTheFileBrowsesButDoesNotWrite) {
    start();
    // The fixture's session keeps running and holds the lock, so the second program needs a
    // terminal of its own. It is started without start(), which works on the fixture's session.
    PtySession second;
    second.start({PARTBASE_BINARY}, dir.string());
    ASSERT_TRUE(second.waitForText("partbase.dat занят другой программой partbase: F2 не запишет"))
        << second.screenText();
    const auto bytes = readFile(database());
    struct stat before {};
    ASSERT_EQ(stat(database().c_str(), &before), 0);

    second.send("\x1b[B");
    ASSERT_TRUE(second.waitFor([&] { return second.rowText(1).find("1 / 300") != std::string::npos; }))
        << "browsing works";
    second.send("\x1bOQ");
    ASSERT_TRUE(second.waitForText("Не удалось записать partbase.dat: файл занят другой программой partbase"))
        << second.screenText();
    struct stat after {};
    ASSERT_EQ(stat(database().c_str(), &after), 0);
    EXPECT_EQ(after.st_ino, before.st_ino);
    EXPECT_EQ(readFile(database()), bytes);

    // The first saves and leaves; the second may now write, but is asked first,
    // since the file is no longer the one it read.
    pty.send("\x1bOQ");
    // No backup exists until the first save in this folder, so its appearance shows that F2 was
    // carried out.
    ASSERT_TRUE(pty.waitFor([&] { return fs::exists(dir / "partbase.bak"); }));
    quit();
    // Taken after the first program has ended: this inode is the state that the second program
    // must keep on 0 and replace on 1.
    struct stat saved {};
    ASSERT_EQ(stat(database().c_str(), &saved), 0);
    second.send("\x1bOQ");
    ASSERT_TRUE(second.waitForText("Файл partbase.dat изменён другой программой. Записать поверх ? (0/1)"))
        << second.screenText();
    second.send("0\r");
    ASSERT_TRUE(second.waitForText("Не удалось записать partbase.dat: файл изменён другой программой"))
        << second.screenText();
    struct stat kept {};
    ASSERT_EQ(stat(database().c_str(), &kept), 0);
    EXPECT_EQ(kept.st_ino, saved.st_ino) << "answered 0: not written";
    second.send("\x1bOQ");
    ASSERT_TRUE(second.waitForText("Записать поверх ? (0/1)")) << second.screenText();
    second.send("1\r");
    ASSERT_TRUE(second.waitFor([&] {
        struct stat now {};
        return stat(database().c_str(), &now) == 0 && now.st_ino != saved.st_ino;
    })) << "answered 1: written";
    second.send("\x1bOQ");  // its own save is no change from outside: no question
    // The absence of a question cannot be waited for, so the output must fall quiet before the
    // screen is checked.
    second.settle();
    EXPECT_FALSE(second.contains("Записать поверх")) << second.screenText();
    second.send("\x1b");
    ASSERT_TRUE(second.waitForText("Хотите закончить работу ? (0/1)")) << second.screenText();
    second.send("1\r");
    ASSERT_TRUE(second.waitExit().has_value());
    EXPECT_EQ(folder.entries(), (std::vector<std::string>{"partbase.bak", "partbase.dat"}));
}

TEST_F(ProgramTest, APipeInPlaceOfTheFileStopsWithRuntimeError22AndStaysAPipe) {
    fs::remove(database());
    ASSERT_EQ(::mkfifo(database().c_str(), 0666), 0);
    // No table will appear here, so the program is started directly; start() would fail waiting
    // for the record count.
    pty.start({PARTBASE_BINARY}, dir.string());
    const auto status = pty.waitExit();
    ASSERT_TRUE(status.has_value());
    EXPECT_EQ(*status, ExitStatus::exited(22));
    EXPECT_TRUE(pty.contains("Runtime error 22 at 0A31:0042.")) << pty.screenText();
    EXPECT_TRUE(fs::is_fifo(database()));
    // The pipe is the only entry left: the refused start leaves no lock, backup or temporary file
    // behind.
    EXPECT_EQ(folder.entries(), std::vector<std::string>{"partbase.dat"});
}

TEST_F(ProgramTest, CtrlCEndsWith255WithoutSaving) {
    const auto bytes = readFile(database());
    start();
    pty.send("\x1b[B\x1b[1;2A");  // a record moved: unsaved work
    ASSERT_TRUE(statusShows("0 / 300"));
    pty.send("\x03");
    const auto status = pty.waitExit();
    ASSERT_TRUE(status.has_value());
    EXPECT_EQ(*status, ExitStatus::exited(255));
    // The mark is looked for in the raw output received, not on the screen.
    EXPECT_NE(pty.received().find("^C"), std::string::npos);
    EXPECT_EQ(readFile(database()), bytes);
}

TEST_F(ProgramTest, AMissingFileStopsWithRuntimeError2) {
    fs::remove(database());
    pty.start({PARTBASE_BINARY}, dir.string());
    const auto status = pty.waitExit();
    ASSERT_TRUE(status.has_value());
    EXPECT_EQ(*status, ExitStatus::exited(2));
    EXPECT_TRUE(pty.contains("Runtime error 2 at ")) << pty.screenText();
    // A failed start must not create an empty database where there was none.
    EXPECT_FALSE(fs::exists(database()));
}

// The cause after the stop line is Russian, in UTF-8 also where the locale is C.
TEST_F(ProgramTest, TheCauseOfAStopIsSaidInRussian) {
    fs::remove(database());
    for (const Environment& env : {Environment{}, Environment{{"LC_ALL", "C"}}}) {
        // A new session for each environment keeps the output of the first run from satisfying the
        // checks of the second. The file is removed once for both, since the program does not
        // create it.
        PtySession session;
        session.start({PARTBASE_BINARY}, dir.string(), env);
        ASSERT_TRUE(session.waitExit().has_value());
        EXPECT_TRUE(session.contains("Runtime error 2 at 0A31:0042.")) << session.screenText();
        EXPECT_TRUE(session.contains("partbase.dat: не открывается для чтения и записи: нет такого файла"))
            << session.screenText();
    }
}

TEST_F(ProgramTest, ATerminalThatCannotPlaceTheCursorIsRefused) {
    pty.start({PARTBASE_BINARY}, dir.string(), {{"TERM", "dumb"}});
    const auto status = pty.waitExit();
    ASSERT_TRUE(status.has_value());
    EXPECT_EQ(*status, ExitStatus::exited(1));
    // The check reads the raw output, so it does not depend on how the message is laid out on a
    // screen.
    EXPECT_NE(pty.received().find("терминал \"dumb\" не умеет ставить курсор"), std::string::npos) << pty.received();
}

TEST_F(ProgramTest, WorksIn80x24) {
    start({}, 24, 80);
    // With 24 rows the table still reaches row 24 and ends with record 22, as it does with 25.
    // Comparing rfind from position 0 with 0 tests that the row begins with this text.
    EXPECT_TRUE(pty.waitFor([&] { return pty.rowText(24).rfind("░│   22 │", 0) == 0; })) << pty.screenText();
    quit();
}

TEST_F(ProgramTest, ASmallTerminalGetsANoteAndAResizeRepaints) {
    start({}, 25, 80);
    // The size is given as rows, then columns. The note stands on the last row, 20, and names the
    // 80 columns needed.
    pty.resize(20, 60);
    EXPECT_TRUE(pty.waitFor([&] { return pty.rowText(20).find("80") != std::string::npos; })) << pty.screenText();
    pty.resize(25, 80);
    EXPECT_TRUE(pty.waitFor([&] { return pty.rowText(24).find("   22 │") != std::string::npos; })) << pty.screenText();
    quit();
}

// The forms in which terminals send the same keys.
struct KeyForms {
    // Both the TERM value the program is started with and the source of the test's name, so it
    // must differ between the cases.
    const char* term;
    // A null ctrlPgUp, shiftUp or ctrlRight makes the test skip that key. ctrlLeft is sent
    // whenever ctrlRight is set, and keypadEnter in every case, so those two have no check of
    // their own.
    const char* ctrlPgUp;
    const char* ctrlLeft;
    const char* ctrlRight;
    const char* shiftUp;
    const char* keypadEnter;
};

// GoogleTest finds this by the argument's type and prints the terminal's name for a parameter
// instead of its raw bytes.
void PrintTo(const KeyForms& forms, std::ostream* out) { *out << forms.term; }

class KeyFormsTest : public ProgramTest, public ::testing::WithParamInterface<KeyForms> {};

TEST_P(KeyFormsTest, EachTerminalsFormReachesItsCommand) {
    const KeyForms forms = GetParam();
    start({{"TERM", forms.term}});
    // Row 2 after the indicator, the bar and the row number.
    const std::string firstRecord = pty.rowText(2).substr(std::string("▓│    0").size());

    pty.send("\x1b[B\x1b[B");
    ASSERT_TRUE(statusShows("2 / 300"));
    // Both branches must end on record 1, because the Shift+Up step below moves that record:
    // Ctrl+PgUp goes to 0 and Down to 1, while the other way is Up from 2.
    if (forms.ctrlPgUp != nullptr) {
        pty.send(forms.ctrlPgUp);
        EXPECT_TRUE(statusShows("0 / 300")) << forms.term << ": Ctrl+PgUp";
        pty.send("\x1b[B");
        ASSERT_TRUE(statusShows("1 / 300"));
    } else {
        pty.send("\x1b[A");
        ASSERT_TRUE(statusShows("1 / 300"));
    }

    if (forms.shiftUp != nullptr) {
        pty.send(forms.shiftUp);  // record 1 moves to the top
        EXPECT_TRUE(statusShows("0 / 300")) << forms.term << ": Shift+Up";
        // The former record 0 now stands on row 3 with number 1. Both prefixes have the same
        // length in bytes, so what follows them can be compared directly.
        EXPECT_TRUE(pty.waitFor([&] { return pty.rowText(3).substr(std::string("▓│    1").size()) == firstRecord; }))
            << forms.term << ": the first record moved down\n"
            << pty.screenText();
    }

    if (forms.ctrlRight != nullptr) {
        pty.send(forms.ctrlRight);
        EXPECT_TRUE(statusShows("Номинал")) << forms.term << ": Ctrl+Right";
        // Going back to the name column also matters for the next step, where Space hides the
        // current column.
        pty.send(forms.ctrlLeft);
        EXPECT_TRUE(statusShows("Название")) << forms.term << ": Ctrl+Left";
    }

    pty.send(" ");  // hides the name column: its label turns dark grey
    EXPECT_TRUE(pty.waitFor([&] { return pty.rowText(2).find("Резистор") == std::string::npos; }))
        << forms.term << ": Space\n"
        << pty.screenText();
    pty.send(" ");
    EXPECT_TRUE(pty.waitForText("Резистор"));

    // The row is kept for two comparisons, so the frame must be complete first; a half-drawn row
    // would differ from the later one by itself.
    pty.settle();
    const std::string windowRow = pty.rowText(2);
    pty.send(forms.keypadEnter);  // widths from all records: the row changes
    EXPECT_TRUE(pty.waitFor([&] { return pty.rowText(2) != windowRow; })) << forms.term << ": keypad Enter";
    // The key is a switch: the second press must bring back exactly the row kept above.
    pty.send(forms.keypadEnter);
    EXPECT_TRUE(pty.waitFor([&] { return pty.rowText(2) == windowRow; }));
    quit();
}

// The cases differ in how modifiers are written: rxvt ends Ctrl+PgUp with ^ and uses lower-case
// letters for the modified arrows, where xterm adds a number to the sequence. The tmux case sends
// a line feed for the keypad Enter.
INSTANTIATE_TEST_SUITE_P(
    Terminals, KeyFormsTest,
    ::testing::Values(KeyForms{"xterm-256color", "\x1b[5;5~", "\x1b[1;5D", "\x1b[1;5C", "\x1b[1;2A", "\x1bOM"},
                      KeyForms{"rxvt-unicode-256color", "\x1b[5^", "\x1bOd", "\x1bOc", "\x1b[a", "\x1bOM"},
                      KeyForms{"tmux-256color", "\x1b[5;5~", "\x1b[1;5D", "\x1b[1;5C", "\x1b[1;2A", "\n"},
                      // TERM=linux on a pseudo-terminal is a terminal emulator that
                      // says linux by mistake: it sends xterm's forms. (The console
                      // itself sends none of these modifiers; they come from the
                      // keyboard state, which only a real console has.)
                      KeyForms{"linux", "\x1b[5;5~", "\x1b[1;5D", "\x1b[1;5C", "\x1b[1;2A", "\x1bOM"}),
    [](const auto& info) {
        // GoogleTest accepts only letters, digits and underscores in a parameter's name, so
        // xterm-256color becomes xterm_256color.
        std::string name = info.param.term;
        for (char& c : name)
            if (c == '-') c = '_';
        return name;
    });

}  // namespace

namespace {

struct StampBytes {
    int year, hour, day, month;
};

StampBytes localStampNow() {
    const std::time_t now = std::time(nullptr);
    std::tm local{};
    localtime_r(&now, &local);
    // The year is counted from 1980 and cut to one byte, while tm_year counts from 1900: 126 gives
    // (126 + 1900 - 1980) % 256 = 46. tm_mon starts at 0, hence the 1 added.
    return {(local.tm_year + 1900 - 1980) % 256, local.tm_hour, local.tm_mday, local.tm_mon + 1};
}

TEST_F(ProgramTest, EditingANameInCyrillicWithTheHintReachesTheFile) {
    start();
    pty.send("\r");
    ASSERT_TRUE(pty.waitForText("Название детали: ")) << pty.screenText();
    // The cursor is shown by a sequence of its own, which may come after the text.
    EXPECT_TRUE(pty.waitFor([&] { return pty.cursorVisible(); })) << "the editor shows the cursor";
    pty.send("ре");  // the hint offers the rest of «резистор»
    ASSERT_TRUE(pty.waitFor([&] { return pty.rowText(1).find("детали: резистор") != std::string::npos; }))
        << pty.screenText();
    // The clock is read on both sides of the edit and the save, since the hour or the day may turn
    // in between; the stamp may match either reading.
    const StampBytes before = localStampNow();
    pty.send("\r");
    ASSERT_TRUE(pty.waitFor([&] { return pty.rowText(2).find("резистор") != std::string::npos; })) << pty.screenText();
    EXPECT_TRUE(pty.waitFor([&] { return !pty.cursorVisible(); })) << "the table hides the cursor";
    pty.send("\x1bOQ");  // F2
    const StampBytes after = localStampNow();
    std::string bytes;
    // Waits for a whole file of 300 records of 112 bytes whose first name begins with a small р,
    // 0xE0 in code page 866. The last content read stays in bytes for the checks below.
    ASSERT_TRUE(pty.waitFor([&] {
        bytes = readFile(database());
        return bytes.size() == 300 * 112 && bytes[1] == '\xE0';
    }));
    // Byte 0 of the record comes before the text, so the eight letters, one byte each, are bytes 1
    // to 8. The unused rest of the name, up to byte 20, must be zero.
    const std::string name(bytes.begin() + 1, bytes.begin() + 9);
    EXPECT_EQ(name, "резистор"_cp866);
    for (int i = 9; i < 21; ++i) EXPECT_EQ(bytes[static_cast<std::size_t>(i)], 0) << "tail byte " << i;
    // The stamp is bytes 95 to 98 of the record: year, hour, day, month. Plain char may be signed,
    // so without the cast a value above 127 would compare as negative.
    const auto stampByte = [&](int i) { return static_cast<unsigned char>(bytes[static_cast<std::size_t>(95 + i)]); };
    const auto stampIs = [&](const StampBytes& s) {
        return stampByte(0) == s.year && stampByte(1) == s.hour && stampByte(2) == s.day && stampByte(3) == s.month;
    };
    EXPECT_TRUE(stampIs(before) || stampIs(after))
        << int(stampByte(0)) << " " << int(stampByte(1)) << " " << int(stampByte(2)) << " " << int(stampByte(3));
    quit();
}

TEST_F(ProgramTest, ABracketedPasteIsTypedIntoTheEditor) {
    start();
    pty.send("\r");
    ASSERT_TRUE(pty.waitForText("Название детали: "));
    // The carriage return inside the paste must not accept the entry: the prompt still stands with
    // the text, and only the Enter sent afterwards puts it into the table.
    pty.send("\x1b[200~КТ315\r\x1b[201~");
    ASSERT_TRUE(pty.waitForText("Название детали: КТ315")) << pty.screenText();
    pty.send("\r");
    EXPECT_TRUE(pty.waitFor([&] { return pty.rowText(2).find("КТ315") != std::string::npos; })) << pty.screenText();
    quit();
}

TEST_F(ProgramTest, APasteInTheTableRunsNoCommand) {
    start();
    // Takes the colour of one cell in the number column for each of the 23 table rows; a changed
    // mark would show there.
    auto attributes = [&] {
        std::vector<std::optional<std::uint8_t>> all;
        for (int row = 2; row <= 24; ++row) all.push_back(pty.cellAttributes(5, row).pcAttribute());
        return all;
    };
    const auto before = attributes();
    // Typed as keys, these bytes would change marks, ask to quit, open the editor and move the
    // cursor.
    pty.send("\x1b[200~*\x1b\r\x1b[B\x1b[201~");
    // Down and Up cancel out, so the status must be back at record 0 if the paste moved nothing.
    pty.send("\x1b[B\x1b[A");  // keys after the paste still work
    pty.settle();
    EXPECT_TRUE(statusShows("0 / 300")) << pty.screenText();
    EXPECT_EQ(attributes(), before) << "no mark changed";
    quit();
}

// A terminal that sends a paste's start but never its end: after a second
// without a byte the keys work again, Ctrl+C included.
TEST_F(ProgramTest, APasteWhoseEndNeverComesEndsWhenItStalls) {
    start();
    pty.send("\x1b[200~*-*");
    // The quiet time asked for is longer than the one second after which the program gives up on
    // the paste.
    pty.settle(std::chrono::milliseconds(1300));
    pty.send("\x1b[B");
    EXPECT_TRUE(statusShows("1 / 300")) << pty.screenText();
    pty.send("\x03");
    const auto status = pty.waitExit();
    ASSERT_TRUE(status.has_value());
    EXPECT_EQ(*status, ExitStatus::exited(255));
}

TEST_F(ProgramTest, MergingAMissingFileSaysSoAndChangesNothing) {
    start();
    pty.send("\x1b[1;3Q");  // Alt+F2
    ASSERT_TRUE(pty.waitForText("имя файла базы для слияния: partbase.dat")) << pty.screenText();
    pty.send("нет.dat\r");
    EXPECT_TRUE(pty.waitFor([&] { return pty.rowText(1).find("нет.dat") != std::string::npos; })) << pty.screenText();
    pty.send("\x1b[B");
    EXPECT_TRUE(statusShows("1 / 300"));
    quit();
}

TEST_F(ProgramTest, MergingTheSavedFileAddsNothing) {
    start();
    pty.send("-");  // clear the sample's marks, so the saved file matches the table
    // Both keys go out together, so the save has to be finished before the merge reads the file.
    pty.send("\x1bOQ\x1b[1;3Q");
    ASSERT_TRUE(pty.waitForText("имя файла базы для слияния: partbase.dat")) << pty.screenText();
    // Enter alone accepts the offered name, the file just saved. Any record added would raise the
    // total of 300.
    pty.send("\r");
    EXPECT_TRUE(statusShows("0 / 300")) << pty.screenText();
    pty.send("\x1b[B");
    EXPECT_TRUE(statusShows("1 / 300"));
    quit();
}

TEST_F(ProgramTest, AClickSelectsARowAndAHeldButtonBelowTheTableScrolls) {
    start();
    // A mouse report holds button, column and row, counted from 1; M ends a press and m a release.
    // Screen row 6 is record 6 - 2 = 4.
    pty.send("\x1b[<0;40;6M\x1b[<0;40;6m");  // table row 5: record 4
    EXPECT_TRUE(statusShows("4 / 300")) << pty.screenText();
    pty.send("\x1b[<0;40;25M");  // held on the row below the table
    EXPECT_TRUE(statusShows("30 / 300")) << pty.screenText();
    pty.send("\x1b[<0;40;25m");
    pty.settle();
    // The first settle lets the last repetition arrive; a status still the same after a further
    // quiet 300 ms shows that scrolling has ended.
    const std::string stopped = pty.rowText(1);
    pty.settle(std::chrono::milliseconds(300));
    EXPECT_EQ(pty.rowText(1), stopped) << "the release stops the repetition";
    quit();
}

// Two records, the left button held on table row 9 below them: the keys act on
// the last record, the one shown as current, and the program lives on.
TEST_F(ProgramTest, KeysWhileTheButtonIsHeldBelowTheLastRecordActOnIt) {
    // Keeps the first 224 bytes, which are two whole records. start() cannot be used on this file,
    // because it waits for 300 records.
    fs::resize_file(database(), 2 * 112);
    const std::string original = readFile(database());
    pty.start({PARTBASE_BINARY}, dir.string());
    ASSERT_TRUE(pty.waitForText("0 / 2")) << pty.screenText();
    pty.send("\x1b[<0;40;10M");
    ASSERT_TRUE(statusShows("1 / 2")) << pty.screenText();
    pty.send("\x1b[2~");    // Ins
    pty.send("\x1b[2;5~");  // Ctrl+Ins
    EXPECT_TRUE(statusShows("/ 3")) << pty.screenText();
    // The button is let go before F2 in the same piece, so the save no longer happens during the
    // hold.
    pty.send("\x1b[<0;40;10m\x1bOQ");  // released, F2
    EXPECT_TRUE(pty.waitFor([&] { return fs::file_size(database()) == 3 * 112; }));
    const std::string bytes = readFile(database());
    ASSERT_EQ(bytes.size(), 3u * 112u);
    constexpr std::size_t flags = 99;
    // The exclusive or leaves the bits that differ between the old and the new flags byte; its
    // lowest bit is 1 only if the mark was switched.
    EXPECT_EQ((bytes[112 + flags] ^ original[112 + flags]) & 1, 1) << "Ins toggled the last record's mark";
    // Record 1 starts at byte 112 and its copy at 224. Only the 21 bytes of the name field are
    // compared.
    EXPECT_TRUE(std::equal(bytes.begin() + 112, bytes.begin() + 112 + 21, bytes.begin() + 224))
        << "Ctrl+Ins copied the last record";
    EXPECT_TRUE(std::equal(original.begin(), original.begin() + 112, bytes.begin())) << "the first is untouched";
    quit();
}

}  // namespace
