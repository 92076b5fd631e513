// The database under hostile conditions met for real: pipes and devices in place
// of the file, saves killed at random moments, a second user who may write the
// file but not own it, a folder that takes no new files, hard links, and the
// backup of the replaced file.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>

#include <csignal>
#include <optional>
#include <random>

#include "db/database_file.h"
#include "support/child_process.h"
#include "support/db_files.h"
#include "support/killed_saver.h"
#include "text/cp866_literal.h"

namespace {

std::vector<Image> imagesFrom(unsigned seed, int n) {
    std::vector<Image> images;
    for (int i = 0; i < n; ++i) images.push_back(sampleImage(seed * 1000 + static_cast<unsigned>(i)));
    return images;
}

struct stat lstatOf(const std::string& path) {
    struct stat st {};
    EXPECT_EQ(::lstat(path.c_str(), &st), 0) << path;
    return st;
}

// Something that is not a regular file, named partbase.dat directly or through a
// link, and how to make it.
struct OddFile {
    const char* name;
    bool needsRoot;
    std::function<void(const ScratchFolder&)> make;
};

const OddFile OddFiles[] = {
    {"pipe", false, [](const ScratchFolder& f) { ASSERT_EQ(::mkfifo(f.file("partbase.dat").c_str(), 0666), 0); }},
    {"link to a pipe", false,
     [](const ScratchFolder& f) {
         ASSERT_EQ(::mkfifo(f.file("pipe").c_str(), 0666), 0);
         ASSERT_EQ(::symlink("pipe", f.file("partbase.dat").c_str()), 0);
     }},
    // The same device numbers as /dev/null, made in the scratch folder.
    {"character device", true,
     [](const ScratchFolder& f) {
         ASSERT_EQ(::mknod(f.file("partbase.dat").c_str(), S_IFCHR | 0666, makedev(1, 3)), 0);
     }},
    {"link to a block device", true,
     [](const ScratchFolder& f) {
         ASSERT_EQ(::mknod(f.file("device").c_str(), S_IFBLK | 0666, makedev(7, 0)), 0);
         ASSERT_EQ(::symlink("device", f.file("partbase.dat").c_str()), 0);
     }},
};

// Everything in the folder as it stands: names, kinds and device numbers.
std::vector<std::string> describe(const ScratchFolder& folder) {
    std::vector<std::string> lines;
    for (const std::string& name : folder.entries()) {
        const struct stat st = lstatOf(folder.file(name));
        lines.push_back(name + " " + std::to_string(st.st_mode) + " " + std::to_string(st.st_rdev));
    }
    return lines;
}

TEST(OddDatabaseFile, LoadStopsAndSaveRefusesTouchingNothing) {
    int ran = 0;
    for (const OddFile& odd : OddFiles) {
        if (odd.needsRoot && !runningAsRoot()) continue;
        ++ran;
        ScratchFolder folder;
        odd.make(folder);
        const std::vector<std::string> before = describe(folder);

        PartTable table;
        const std::optional<RunTimeStop> stop = loadStop(folder.file("partbase.dat"), table);
        ASSERT_TRUE(stop.has_value()) << odd.name << " loaded";
        EXPECT_EQ(stop->code, EINVAL) << odd.name;
        EXPECT_EQ(runTimeStopMessage(*stop), "Runtime error 22 at 0A31:0042.\n") << odd.name;
        EXPECT_EQ(stop->reason, "не обычный файл"_cp866);
        EXPECT_EQ(describe(folder), before) << odd.name;

        const SaveResult result = saveDatabase(tableOf(imagesFrom(1, 3)), folder.file("partbase.dat"));
        EXPECT_FALSE(result.ok) << odd.name;
        EXPECT_EQ(result.error, EINVAL) << odd.name;
        EXPECT_EQ(describe(folder), before) << odd.name << ": the save changed the folder";
    }
    if (!runningAsRoot()) GTEST_SKIP() << "devices need root to be made; ran the " << ran << " pipe cases only";
}

TEST(Backup, KeepsOneGenerationWithTheOwnerAndMode) {
    ScratchFolder folder;
    const std::string database = folder.file("stock.dat");
    writeFile(database, bytesOf(imagesFrom(1, 4)));
    ASSERT_EQ(::chmod(database.c_str(), 0640), 0);
    if (runningAsRoot()) {
        ASSERT_EQ(::chown(database.c_str(), 1, 2), 0);
    }

    for (unsigned generation = 2; generation <= 3; ++generation) {
        const SaveResult result = saveDatabase(tableOf(imagesFrom(generation, 5)), database);
        ASSERT_TRUE(result.ok) << result.failedStep;
        EXPECT_EQ(result.backupError, 0);
        EXPECT_EQ(readFile(database), bytesOf(imagesFrom(generation, 5)));
        EXPECT_EQ(readFile(folder.file("stock.bak")), bytesOf(imagesFrom(generation - 1, generation == 2 ? 4 : 5)));
        const struct stat backup = lstatOf(folder.file("stock.bak"));
        EXPECT_EQ(backup.st_mode & 07777, 0640u);
        EXPECT_EQ(backup.st_nlink, 1u);
        if (runningAsRoot()) {
            EXPECT_EQ(std::make_pair(backup.st_uid, backup.st_gid), std::make_pair(1u, 2u));
        }
    }
    EXPECT_EQ(folder.entries(), (std::vector<std::string>{"stock.bak", "stock.dat"}));
}

TEST(Backup, ThatCannotBeKeptIsReportedAndTheSaveGoesOn) {
    ScratchFolder folder;
    writeFile(folder.file("partbase.dat"), bytesOf(imagesFrom(1, 2)));
    ASSERT_EQ(::mkfifo(folder.file("partbase.bak").c_str(), 0600), 0);
    const SaveResult result = saveDatabase(tableOf(imagesFrom(2, 3)), folder.file("partbase.dat"));
    ASSERT_TRUE(result.ok) << result.failedStep;
    EXPECT_EQ(result.backupError, EINVAL);
    EXPECT_EQ(readFile(folder.file("partbase.dat")), bytesOf(imagesFrom(2, 3)));
    EXPECT_TRUE(S_ISFIFO(lstatOf(folder.file("partbase.bak")).st_mode));
    EXPECT_EQ(saveBackupMessage(result), "Записано, но partbase.bak не сохранён: не обычный файл"_cp866);
}

TEST(Backup, NameBesideTheFile) {
    const std::pair<const char*, const char*> cases[] = {
        {"partbase.dat", "partbase.bak"},   {"dir/stock.dat", "dir/stock.bak"}, {"inventory", "inventory.bak"},
        {".hidden", ".hidden.bak"},         {"a.b/parts", "a.b/parts.bak"},     {"x.tar.dat", "x.tar.bak"},
        {"dir/old.bak", "dir/old.bak.bak"},
    };
    for (const auto& [path, backup] : cases) EXPECT_EQ(backupPathOf(path), backup) << path;
}

TEST(ChangedOnDisk, SeesAnotherWriterButNotOurOwnSave) {
    ScratchFolder folder;
    const std::string database = folder.file("partbase.dat");
    writeFile(database, bytesOf(imagesFrom(1, 3)));
    PartTable table;
    const DiskState loaded = loadDatabase(table, database);
    EXPECT_FALSE(changedOnDisk(database, loaded));
    const SaveResult saved = saveDatabase(table, database);
    ASSERT_TRUE(saved.ok);
    EXPECT_TRUE(changedOnDisk(database, loaded)) << "our save made a new file";
    EXPECT_FALSE(changedOnDisk(database, saved.written));

    struct Change {
        const char* name;
        std::function<void()> apply;
    };
    const Change changes[] = {
        {"same bytes, new time",
         [&] {
             const timespec times[2] = {{0, UTIME_OMIT}, {12345, 678}};
             ASSERT_EQ(::utimensat(AT_FDCWD, database.c_str(), times, 0), 0);
         }},
        {"grown", [&] { writeFile(database, bytesOf(imagesFrom(1, 4))); }},
        {"replaced by a file of the same size and time",
         [&] {
             const struct stat st = lstatOf(database);
             writeFile(folder.file("other"), bytesOf(imagesFrom(9, 3)));
             const timespec times[2] = {st.st_atim, st.st_mtim};
             ASSERT_EQ(::utimensat(AT_FDCWD, folder.file("other").c_str(), times, 0), 0);
             ASSERT_EQ(::rename(folder.file("other").c_str(), database.c_str()), 0);
         }},
        {"removed", [&] { ASSERT_EQ(::unlink(database.c_str()), 0); }},
    };
    for (const Change& change : changes) {
        writeFile(database, bytesOf(imagesFrom(1, 3)));
        PartTable again;
        const DiskState seen = loadDatabase(again, database);
        change.apply();
        EXPECT_TRUE(changedOnDisk(database, seen)) << change.name;
    }
}

// The five tables of different sizes, so that a torn write shows, that the saver
// writes in turn.
std::vector<std::vector<Image>> versions() {
    std::vector<std::vector<Image>> tables;
    for (unsigned seed = 0; seed < 5; ++seed) tables.push_back(imagesFrom(seed, static_cast<int>(seed * 2400 + 1)));
    return tables;
}

// What a kill cut short: the save under way and the version it replaces.
struct KilledRound {
    std::function<bool(const std::string&)> whole;  // any version the saver wrote or started from
    std::string before;
    std::string saving;
};

// Kills a process saving in a loop at random moments, once it is saving, and
// checks after each kill. The saver tells each save it starts through a pipe, so
// that the versions before and after the one cut short are known.
void killSavesAtRandom(const std::string& database, int kills, const std::function<void(const KilledRound&)>& check) {
    std::vector<std::string> wholeVersions{readFile(database)};
    std::vector<PartTable> tables;
    for (const std::vector<Image>& images : versions()) {
        wholeVersions.push_back(bytesOf(images));
        tables.push_back(tableOf(images));
    }
    auto whole = [&](const std::string& bytes) {
        return std::find(wholeVersions.begin(), wholeVersions.end(), bytes) != wholeVersions.end();
    };
    std::mt19937 random(20240611);
    std::uniform_int_distribution<int> delayUs(0, 30000);
    for (int kill = 0; kill < kills; ++kill) {
        const std::string start = readFile(database);
        const std::size_t rounds = savesStartedBeforeKill(
            [&](std::size_t round) { (void)saveDatabase(tables[round % tables.size()], database); }, 0,
            static_cast<useconds_t>(delayUs(random)));
        ASSERT_GE(rounds, 1u);
        const std::string before = rounds == 1 ? start : wholeVersions[1 + (rounds - 2) % tables.size()];
        check(KilledRound{whole, before, wholeVersions[1 + (rounds - 1) % tables.size()]});
    }
}

// The next start after a kill: under the lock, what the dead save left is removed
// or finished.
InterruptedSave startAgain(const std::string& database) {
    const LockAttempt lock = tryLockDatabase(database);
    EXPECT_EQ(lock.state, LockState::locked);
    removeAbandonedFiles(database);
    return finishInterruptedSave(database, lock.lock);
}

// Either the version the save replaced or the one it wrote, byte for byte.
void expectOldOrNew(const std::string& bytes, const KilledRound& round) {
    EXPECT_TRUE(bytes == round.before || bytes == round.saving) << "neither the old table nor the new one";
}

TEST(KilledSave, LeavesAWholeFileAndNoTemporaryAfterTheNextStart) {
    ScratchFolder folder;
    const std::string database = folder.file("partbase.dat");
    writeFile(database, bytesOf(imagesFrom(7, 3)));
    killSavesAtRandom(database, 60, [&](const KilledRound& round) {
        expectOldOrNew(readFile(database), round);
        if (std::filesystem::exists(folder.file("partbase.bak"))) {
            EXPECT_TRUE(round.whole(readFile(folder.file("partbase.bak"))));
        }
        EXPECT_EQ(startAgain(database).state, InterruptedSave::State::none);
        expectOldOrNew(readFile(database), round);
        for (const std::string& name : folder.entries()) {
            EXPECT_TRUE(name == "partbase.dat" || name == "partbase.bak") << name << " left behind";
        }
    });
}

// A database with a second hard link, which makes every save rewrite it in place.
struct HardLinkedDatabase : ::testing::Test {
    ScratchFolder folder;
    std::string database = folder.file("partbase.dat");
    std::string oldBytes = bytesOf(imagesFrom(1, 10));
    ino_t inode = 0;
    void SetUp() override {
        writeFile(database, oldBytes);
        ASSERT_EQ(::link(database.c_str(), folder.file("elsewhere.dat").c_str()), 0);
        inode = lstatOf(database).st_ino;
    }
};

using KilledInPlaceSave = HardLinkedDatabase;
using InPlaceSave = HardLinkedDatabase;

// A file under the copy's name is always the whole new table; the next start
// leaves the old table or the new one exactly, and nothing else behind.
TEST_F(KilledInPlaceSave, LeavesTheOldOrTheNewTableAfterTheNextStart) {
    int tornFiles = 0;
    int finished = 0;
    killSavesAtRandom(database, 60, [&](const KilledRound& round) {
        EXPECT_EQ(lstatOf(database).st_ino, inode);
        EXPECT_EQ(lstatOf(database).st_nlink, 2u);
        const std::string copyPath = rewriteCopyPath(database, false);
        if (std::filesystem::exists(copyPath)) {
            EXPECT_EQ(readFile(copyPath), round.saving) << "an unfinished copy";
        }
        const std::string killed = readFile(database);
        const bool torn = killed != round.before && killed != round.saving;
        if (torn) {
            ++tornFiles;
            ASSERT_TRUE(std::filesystem::exists(copyPath)) << "torn file and no copy";
        }
        if (startAgain(database).state == InterruptedSave::State::finished) ++finished;
        expectOldOrNew(readFile(database), round);
        if (torn) {
            EXPECT_EQ(readFile(database), round.saving) << "a torn file not finished";
        }
        for (const std::string& name : folder.entries()) {
            EXPECT_TRUE(name == "partbase.dat" || name == "partbase.bak" || name == "elsewhere.dat")
                << name << " left behind";
        }
    });
    RecordProperty("torn files finished from the copy", tornFiles);
    RecordProperty("saves finished from the copy", finished);
}

TEST(RemoveAbandonedFiles, RemovesWhatADeadSaveLeftNotWhatALiveOneWrites) {
    ScratchFolder folder;
    const std::string database = folder.file("partbase.dat");
    writeFile(database, bytesOf(imagesFrom(1, 1)));
    const std::string temporary = folder.file(".partbase.dat.new");

    // Of the file and of its backup, each written by a save that died.
    writeFile(temporary, "half a save");
    writeFile(folder.file(".partbase.bak.new"), "half a backup");
    removeAbandonedFiles(database);
    EXPECT_EQ(folder.entries(), std::vector<std::string>{"partbase.dat"});

    // A live save holds its file locked; a save beside it does not take it over.
    writeFile(temporary, "a save in progress");
    int ready[2];
    ASSERT_EQ(::pipe(ready), 0);
    const pid_t writer = ::fork();
    if (writer == 0) {
        const int fd = ::open(temporary.c_str(), O_RDWR);
        const char done = fd >= 0 && ::flock(fd, LOCK_EX) == 0 ? 1 : 0;
        (void)!::write(ready[1], &done, 1);
        ::pause();
        ::_exit(0);
    }
    char done = 0;
    ASSERT_EQ(::read(ready[0], &done, 1), 1);
    ASSERT_EQ(done, 1);
    removeAbandonedFiles(database);
    EXPECT_EQ(readFile(temporary), "a save in progress");
    // A save beside it (which the database lock keeps from happening) fails
    // rather than take the live one's name.
    const SaveResult result = saveDatabase(tableOf(imagesFrom(2, 2)), database);
    EXPECT_FALSE(result.ok);
    EXPECT_EQ(readFile(database), bytesOf(imagesFrom(1, 1)));
    EXPECT_EQ(readFile(temporary), "a save in progress");
    ::kill(writer, SIGKILL);
    ::waitpid(writer, nullptr, 0);
    ::close(ready[0]);
    ::close(ready[1]);
    removeAbandonedFiles(database);
    EXPECT_FALSE(std::filesystem::exists(temporary));
}

TEST_F(InPlaceSave, KeepsEveryHardLink) {
    const SaveResult result = saveDatabase(tableOf(imagesFrom(2, 5)), database);
    ASSERT_TRUE(result.ok) << result.failedStep;
    EXPECT_EQ(lstatOf(database).st_ino, inode);
    EXPECT_EQ(readFile(folder.file("elsewhere.dat")), bytesOf(imagesFrom(2, 5)));
    EXPECT_EQ(readFile(folder.file("partbase.bak")), oldBytes);
    EXPECT_FALSE(changedOnDisk(database, result.written));
    // Shrinking cuts the file to the new length.
    ASSERT_TRUE(saveDatabase(tableOf(imagesFrom(3, 1)), database).ok);
    EXPECT_EQ(readFile(folder.file("elsewhere.dat")), bytesOf(imagesFrom(3, 1)));
    EXPECT_EQ(folder.entries(), (std::vector<std::string>{"elsewhere.dat", "partbase.bak", "partbase.dat"}));
}

TEST_F(InPlaceSave, ThatFailsBeforeTheRewriteLeavesTheFileAndNoCopy) {
    SaveResult result;
    {
        FileSizeLimit limit(4096);
        result = saveDatabase(tableOf(imagesFrom(2, 100)), database);
    }
    EXPECT_FALSE(result.ok);
    EXPECT_EQ(result.error, EFBIG) << result.failedStep;
    EXPECT_EQ(readFile(database), oldBytes);
    EXPECT_EQ(folder.entries(), (std::vector<std::string>{"elsewhere.dat", "partbase.dat"}));
}

TEST_F(InPlaceSave, NeverWritesThroughALinkUnderTheCopysName) {
    writeFile(folder.file("precious"), "keep me");
    ASSERT_EQ(::chmod(folder.file("precious").c_str(), 0640), 0);
    ASSERT_EQ(::link(folder.file("precious").c_str(), rewriteCopyPath(database, false).c_str()), 0);

    const SaveResult result = saveDatabase(tableOf(imagesFrom(2, 3)), database);
    ASSERT_TRUE(result.ok) << result.failedStep;
    EXPECT_EQ(readFile(database), bytesOf(imagesFrom(2, 3)));
    EXPECT_EQ(readFile(folder.file("precious")), "keep me");
    EXPECT_EQ(lstatOf(folder.file("precious")).st_mode & 07777, 0640u);
    EXPECT_FALSE(std::filesystem::exists(rewriteCopyPath(database, false)));
}

// A second user, nobody, who may write root's file: the save keeps root's owner,
// group and mode, in a folder nobody may write to or not. Where nobody may make
// files the backup is kept, nobody's, with the file's mode but for the group, which
// is not root's and so gets what others may do.
struct SecondUserCase {
    const char* name;
    mode_t folderMode;
    mode_t fileMode;
    int backupError;
    mode_t backupMode;  // when kept
};

TEST(SecondUserSave, KeepsTheOwnerGroupAndMode) {
    if (!runningAsRoot()) GTEST_SKIP() << "needs root to make a file of one user and save it as another (nobody)";
    uid_t nobody = 0;
    gid_t nobodyGroup = 0;
    if (!nobodyIds(nobody, nobodyGroup)) GTEST_SKIP() << "no user nobody on this system";
    const SecondUserCase cases[] = {
        {"folder nobody may write", 0777, 0676, 0, 0666},
        {"folder nobody may not write", 0755, 0666, EACCES, 0},
    };
    for (const SecondUserCase& c : cases) {
        ScratchFolder folder;
        const std::string database = folder.file("partbase.dat");
        writeFile(database, bytesOf(imagesFrom(1, 2)));
        ASSERT_EQ(::chown(database.c_str(), 0, 0), 0);
        ASSERT_EQ(::chmod(database.c_str(), c.fileMode), 0);
        ASSERT_EQ(::chmod(folder.path().c_str(), c.folderMode), 0);
        const ino_t inode = lstatOf(database).st_ino;

        const int answer = exitCodeInChild([&] {
            if (!becomeNobody()) return 99;
            const SaveResult result = saveDatabase(tableOf(imagesFrom(2, 4)), database);
            if (!result.ok) return 10 + (result.error & 0x3F);
            return result.backupError == c.backupError ? 0 : 80;
        });
        EXPECT_EQ(answer, 0) << c.name;
        const struct stat after = lstatOf(database);
        EXPECT_EQ(after.st_ino, inode) << c.name;
        EXPECT_EQ(after.st_uid, 0u) << c.name;
        EXPECT_EQ(after.st_gid, 0u) << c.name;
        EXPECT_EQ(after.st_mode & 07777, c.fileMode) << c.name;
        EXPECT_EQ(readFile(database), bytesOf(imagesFrom(2, 4))) << c.name;
        if (c.backupError == 0) {
            const struct stat backup = lstatOf(folder.file("partbase.bak"));
            EXPECT_EQ(std::make_pair(backup.st_uid, backup.st_gid), std::make_pair(nobody, nobodyGroup)) << c.name;
            EXPECT_EQ(backup.st_mode & 07777, c.backupMode) << c.name;
            EXPECT_EQ(readFile(folder.file("partbase.bak")), bytesOf(imagesFrom(1, 2))) << c.name;
            EXPECT_EQ(folder.entries(), (std::vector<std::string>{"partbase.bak", "partbase.dat"})) << c.name;
        } else {
            EXPECT_EQ(folder.entries(), std::vector<std::string>{"partbase.dat"}) << c.name << ": copy left";
        }
        EXPECT_FALSE(std::filesystem::exists(rewriteCopyPath(database, true))) << c.name;
        // And root, the owner, can still save it.
        ASSERT_TRUE(saveDatabase(tableOf(imagesFrom(3, 1)), database).ok) << c.name;
    }
}

}  // namespace
