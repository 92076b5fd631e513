// The terminal back end in a real pseudo-terminal: a small driver in the forked
// child presents a fixed screen through TerminalConsole and writes every event it
// gets on row 3; the test reads the terminal back through the emulator. Covers the
// colours and glyphs on several terminal types, the diff, input through the
// decoder, mouse reporting, resizing and small terminals, and that every way out
// (quit, Ctrl+C, signals, hang-up, a crash, Ctrl+Z) leaves the terminal restored.
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <clocale>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "platform/terminal.h"
#include "support/pty_session.h"
#include "text/cp866_literal.h"

namespace {

constexpr int breakExit = 255;
constexpr int terminatedExit = 100;  // plus the signal

TextScreen driverScreen() {
    TextScreen s;
    s.setAttribute(0x07);
    s.clearScreen();
    s.setAttribute(0x1E);
    s.write("Привет"_cp866);
    s.moveCursor(80, 1);
    s.setAttribute(0x4F);
    s.write("E");
    s.moveCursor(1, 2);
    s.setAttribute(0x07);
    s.write("─│┌░█"_cp866);
    s.moveCursor(1, 19);
    s.write("row 19");
    s.moveCursor(1, 24);
    s.write("row 24");
    s.moveCursor(1, 25);
    s.write("row 25");
    return s;
}

std::string describe(int n, const InputEvent& e) {
    char text[128] = "";
    switch (e.kind) {
        case InputKind::key:
            std::snprintf(text, sizeof text, "#%d key=%04X shift=%d", n, e.key, e.shift ? 1 : 0);
            break;
        case InputKind::mouse:
            std::snprintf(text, sizeof text, "#%d mouse %d,%d buttons=%u wheel=%d", n, e.mouse.column, e.mouse.row,
                          unsigned(e.mouse.buttons), e.mouse.wheel);
            break;
        case InputKind::paste: std::snprintf(text, sizeof text, "#%d paste=%s", n, e.text.c_str()); break;
    }
    return text;
}

// The driver's keys: q quits, x crashes, m turns mouse reporting on, o off, c toggles
// the terminal cursor (at column 10 of row 5), d changes one cell, f fills rows
// 6 to 18 with digits in changing colours, b clears the screen in white on blue,
// s keeps the driver busy for a moment before it reads on.
int runDriver() {
    std::setlocale(LC_ALL, "");
    try {
        TerminalConsole console;
        TextScreen screen = driverScreen();
        screen.moveCursor(1, 4);
        screen.write(console.mouseSupported() ? "mouse" : "no mouse");
        console.present(screen);
        int n = 0;
        for (;;) {
            std::optional<InputEvent> e = console.nextEvent(-1);
            if (!e) continue;
            if (e->kind == InputKind::key) {
                if (e->key == typedChar('q')) return 0;
                if (e->key == typedChar('x')) std::abort();
                if (e->key == typedChar('m')) console.setMouseReporting(true);
                if (e->key == typedChar('o')) console.setMouseReporting(false);
                if (e->key == typedChar('c')) screen.cursorShown = !screen.cursorShown;
                if (e->key == typedChar('d')) {
                    screen.moveCursor(40, 10);
                    screen.writeChar(screen.cell(40, 10).ch == '*' ? ' ' : '*');
                }
                if (e->key == typedChar('s')) usleep(300'000);
                if (e->key == typedChar('b')) {
                    screen.setAttribute(0x1F);
                    screen.clearScreen();
                }
                if (e->key == typedChar('f')) {
                    for (int row = 6; row <= 18; ++row) {
                        for (int column = 1; column <= 80; ++column) {
                            screen.moveCursor(column, row);
                            screen.setAttribute(static_cast<std::uint8_t>(0x10 + column % 7));
                            screen.writeChar(static_cast<std::uint8_t>('0' + column % 10));
                        }
                    }
                }
            }
            screen.moveCursor(1, 3);
            screen.setAttribute(0x07);
            screen.clearToEndOfRow();
            screen.write(describe(++n, *e));
            screen.moveCursor(10, 5);
            console.present(screen);
        }
    } catch (const ProgramBreak&) {
        std::printf("^C");
        return breakExit;
    } catch (const ProgramTerminated& t) {
        return terminatedExit + t.signal;
    }
}

bool lineInputRestored(const PtySession& s) {
    termios t = s.terminalSettings();
    return (t.c_lflag & ICANON) && (t.c_lflag & ECHO) && (t.c_lflag & ISIG);
}

class TerminalConsoleTest : public ::testing::Test {
protected:
    void start(const Environment& env = {}, int rows = 25, int columns = 80) {
        session.startFunction(runDriver, env, rows, columns);
        ASSERT_TRUE(session.waitFor([&] {
            return session.contains("row 24") || session.contains("Окно слишком мало") || session.contains("Too small");
        })) << session.screenText();
        // The first frame may come in several writes: the rest of it before the test looks.
        session.settle(std::chrono::milliseconds(100));
    }
    // Sends bytes and waits for the driver to show event number n as text.
    void expectEvent(std::string_view bytes, int n, const std::string& text) {
        session.send(bytes);
        std::string line = "#" + std::to_string(n) + " " + text;
        EXPECT_TRUE(session.waitFor([&] { return session.rowText(3).starts_with(line); }))
            << "sent " << testing::PrintToString(std::string(bytes)) << ", want " << line << ", row 3 is "
            << session.rowText(3);
    }
    void expectRestoredAfterExit(ExitStatus status) {
        ASSERT_EQ(session.waitExit(), status) << session.screenText();
        EXPECT_FALSE(session.alternateScreen());
        EXPECT_TRUE(session.cursorVisible());
        EXPECT_TRUE(lineInputRestored(session));
    }

    PtySession session;
};

TEST_F(TerminalConsoleTest, ShowsTheScreenOnTheAlternateScreenAndRestoresOnQuit) {
    start();
    EXPECT_TRUE(session.alternateScreen());
    EXPECT_FALSE(session.cursorVisible());
    EXPECT_TRUE(session.rowText(1).starts_with("Привет"));
    EXPECT_EQ(session.rowText(1).substr(session.rowText(1).size() - 1), "E");
    EXPECT_TRUE(session.rowText(2).starts_with("─│┌░█"));
    EXPECT_TRUE(session.rowText(25).starts_with("row 25"));
    EXPECT_EQ(session.cellAttributes(1, 1).pcAttribute(), std::optional<std::uint8_t>(0x1E));
    EXPECT_EQ(session.cellAttributes(80, 1).pcAttribute(), std::optional<std::uint8_t>(0x4F));
    EXPECT_EQ(session.cellAttributes(1, 2).pcAttribute(), std::optional<std::uint8_t>(0x07));
    EXPECT_TRUE(session.contains("mouse"));
    // Application keypad, distinct keypad keys, bracketed paste, kitty's flag 1.
    const std::string& out = session.received();
    for (std::string_view mode : {"\x1b[?1h\x1b=", "\x1b[?1035l", "\x1b[?2004h", "\x1b[>1u"})
        EXPECT_NE(out.find(mode), std::string::npos) << testing::PrintToString(std::string(mode));
    EXPECT_LT(out.find("\x1b[?1049h"), out.find("\x1b[>1u"));

    session.send("q");
    expectRestoredAfterExit(ExitStatus::exited(0));
    const std::string& all = session.received();
    std::size_t pop = all.rfind("\x1b[<u");
    ASSERT_NE(pop, std::string::npos);
    EXPECT_LT(pop, all.rfind("\x1b[?1049l"));
    for (std::string_view mode : {"\x1b[?2004l", "\x1b[?1035h", "\x1b[?1l\x1b>"})
        EXPECT_NE(all.find(mode, pop), std::string::npos) << testing::PrintToString(std::string(mode));
}

TEST_F(TerminalConsoleTest, FillsEveryCellUpToTheLastOfTheTerminal) {
    start();
    session.send("b");
    // A frame may reach the terminal in several writes: wait until all of it is shown.
    const auto corners = {std::pair{1, 1}, {80, 1}, {1, 25}, {40, 13}, {80, 25}};
    auto filled = [&] {
        for (auto [column, row] : corners)
            if (session.cellAttributes(column, row).pcAttribute() != std::optional<std::uint8_t>(0x1F)) return false;
        return true;
    };
    EXPECT_TRUE(session.waitFor(filled)) << session.screenText();
    EXPECT_EQ(session.rowText(25), std::string(80, ' '));
}

struct TermCase {
    const char* term;
    bool alternateScreen;
    bool mouse;
    const char* keypadEight;  // the event of ESC O x, the application keypad's 8
    const char* keypadZero;   // and of ESC O p, its 0
};

class TerminalTypeTest : public TerminalConsoleTest, public ::testing::WithParamInterface<TermCase> {};

TEST_P(TerminalTypeTest, ShowsTheSameColoursAndGlyphs) {
    start({{"TERM", GetParam().term}});
    EXPECT_EQ(session.alternateScreen(), GetParam().alternateScreen);
    EXPECT_TRUE(session.rowText(1).starts_with("Привет")) << session.screenText();
    EXPECT_TRUE(session.rowText(2).starts_with("─│┌░█")) << session.screenText();
    EXPECT_EQ(session.cellAttributes(1, 1).pcAttribute(), std::optional<std::uint8_t>(0x1E));
    EXPECT_EQ(session.cellAttributes(80, 1).pcAttribute(), std::optional<std::uint8_t>(0x4F));
    EXPECT_EQ(session.cellAttributes(3, 2).pcAttribute(), std::optional<std::uint8_t>(0x07));
    EXPECT_TRUE(session.rowText(4).starts_with(GetParam().mouse ? "mouse" : "no mouse"));
    expectEvent("\x1b[B", 1, "key=5000 shift=0");
    session.send("q");
    expectRestoredAfterExit(ExitStatus::exited(0));
}

// xterm (mode 1035 off) sends the keypad's digit forms with Num Lock on: digits.
// rxvt sends them with Num Lock off only: the navigation keys. The Linux console
// sends them either way and its Num Lock LED tells; a pseudo-terminal has none,
// and Num Lock counts as on.
TEST_P(TerminalTypeTest, ReadsTheKeypadDigitFormsAsTheTerminalMeansThem) {
    start({{"TERM", GetParam().term}});
    expectEvent("\x1bOx", 1, GetParam().keypadEight);
    expectEvent("\x1bOp", 2, GetParam().keypadZero);
    expectEvent("8", 3, "key=0038 shift=0");  // the main keyboard's digit is a digit everywhere
}

constexpr const char* digitEight = "key=0038 shift=0";
constexpr const char* digitZero = "key=0030 shift=0";

INSTANTIATE_TEST_SUITE_P(Terminals, TerminalTypeTest,
                         ::testing::Values(TermCase{"xterm-256color", true, true, digitEight, digitZero},
                                           TermCase{"xterm", true, true, digitEight, digitZero},
                                           TermCase{"screen-256color", true, true, digitEight, digitZero},
                                           TermCase{"tmux-256color", true, true, digitEight, digitZero},
                                           TermCase{"rxvt-unicode-256color", true, true, "key=4800 shift=0",
                                                    "key=5200 shift=0"},
                                           // TERM=linux off a virtual console: a terminal
                                           // emulator, read as the xterm family.
                                           TermCase{"linux", false, true, digitEight, digitZero}),
                         [](const auto& info) {
                             std::string name = info.param.term;
                             std::replace(name.begin(), name.end(), '-', '_');
                             return name;
                         });

struct MultiplexerCase {
    const char* name;
    Environment env;
    bool mouse;
    const char* escThenDown;  // the last event ESC ESC [ B gives
};

// GNU screen holds a lone Esc back while mouse reporting is on, so there the mouse
// stays off and an ESC is never an Alt prefix; tmux (which sets TMUX, also when
// it runs inside screen) keeps both.
TEST(TerminalMultiplexerTest, GnuScreenGivesUpTheMouseForEscAndTmuxKeepsIt) {
    // clang-format off
    const MultiplexerCase cases[] = {
        {"screen", {{"STY", "1234.pts-0.host"}}, false, "#2 key=5000 shift=0"},  // Esc, then Down
        {"tmux", {{"TMUX", "/tmp/tmux-0/default,1,0"}}, true, "#1 key=A000 shift=0"},  // Alt+Down
        {"tmux in screen", {{"STY", "1234.pts-0.host"}, {"TMUX", "/tmp/tmux-0/default,1,0"}}, true,
         "#1 key=A000 shift=0"},
    };
    // clang-format on
    for (const MultiplexerCase& c : cases) {
        SCOPED_TRACE(c.name);
        PtySession session;
        Environment env = c.env;
        env["TERM"] = "screen-256color";
        session.startFunction(runDriver, env);
        ASSERT_TRUE(session.waitFor([&] { return session.contains("row 24"); })) << session.screenText();
        EXPECT_TRUE(session.rowText(4).starts_with(c.mouse ? "mouse" : "no mouse")) << session.rowText(4);
        session.send("\x1b\x1b[B");
        EXPECT_TRUE(session.waitFor([&] { return session.rowText(3).starts_with(c.escThenDown); }))
            << session.rowText(3);
        session.send("q");
        EXPECT_EQ(session.waitExit(), ExitStatus::exited(0));
    }
}

TEST_F(TerminalConsoleTest, SendsOnlyTheCellsThatChanged) {
    start();
    session.settle();
    std::size_t before = session.bytesReceived();
    session.send("f");
    ASSERT_TRUE(session.waitFor([&] { return session.rowText(18).starts_with("1234567890"); })) << session.screenText();
    session.settle();
    std::size_t filled = session.bytesReceived() - before;
    EXPECT_GT(filled, 13u * 80u);

    before = session.bytesReceived();
    session.send("d");
    ASSERT_TRUE(session.waitFor([&] { return session.rowText(10)[39] == '*'; })) << session.screenText();
    session.settle();
    std::size_t changed = session.bytesReceived() - before;
    // One cell and the event line of row 3, with cursor moves and colours.
    EXPECT_LT(changed, 100u) << testing::PrintToString(session.received().substr(before));
    EXPECT_EQ(session.cellAttributes(40, 10).pcAttribute(), std::optional<std::uint8_t>(0x07));
    EXPECT_EQ(session.cellAttributes(41, 10).pcAttribute(), std::optional<std::uint8_t>(0x10 + 41 % 7));
}

TEST_F(TerminalConsoleTest, DecodesKeysTypedTextAndPastes) {
    start();
    int n = 0;
    expectEvent("\x1b[A", ++n, "key=4800 shift=0");
    expectEvent("\x1b[1;2A", ++n, "key=4800 shift=1");
    expectEvent("\x1bOA", ++n, "key=4800 shift=0");  // application cursor mode
    expectEvent("\x1b[5;5~", ++n, "key=8400 shift=0");
    expectEvent("\x1bOM", ++n, "key=E00D shift=0");
    expectEvent("\x1b[18;2~", ++n, "key=5A00 shift=1");
    expectEvent("\x1b", ++n, "key=011B shift=0");  // a lone Esc, after its short wait
    expectEvent("ж", ++n, "key=00A6 shift=0");
    expectEvent("\x1b[200~pasted\x1b[201~", ++n, "paste=pasted");
}

TEST_F(TerminalConsoleTest, ASequenceFinishedWhileTheProgramWasBusyIsOneKey) {
    start();
    // The ESC comes with the key that keeps the driver busy, the rest of the
    // sequence soon after: waiting in the kernel by the time the driver reads on,
    // long after the escape wait, it is no pause of the typist's.
    session.send("s\x1b");
    session.settle(std::chrono::milliseconds(50));
    expectEvent("[A", 2, "key=4800 shift=0");
}

TEST_F(TerminalConsoleTest, TerminfoAddsKeysTheDecoderDoesNotKnow) {
    // The Linux console's Shift+Tab is ESC Tab in its terminfo entry.
    start({{"TERM", "linux"}});
    expectEvent("\x1b\t", 1, "key=0F00 shift=1");
    expectEvent("\x1b[A", 2, "key=4800 shift=0");
}

TEST_F(TerminalConsoleTest, ShowsTheTerminalCursorOnlyWhenAsked) {
    start();
    EXPECT_FALSE(session.cursorVisible());
    session.send("c");
    ASSERT_TRUE(session.waitFor([&] { return session.cursorVisible(); }));
    EXPECT_EQ(session.cursorRow(), 5);
    EXPECT_EQ(session.cursorColumn(), 10);
    session.send("c");
    EXPECT_TRUE(session.waitFor([&] { return !session.cursorVisible(); }));
}

TEST_F(TerminalConsoleTest, ReportsTheMouseOnTheScreenOnly) {
    start();
    // Reporting off: a report that comes anyway is dropped.
    session.send("\x1b[<0;5;3M");
    expectEvent("\x1b[B", 1, "key=5000");
    expectEvent("m", 2, "key=006D");
    ASSERT_TRUE(session.waitFor(
        [&] { return session.received().find("\x1b[?1000h\x1b[?1002h\x1b[?1006h") != std::string::npos; }));
    expectEvent("\x1b[<0;5;3M", 3, "mouse 4,2 buttons=1 wheel=0");
    // Column 81 and row 26 are off the screen: dropped; the release comes next.
    session.send("\x1b[<0;81;3M\x1b[<0;5;26M");
    expectEvent("\x1b[<0;5;3m", 4, "mouse 4,2 buttons=0 wheel=0");
    expectEvent("\x1b[M\x20\x26\x28", 5, "mouse 5,7 buttons=1 wheel=0");  // the old encoding
    // Dragged off the screen: the motion there is dropped, the release is not, or
    // the program would take the button for held on.
    session.send("\x1b[<32;81;8M");
    expectEvent("\x1b[<0;81;8m", 6, "mouse 80,7 buttons=0 wheel=0");
    session.send("q");
    ASSERT_EQ(session.waitExit(), ExitStatus::exited(0));
    EXPECT_NE(session.received().rfind("\x1b[?1006l\x1b[?1002l\x1b[?1000l"), std::string::npos);
}

// A button held when reporting goes off is released by the time it comes on again:
// its release could not be reported meanwhile. So is one whose press came in
// after reporting went off, sent before the terminal had turned it off.
TEST_F(TerminalConsoleTest, ReportingOffLetsGoOfTheButtonsHeld) {
    start();
    expectEvent("m", 1, "key=006D");
    ASSERT_TRUE(session.waitFor(
        [&] { return session.received().find("\x1b[?1000h\x1b[?1002h\x1b[?1006h") != std::string::npos; }));
    expectEvent("\x1b[<0;5;3M", 2, "mouse 4,2 buttons=1 wheel=0");
    expectEvent("o", 3, "key=006F");
    expectEvent("m", 4, "key=006D");
    expectEvent("\x1b[<65;5;3M", 5, "mouse 4,2 buttons=0 wheel=1");
    expectEvent("o", 6, "key=006F");
    expectEvent("\x1b[<0;5;3Mm", 7, "key=006D");  // the press is dropped: reporting is off
    expectEvent("\x1b[<2;5;3M", 8, "mouse 4,2 buttons=2 wheel=0");
}

TEST_F(TerminalConsoleTest, RepaintsOnResizeAndNotesASmallTerminal) {
    start();
    session.resize(30, 100);
    ASSERT_TRUE(session.waitFor([&] { return session.rowText(1).starts_with("Привет"); })) << session.screenText();
    EXPECT_EQ(session.rowText(26), std::string(100, ' '));
    EXPECT_EQ(session.rowText(1).substr(session.rowText(1).size() - 21), "E" + std::string(20, ' '));

    session.resize(20, 60);
    ASSERT_TRUE(session.waitFor([&] {
        return session.rowText(20).starts_with("Окно слишком мало: нужно не меньше 80×24");
    })) << session.screenText();
    EXPECT_TRUE(session.rowText(1).starts_with("Привет"));
    EXPECT_TRUE(session.rowText(19).starts_with("row 19"));
    expectEvent("\x1b[B", 1, "key=5000");

    session.resize(25, 80);
    ASSERT_TRUE(session.waitFor([&] { return session.rowText(25).starts_with("row 25"); })) << session.screenText();
    EXPECT_FALSE(session.contains("Окно слишком мало"));
    EXPECT_TRUE(session.rowText(20).starts_with(std::string(80, ' ')));
}

TEST_F(TerminalConsoleTest, StartsInASmallTerminal) {
    start({}, 10, 40);
    EXPECT_TRUE(session.rowText(10).starts_with("Окно слишком мало: нужно не меньше 80×24")) << session.screenText();
    EXPECT_TRUE(session.rowText(1).starts_with("Привет"));
}

TEST_F(TerminalConsoleTest, ShowsPlainStandInsWhereTheLocaleCannotEncode) {
    start({{"LC_ALL", "C"}}, 20, 80);
    EXPECT_TRUE(session.rowText(1).starts_with("??????")) << session.screenText();
    EXPECT_TRUE(session.rowText(2).starts_with("-|+##")) << session.screenText();
    EXPECT_TRUE(session.rowText(20).starts_with("Too small: need 80x24")) << session.screenText();
}

TEST_F(TerminalConsoleTest, CtrlCBreaksAndRestores) {
    start();
    session.send("\x03");
    expectRestoredAfterExit(ExitStatus::exited(breakExit));
    EXPECT_TRUE(session.contains("^C")) << session.screenText();
}

struct SignalCase {
    int signal;
    int exitCode;
};

TEST_F(TerminalConsoleTest, SignalsEndTheWaitAndRestore) {
    std::vector<SignalCase> cases = {{SIGINT, breakExit}};
    // Every signal whose default action ends the process and that no fault raises.
    for (int sig : {SIGTERM, SIGHUP, SIGQUIT, SIGUSR1, SIGUSR2, SIGALRM, SIGVTALRM, SIGPROF, SIGXCPU, SIGIO, SIGPWR,
                    SIGPIPE, SIGXFSZ, SIGSTKFLT, SIGRTMIN, SIGRTMIN + 5, SIGRTMAX})
        cases.push_back({sig, terminatedExit + sig});
    for (const SignalCase& c : cases) {
        PtySession s;
        s.startFunction(runDriver);
        ASSERT_TRUE(s.waitForText("row 24"));
        s.settle();  // waiting for input: a signal during a write ends the driver at once
        s.kill(c.signal);
        ASSERT_EQ(s.waitExit(), ExitStatus::exited(c.exitCode)) << strsignal(c.signal);
        EXPECT_FALSE(s.alternateScreen()) << strsignal(c.signal);
        EXPECT_TRUE(s.cursorVisible()) << strsignal(c.signal);
        EXPECT_TRUE(lineInputRestored(s)) << strsignal(c.signal);
    }
}

TEST_F(TerminalConsoleTest, AHangUpEndsTheProgram) {
    start();
    session.hangUp();
    EXPECT_EQ(session.waitExit(), ExitStatus::exited(terminatedExit + SIGHUP));
}

TEST_F(TerminalConsoleTest, ACrashRestoresTheTerminalBeforeDying) {
    start();
    session.send("x");
    ASSERT_EQ(session.waitExit(), ExitStatus::killedBy(SIGABRT)) << session.screenText();
    EXPECT_FALSE(session.alternateScreen());
    EXPECT_TRUE(session.cursorVisible());
    EXPECT_TRUE(lineInputRestored(session));
    EXPECT_NE(session.received().rfind("\x1b[<u"), std::string::npos);
}

// A small job-control shell: runs the driver as a job of its own in the
// foreground, says "job stopped" when it stops, continues it after a line.
int runDriverAsJob() {
    pid_t job = fork();
    if (job == 0) {
        setpgid(0, 0);
        std::signal(SIGTTOU, SIG_IGN);
        tcsetpgrp(STDIN_FILENO, getpid());
        std::signal(SIGTTOU, SIG_DFL);
        _exit(runDriver());
    }
    setpgid(job, job);
    std::signal(SIGTTOU, SIG_IGN);
    tcsetpgrp(STDIN_FILENO, job);
    int status = 0;
    waitpid(job, &status, WUNTRACED);
    if (!WIFSTOPPED(status)) return 90;
    tcsetpgrp(STDIN_FILENO, getpgrp());
    std::printf("job stopped\r\n");
    std::fflush(stdout);
    char c;
    if (read(STDIN_FILENO, &c, 1) != 1) return 91;
    tcsetpgrp(STDIN_FILENO, job);
    kill(job, SIGCONT);
    waitpid(job, &status, 0);
    return WIFEXITED(status) ? WEXITSTATUS(status) : 92;
}

TEST_F(TerminalConsoleTest, CtrlZStopsWithTheTerminalRestoredAndResumesWithARepaint) {
    session.startFunction(runDriverAsJob);
    ASSERT_TRUE(session.waitForText("row 24")) << session.screenText();
    session.send("\x1a");
    ASSERT_TRUE(session.waitForText("job stopped")) << session.screenText();
    EXPECT_FALSE(session.alternateScreen());
    EXPECT_TRUE(session.cursorVisible());
    EXPECT_TRUE(lineInputRestored(session));

    session.send("\n");
    ASSERT_TRUE(session.waitFor([&] { return session.alternateScreen() && session.contains("row 24"); }))
        << session.screenText();
    EXPECT_TRUE(session.rowText(1).starts_with("Привет"));
    EXPECT_FALSE(session.cursorVisible());
    expectEvent("\x1b[B", 1, "key=5000");  // raw input again
    session.send("q");
    expectRestoredAfterExit(ExitStatus::exited(0));
}

// A button held when the program stops may be let go while it is stopped, where
// no release can be reported: on resuming it counts as let go.
TEST_F(TerminalConsoleTest, AButtonHeldAcrossCtrlZCountsAsLetGo) {
    session.startFunction(runDriverAsJob);
    ASSERT_TRUE(session.waitForText("row 24")) << session.screenText();
    expectEvent("m", 1, "key=006D");
    ASSERT_TRUE(session.waitFor(
        [&] { return session.received().find("\x1b[?1000h\x1b[?1002h\x1b[?1006h") != std::string::npos; }));
    expectEvent("\x1b[<0;5;3M", 2, "mouse 4,2 buttons=1 wheel=0");
    session.send("\x1a");
    ASSERT_TRUE(session.waitForText("job stopped")) << session.screenText();
    expectEvent("\n", 3, "mouse 0,0 buttons=0 wheel=0");
    expectEvent("\x1b[<65;5;3M", 4, "mouse 4,2 buttons=0 wheel=1");
    session.send("q");
    expectRestoredAfterExit(ExitStatus::exited(0));
}

}  // namespace
