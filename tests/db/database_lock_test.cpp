// The lock of the database between programs: a second program finds it held, also
// after a save has replaced the file, under any name of the file (symbolic or hard
// links, in any folder) and for any user who may read it; a killed holder's lock is
// taken over; and a lock let go leaves nothing behind.
#include "db/database_lock.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <csignal>

#include "db/database_file.h"
#include "db/file_path.h"
#include "support/child_process.h"
#include "support/db_files.h"

namespace {

// What another program gets when it tries the lock now.
LockState stateInOtherProgram(const std::string& path) {
    return static_cast<LockState>(exitCodeInChild([&] { return static_cast<int>(tryLockDatabase(path).state); }));
}

// Another program that takes the lock of path (as nobody where asked) and holds it
// until end() lets it finish normally or kill() kills it. One at a time: a second
// one forked meanwhile would keep the first one's pipe open.
class HolderInChild {
public:
    explicit HolderInChild(const std::string& path, bool asNobody = false) {
        int ready[2];
        int finish[2];
        if (::pipe(ready) != 0 || ::pipe(finish) != 0) return;
        pid_ = ::fork();
        if (pid_ == 0) {
            ::close(ready[0]);
            ::close(finish[1]);
            {
                LockAttempt attempt;
                char state = notStarted;
                if (!asNobody || becomeNobody()) {
                    attempt = tryLockDatabase(path);
                    state = static_cast<char>(attempt.state);
                }
                (void)!::write(ready[1], &state, 1);
                char ignored = 0;
                while (::read(finish[0], &ignored, 1) > 0) {
                }
            }  // lets go as a program that ends does
            ::_exit(0);
        }
        ::close(ready[1]);
        ::close(finish[0]);
        finish_ = finish[1];
        char state = notStarted;
        if (::read(ready[0], &state, 1) == 1) state_ = state;
        ::close(ready[0]);
    }
    HolderInChild(const HolderInChild&) = delete;
    HolderInChild& operator=(const HolderInChild&) = delete;
    ~HolderInChild() { end(); }

    // What the child's attempt gave; notStarted when it could not make the attempt.
    int state() const { return state_; }
    void end() {
        if (finish_ >= 0) ::close(finish_);
        finish_ = -1;
        reap();
    }
    void kill() {
        if (pid_ > 0) ::kill(pid_, SIGKILL);
        reap();
    }

    static constexpr int notStarted = 99;

private:
    void reap() {
        if (pid_ > 0) (void)::waitpid(pid_, nullptr, 0);
        pid_ = -1;
    }

    pid_t pid_ = -1;
    int finish_ = -1;
    int state_ = notStarted;
};

constexpr int lockedState = static_cast<int>(LockState::locked);
constexpr int heldState = static_cast<int>(LockState::heldByOther);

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
    // Hard links have lock files of their own names: the file itself is what they share.
    ASSERT_EQ(::link(database.c_str(), folder.file("sub/partbase.dat").c_str()), 0);
    ASSERT_EQ(::link(database.c_str(), folder.file("same.dat").c_str()), 0);
    const std::string names[] = {database,
                                 folder.file("link.dat"),
                                 folder.file("sub/chain.dat"),
                                 folder.file("sub/../partbase.dat"),
                                 folder.file("sub/partbase.dat"),
                                 folder.file("same.dat")};
    const std::vector<std::string> top = folder.entries();
    for (const std::string& holderName : names) {
        LockAttempt attempt = tryLockDatabase(holderName);
        ASSERT_EQ(attempt.state, LockState::locked) << holderName;
        for (const std::string& otherName : names) {
            EXPECT_EQ(stateInOtherProgram(otherName), LockState::heldByOther) << holderName << " / " << otherName;
            EXPECT_EQ(tryLockDatabase(otherName).state, LockState::heldByOther) << holderName << " / " << otherName;
        }
        attempt.lock.release();
        EXPECT_EQ(folder.entries(), top) << holderName;
        EXPECT_EQ(stateInOtherProgram(holderName), LockState::locked) << holderName;
    }
    EXPECT_EQ(folder.entries(), top);
    EXPECT_EQ(std::filesystem::exists(folder.file("sub/.partbase.dat.lock")), false);
}

// Through a hard link in another folder, as the table program on one name and a
// subcommand on the other would meet.
TEST_F(DatabaseLockTest, HardLinkInAnotherFolderMeetsTheHolderInAnotherProgram) {
    ScratchFolder elsewhere;
    const std::string link = elsewhere.file("partbase.dat");
    ASSERT_EQ(::link(database.c_str(), link.c_str()), 0);
    for (const auto& [holderName, otherName] : {std::pair{database, link}, std::pair{link, database}}) {
        HolderInChild holder(holderName);
        ASSERT_EQ(holder.state(), lockedState) << holderName;
        EXPECT_EQ(tryLockDatabase(otherName).state, LockState::heldByOther) << holderName;
        EXPECT_EQ(stateInOtherProgram(otherName), LockState::heldByOther) << holderName;
        holder.end();
        EXPECT_EQ(folder.entries(), std::vector<std::string>{"partbase.dat"}) << holderName;
        EXPECT_EQ(elsewhere.entries(), std::vector<std::string>{"partbase.dat"}) << holderName;
        EXPECT_EQ(stateInOtherProgram(otherName), LockState::locked) << holderName;
    }
}

TEST_F(DatabaseLockTest, KilledHoldersLockIsTakenOverAndThenRemoved) {
    HolderInChild holder(database);
    EXPECT_EQ(holder.state(), lockedState);
    EXPECT_EQ(tryLockDatabase(database).state, LockState::heldByOther);

    holder.kill();
    EXPECT_EQ(folder.entries(), (std::vector<std::string>{".partbase.dat.lock", "partbase.dat"}));
    LockAttempt heir = tryLockDatabase(database);
    EXPECT_EQ(heir.state, LockState::locked);
    heir.lock.release();
    EXPECT_EQ(folder.entries(), std::vector<std::string>{"partbase.dat"});
}

// Root and the user nobody on one database: the folder stays root's, the database
// may be written by anyone.
struct TwoUsersLockTest : LockFixture {
    void SetUp() override {
        if (!runningAsRoot()) GTEST_SKIP() << "needs root to run part of the test as the user nobody";
        uid_t uid = 0;
        gid_t gid = 0;
        if (!nobodyIds(uid, gid)) GTEST_SKIP() << "no user nobody on this system";
        LockFixture::SetUp();
        ASSERT_EQ(::chmod(folder.path().c_str(), 0755), 0);
        ASSERT_EQ(::chmod(database.c_str(), 0666), 0);
    }
    // body's answer, run in a program of the user nobody's.
    static int asNobody(const std::function<int()>& body) {
        return exitCodeInChild([&] { return becomeNobody() ? body() : HolderInChild::notStarted; });
    }
};

TEST_F(TwoUsersLockTest, UserWhoCannotWriteTheFolderSharesTheLock) {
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

// One who may write the folder takes the lock file as well as the database; one
// who may not takes the database alone. Whichever of them holds, the other finds
// the lock held; once the holder ends it is free for both and nothing is left.
TEST_F(TwoUsersLockTest, UsersWithDifferentRightsMeetTheSameLockBothWaysRound) {
    const auto rootTries = [&] { return static_cast<int>(stateInOtherProgram(database)); };
    const auto nobodyTries = [&] {
        return asNobody([&] { return static_cast<int>(tryLockDatabase(database).state); });
    };
    for (const bool holderIsNobody : {false, true}) {
        const char* holderName = holderIsNobody ? "nobody holds" : "root holds";
        HolderInChild holder(database, holderIsNobody);
        ASSERT_EQ(holder.state(), lockedState) << holderName;
        EXPECT_EQ(rootTries(), heldState) << holderName;
        EXPECT_EQ(nobodyTries(), heldState) << holderName;
        holder.end();
        EXPECT_EQ(folder.entries(), std::vector<std::string>{"partbase.dat"}) << holderName;
        EXPECT_EQ(rootTries(), lockedState) << holderName;
        EXPECT_EQ(nobodyTries(), lockedState) << holderName;
    }
}

struct SaveCase {
    const char* name;
    bool databaseExists;
    bool secondLink;  // a save then rewrites the file in place
    bool replaced;    // whether the save put a new file under the name
};

// After a save, whether it put a new file in place or rewrote the old one, the
// holder holds the file now under the name: a program reaching it through a hard
// link made afterwards in another folder, which has a lock file of its own, finds
// it held. The replaced file, now the backup, is let go.
TEST(DatabaseLockSave, HolderHoldsTheFileTheSaveLeft) {
    const SaveCase cases[] = {
        {"save by rename", true, false, true},
        {"first save of a new database", false, false, true},
        {"save in place", true, true, false},
    };
    for (const SaveCase& c : cases) {
        ScratchFolder folder;
        ScratchFolder elsewhere;
        const std::string database = folder.file("partbase.dat");
        if (c.databaseExists) writeFile(database, bytesOf({sampleImage(1)}));
        if (c.secondLink) {
            ASSERT_EQ(::link(database.c_str(), elsewhere.file("second.dat").c_str()), 0) << c.name;
        }
        LockAttempt attempt = tryLockDatabase(database);
        ASSERT_EQ(attempt.state, LockState::locked) << c.name;
        struct stat before {};
        const bool existed = ::stat(database.c_str(), &before) == 0;

        ASSERT_TRUE(saveDatabase(tableOf({sampleImage(7)}), database).ok) << c.name;
        attempt.lock.followFile();
        EXPECT_TRUE(attempt.lock.held()) << c.name;
        struct stat after {};
        ASSERT_EQ(::stat(database.c_str(), &after), 0) << c.name;
        EXPECT_EQ(!existed || !sameFile(before, after), c.replaced) << c.name;

        const std::string link = elsewhere.file("partbase.dat");
        ASSERT_EQ(::link(database.c_str(), link.c_str()), 0) << c.name;
        EXPECT_EQ(stateInOtherProgram(link), LockState::heldByOther) << c.name;
        EXPECT_EQ(tryLockDatabase(link).state, LockState::heldByOther) << c.name;
        if (existed && c.replaced) {
            EXPECT_EQ(stateInOtherProgram(folder.file("partbase.bak")), LockState::locked) << c.name;
        }

        attempt.lock.release();
        EXPECT_EQ(stateInOtherProgram(link), LockState::locked) << c.name;
        EXPECT_EQ(stateInOtherProgram(database), LockState::locked) << c.name;
        for (const std::string& name : folder.entries()) EXPECT_EQ(name.find(".lock"), std::string::npos) << c.name;
        EXPECT_EQ(elsewhere.entries().size(), c.secondLink ? 2u : 1u) << c.name;
    }
}

// A program that reaches the new file before its holder has taken it (here through
// a hard link made at once in another folder) wins it; the holder then lets go of
// the whole lock, so that only one of them goes on writing.
TEST_F(DatabaseLockTest, HolderWhoseNewFileWasTakenFirstLetsGo) {
    LockAttempt attempt = tryLockDatabase(database);
    ASSERT_EQ(attempt.state, LockState::locked);
    ASSERT_TRUE(saveDatabase(tableOf({sampleImage(7)}), database).ok);
    ScratchFolder elsewhere;
    ASSERT_EQ(::link(database.c_str(), elsewhere.file("partbase.dat").c_str()), 0);
    HolderInChild other(elsewhere.file("partbase.dat"));
    ASSERT_EQ(other.state(), lockedState);

    attempt.lock.followFile();
    EXPECT_FALSE(attempt.lock.held());
    EXPECT_EQ(folder.entries(), (std::vector<std::string>{"partbase.bak", "partbase.dat"}));
    EXPECT_EQ(tryLockDatabase(database).state, LockState::heldByOther);
    other.end();
    EXPECT_EQ(tryLockDatabase(database).state, LockState::locked);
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
