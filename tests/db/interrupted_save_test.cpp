// A rewrite in place that a kill cut short, set up directly: the file half new,
// the whole new table in the copy beside it or in the temporary folder. The next
// writer, holding the lock, finishes the save from the copy; a copy it may not act
// on stays; a reader is pointed to the copy; only this database's copy counts. And
// a temporary folder variable that names no folder.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/file.h>
#include <sys/stat.h>

#include "db/database_file.h"
#include "db/file_path.h"
#include "db/status_note.h"
#include "support/child_process.h"
#include "support/db_files.h"
#include "support/torn_save.h"
#include "text/cp866_literal.h"

namespace {

std::vector<Image> imagesFrom(unsigned seed, int n) {
    std::vector<Image> images;
    for (int i = 0; i < n; ++i) images.push_back(sampleImage(seed * 1000 + static_cast<unsigned>(i)));
    return images;
}

ino_t inodeOf(const std::string& path) {
    struct stat st {};
    EXPECT_EQ(::lstat(path.c_str(), &st), 0) << path;
    return st.st_ino;
}

// A database of ten records with a second hard link, as a rewrite in place has
// it, torn on its way to ten others.
struct TornDatabase : ::testing::Test {
    ScratchFolder folder;
    ScratchFolder temporary;
    TemporaryFolderVariable variable{temporary.path()};
    std::string database = folder.file("partbase.dat");
    std::string oldBytes = bytesOf(imagesFrom(1, 10));
    std::string newBytes = bytesOf(imagesFrom(2, 10));
    void SetUp() override {
        writeFile(database, oldBytes);
        ASSERT_EQ(::link(database.c_str(), folder.file("elsewhere.dat").c_str()), 0);
    }
    LockAttempt lock() {
        LockAttempt attempt = tryLockDatabase(database);
        EXPECT_EQ(attempt.state, LockState::locked);
        return attempt;
    }
};

const CopyPlace Places[] = {CopyPlace::beside, CopyPlace::temporaryFolder};

TEST_F(TornDatabase, IsRewrittenFromItsCopyWhichThenGoes) {
    for (const CopyPlace place : Places) {
        writeFile(database, oldBytes);
        const std::string copyPath = tearRewrite(database, newBytes, place, temporary.path());
        EXPECT_EQ(rewriteCopyPath(database, place == CopyPlace::temporaryFolder), copyPath) << nameOf(place);
        const ino_t inode = inodeOf(database);
        const LockAttempt held = lock();
        const InterruptedSave found = finishInterruptedSave(database, held.lock);
        EXPECT_EQ(found.state, InterruptedSave::State::finished) << nameOf(place);
        EXPECT_EQ(found.copyPath, copyPath) << nameOf(place);
        EXPECT_EQ(readFile(database), newBytes) << nameOf(place);
        EXPECT_EQ(readFile(folder.file("elsewhere.dat")), newBytes) << nameOf(place) << ": rewritten in place";
        EXPECT_EQ(inodeOf(database), inode) << nameOf(place);
        EXPECT_FALSE(std::filesystem::exists(copyPath)) << nameOf(place);
        EXPECT_EQ(interruptedSaveNote(found), "Прерванная запись закончена: partbase.dat переписан из копии"_cp866);
        EXPECT_EQ(finishInterruptedSave(database, held.lock).state, InterruptedSave::State::none) << nameOf(place);
    }
}

TEST_F(TornDatabase, AReaderIsPointedToTheCopyWhileItDiffersFromTheFile) {
    for (const CopyPlace place : Places) {
        writeFile(database, oldBytes);
        EXPECT_EQ(interruptedSaveCopy(database), "") << nameOf(place);
        const std::string copyPath = tearRewrite(database, newBytes, place, temporary.path());
        const std::string torn = readFile(database);
        EXPECT_EQ(interruptedSaveCopy(database), copyPath) << nameOf(place);
        // Named by device and inode, the temporary folder's copy is found through any name of the file.
        if (place == CopyPlace::temporaryFolder) {
            EXPECT_EQ(interruptedSaveCopy(folder.file("elsewhere.dat")), copyPath);
        }
        EXPECT_EQ(readFile(database), torn) << nameOf(place) << ": a reader wrote";
        writeFile(database, newBytes);
        EXPECT_EQ(interruptedSaveCopy(database), "") << nameOf(place) << ": the save had ended";
        EXPECT_TRUE(std::filesystem::exists(copyPath)) << nameOf(place) << ": a reader removed the copy";
        std::filesystem::remove(copyPath);
    }
}

// Without the lock nothing is done; nor to a copy a live save holds (flock).
TEST_F(TornDatabase, ACopyThatMayNotBeActedOnStaysAndSaysWhy) {
    const std::string copyPath = tearRewrite(database, newBytes, CopyPlace::beside, temporary.path());
    const std::string torn = readFile(database);
    struct Case {
        const char* name;
        int error;
        std::string_view note;
    };
    const Case cases[] = {
        {"without the lock", ENOLCK, "Осталась копия прерванной записи (нет замка базы): F2 не запишет"_cp866},
        {"held by a live save", EBUSY,
         "Осталась копия прерванной записи (её пишет другая программа): F2 не запишет"_cp866},
    };
    for (const Case& c : cases) {
        InterruptedSave found;
        if (c.error == ENOLCK) {
            found = finishInterruptedSave(database, DatabaseLock{});
        } else {
            const int live = ::open(copyPath.c_str(), O_RDONLY | O_CLOEXEC);
            ASSERT_GE(live, 0);
            ASSERT_EQ(::flock(live, LOCK_EX), 0);
            found = finishInterruptedSave(database, lock().lock);
            ::close(live);
        }
        EXPECT_EQ(found.state, InterruptedSave::State::kept) << c.name;
        EXPECT_EQ(found.error, c.error) << c.name;
        EXPECT_EQ(found.copyPath, copyPath) << c.name;
        EXPECT_EQ(interruptedSaveNote(found), c.note) << c.name;
        EXPECT_EQ(readFile(database), torn) << c.name;
        EXPECT_EQ(readFile(copyPath), newBytes) << c.name;
    }
    // However long the cause, the note fits the status line and ends with the refusal.
    const InterruptedSave readOnly{InterruptedSave::State::kept, copyPath, EROFS};
    EXPECT_LE(interruptedSaveNote(readOnly).size(), statusNoteWidth);
    EXPECT_TRUE(interruptedSaveNote(readOnly).ends_with("): F2 не запишет"_cp866));
}

// Two databases of one name in two folders: the temporary folder's copy of one is
// never applied to the other.
TEST_F(TornDatabase, OnlyTheDatabasesOwnCopyCounts) {
    ScratchFolder otherFolder;
    const std::string other = otherFolder.file("partbase.dat");
    writeFile(other, oldBytes);
    const std::string copyPath = tearRewrite(database, newBytes, CopyPlace::temporaryFolder, temporary.path());
    EXPECT_NE(rewriteCopyPath(other, true), copyPath);
    EXPECT_EQ(interruptedSaveCopy(other), "");
    {
        const LockAttempt otherLock = tryLockDatabase(other);
        ASSERT_EQ(otherLock.state, LockState::locked);
        EXPECT_EQ(finishInterruptedSave(other, otherLock.lock).state, InterruptedSave::State::none);
    }
    EXPECT_EQ(readFile(other), oldBytes);
    EXPECT_EQ(readFile(copyPath), newBytes);
    EXPECT_EQ(finishInterruptedSave(database, lock().lock).state, InterruptedSave::State::finished);
    EXPECT_EQ(readFile(database), newBytes);
}

// A copy killed while it was written has no name, or the copy's name with a dot
// before it: that is no version, and goes; the file stays as it is.
TEST_F(TornDatabase, AnUnfinishedCopyGoesAndTheFileStays) {
    for (const CopyPlace place : Places) {
        const std::string named = copyPathOf(database, place, temporary.path());
        const std::string unfinished = folderPrefix(named) + "." + baseName(named);
        writeFile(unfinished, newBytes.substr(0, recordSize * 3 + 7));
        removeAbandonedFiles(database);
        EXPECT_FALSE(std::filesystem::exists(unfinished)) << nameOf(place);
        EXPECT_EQ(finishInterruptedSave(database, lock().lock).state, InterruptedSave::State::none) << nameOf(place);
        EXPECT_EQ(readFile(database), oldBytes) << nameOf(place);
    }
    EXPECT_EQ(temporary.entries(), std::vector<std::string>{});
}

// TMPDIR naming nothing, or a file, when nobody saves root's file in a folder only
// root may write: the copy goes to /tmp and the save succeeds.
TEST(OddTemporaryFolder, IsTmpAndTheSaveInPlaceGoesThrough) {
    if (const char* why = cannotBecomeNobody()) GTEST_SKIP() << why;
    ScratchFolder folder;
    const std::string database = folder.file("partbase.dat");
    writeFile(folder.file("a file"), "");
    const std::pair<const char*, std::string> variables[] = {
        {"missing", folder.file("missing")},
        {"a regular file", folder.file("a file")},
    };
    for (const auto& [what, value] : variables) {
        writeFile(database, bytesOf(imagesFrom(1, 3)));
        ASSERT_EQ(::chmod(database.c_str(), 0666), 0);
        ASSERT_EQ(::chmod(folder.path().c_str(), 0755), 0);
        const TemporaryFolderVariable variable(value);
        EXPECT_EQ(temporaryFolder(), "/tmp") << what;
        const int answer = exitCodeInChild([&] {
            if (!becomeNobody()) return 99;
            const SaveResult result = saveDatabase(tableOf(imagesFrom(2, 4)), database);
            return result.ok ? 0 : 10 + (result.error & 0x3F);
        });
        EXPECT_EQ(answer, 0) << what;
        EXPECT_EQ(readFile(database), bytesOf(imagesFrom(2, 4))) << what;
        EXPECT_FALSE(std::filesystem::exists(rewriteCopyPath(database, true))) << what;
    }
}

}  // namespace
