// The pseudo-terminal harness itself, against small shell commands: what the
// emulator reads back (text, colours, cursor, alternate screen), typing, resizing,
// exit statuses and the byte count.
#include <gtest/gtest.h>
#include <unistd.h>

#include <csignal>

#include "support/pty_session.h"

namespace {

using std::chrono::milliseconds;

// Each test runs a short script on a fresh pseudo-terminal, waits for text the script prints last,
// and only then checks the emulated screen. Scripts end in sleep where the program must still be
// running during the checks, and pause in read x until the test sends a carriage return.
void runShell(PtySession& session, const std::string& script, const Environment& env = {}) {
    session.start({"sh", "-c", script}, {}, env);
}

TEST(PtySessionTest, ReadsTextAndCursorMovesBack) {
    PtySession s;
    runShell(s, "printf 'Привет, мир\\033[5;10HAB\\033[12;80HZ'; sleep 30");
    ASSERT_TRUE(s.waitForText("Z")) << s.screenText();
    // The size is in UTF-8 bytes, 20 for these 11 characters, so the cut falls on a character
    // boundary.
    EXPECT_EQ(s.rowText(1).substr(0, std::string("Привет, мир").size()), "Привет, мир");
    // Columns count from 1: 9 blanks, AB in columns 10 and 11, then 69 blanks make 80.
    EXPECT_EQ(s.rowText(5), std::string(9, ' ') + "AB" + std::string(69, ' '));
    EXPECT_EQ(s.rowText(12), std::string(79, ' ') + "Z");
    EXPECT_EQ(s.rowText(25), std::string(80, ' '));
    EXPECT_EQ(s.rows(), 25);
    EXPECT_EQ(s.columns(), 80);
    // The cursor stays in the last column after writing it (pending wrap).
    EXPECT_EQ(s.cursorRow(), 12);
    EXPECT_EQ(s.cursorColumn(), 80);
    EXPECT_TRUE(s.cursorVisible());
}

TEST(PtySessionTest, ReadsColoursAsPaletteIndexesAndPcAttributes) {
    PtySession s;
    // red on blue; bright yellow (90-97) on black; bold white on red, blinking; default.
    runShell(s, "printf '\\033[31;44mA\\033[93;40mB\\033[1;37;41;5mC\\033[0mD'; sleep 30");
    ASSERT_TRUE(s.waitForText("ABCD")) << s.screenText();

    CellAttributes a = s.cellAttributes(1, 1);
    EXPECT_EQ(a.foreground, 1);
    EXPECT_EQ(a.background, 4);
    // ANSI and PC numbering swap red and blue; the background goes in the high four bits: 1 * 16 +
    // 4 = 0x14.
    EXPECT_EQ(a.pcAttribute(), std::optional<std::uint8_t>(0x14));  // PC red 4 on PC blue 1

    CellAttributes b = s.cellAttributes(2, 1);
    EXPECT_EQ(b.foreground, 11);
    // Code 93 is bright colour 8 + 3 = 11; ANSI yellow 3 is PC 6, and brightness adds 8, giving
    // 0x0E.
    EXPECT_EQ(b.pcAttribute(), std::optional<std::uint8_t>(0x0E));  // yellow on black

    CellAttributes c = s.cellAttributes(3, 1);
    EXPECT_TRUE(c.bold);
    EXPECT_TRUE(c.blink);
    // Blink is 0x80, red background 0x40, and grey 7 with bold's 8 is 0x0F: together 0xCF.
    EXPECT_EQ(c.pcAttribute(), std::optional<std::uint8_t>(0xCF));  // bold grey = white, on red, blinking

    CellAttributes d = s.cellAttributes(4, 1);
    EXPECT_EQ(d.foreground, -1);
    EXPECT_EQ(d.background, -1);
    // Default colours have no palette index, so no PC attribute can be formed.
    EXPECT_EQ(d.pcAttribute(), std::nullopt);
}

TEST(PtySessionTest, TracksHiddenCursorAndAlternateScreen) {
    PtySession s;
    runShell(s, "printf 'main'; printf '\\033[?1049h\\033[?25lalt'; read x; printf '\\033[?25h\\033[?1049l'; sleep 30");
    ASSERT_TRUE(s.waitForText("alt")) << s.screenText();
    EXPECT_TRUE(s.alternateScreen());
    EXPECT_FALSE(s.cursorVisible());
    EXPECT_FALSE(s.contains("main"));

    s.send("\r");
    // The script shows the cursor before it leaves the alternate screen, so once this wait ends
    // the cursor state is settled too.
    ASSERT_TRUE(s.waitFor([&] { return !s.alternateScreen(); })) << s.screenText();
    EXPECT_TRUE(s.cursorVisible());
    EXPECT_TRUE(s.contains("main"));
}

TEST(PtySessionTest, TypedBytesReachTheProgram) {
    PtySession s;
    // Raw mode comes before ready is printed; otherwise the terminal could turn byte 03 into an
    // interrupt instead of passing it to dd.
    runShell(s,
             "stty raw -echo; printf 'ready'; c=$(dd bs=1 count=4 2>/dev/null | od -An -tx1); printf '[%s]' \"$c\"; "
             "sleep 30");
    ASSERT_TRUE(s.waitForText("ready"));
    s.send("\x1b[A\x03");
    ASSERT_TRUE(s.waitForText("[ 1b 5b 41 03]")) << s.screenText();
}

TEST(PtySessionTest, ResizeReachesProgramAndEmulator) {
    PtySession s;
    runShell(s, "printf 'ready'; read x; stty size; sleep 30");
    ASSERT_TRUE(s.waitForText("ready"));
    // The new size is set while the script is held in read, so stty size runs after it and prints
    // rows, then columns.
    s.resize(30, 100);
    EXPECT_EQ(s.rows(), 30);
    EXPECT_EQ(s.columns(), 100);
    s.send("\r");
    ASSERT_TRUE(s.waitForText("30 100")) << s.screenText();
    EXPECT_EQ(s.rowText(1).size(), 100u);
}

TEST(PtySessionTest, EnvironmentAndWorkingDirectory) {
    PtySession s;
    // ${COLUMNS-none} gives none only for an unset variable, so an empty value in the map has to
    // remove COLUMNS, not set it empty. LC_ALL is not passed here: its value comes from the
    // session's defaults.
    s.start({"sh", "-c", "printf '%s|%s|%s|%s|' \"$TERM\" \"$LC_ALL\" \"${COLUMNS-none}\" \"$PWD\"; pwd"}, "/tmp",
            {{"TERM", "linux"}, {"COLUMNS", ""}});
    ASSERT_EQ(s.waitExit(), ExitStatus::exited(0));
    EXPECT_TRUE(s.contains("linux|C.UTF-8|none|")) << s.screenText();
    EXPECT_TRUE(s.contains("/tmp")) << s.screenText();
}

struct ExitCase {
    std::string script;
    ExitStatus expected;
};

TEST(PtySessionTest, ReportsExitCodesAndSignals) {
    const ExitCase cases[] = {
        {"exit 0", ExitStatus::exited(0)},
        {"exit 3", ExitStatus::exited(3)},
        {"exit 255", ExitStatus::exited(255)},
        {"kill -TERM $$", ExitStatus::killedBy(SIGTERM)},
    };
    for (const auto& c : cases) {
        // A new session for each case, as each script ends its own shell.
        PtySession s;
        runShell(s, c.script);
        EXPECT_EQ(s.waitExit(), c.expected) << c.script;
    }
}

TEST(PtySessionTest, OutputWrittenJustBeforeExitIsRead) {
    PtySession s;
    runShell(s, "printf '\\033[3;1Hlast words'; exit 4");
    // Nothing waits for the text first, so waitExit itself has to take in the remaining output
    // before it returns.
    ASSERT_EQ(s.waitExit(), ExitStatus::exited(4));
    EXPECT_EQ(s.rowText(3).substr(0, 10), "last words");
}

TEST(PtySessionTest, WaitsEndOnTimeOutAndKill) {
    PtySession s;
    // exec puts sleep in place of the shell, so the signal below ends the sleeping process itself.
    runShell(s, "printf 'x'; exec sleep 30");
    ASSERT_TRUE(s.waitForText("x"));
    EXPECT_FALSE(s.waitForText("never shown", milliseconds(100)));
    // A wait that times out gives no status and leaves the child running, so the later wait can
    // still collect it.
    EXPECT_EQ(s.waitExit(milliseconds(100)), std::nullopt);
    s.kill(SIGKILL);
    EXPECT_EQ(s.waitExit(), ExitStatus::killedBy(SIGKILL));
}

TEST(PtySessionTest, CountsBytesReceived) {
    PtySession s;
    runShell(s, "printf 'abcdef'; read x; printf '\\033[Hxyz'; sleep 30");
    ASSERT_TRUE(s.waitForText("abcdef"));
    EXPECT_EQ(s.bytesReceived(), 6u);
    s.send("\r");
    // ESC [ H returns to the top left corner, so xyz overwrites abc and def stays.
    ASSERT_TRUE(s.waitForText("xyzdef")) << s.screenText();
    // 6, the echoed CR and LF, then ESC [ H x y z.
    EXPECT_EQ(s.bytesReceived(), 6u + 2u + 6u);
}

TEST(PtySessionTest, RunsAFunctionInTheChild) {
    PtySession s;
    // The function's return value becomes the exit code. Its text has no newline, so it may stay
    // in the stdio buffer until the child flushes it on ending.
    s.startFunction(
        [] {
            const char* term = std::getenv("TERM");
            std::printf("term=%s tty=%d", term ? term : "-", isatty(STDOUT_FILENO));
            return 9;
        },
        {{"TERM", "screen-256color"}});
    ASSERT_EQ(s.waitExit(), ExitStatus::exited(9));
    EXPECT_TRUE(s.contains("term=screen-256color tty=1")) << s.screenText();
}

}  // namespace
