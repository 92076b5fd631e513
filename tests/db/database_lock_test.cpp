// The lock of the database between programs: a second program finds it held, also
// after a save has replaced the file and under any name of the file; a killed
// holder's lock is taken over; and a lock let go leaves nothing behind.
#include "db/database_lock.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <csignal>

#include "db/database_file.h"
#include "support/child_process.h"
#include "support/db_files.h"

namespace {

// What another program gets when it tries the lock now.
LockState stateInOtherProgram(const std::string& path) {
    return static_cast<LockState>(exitCodeInChild([&] { return static_cast<int>(tryLockDatabase(path).state); }));
}

struct LockFixture : ::testing::Test {
    ScratchFolder folder;
    std::string database = folder.file("partbase.dat");
    void SetUp() override { writeFile(database, bytesOf({sampleImage(1), sampleImage(2)})); }
};

using DatabaseLockTest = LockFixture;

TEST_F(DatabaseLockTest, HeldUntilReleasedThenGoneWithoutTrace) {
    LockAttempt first = tryLockDatabase(database);
    ASSERT_EQ(first.state, LockState::locked) << std::strerror(first.error);
    EXPECT_TRUE(first.lock.held());
    EXPECT_EQ(stateInOtherProgram(database), LockState::heldByOther);
    // A second attempt in the same program is refused as well: each attempt is its
    // own holder, so a subcommand cannot take what the table program holds.
    EXPECT_EQ(tryLockDatabase(database).state, LockState::heldByOther);

    DatabaseLock moved = std::move(first.lock);
    EXPECT_FALSE(first.lock.held());
    EXPECT_EQ(stateInOtherProgram(database), LockState::heldByOther);
    moved.release();
    EXPECT_FALSE(moved.held());
    EXPECT_EQ(folder.entries(), std::vector<std::string>{"partbase.dat"});
    EXPECT_EQ(stateInOtherProgram(database), LockState::locked);
    EXPECT_EQ(folder.entries(), std::vector<std::string>{"partbase.dat"});
}

TEST_F(DatabaseLockTest, StaysHeldAfterSavesReplaceTheFile) {
    LockAttempt attempt = tryLockDatabase(database);
    ASSERT_EQ(attempt.state, LockState::locked);
    const PartTable table = tableOf({sampleImage(7)});
    for (int save = 0; save < 3; ++save) {
        struct stat before {};
        ASSERT_EQ(::stat(database.c_str(), &before), 0);
        ASSERT_TRUE(saveDatabase(table, database).ok);
        struct stat after {};
        ASSERT_EQ(::stat(database.c_str(), &after), 0);
        // The file replaced lives on as the backup, so its number is not reused yet.
        EXPECT_NE(before.st_ino, after.st_ino) << "the save was meant to replace the file";
        EXPECT_EQ(stateInOtherProgram(database), LockState::heldByOther) << "after save " << save;
    }
}

TEST_F(DatabaseLockTest, EveryNameOfTheFileSharesTheLock) {
    ASSERT_EQ(::mkdir(folder.file("sub").c_str(), 0755), 0);
    ASSERT_EQ(::symlink("partbase.dat", folder.file("link.dat").c_str()), 0);
    ASSERT_EQ(::symlink("../link.dat", folder.file("sub/chain.dat").c_str()), 0);
    const std::string names[] = {database, folder.file("link.dat"), folder.file("sub/chain.dat"),
                                 folder.file("sub/../partbase.dat")};
    for (const std::string& holderName : names) {
        LockAttempt attempt = tryLockDatabase(holderName);
        ASSERT_EQ(attempt.state, LockState::locked) << holderName;
        for (const std::string& otherName : names) {
            EXPECT_EQ(stateInOtherProgram(otherName), LockState::heldByOther) << holderName << " / " << otherName;
        }
    }
}

TEST_F(DatabaseLockTest, KilledHoldersLockIsTakenOverAndThenRemoved) {
    int ready[2];
    ASSERT_EQ(::pipe(ready), 0);
    const pid_t holder = ::fork();
    if (holder == 0) {
        LockAttempt attempt = tryLockDatabase(database);
        const char state = static_cast<char>(attempt.state);
        (void)!::write(ready[1], &state, 1);
        ::pause();
        ::_exit(0);
    }
    char state = -1;
    ASSERT_EQ(::read(ready[0], &state, 1), 1);
    ::close(ready[0]);
    ::close(ready[1]);
    EXPECT_EQ(static_cast<LockState>(state), LockState::locked);
    EXPECT_EQ(tryLockDatabase(database).state, LockState::heldByOther);

    ::kill(holder, SIGKILL);
    ASSERT_EQ(::waitpid(holder, nullptr, 0), holder);
    EXPECT_EQ(folder.entries(), (std::vector<std::string>{".partbase.dat.lock", "partbase.dat"}));
    LockAttempt heir = tryLockDatabase(database);
    EXPECT_EQ(heir.state, LockState::locked);
    heir.lock.release();
    EXPECT_EQ(folder.entries(), std::vector<std::string>{"partbase.dat"});
}

TEST_F(DatabaseLockTest, UserWhoCannotWriteTheFolderSharesTheLock) {
    if (!runningAsRoot()) GTEST_SKIP() << "needs root to run part of the test as the user nobody";
    uid_t uid = 0;
    gid_t gid = 0;
    if (!nobodyIds(uid, gid)) GTEST_SKIP() << "no user nobody on this system";
    // The folder stays root's; the database may be written by anyone.
    ASSERT_EQ(::chmod(folder.path().c_str(), 0755), 0);
    ASSERT_EQ(::chmod(database.c_str(), 0666), 0);
    auto asNobody = [&](const std::function<int()>& body) {
        return exitCodeInChild([&] { return becomeNobody() ? body() : 99; });
    };

    {
        LockAttempt rootHolds = tryLockDatabase(database);
        ASSERT_EQ(rootHolds.state, LockState::locked);
        EXPECT_EQ(asNobody([&] { return static_cast<int>(tryLockDatabase(database).state); }),
                  static_cast<int>(LockState::heldByOther));
    }
    // With no lock file to open, nobody locks the database itself, which a second
    // program of nobody's then finds held.
    EXPECT_EQ(asNobody([&] {
                  LockAttempt attempt = tryLockDatabase(database);
                  if (attempt.state != LockState::locked) return 10 + static_cast<int>(attempt.state);
                  return static_cast<int>(stateInOtherProgram(database));
              }),
              static_cast<int>(LockState::heldByOther));
    EXPECT_EQ(folder.entries(), std::vector<std::string>{"partbase.dat"});
}

TEST_F(DatabaseLockTest, LockNameLinkedToAnotherFileLeavesThatFileAlone) {
    writeFile(folder.file("precious"), "keep me");
    ASSERT_EQ(::chmod(folder.file("precious").c_str(), 0600), 0);
    ASSERT_EQ(::link(folder.file("precious").c_str(), folder.file(".partbase.dat.lock").c_str()), 0);
    LockAttempt attempt = tryLockDatabase(database);
    EXPECT_EQ(attempt.state, LockState::locked);
    attempt.lock.release();
    EXPECT_EQ(readFile(folder.file("precious")), "keep me");
    struct stat st {};
    ASSERT_EQ(::stat(folder.file("precious").c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 07777, 0600u);
}

struct FailedLock {
    const char* name;
    std::function<void(const ScratchFolder&)> prepare;
    std::string path;
    int error;
};

TEST(DatabaseLockFailure, NamesTheCause) {
    const FailedLock cases[] = {
        {"folder missing", [](const ScratchFolder&) {}, "missing/partbase.dat", ENOENT},
        {"lock name is a symbolic link",
         [](const ScratchFolder& f) { ASSERT_EQ(::symlink("elsewhere", f.file(".partbase.dat.lock").c_str()), 0); },
         "partbase.dat", ELOOP},
        {"lock name is a pipe",
         [](const ScratchFolder& f) { ASSERT_EQ(::mkfifo(f.file(".partbase.dat.lock").c_str(), 0644), 0); },
         "partbase.dat", EINVAL},
    };
    for (const FailedLock& c : cases) {
        ScratchFolder folder;
        c.prepare(folder);
        const std::vector<std::string> before = folder.entries();
        const LockAttempt attempt = tryLockDatabase(folder.file(c.path));
        EXPECT_EQ(attempt.state, LockState::failed) << c.name;
        EXPECT_EQ(attempt.error, c.error) << c.name << ": " << std::strerror(attempt.error);
        EXPECT_FALSE(attempt.lock.held()) << c.name;
        EXPECT_EQ(folder.entries(), before) << c.name;
    }
}

}  // namespace
