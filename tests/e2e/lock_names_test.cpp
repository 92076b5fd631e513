// The table program's lock met through another name of the database: a hard link
// in another folder, which has a lock file of its own. partbase import on that name
// is refused while the table program runs, also after F2 has put a new file in
// place, and goes through once the table program has ended.
#include <unistd.h>

#include "db/part_record.h"
#include "program_fixture.h"

namespace {

class LockNamesTest : public ProgramTest {
protected:
    void SetUp() override {
        const std::string binary = "'" PARTBASE_BINARY "'";
        ASSERT_EQ(shell(dir, binary + " export -o table.csv", dir / "export.txt"), 0) << readFile(dir / "export.txt");
        std::ofstream(dir / "table.csv", std::ios::app) << "Новый,,,1,,,2026-12-25 10:00,0,,\r\n";
        fs::create_directory(dir / "other");
    }
    // Makes other/partbase.dat a second name of the database as it is now.
    void linkOtherName() const {
        fs::remove(otherName());
        ASSERT_EQ(::link(database().c_str(), otherName().c_str()), 0);
    }
    fs::path otherName() const { return dir / "other" / "partbase.dat"; }
    int importOnOtherName(const std::string& output) {
        return shell(dir, "'" PARTBASE_BINARY "' import table.csv other/partbase.dat", dir / output);
    }
    void expectRefused(const std::string& output) {
        const std::string before = readFile(database());
        EXPECT_EQ(importOnOtherName(output), 2);
        EXPECT_NE(readFile(dir / output).find("занят другой программой partbase"), std::string::npos)
            << readFile(dir / output);
        EXPECT_TRUE(readFile(database()) == before) << "the database was changed";
        EXPECT_FALSE(fs::exists(dir / "other" / ".partbase.dat.lock"));
    }
    void expectImportedAfterQuit() {
        const std::size_t before = readFile(database()).size();
        quit();
        EXPECT_FALSE(fs::exists(dir / ".partbase.dat.lock"));
        EXPECT_EQ(importOnOtherName("done.txt"), 0) << readFile(dir / "done.txt");
        EXPECT_EQ(readFile(database()).size(), before + recordSize);
        EXPECT_FALSE(fs::exists(dir / "other" / ".partbase.dat.lock"));
    }
};

TEST_F(LockNamesTest, ImportOnAHardLinkElsewhereIsRefused) {
    linkOtherName();
    start();
    expectRefused("held.txt");
    expectImportedAfterQuit();
}

// F2 replaces the file (the only name it has): the program holds the new one, which
// a hard link made afterwards leads to.
TEST_F(LockNamesTest, AfterF2TheNewFileIsHeld) {
    const ino_t before = databaseInode();
    start();
    pty.send("\x1bOQ\x1b[B");
    ASSERT_TRUE(savedSince(before)) << "saved through a new file";
    // Keys are taken one after another: once the next one shows, the save is over.
    ASSERT_TRUE(statusShows("1 / 300")) << pty.screenText();
    linkOtherName();
    expectRefused("held.txt");
    expectImportedAfterQuit();
}

}  // namespace
