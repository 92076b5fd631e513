// The real program after a rewrite in place that a kill cut short, set up
// directly: the sample half rewritten to a table of 302 records, that table whole in
// the copy. The start finishes the save from the copy and says so; F2 does the same
// or refuses while the copy is held; a second program beside the holder shows the
// copy; unfinished copies and ones of ended saves go. And a TMPDIR that names no
// folder when the copy must go to the temporary folder.
#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include "db/part_record.h"
#include "program_fixture.h"
#include "support/child_process.h"
#include "support/torn_save.h"

namespace {

// Waits for the note over the status line, if any, then moves down a record and
// waits for the status line to show the table of records records.
void waitForTable(PtySession& session, const std::string& note, const std::string& records) {
    if (!note.empty()) {
        ASSERT_TRUE(session.waitForText(note)) << session.screenText();
    }
    session.send("\x1b[B");
    ASSERT_TRUE(session.waitForText("1 / " + records)) << session.screenText();
}

class InterruptedSaveProgramTest : public ProgramTest {
protected:
    void SetUp() override {
        oldBytes = readFile(database());
        // Every record moved, and two more: a torn file is neither table and has the old count.
        for (std::size_t at = oldBytes.size(); at >= recordSize; at -= recordSize) {
            newBytes += oldBytes.substr(at - recordSize, recordSize);
        }
        newBytes += oldBytes.substr(0, 2 * recordSize);
    }
    std::string tear(CopyPlace place) { return tearRewrite(database().string(), newBytes, place, temporary.path()); }
    Environment environment() const { return {{"TMPDIR", temporary.path()}}; }
    void startOn(PtySession& session, const std::string& note, const std::string& records) {
        session.start({PARTBASE_BINARY}, dir.string(), environment());
        waitForTable(session, note, records);
    }

    ScratchFolder temporary;
    std::string oldBytes;
    std::string newBytes;
};

TEST_F(InterruptedSaveProgramTest, TheStartFinishesTheSaveFromTheCopyAndShowsItsTable) {
    for (const CopyPlace place : {CopyPlace::beside, CopyPlace::temporaryFolder}) {
        writeFile(database().string(), oldBytes);
        const std::string copyPath = tear(place);
        PtySession session;
        startOn(session, "Прерванная запись закончена: partbase.dat переписан из копии", "302");
        EXPECT_EQ(readFile(database()), newBytes) << nameOf(place);
        EXPECT_FALSE(fs::exists(copyPath)) << nameOf(place);
        // F2 writes what the table holds: the copy's table.
        const ino_t before = databaseInode();
        session.send("\x1bOQ");
        EXPECT_TRUE(session.waitFor([&] { return databaseInode() != before; })) << nameOf(place);
        EXPECT_EQ(readFile(database()), newBytes) << nameOf(place);
        quitProgram(session);
    }
}

TEST_F(InterruptedSaveProgramTest, F2RefusesWhileALiveSaveHoldsTheCopyThenFinishesTheSave) {
    startOn(pty, "", "300");
    const std::string copyPath = tear(CopyPlace::beside);
    const std::string torn = readFile(database());
    const int held = ::open(copyPath.c_str(), O_RDONLY | O_CLOEXEC);
    ASSERT_GE(held, 0);
    ASSERT_EQ(::flock(held, LOCK_EX), 0);
    pty.send("\x1bOQ");
    EXPECT_TRUE(statusShows("Осталась копия прерванной записи (её пишет другая программа): F2 не запишет"))
        << pty.screenText();
    EXPECT_EQ(readFile(database()), torn);
    EXPECT_EQ(readFile(copyPath), newBytes);

    ::close(held);
    pty.send("\x1bOQ");
    // Finished from the copy, the file is not the one the program read: it asks.
    ASSERT_TRUE(pty.waitForText("Записать поверх ? (0/1)")) << pty.screenText();
    EXPECT_EQ(readFile(database()), newBytes);
    EXPECT_FALSE(fs::exists(copyPath));
    pty.send("0\r");
    EXPECT_TRUE(statusShows("Не удалось записать partbase.dat: файл изменён другой программой")) << pty.screenText();
    EXPECT_EQ(readFile(database()), newBytes);
    quit();
}

TEST_F(InterruptedSaveProgramTest, BesideTheHolderASecondProgramShowsTheCopyAndTouchesNothing) {
    startOn(pty, "", "300");
    const std::string copyPath = tear(CopyPlace::beside);
    const std::string torn = readFile(database());
    PtySession second;
    startOn(second, "partbase.dat занят, показана копия прерванной записи: F2 не запишет", "302");
    quitProgram(second);
    EXPECT_EQ(readFile(database()), torn);
    EXPECT_EQ(readFile(copyPath), newBytes);
    quit();
}

TEST_F(InterruptedSaveProgramTest, AtTheStartUnfinishedCopiesAndOnesOfEndedSavesGo) {
    const std::string named = copyPathOf(database().string(), CopyPlace::temporaryFolder, temporary.path());
    writeFile(temporary.file("." + fs::path(named).filename().string()), newBytes.substr(0, 3 * recordSize + 1));
    writeFile((dir / ".partbase.dat.new").string(), newBytes.substr(0, 5 * recordSize));
    writeFile((dir / "partbase.dat.new").string(), oldBytes);
    startOn(pty, "", "300");
    EXPECT_EQ(folder.entries(), (std::vector<std::string>{".partbase.dat.lock", "partbase.dat"}));
    EXPECT_EQ(temporary.entries(), std::vector<std::string>{});
    EXPECT_EQ(readFile(database()), oldBytes);
    EXPECT_FALSE(pty.rowText(1).find("Прерванная") != std::string::npos) << pty.screenText();
    quit();
}

// Nobody may read root's file and its copy but write neither: the program stops as
// on any file it could not save, and says the copy stays.
TEST_F(InterruptedSaveProgramTest, AFileTheUserMayNotWriteStopsTheStartNamingTheCopy) {
    if (const char* why = cannotBecomeNobody()) GTEST_SKIP() << why;
    const std::string copyPath = tear(CopyPlace::beside);
    const std::string torn = readFile(database());
    ASSERT_EQ(::chmod(dir.c_str(), 0755), 0);
    ASSERT_EQ(::chmod(database().c_str(), 0644), 0);
    ASSERT_EQ(::chmod(copyPath.c_str(), 0644), 0);
    const std::string folderName = dir.string();
    pty.startFunction(
        [&] {
            if (!becomeNobody() || ::chdir(folderName.c_str()) != 0) return 99;
            ::execl(PARTBASE_BINARY, PARTBASE_BINARY, static_cast<char*>(nullptr));
            return 98;
        },
        environment(), 25, 200);
    const auto status = pty.waitExit();
    ASSERT_TRUE(status.has_value());
    EXPECT_EQ(*status, ExitStatus::exited(EACCES));
    EXPECT_TRUE(pty.contains(
        "partbase.dat: не открывается для чтения и записи: нет прав доступа; осталась копия прерванной записи "
        "partbase.dat.new"))
        << pty.screenText();
    EXPECT_EQ(readFile(database()), torn);
    EXPECT_EQ(readFile(copyPath), newBytes);
}

// Nobody may write root's file but not its folder: the copy must go to the
// temporary folder, which TMPDIR does not name.
struct OddVariable {
    const char* name;
    std::string (*value)(const fs::path& dir);
};

const OddVariable OddVariables[] = {
    {"missing", [](const fs::path& dir) { return (dir / "missing").string(); }},
    {"a regular file", [](const fs::path& dir) { return (dir / "partbase.dat").string(); }},
};

TEST_F(ProgramTest, AnOddTemporaryFolderNeverEndsTheProgramOrACommand) {
    if (const char* why = cannotBecomeNobody()) GTEST_SKIP() << why;
    ASSERT_EQ(::chmod(database().c_str(), 0666), 0);
    ASSERT_EQ(::chmod(dir.c_str(), 0755), 0);
    const ino_t inode = databaseInode();
    for (const OddVariable& odd : OddVariables) {
        std::ofstream(dir / "new.csv", std::ios::trunc) << "name\n" << odd.name << "\n";
        const std::string before = readFile(database());
        const std::string folderName = dir.string();
        PtySession session;
        session.startFunction(
            [&] {
                if (!becomeNobody() || ::chdir(folderName.c_str()) != 0) return 99;
                ::execl(PARTBASE_BINARY, PARTBASE_BINARY, static_cast<char*>(nullptr));
                return 98;
            },
            {{"TMPDIR", odd.value(dir)}});
        waitForTable(session, "", std::to_string(before.size() / recordSize));
        session.send("\x1b[2~\x1bOQ");  // Ins marks the record, F2
        EXPECT_TRUE(session.waitFor([&] { return readFile(database()) != before; })) << odd.name << "\n"
                                                                                     << session.screenText();
        EXPECT_EQ(databaseInode(), inode) << odd.name << ": rewritten in place";
        quitProgram(session);

        const int code = exitCodeInChild([&] {
            if (!becomeNobody() || ::chdir(folderName.c_str()) != 0 ||
                ::setenv("TMPDIR", odd.value(dir).c_str(), 1) != 0) {
                return 99;
            }
            const int quiet = ::open("/dev/null", O_RDWR);
            ::dup2(quiet, 0);
            ::dup2(quiet, 1);
            ::dup2(quiet, 2);
            ::execl(PARTBASE_BINARY, PARTBASE_BINARY, "import", "new.csv", static_cast<char*>(nullptr));
            return 98;
        });
        EXPECT_EQ(code, 0) << odd.name;
        EXPECT_EQ(readFile(database()).size(), before.size() + recordSize) << odd.name;
        EXPECT_EQ(databaseInode(), inode) << odd.name;
    }
}

}  // namespace
