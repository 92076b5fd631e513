// The real program when its writes fail as a user's shell lets them: under a file
// size limit set before it starts, and into a pipe whose reader has gone, with the
// signals the kernel sends then left at their default actions. A failed write is a
// failure said in words, never a process killed by SIGXFSZ or SIGPIPE.
#include <sys/resource.h>
#include <unistd.h>

#include <csignal>
#include <string>
#include <vector>

#include "db/part_record.h"
#include "e2e/program_fixture.h"
#include "text/cp866_literal.h"

namespace {

// Far below the sample's 300 records, above what the lock and a message need.
constexpr rlim_t smallFileLimit = 1000;

// Execs the program in dir as a shell would after `ulimit -f`: only the soft limit
// is lowered, so it can be lifted again from outside.
int execUnderFileLimit(const fs::path& dir) {
    std::signal(SIGPIPE, SIG_DFL);
    std::signal(SIGXFSZ, SIG_DFL);
    rlimit limit{};
    if (::getrlimit(RLIMIT_FSIZE, &limit) != 0) return 120;
    limit.rlim_cur = smallFileLimit;
    if (::setrlimit(RLIMIT_FSIZE, &limit) != 0 || ::chdir(dir.c_str()) != 0) return 121;
    ::execl(PARTBASE_BINARY, PARTBASE_BINARY, static_cast<char*>(nullptr));
    return 127;
}

bool liftFileLimit(pid_t pid) {
    rlimit limit{};
    if (::prlimit(pid, RLIMIT_FSIZE, nullptr, &limit) != 0) return false;
    limit.rlim_cur = limit.rlim_max;
    return ::prlimit(pid, RLIMIT_FSIZE, &limit, nullptr) == 0;
}

class WriteFailureTest : public ProgramTest {
protected:
    const std::string binary = "'" PARTBASE_BINARY "'";

    // table.csv: the sample exported with one new row, for an import that adds it.
    void writeImportFile() {
        ASSERT_EQ(shell(dir, binary + " export -o table.csv", dir / "export.txt"), 0) << readFile(dir / "export.txt");
        std::ofstream(dir / "table.csv", std::ios::app) << "Новый,,,1,,,2026-12-25 10:00,0,,\r\n";
    }
    // Runs command in a shell pipe into reader, with its standard error into err.txt
    // and its exit code into code.txt, as `command 2>err.txt | reader` would.
    void piped(const std::string& command, const std::string& reader) {
        const std::string line = "{ " + command + " 2>err.txt; echo $? >code.txt; } | " + reader;
        shell(dir, "(" + line + ")", dir / "shell.txt");
    }
    // The same into a reader that has ended before the command starts, so that its
    // first write meets a pipe nobody reads.
    void intoGonePipe(const std::string& command) {
        piped("while [ ! -e reader-gone ]; do sleep 0.01; done; " + command,
              "{ head -c0; exec 0<&-; : >reader-gone; }");
    }
};

TEST_F(WriteFailureTest, TableProgramSaysAFailedSaveAndKeepsTheEdit) {
    const std::string bytes = readFile(database());
    const ino_t before = databaseInode();
    pty.startFunction([&] { return execUnderFileLimit(dir); });
    ASSERT_TRUE(pty.waitForText("0 / 300")) << pty.screenText();
    pty.send("\rЩуп\r");  // a new name for the first record
    ASSERT_TRUE(pty.waitFor([&] { return pty.rowText(2).find("Щуп") != std::string::npos; })) << pty.screenText();

    pty.send("\x1bOQ");  // F2
    ASSERT_TRUE(statusShows("Не удалось записать partbase.dat: превышен предельный размер файла")) << pty.screenText();
    pty.send("\x1b[B");
    EXPECT_TRUE(statusShows("1 / 300")) << "and taking keys: " << pty.screenText();
    EXPECT_NE(pty.rowText(2).find("Щуп"), std::string::npos) << "the edit is kept: " << pty.screenText();
    EXPECT_EQ(readFile(database()), bytes) << "the file is as it was";
    EXPECT_EQ(databaseInode(), before);
    EXPECT_EQ(folder.entries(), (std::vector<std::string>{".partbase.dat.lock", "partbase.dat"}))
        << "nothing half-written left";

    ASSERT_TRUE(liftFileLimit(pty.pid()));
    pty.send("\x1bOQ");
    ASSERT_TRUE(savedSince(before)) << pty.screenText();
    const std::string saved = readFile(database());
    ASSERT_EQ(saved.size(), bytes.size());
    EXPECT_EQ(saved.substr(1, 3), "Щуп"_cp866);
    quit();
}

TEST_F(WriteFailureTest, ImportInPlaceUnderAFileSizeLimitChangesNothing) {
    writeImportFile();
    // A second link makes the save rewrite the file in place from a complete copy.
    fs::create_hard_link(database(), dir / "link.dat");
    const std::string before = readFile(database());
    const int code = shell(dir, "(ulimit -f 2; exec " + binary + " import table.csv)", dir / "import.txt");
    EXPECT_EQ(code, 2) << readFile(dir / "import.txt");
    EXPECT_EQ(readFile(dir / "import.txt"),
              "partbase import: ошибка: база «partbase.dat» не изменена: не удалось записать: превышен предельный "
              "размер файла\n");
    EXPECT_EQ(readFile(database()), before);
    EXPECT_EQ(folder.entries(),
              (std::vector<std::string>{"export.txt", "import.txt", "link.dat", "partbase.dat", "table.csv"}))
        << "no copy of the new contents left that could be taken for the whole table";
}

TEST_F(WriteFailureTest, ExportUnderAFileSizeLimitLeavesNoPartOfATable) {
    const int code = shell(dir, "(ulimit -f 2; exec " + binary + " export -o table.csv)", dir / "export.txt");
    EXPECT_EQ(code, 2) << readFile(dir / "export.txt");
    EXPECT_EQ(readFile(dir / "export.txt"),
              "partbase export: ошибка: не удалось записать «table.csv»: превышен предельный размер файла\n");
    EXPECT_FALSE(fs::exists(dir / "table.csv")) << "its first rows would read as a whole, shorter table";
    for (const auto& entry : fs::directory_iterator(dir))
        EXPECT_EQ(entry.path().filename().string().find("table.csv"), std::string::npos) << entry.path();
}

// An export over a file it replaces keeps that file whole until the new one is.
TEST_F(WriteFailureTest, ExportUnderAFileSizeLimitKeepsTheFileItWouldReplace) {
    std::ofstream(dir / "table.csv") << "what the file held before\n";
    fs::permissions(dir / "table.csv", fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read);
    const int code = shell(dir, "(ulimit -f 2; exec " + binary + " export -o table.csv)", dir / "export.txt");
    EXPECT_EQ(code, 2) << readFile(dir / "export.txt");
    EXPECT_EQ(readFile(dir / "export.txt"),
              "partbase export: ошибка: не удалось записать «table.csv»: превышен предельный размер файла\n");
    EXPECT_EQ(readFile(dir / "table.csv"), "what the file held before\n");
    ASSERT_EQ(shell(dir, binary + " export -o table.csv", dir / "export.txt"), 0) << readFile(dir / "export.txt");
    EXPECT_EQ(readFile(dir / "table.csv").rfind("name,", 0), 0u) << "replaced when the limit is gone";
    EXPECT_EQ(fs::status(dir / "table.csv").permissions(),
              fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read);
}

TEST_F(WriteFailureTest, ExportIntoAPipeNobodyReadsIsAFailedWrite) {
    // Larger than a pipe holds, so that `head -1` is gone before export is done.
    const std::string sample = readFile(database());
    {
        std::ofstream grown(database(), std::ios::binary | std::ios::app);
        for (int copy = 1; copy < 20; ++copy) grown << sample;
    }
    piped(binary + " export", "head -1 >head.txt");
    EXPECT_EQ(readFile(dir / "code.txt"), "2\n") << readFile(dir / "shell.txt");
    EXPECT_EQ(readFile(dir / "err.txt"), "partbase export: ошибка: не удалось записать в стандартный вывод\n");
    EXPECT_EQ(readFile(dir / "head.txt").substr(0, 4), "name");
}

TEST_F(WriteFailureTest, ImportIntoAPipeNobodyReadsSaysTheDatabaseWasWritten) {
    writeImportFile();
    const std::size_t before = readFile(database()).size();
    intoGonePipe(binary + " import table.csv");
    EXPECT_EQ(readFile(dir / "code.txt"), "2\n") << readFile(dir / "shell.txt");
    EXPECT_EQ(readFile(dir / "err.txt"),
              "partbase import: ошибка: база «partbase.dat» записана, но отчёт не выведен: не удалось записать в "
              "стандартный вывод\n");
    EXPECT_EQ(readFile(database()).size(), before + recordSize) << "as said: the new row is saved";
}

TEST_F(WriteFailureTest, BomIntoAPipeNobodyReadsMarksNothing) {
    std::ofstream(dir / "bill.csv") << "Reference,Value\nR1,10k\n";
    const std::string before = readFile(database());
    intoGonePipe(binary + " bom --mark bill.csv");
    EXPECT_EQ(readFile(dir / "code.txt"), "2\n") << readFile(dir / "shell.txt");
    EXPECT_EQ(readFile(dir / "err.txt"), "partbase bom: ошибка: не удалось записать в стандартный вывод\n");
    EXPECT_EQ(readFile(database()), before);
}

// A sheet file name longer than the system takes makes the schematic reader throw:
// the subcommand ends with its message, not by abort().
TEST_F(WriteFailureTest, AnExceptionInASubcommandIsReportedAndWritesNothing) {
    const std::string sheet =
        "(kicad_sch (version 20231120) (generator \"partbase-tests\")\n"
        "  (uuid \"b0000000-0000-0000-0000-000000000001\")\n"
        "  (sheet (at 50 50) (size 20 20) (uuid \"b0000000-0000-0000-0000-0000000000a1\")\n"
        "    (property \"Sheetname\" \"long\" (at 0 0 0))\n"
        "    (property \"Sheetfile\" \"" +
        std::string(300, 'x') + ".kicad_sch\" (at 0 0 0))))\n";
    std::ofstream(dir / "board.kicad_sch") << sheet;
    const std::string before = readFile(database());
    const int code = shell(dir, binary + " bom --mark board.kicad_sch", dir / "bom.txt");
    EXPECT_EQ(code, 2) << readFile(dir / "bom.txt");
    EXPECT_TRUE(readFile(dir / "bom.txt").starts_with("partbase bom: ")) << readFile(dir / "bom.txt");
    EXPECT_EQ(readFile(database()), before);
    EXPECT_EQ(folder.entries(), (std::vector<std::string>{"board.kicad_sch", "bom.txt", "partbase.dat"}))
        << "no core, no lock left";
}

}  // namespace
