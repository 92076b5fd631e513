// The program in the surroundings a new user starts it in: GNU screen, the plain
// C locale, a terminal type the host does not know, TERM=linux in a terminal
// emulator; and the quit question and a paste of several lines.
#include <gtest/gtest.h>
#include <iconv.h>
#include <unistd.h>

#include <cstdint>
#include <cstdlib>
#include <fstream>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include "e2e/program_fixture.h"
#include "text/cp866_literal.h"

namespace {

std::size_t occurrences(const std::string& text, const std::string& piece) {
    std::size_t n = 0;
    for (std::size_t at = text.find(piece); at != std::string::npos; at = text.find(piece, at + 1)) ++n;
    return n;
}

TEST_F(ProgramTest, EscInTheQuitQuestionGoesBackAndF2ThenSaves) {
    const ino_t before = databaseInode();
    start();
    pty.send("\x1b[B\x1b");
    ASSERT_TRUE(pty.waitForText("Хотите закончить работу ? (0/1)")) << pty.screenText();
    pty.send("1\x1b");  // Esc gives up what was typed and answers 0
    EXPECT_TRUE(statusShows("1 / 300")) << pty.screenText();
    pty.send("\x1bOQ");
    EXPECT_TRUE(savedSince(before)) << "F2 saved";
    quit();
}

TEST_F(ProgramTest, AMultiLinePasteIsOneLineWithBlanksInAPrompt) {
    start();
    pty.send("\r");
    ASSERT_TRUE(pty.waitForText("Название детали: "));
    pty.send("\x1b[200~КТ315\r\nКТ361\nКТ3102\r\n\x1b[201~");
    ASSERT_TRUE(pty.waitForText("Название детали: КТ315 КТ361 КТ3102")) << pty.screenText();
    pty.send("\x1b");
    quit();
}

struct LocaleCase {
    const char* name;
    Environment env;
};

void PrintTo(const LocaleCase& c, std::ostream* out) { *out << c.name; }

class PlainLocaleTest : public ProgramTest, public ::testing::WithParamInterface<LocaleCase> {};

// Over ssh without LANG the locale is C: Cyrillic still shows and can be typed.
TEST_P(PlainLocaleTest, ShowsAndTypesCyrillicInUtf8) {
    start(GetParam().env);
    EXPECT_NE(pty.rowText(1).find("Название"), std::string::npos) << pty.rowText(1);
    pty.send("\r");
    ASSERT_TRUE(pty.waitForText("Название детали: "));
    pty.send("жёлтый\r");  // no type name starts so: no hint
    EXPECT_TRUE(pty.waitFor([&] { return pty.rowText(2).find("жёлтый") != std::string::npos; })) << pty.screenText();
    quit();
}

INSTANTIATE_TEST_SUITE_P(Locales, PlainLocaleTest,
                         ::testing::Values(LocaleCase{"nothing_set", {{"LC_ALL", ""}, {"LC_CTYPE", ""}, {"LANG", ""}}},
                                           LocaleCase{"LC_ALL_C", {{"LC_ALL", "C"}}},
                                           LocaleCase{"LANG_POSIX",
                                                      {{"LC_ALL", ""}, {"LC_CTYPE", ""}, {"LANG", "POSIX"}}}),
                         [](const auto& info) { return std::string(info.param.name); });

// UTF-8 text in KOI8-R, through the system's converter.
std::string koi8r(const std::string& utf8) {
    iconv_t converter = ::iconv_open("KOI8-R", "UTF-8");
    if (converter == reinterpret_cast<iconv_t>(-1)) return {};
    std::string in = utf8;
    std::string out(utf8.size(), '\0');
    char* from = in.data();
    char* to = out.data();
    std::size_t fromLeft = in.size();
    std::size_t toLeft = out.size();
    const std::size_t result = ::iconv(converter, &from, &fromLeft, &to, &toLeft);
    ::iconv_close(converter);
    if (result == static_cast<std::size_t>(-1)) return {};
    out.resize(out.size() - toLeft);
    return out;
}

// A real locale of another encoding is honoured: the terminal shows and sends
// KOI8-R, and the file keeps code page 866.
TEST_F(ProgramTest, AKoi8rLocaleIsHonouredAndTheFileKeepsCodePage866) {
    ScratchFolder locales;
    const std::string build = "localedef -i ru_RU -f KOI8-R " + locales.file("ru_RU.KOI8-R") + " >/dev/null 2>&1";
    if (std::system(build.c_str()) != 0 || koi8r("ж").empty())
        GTEST_SKIP() << "no KOI8-R locale can be built here (localedef of the locales package, glibc's converters)";
    const ino_t before = databaseInode();
    start({{"LOCPATH", locales.path()}, {"LC_ALL", "ru_RU.KOI8-R"}});
    EXPECT_NE(pty.received().find(koi8r("Название")), std::string::npos);
    EXPECT_EQ(pty.received().find("Название"), std::string::npos) << "nothing in UTF-8";
    pty.send("\r");
    ASSERT_TRUE(pty.waitFor([&] { return pty.received().find(koi8r("Название детали: ")) != std::string::npos; }));
    pty.send(koi8r("жёлтый") + "\r\x1bOQ");  // no type name starts so: no hint
    ASSERT_TRUE(savedSince(before)) << "F2 saved";
    const std::string bytes = readFile(database());
    ASSERT_GE(bytes.size(), 7u);
    EXPECT_EQ(std::string(bytes.begin(), bytes.begin() + 7), "\x06" + std::string("жёлтый"_cp866));
    pty.send("\x1b");
    ASSERT_TRUE(pty.waitFor([&] { return pty.received().find(koi8r("Хотите закончить")) != std::string::npos; }));
    pty.send("1\r");
    EXPECT_EQ(pty.waitExit(), ExitStatus::exited(0));
}

TEST_F(ProgramTest, AnUnknownTerminalTypeIsTakenAsXtermAndSaidOnce) {
    start({{"TERM", "partbase-unknown-terminal"}});
    pty.send("\x1b[B\x1b[1;5C");  // xterm's Down and Ctrl+Right
    EXPECT_TRUE(statusShows("1 / 300")) << pty.screenText();
    EXPECT_TRUE(statusShows("Номинал")) << pty.screenText();
    quit();
    const std::string said = "терминал \"partbase-unknown-terminal\" не описан в terminfo";
    EXPECT_EQ(occurrences(pty.received(), said), 1u) << pty.received().substr(0, 300);
}

// A terminal emulator set to TERM=linux sends xterm's keys: F1 is no keypad key,
// F3 and F4 are not the console's keypad * and -.
TEST_F(ProgramTest, TermLinuxOffTheConsoleReadsXtermsKeys) {
    const ino_t before = databaseInode();
    start({{"TERM", "linux"}});
    auto marks = [&] {
        std::vector<std::optional<std::uint8_t>> all;
        for (int row = 2; row <= 24; ++row) all.push_back(pty.cellAttributes(5, row).pcAttribute());
        return all;
    };
    const auto marksBefore = marks();
    pty.send("\x1bOR\x1bOS\x1bOP");  // F3 and F4 do nothing, F1 shows the help
    ASSERT_TRUE(pty.waitForText("Клавиши partbase")) << pty.screenText();
    pty.send(" ");
    ASSERT_TRUE(statusShows("0 / 300")) << pty.screenText();
    pty.settle();
    EXPECT_EQ(marks(), marksBefore) << "no mark changed";
    pty.send("\x1bOQ");  // F2
    EXPECT_TRUE(savedSince(before)) << "F2 saved";
    quit();
}

// GNU screen holds a lone ESC back while mouse reporting is on, and hands on an
// Esc and a key pressed within its wait as one piece: under it Esc still asks at
// once, and Esc then F2 is no Alt+F2.
TEST_F(ProgramTest, UnderGnuScreenEscAsksAtOnceAndEscThenF2IsNoMerge) {
    if (!onPath("screen")) GTEST_SKIP() << "GNU screen is not installed (scripts/deps.sh installs it)";
    ScratchFolder screenFolder;
    const std::string sockets = screenFolder.file("sockets");
    fs::create_directory(sockets);
    fs::permissions(sockets, fs::perms::owner_all, fs::perm_options::replace);
    const std::string config = screenFolder.file("screenrc");
    // autodetach off: a test that ends early takes the session with it.
    std::ofstream(config) << "startup_message off\ndeflogin off\nvbell off\nautodetach off\n";
    pty.start({"screen", "-c", config, PARTBASE_BINARY}, dir.string(), {{"SCREENDIR", sockets}});
    ASSERT_TRUE(pty.waitForText("0 / 300")) << pty.screenText();
    pty.settle();

    pty.send("\x1b");
    ASSERT_TRUE(pty.waitForText("Хотите закончить работу ? (0/1)")) << "a lone Esc\n" << pty.screenText();
    pty.send("0\r");
    ASSERT_TRUE(statusShows("0 / 300")) << pty.screenText();

    pty.send("\x1b\x1bOQ");  // Esc and F2 in one piece, as screen joins them
    ASSERT_TRUE(pty.waitForText("Хотите закончить работу ? (0/1)")) << pty.screenText();
    EXPECT_FALSE(pty.contains("слияния")) << "no merge prompt";
    pty.send("\x1b");  // back to the table
    ASSERT_TRUE(statusShows("0 / 300")) << pty.screenText();

    const ino_t before = databaseInode();
    pty.send("\x1bOQ");
    EXPECT_TRUE(savedSince(before)) << "F2 saved";
    pty.send("\x1b[1;2Q");  // Shift+F2: the merge stays reachable
    EXPECT_TRUE(pty.waitForText("слияния")) << pty.screenText();
    pty.send("\x1b");
    quit();
}

}  // namespace
