// partbase installed: `cmake --install` of the build under test into a scratch
// prefix, the installed program, its manual pages and bash completion; the Debian
// package CPack makes of the same build; and ./run handing its arguments on.
#include <algorithm>
#include <regex>
#include <set>
#include <sstream>

#include "program_fixture.h"

namespace {

struct Answer {
    int code;
    std::string out;
    std::string err;
};

// Runs a shell command in dir with no standard input; what it wrote to each stream.
Answer ask(const fs::path& dir, const std::string& command) {
    const fs::path out = dir / ".out.txt";
    const fs::path err = dir / ".err.txt";
    const int code = shell(dir, "( { " + command + "; } 2>'" + err.string() + "' )", out);
    Answer answer{code, readFile(out), readFile(err)};
    fs::remove(out);
    fs::remove(err);
    return answer;
}

std::string quoted(const fs::path& path) { return "'" + path.string() + "'"; }

std::vector<std::string> linesOf(const std::string& text) {
    std::vector<std::string> lines;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);) lines.push_back(line);
    return lines;
}

// Every run of blanks and line ends as one blank: man justifies and wraps.
std::string collapsedBlanks(const std::string& text) { return std::regex_replace(text, std::regex("[ \t\n]+"), " "); }

// Every match of pattern in text.
std::set<std::string> matchesOf(const std::string& text, const std::regex& pattern) {
    std::set<std::string> found;
    for (auto it = std::sregex_iterator(text.begin(), text.end(), pattern); it != std::sregex_iterator(); ++it)
        found.insert(it->str());
    return found;
}

// Whether word stands in text on its own (not inside --mark-new for -n).
bool hasWord(const std::string& text, const std::string& word) {
    const auto edge = [](char c) { return c == ' ' || c == '\n' || c == ',' || c == '(' || c == ')' || c == '.'; };
    for (auto at = text.find(word); at != std::string::npos; at = text.find(word, at + 1)) {
        const auto end = at + word.size();
        if ((at == 0 || edge(text[at - 1])) && (end == text.size() || edge(text[end]))) return true;
    }
    return false;
}

// The subcommands `partbase help` lists: the first word of each line under "Команды:".
std::vector<std::string> listedCommands(const std::string& help) {
    std::vector<std::string> names;
    bool inList = false;
    for (const std::string& line : linesOf(help)) {
        if (line == "Команды:") {
            inList = true;
        } else if (inList && line.starts_with("  ")) {
            names.push_back(line.substr(2, line.find(' ', 2) - 2));
        } else if (inList) {
            break;
        }
    }
    return names;
}

// The options a subcommand's --help names: "  -o,--output FILE  ..." gives -o and --output.
std::set<std::string> helpOptions(const std::string& help) {
    std::set<std::string> options;
    for (const std::string& line : linesOf(help)) {
        if (!line.starts_with("  -")) continue;
        std::istringstream names(line.substr(2, line.find(' ', 2) - 2));
        for (std::string name; std::getline(names, name, ',');) options.insert(name);
    }
    return options;
}

// The rows of the user guide's table of keys: every key and second key it names.
std::vector<std::string> guideKeys() {
    std::vector<std::string> keys;
    for (const std::string& line : linesOf(readFile(fs::path(PARTBASE_SOURCE_DIR) / "README.ru.md"))) {
        if (!line.starts_with("| ") || line.starts_with("| Клавиша ")) continue;
        std::vector<std::string> cells;
        std::istringstream row(line.substr(1));
        for (std::string cell; std::getline(row, cell, '|');) cells.push_back(cell);
        for (std::size_t column = 0; column < 2 && column < cells.size(); ++column) {
            const std::string names = cells[column] + " / ";
            for (std::size_t from = 0, slash; (slash = names.find(" / ", from)) != std::string::npos;
                 from = slash + 3) {
                std::string key = names.substr(from, slash - from);
                key.erase(0, key.find_first_not_of(' '));
                key.erase(key.find_last_not_of(' ') + 1);
                if (!key.empty()) keys.push_back(key);
            }
        }
    }
    return keys;
}

// What `git rev-parse HEAD` says of the source folder; empty outside a git checkout.
std::string sourceCommit(const fs::path& dir) {
    if (!fs::exists(fs::path(PARTBASE_SOURCE_DIR) / ".git") || !onPath("git")) return {};
    const Answer git = ask(dir, "git -C '" PARTBASE_SOURCE_DIR "' rev-parse HEAD");
    return git.code == 0 ? git.out.substr(0, git.out.find('\n')) : std::string();
}

class InstallTest : public ::testing::Test {
protected:
    void SetUp() override {
        const Answer install =
            ask(dir, "'" PARTBASE_CMAKE "' --install '" PARTBASE_BUILD_DIR "' --prefix " + quoted(prefix));
        ASSERT_EQ(install.code, 0) << install.out << install.err;
    }
    Answer partbase(const std::string& arguments) {
        return ask(dir, quoted(prefix / "bin/partbase") + " " + arguments);
    }
    // The words bash offers for the command line words, the last one being completed.
    std::vector<std::string> completions(const std::vector<std::string>& words) {
        std::string script = ". " + quoted(prefix / "share/bash-completion/completions/partbase") + "; COMP_WORDS=(";
        for (const std::string& word : words) script += " '" + word + "'";
        script += " ); COMP_CWORD=" + std::to_string(words.size() - 1) +
                  "; _partbase; [ ${#COMPREPLY[@]} -eq 0 ] || printf '%s\\n' \"${COMPREPLY[@]}\"";
        std::ofstream(dir / "complete.sh") << script;
        const Answer bash = ask(dir, "bash --norc --noprofile complete.sh");
        EXPECT_EQ(bash.code, 0) << bash.err;
        EXPECT_EQ(bash.err, "");
        std::vector<std::string> offered = linesOf(bash.out);
        std::sort(offered.begin(), offered.end());
        return offered;
    }

    ScratchFolder folder;
    fs::path dir{folder.path()};
    fs::path prefix{dir / "prefix"};
};

TEST_F(InstallTest, PutsTheProgramPagesCompletionGuideAndSampleInPlace) {
    for (const char* file : {"bin/partbase", "share/man/man1/partbase.1", "share/man/ru/man1/partbase.1",
                             "share/bash-completion/completions/partbase"})
        EXPECT_TRUE(fs::is_regular_file(prefix / file)) << file;
    EXPECT_NE(fs::status(prefix / "bin/partbase").permissions() & fs::perms::others_exec, fs::perms::none);
    for (const char* file : {"README.ru.md", "examples/partbase.dat"}) {
        const fs::path installed = prefix / "share/doc/partbase" / fs::path(file).filename();
        EXPECT_TRUE(fs::is_regular_file(installed)) << installed;
        EXPECT_EQ(readFile(installed), readFile(fs::path(PARTBASE_SOURCE_DIR) / file)) << file;
    }
}

TEST_F(InstallTest, TheInstalledProgramTellsItsVersionAndCommands) {
    const std::string commit = sourceCommit(dir);
    for (const char* arguments : {"--version", "version"}) {
        const Answer version = partbase(arguments);
        EXPECT_EQ(version.code, 0) << arguments;
        EXPECT_EQ(version.err, "") << arguments;
        if (commit.empty()) {
            EXPECT_EQ(version.out, "partbase " PARTBASE_PROJECT_VERSION "\n") << arguments;
            continue;
        }
        const std::string head = "partbase " PARTBASE_PROJECT_VERSION " (коммит ";
        ASSERT_TRUE(version.out.starts_with(head) && version.out.ends_with(")\n")) << version.out;
        const std::string printed = version.out.substr(head.size(), version.out.size() - head.size() - 2);
        EXPECT_GE(printed.size(), 7u) << printed;
        EXPECT_TRUE(commit.starts_with(printed)) << "printed " << printed << ", checked out " << commit;
    }
    const Answer help = partbase("help");
    EXPECT_EQ(help.code, 0);
    const std::vector<std::string> commands = listedCommands(help.out);
    for (const char* name : {"help", "export", "import", "bom", "version"})
        EXPECT_NE(std::find(commands.begin(), commands.end(), name), commands.end()) << name << " in\n" << help.out;
}

// Each page renders at 80 columns without a warning from man or groff and names every
// subcommand and every option their --help shows; the Russian page also every key of
// the guide's table, the English page those whose names are not Russian words.
TEST_F(InstallTest, BothManualPagesRenderCleanAndCoverCommandsOptionsAndKeys) {
    if (!onPath("man")) GTEST_SKIP() << "man is not installed (scripts/deps.sh installs man-db for the tests)";
    const std::vector<std::string> commands = listedCommands(partbase("help").out);
    ASSERT_FALSE(commands.empty());
    const std::regex russian("[А-Яа-яЁё]");
    for (const char* page : {"share/man/man1/partbase.1", "share/man/ru/man1/partbase.1"}) {
        const Answer man = ask(dir, "MANWIDTH=80 LC_ALL=C.UTF-8 man --warnings -l " + quoted(prefix / page));
        EXPECT_EQ(man.code, 0) << page;
        EXPECT_EQ(man.err, "") << page;
        const bool inRussian = std::string_view(page).find("/ru/") != std::string_view::npos;
        if (!inRussian) {
            // The English page is plain ASCII: a locale that cannot show Russian shows it too.
            const Answer ascii = ask(dir, "MANWIDTH=80 LC_ALL=C man --warnings -l " + quoted(prefix / page));
            EXPECT_EQ(ascii.code, 0);
            EXPECT_EQ(ascii.err, "");
        }
        const std::string text = collapsedBlanks(man.out);
        EXPECT_NE(text.find("partbase " PARTBASE_PROJECT_VERSION), std::string::npos) << page;
        for (const std::string& command : commands) {
            EXPECT_NE(text.find("partbase " + command), std::string::npos) << page << ": " << command;
            for (const std::string& option : helpOptions(partbase(command + " --help").out))
                EXPECT_TRUE(hasWord(text, option)) << page << ": " << command << " " << option;
        }
        for (const std::string& key : guideKeys()) {
            if (!inRussian && std::regex_search(key, russian)) continue;  // translated on the English page
            EXPECT_NE(text.find(key), std::string::npos) << page << ": key " << key;
        }
    }
}

TEST_F(InstallTest, BashCompletesSubcommandsOptionsAndTheirValues) {
    if (!onPath("bash")) GTEST_SKIP() << "bash is not installed";
    struct Case {
        std::vector<std::string> words;
        std::vector<std::string> offered;  // sorted
    };
    const Case cases[] = {
        {{"partbase", "ex"}, {"export"}},
        {{"partbase", "--v"}, {"--version"}},
        {{"partbase", "export", "--f"}, {"--format"}},
        {{"partbase", "export", "--format", ""}, {"csv", "inventree", "partdb", "xlsx"}},
        {{"partbase", "import", "--format", "=", "p"}, {"partdb"}},
        {{"partbase", "import", "--format", ""}, {"csv", "partdb", "xlsx"}},
        {{"partbase", "help", "b"}, {"bom"}},
        {{"partbase", "bom", "--boards", ""}, {}},
    };
    for (const Case& c : cases) EXPECT_EQ(completions(c.words), c.offered) << c.words.back();

    // Every option each subcommand's --help names, and only those.
    for (const std::string& command : listedCommands(partbase("help").out)) {
        if (command == "help") continue;  // its --help is the list of commands
        const std::set<std::string> options = helpOptions(partbase(command + " --help").out);
        EXPECT_FALSE(options.empty()) << command;
        const std::vector<std::string> offered = completions({"partbase", command, "-"});
        EXPECT_EQ(std::set<std::string>(offered.begin(), offered.end()), options) << command;
    }
    // File names where a file goes.
    std::ofstream(dir / "board.csv") << "Reference,Value\n";
    EXPECT_EQ(completions({"partbase", "bom", "boa"}), std::vector<std::string>{"board.csv"});
}

// cpack makes the package of the build under test, once, in a scratch folder: the
// files in place, the package's version, and a Depends line naming a package of
// every library the program links; apt-get would install it.
TEST(DebianPackage, HoldsTheFilesAndDeclaresTheLibrariesItLinks) {
    for (const char* tool : {"dpkg-deb", "dpkg", "objdump"})
        if (!onPath(tool)) GTEST_SKIP() << tool << " is not installed (scripts/deps.sh installs it for the tests)";
    if (!fs::exists(PARTBASE_CPACK)) GTEST_SKIP() << "cpack is not installed";
    ScratchFolder folder;
    const fs::path dir = folder.path();
    const Answer cpack =
        ask(dir, "'" PARTBASE_CPACK "' --config '" PARTBASE_BUILD_DIR "/CPackConfig.cmake' -G DEB -B " +
                     quoted(dir / "package"));
    ASSERT_EQ(cpack.code, 0) << cpack.out << cpack.err;
    const std::string arch = ask(dir, "dpkg --print-architecture").out;
    const fs::path deb =
        dir / "package" / ("partbase_" PARTBASE_PROJECT_VERSION "_" + arch.substr(0, arch.find('\n')) + ".deb");
    ASSERT_TRUE(fs::exists(deb)) << cpack.out;

    const std::string contents = ask(dir, "dpkg-deb -c " + quoted(deb)).out;
    for (const char* file : {"./usr/bin/partbase", "./usr/share/man/man1/partbase.1",
                             "./usr/share/man/ru/man1/partbase.1", "./usr/share/bash-completion/completions/partbase",
                             "./usr/share/doc/partbase/README.ru.md", "./usr/share/doc/partbase/partbase.dat"})
        EXPECT_NE(contents.find(std::string(" ") + file + "\n"), std::string::npos) << file << " in\n" << contents;
    EXPECT_EQ(ask(dir, "dpkg-deb -f " + quoted(deb) + " Package Version").out,
              "Package: partbase\nVersion: " PARTBASE_PROJECT_VERSION "\n");

    const std::string depends = ask(dir, "dpkg-deb -f " + quoted(deb) + " Depends").out;
    // Package names (the versions in brackets hold no letters to confuse them with).
    const std::set<std::string> declared = matchesOf(depends, std::regex("[a-z][a-z0-9.+-]+"));
    ASSERT_EQ(ask(dir, "dpkg-deb -x " + quoted(deb) + " unpacked").code, 0);
    const std::string needed = ask(dir, "objdump -p unpacked/usr/bin/partbase | awk '$1 == \"NEEDED\" {print $2}'").out;
    ASSERT_NE(needed.find("libncursesw.so"), std::string::npos) << needed;
    for (const std::string& library : linesOf(needed)) {
        // "libc6:amd64, libc6-i386: /lib32/libc.so.6": the owners before the path.
        const std::string owners = ask(dir, "dpkg -S '*/" + library + "' | sed 's/: .*//; s/:[a-z0-9]*//g'").out;
        bool named = false;
        for (const std::string& owner : matchesOf(owners, std::regex("[^ ,\n]+")))
            named = named || declared.count(owner) > 0;
        EXPECT_TRUE(named) << library << " (of " << owners << ") is not in Depends: " << depends;
    }
    if (onPath("apt-get")) {
        const Answer apt = ask(dir, "apt-get install --simulate " + quoted(deb));
        EXPECT_EQ(apt.code, 0) << apt.out << apt.err;
    }
}

// ./run with PARTBASE_RUN_BINARY runs the build under test and builds nothing, so it
// can run beside ctest. Its first word is a folder when such a folder exists, and
// otherwise a subcommand run in the caller's folder.
class RunScriptTest : public ProgramTest {
protected:
    Answer run(const std::string& arguments) {
        return ask(dir, "PARTBASE_RUN_BINARY='" PARTBASE_BINARY "' '" PARTBASE_SOURCE_DIR "/run' " + arguments);
    }
    // The scratch copy of the sample goes into the test's folder.
    Environment runEnvironment() const { return {{"PARTBASE_RUN_BINARY", PARTBASE_BINARY}, {"TMPDIR", dir.string()}}; }
};

TEST_F(RunScriptTest, HandsSubcommandsAndOptionsToTheProgram) {
    const Answer help = run("help");
    EXPECT_EQ(help.code, 0) << help.err;
    EXPECT_EQ(help.err, "");
    EXPECT_EQ(listedCommands(help.out), listedCommands(ask(dir, "'" PARTBASE_BINARY "' help").out));
    EXPECT_FALSE(listedCommands(help.out).empty()) << help.out;

    const Answer version = run("--version");
    EXPECT_EQ(version.code, 0) << version.err;
    EXPECT_TRUE(version.out.starts_with("partbase " PARTBASE_PROJECT_VERSION)) << version.out;

    // Relative names are the caller's: the bill and partbase.dat of this folder.
    std::ofstream(dir / "bill.csv") << "Reference,Value\nR1,NO-SUCH-PART-42\n";
    const Answer bom = run("bom bill.csv");
    EXPECT_EQ(bom.code, 1) << bom.out << bom.err;
    EXPECT_NE(bom.out.find("NO-SUCH-PART-42"), std::string::npos) << bom.out;
}

TEST_F(RunScriptTest, SaysInRussianWhatIsWrongWithAFolder) {
    fs::create_directory(dir / "empty");
    struct Case {
        std::string arguments;
        std::string err;
    };
    const Case cases[] = {
        {"empty",
         "./run: ошибка: в папке «empty» нет partbase.dat (пустую новую базу создаёт : > 'empty/partbase.dat')\n"},
        {"missing/parts", "./run: ошибка: нет папки «missing/parts»\n"},
        {". extra", "./run: ошибка: после папки ничего не нужно: лишний аргумент «extra»\n"},
    };
    for (const Case& c : cases) {
        const Answer answer = run(c.arguments);
        EXPECT_EQ(answer.code, 2) << c.arguments;
        EXPECT_EQ(answer.err, c.err) << c.arguments;
        EXPECT_EQ(answer.out, "") << c.arguments;
    }
    EXPECT_TRUE(fs::is_empty(dir / "empty"));
}

TEST_F(RunScriptTest, OpensTheTableOfTheFolderGiven) {
    pty.start({PARTBASE_SOURCE_DIR "/run", dir.string()}, "/", runEnvironment());
    ASSERT_TRUE(pty.waitForText("0 / 300")) << pty.screenText();
    quit();
}

TEST_F(RunScriptTest, WithoutArgumentsOpensAScratchCopyOfTheSampleAndRemovesIt) {
    fs::remove(database());
    pty.start({PARTBASE_SOURCE_DIR "/run"}, dir.string(), runEnvironment());
    ASSERT_TRUE(pty.waitForText("0 / 300")) << pty.screenText();
    const auto scratchCopies = [&] {
        int copies = 0;
        for (const auto& entry : fs::directory_iterator(dir))
            copies += entry.path().filename().string().starts_with("partbase-sample.");
        return copies;
    };
    EXPECT_EQ(scratchCopies(), 1);
    quit();
    EXPECT_EQ(scratchCopies(), 0);
    EXPECT_FALSE(fs::exists(database()));
}

}  // namespace
