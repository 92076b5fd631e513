// Loading and saving the database file: every byte survives, each damaged file
// stops with its code, and a save that fails on a real failing condition leaves the
// old file as it was and no stray file behind.
#include "db/database_file.h"

#include <gtest/gtest.h>
#include <sys/mount.h>
#include <sys/resource.h>
#include <sys/stat.h>

#include <cerrno>
#include <csignal>
#include <optional>

#include "db/system_error_text.h"
#include "support/child_process.h"
#include "support/db_files.h"
#include "text/cp866_literal.h"

namespace {

// Records that carry something in every byte: tails, bit 15 of the flags, a mark,
// and a length byte above its capacity as a damaged file may hold.
std::vector<Image> richImages(int n) {
    // Images are built from the index alone, so separate calls agree record by record and tests
    // can call again for the expected bytes instead of keeping a copy.
    std::vector<Image> images;
    for (int i = 0; i < n; ++i) {
        PartRecord record = recordOf(sampleImage(static_cast<unsigned>(i)));
        // Bit 0 is set on each third record and the index sits from bit 4 up: i = 3 gives 0x8031.
        // From i = 2048 on, the shifted index reaches bit 15 and beyond; the cast drops what lies
        // above 16 bits, and bit 15 stays set whatever the index.
        record.setFlags(static_cast<std::uint16_t>(0x8000 | (i % 3 == 0 ? 1 : 0) | (i << 4)));
        // Only index 1 gets this length, so a test needs at least two records to cover it.
        if (i == 1) record.name.length = 0xFF;
        images.push_back(imageOf(record));
    }
    return images;
}

PartTable loaded(const std::string& path) {
    PartTable table;
    loadDatabase(table, path);
    return table;
}

mode_t modeOf(const std::string& path) {
    struct stat st {};
    EXPECT_EQ(::stat(path.c_str(), &st), 0) << path;
    // The mask drops the file type bits, so the result compares directly with an octal mode such
    // as 0640.
    return st.st_mode & 07777;
}

// A tmpfs of the given size mounted on a folder, for a full or read-only file
// system. Needs the right to mount (root outside a restricted container).
class SmallFileSystem {
public:
    SmallFileSystem(const std::string& where, const char* size) : where_(where) {
        // A refused mount is only remembered here. Callers must ask mounted() and skip, or they
        // would go on working in the plain folder underneath.
        mounted_ = ::mount("tmpfs", where.c_str(), "tmpfs", 0, size) == 0;
    }
    // A copy would unmount the same folder a second time.
    SmallFileSystem(const SmallFileSystem&) = delete;
    SmallFileSystem& operator=(const SmallFileSystem&) = delete;
    ~SmallFileSystem() {
        // MNT_DETACH takes the mount out of the tree at once, even if something in it is still
        // open, so the folder is not left busy.
        if (mounted_) ::umount2(where_.c_str(), MNT_DETACH);
    }
    bool mounted() const { return mounted_; }
    // A remount changes the file system in place and its files stay. Whatever the test needs on it
    // must therefore be written before this call.
    bool makeReadOnly() { return ::mount(nullptr, where_.c_str(), nullptr, MS_REMOUNT | MS_RDONLY, "size=64k") == 0; }

private:
    std::string where_;
    bool mounted_ = false;
};

// The checks every failed save must pass: nothing reported as success, the cause
// kept, the old file unchanged and no temporary file left in its folder.
void expectFailedSaveKeptOldFile(const SaveResult& result, int error, const std::string& folder,
                                 const std::string& oldBytes) {
    EXPECT_FALSE(result.ok);
    // The error must be the exact errno of the condition the test set up; a save that failed for
    // some other reason does not pass.
    EXPECT_EQ(result.error, error) << std::strerror(result.error) << " at " << result.failedStep;
    EXPECT_FALSE(result.failedStep.empty());
    EXPECT_EQ(readFile(folder + "/partbase.dat"), oldBytes);
    std::vector<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(folder)) names.push_back(entry.path().filename());
    // The list is exact, so a leftover temporary file fails it, and so does a backup made by a
    // save that then failed. With a single name expected, the unspecified order of the directory
    // iterator does not matter.
    EXPECT_EQ(names, std::vector<std::string>{"partbase.dat"});
}

TEST(LoadDatabase, ReadsEveryByteAndSavesThemBackUnchanged) {
    ScratchFolder folder;
    const std::vector<Image> images = richImages(57);
    writeFile(folder.file("partbase.dat"), bytesOf(images));

    PartTable table = loaded(folder.file("partbase.dat"));
    EXPECT_EQ(imagesOf(table), images);

    // The same table is saved twice, first under a new name and then over the file it came from,
    // which also shows that saving leaves the table as it was.
    ASSERT_TRUE(saveDatabase(table, folder.file("copy.dat")).ok);
    EXPECT_EQ(readFile(folder.file("copy.dat")), bytesOf(images));
    ASSERT_TRUE(saveDatabase(table, folder.file("partbase.dat")).ok);
    EXPECT_EQ(readFile(folder.file("partbase.dat")), bytesOf(images));
    // Only the save over a file kept the one it replaced.
    EXPECT_EQ(folder.entries(), (std::vector<std::string>{"copy.dat", "partbase.bak", "partbase.dat"}));
}

TEST(LoadDatabase, EmptyFileGivesOneRecordOfZeroBytes) {
    ScratchFolder folder;
    writeFile(folder.file("partbase.dat"), "");
    PartTable table = loaded(folder.file("partbase.dat"));
    // No bytes at all is not damage: it yields one blank record, while 50 bytes alone stop the
    // load with no record (see DamagedFiles). The assertion ends the test before at(0) could reach
    // into an empty table.
    ASSERT_EQ(table.count(), 1);
    EXPECT_EQ(imageOf(table.at(0)), Image{});
}

TEST(LoadDatabase, LoadsTheLargestFile) {
    ScratchFolder folder;
    // The accepted side of the size limit; the case of 10000 records in DamagedFiles shows the
    // refused side, where the load stops with 9999 in the table.
    const std::vector<Image> images = richImages(maxRecords);
    writeFile(folder.file("partbase.dat"), bytesOf(images));
    PartTable table = loaded(folder.file("partbase.dat"));
    EXPECT_EQ(imagesOf(table), images);
}

struct DamagedFile {
    const char* what;
    int wholeRecords;  // records written before the extra bytes
    // Fewer than the 112 bytes of a record, so they form an incomplete one: 1 record and 88 bytes
    // make the 200 of the first case.
    int extraBytes;
    int code;
    int countAfter;  // whole records in the table when the stop comes
};

class LoadStops : public ::testing::TestWithParam<DamagedFile> {};

TEST_P(LoadStops, WithItsCodeAfterTheWholeRecords) {
    const DamagedFile& c = GetParam();
    ScratchFolder folder;
    const std::vector<Image> images = richImages(c.wholeRecords);
    writeFile(folder.file("partbase.dat"), bytesOf(images) + std::string(static_cast<std::size_t>(c.extraBytes), 'x'));

    // The table is the caller's and outlives the stop, so the records read before it can still be
    // inspected.
    PartTable table;
    const std::optional<RunTimeStop> stop = loadStop(folder.file("partbase.dat"), table);
    ASSERT_TRUE(stop.has_value()) << c.what;
    EXPECT_EQ(stop->code, c.code);
    EXPECT_EQ(stop->file, folder.file("partbase.dat"));
    // Must hold before the loop, which uses the table's count to index images. For 10000 records
    // the table has 9999, and the last image is left uncompared.
    ASSERT_EQ(table.count(), c.countAfter);
    // ASSERT ends the test at the first record that differs, where EXPECT could print thousands of
    // failures.
    for (int i = 0; i < table.count(); ++i) ASSERT_EQ(imageOf(table.at(i)), images[static_cast<std::size_t>(i)]);
}

// The third and fourth cases differ by one byte in length. With 9999 records and 111 bytes the
// next record is one byte short and the stop is a read error; with that byte present the record is
// whole, and the stop is the range check. An incomplete record is thus reported as such even when
// the table is already full.
INSTANTIATE_TEST_SUITE_P(DamagedFiles, LoadStops,
                         ::testing::Values(DamagedFile{"200 bytes", 1, 88, stopCode::diskRead, 1},
                                           DamagedFile{"a short piece alone", 0, 50, stopCode::diskRead, 0},
                                           DamagedFile{"9999 records and a piece", 9999, 111, stopCode::diskRead, 9999},
                                           DamagedFile{"10000 records", 10000, 0, stopCode::rangeCheck, 9999},
                                           DamagedFile{"10001 records", 10001, 0, stopCode::rangeCheck, 9999}));

TEST(LoadDatabase, MissingFileStopsWithTwoNamingFileAndCause) {
    ScratchFolder folder;
    PartTable table;
    const std::optional<RunTimeStop> stop = loadStop(folder.file("partbase.dat"), table);
    ASSERT_TRUE(stop.has_value());
    EXPECT_EQ(stop->code, stopCode::fileNotFound);
    EXPECT_EQ(stop->file, folder.file("partbase.dat"));
    // Only the presence of the system's phrase is required here; the full wording is compared in
    // the test for reading alone.
    EXPECT_NE(stop->reason.find(systemErrorPhrase(ENOENT)), std::string::npos) << stop->reason;
    EXPECT_EQ(table.count(), 0);
}

TEST(LoadDatabase, MissingFileOrFolderStopAlikeForReadingAlone) {
    ScratchFolder folder;
    std::filesystem::create_directory(folder.file("folder.dat"));
    const struct {
        const char* name;
        // Either the loader's own code or a plain errno value, as both travel in the same field of
        // the stop.
        int code;
    } cases[] = {{"none.dat", stopCode::fileNotFound}, {"folder.dat", EISDIR}};
    for (const auto& c : cases) {
        PartTable table;
        const std::optional<RunTimeStop> stop = loadStop(folder.file(c.name), table, LoadAccess::readOnly);
        ASSERT_TRUE(stop.has_value()) << c.name;
        EXPECT_EQ(stop->code, c.code) << c.name;
        EXPECT_EQ(stop->file, folder.file(c.name));
        // The expected code is used as an errno here. That works for the missing file too, because
        // its code is 2, the value of ENOENT on Linux.
        EXPECT_EQ(stop->reason, std::string("не открывается для чтения: "_cp866) + systemErrorPhrase(c.code));
        EXPECT_EQ(table.count(), 0) << c.name;
        // A fresh table, so the second load does not start from what the first one left.
        PartTable forWriting;
        const std::optional<RunTimeStop> same = loadStop(folder.file(c.name), forWriting);
        ASSERT_TRUE(same.has_value()) << c.name;
        // Segment and offset are joined into one number, 0A31:0042 becoming 0x0A310042, so both
        // halves must agree. The stop location must not depend on the access asked for.
        EXPECT_EQ(same->segment << 16 | same->offset, stop->segment << 16 | stop->offset) << c.name;
    }
}

TEST(LoadDatabase, FolderInPlaceOfTheFileStopsWithItsSystemCode) {
    ScratchFolder folder;
    std::filesystem::create_directory(folder.file("partbase.dat"));
    PartTable table;
    const std::optional<RunTimeStop> stop = loadStop(folder.file("partbase.dat"), table);
    ASSERT_TRUE(stop.has_value());
    EXPECT_EQ(stop->code, EISDIR);
}

// Where the file cannot be written, the table program stops before it shows
// anything; a load for reading alone gives every record.
TEST(LoadDatabase, FileThatCannotBeWrittenStopsUnlessLoadedForReading) {
    ScratchFolder folder;
    const std::string data = folder.file("data");
    std::filesystem::create_directory(data);
    // The errno depends on what refuses the write: permission bits give EACCES, a read-only mount
    // gives EROFS.
    int expected = EACCES;
    // Declared after folder and so destroyed before it: the mount is gone by the time the scratch
    // folder goes.
    std::optional<SmallFileSystem> fileSystem;
    if (runningAsRoot()) {
        // Permission bits do not stop root; a file system mounted read-only does.
        fileSystem.emplace(data, "size=64k");
        if (!fileSystem->mounted()) GTEST_SKIP() << "running as root and cannot mount a read-only file system";
        // Written after mounting, since the mount hides anything already in the folder, and before
        // the remount, after which nothing can be written.
        writeFile(data + "/partbase.dat", bytesOf(richImages(2)));
        ASSERT_TRUE(fileSystem->makeReadOnly());
        expected = EROFS;
    } else {
        writeFile(data + "/partbase.dat", bytesOf(richImages(2)));
        ::chmod((data + "/partbase.dat").c_str(), 0444);
    }
    PartTable table;
    const std::optional<RunTimeStop> stop = loadStop(data + "/partbase.dat", table);
    ASSERT_TRUE(stop.has_value());
    EXPECT_EQ(stop->code, expected);
    // The file could be read, yet no record was taken: the refusal comes before any reading.
    EXPECT_EQ(table.count(), 0);
    PartTable forReading;
    EXPECT_FALSE(loadStop(data + "/partbase.dat", forReading, LoadAccess::readOnly).has_value());
    EXPECT_EQ(imagesOf(forReading), richImages(2));
}

// Permission bits, which do not stop root: a second user who may only read the file.
TEST(LoadDatabase, FileOfAnotherUserLoadsForReadingAlone) {
    if (!runningAsRoot()) GTEST_SKIP() << "needs root to make a file of one user and read it as another (nobody)";
    uid_t nobody = 0;
    gid_t nobodyGroup = 0;
    if (!nobodyIds(nobody, nobodyGroup)) GTEST_SKIP() << "no user nobody on this system";
    ScratchFolder folder;
    const std::string database = folder.file("partbase.dat");
    writeFile(database, bytesOf(richImages(3)));
    ASSERT_EQ(::chmod(database.c_str(), 0644), 0);
    // Without search permission on the folder, the other user could not reach the file at all,
    // whatever the file's own mode.
    ASSERT_EQ(::chmod(folder.path().c_str(), 0755), 0);
    // 0: loaded as it is on disk; 10 + code: stopped; 20: loaded but different.
    const auto asNobody = [&](LoadAccess access) {
        // The change of user happens in a child process, so the test itself stays root for the
        // second call and the clean-up.
        return exitCodeInChild([&] {
            if (!becomeNobody()) return 99;
            PartTable table;
            const std::optional<RunTimeStop> stop = loadStop(database, table, access);
            // EACCES is 13 on Linux, so a refused load ends the child with 23, apart from the 0,
            // 20 and 99 used for the other outcomes. An exit status carries only eight bits, which
            // leaves room for codes up to 245.
            if (stop) return 10 + stop->code;
            return imagesOf(table) == richImages(3) ? 0 : 20;
        });
    };
    EXPECT_EQ(asNobody(LoadAccess::readOnly), 0);
    EXPECT_EQ(asNobody(LoadAccess::readWrite), 10 + EACCES);
    // Neither attempt, the refused one included, may have touched the file.
    EXPECT_EQ(readFile(database), bytesOf(richImages(3)));
}

TEST(LoadDatabase, EachFailureSiteHasItsOwnLocation) {
    ScratchFolder folder;
    writeFile(folder.file("short.dat"), "x");
    writeFile(folder.file("many.dat"), bytesOf(richImages(10000)));
    PartTable a, b, c;
    const auto missing = loadStop(folder.file("none.dat"), a);
    const auto shortRecord = loadStop(folder.file("short.dat"), b);
    const auto tooMany = loadStop(folder.file("many.dat"), c);
    // All three must have stopped before the optionals are dereferenced below.
    ASSERT_TRUE(missing && shortRecord && tooMany);
    const auto location = [](const RunTimeStop& s) { return s.segment << 16 | s.offset; };
    EXPECT_NE(location(*missing), location(*shortRecord));
    EXPECT_NE(location(*shortRecord), location(*tooMany));
    // The third comparison is needed: that two locations each differ from the short record's does
    // not make them differ from each other.
    EXPECT_NE(location(*missing), location(*tooMany));
}

TEST(RunTimeStopMessage, CodeInDecimalLocationInFourHexDigitsEach) {
    // The last two fields are filled here and empty in the next line, and neither shows in the
    // message. Hex digits are upper case and padded with zeros, 0x42 giving 0042.
    EXPECT_EQ(runTimeStopMessage({2, 0x0A31, 0x0042, "x", "partbase.dat"}), "Runtime error 2 at 0A31:0042.\n");
    EXPECT_EQ(runTimeStopMessage({201, 0xBEEF, 0x000F, "", ""}), "Runtime error 201 at BEEF:000F.\n");
}

TEST(StampRecord, WritesYearOffsetHourDayMonth) {
    struct Case {
        int year, month, day, hour;
        // Stored as year less 1980, hour, day, month, unlike the argument order of year, month,
        // day, hour. For 2005 the first byte is 25; for 2236 the difference is 256, which wraps to
        // 0.
        std::array<std::uint8_t, 4> bytes;
    };
    const Case cases[] = {
        {2005, 3, 3, 14, {25, 14, 3, 3}},
        {1980, 1, 1, 0, {0, 0, 1, 1}},
        {2099, 12, 31, 23, {119, 23, 31, 12}},
        {2236, 6, 15, 9, {0, 9, 15, 6}},  // the year offset is taken modulo 256
    };
    for (const Case& c : cases) {
        // Filled with a value no case expects, so a byte left unwritten shows. With zeros, the
        // year and hour of the 1980 case would pass without being written.
        std::array<std::uint8_t, 4> stamp{0xAA, 0xAA, 0xAA, 0xAA};
        stampRecord(stamp, c.year, c.month, c.day, c.hour);
        EXPECT_EQ(stamp, c.bytes) << c.year;
    }
}

TEST(SaveDatabase, WritesCountRecordsAndKeepsTheOldPermissions) {
    ScratchFolder folder;
    writeFile(folder.file("partbase.dat"), bytesOf(richImages(3)));
    ::chmod(folder.file("partbase.dat").c_str(), 0604);
    // More records than the old file held, so the count written must come from the table. As a
    // save may put a new file under the name, the old mode has to be carried over to it.
    const std::vector<Image> images = richImages(12);
    ASSERT_TRUE(saveDatabase(tableOf(images), folder.file("partbase.dat")).ok);
    EXPECT_EQ(readFile(folder.file("partbase.dat")), bytesOf(images));
    EXPECT_EQ(modeOf(folder.file("partbase.dat")), 0604u);
}

TEST(SaveDatabase, NewFileFollowsTheUmask) {
    ScratchFolder folder;
    // The umask belongs to the whole process, so it is put back right after the save, before an
    // assertion can leave the test. Mode 0666 without the bits of 027 gives 0640.
    const mode_t saved = ::umask(027);
    const SaveResult result = saveDatabase(tableOf(richImages(1)), folder.file("partbase.dat"));
    ::umask(saved);
    ASSERT_TRUE(result.ok);
    EXPECT_EQ(modeOf(folder.file("partbase.dat")), 0640u);
}

TEST(SaveDatabase, ReplacesTheTargetOfALinkAndKeepsTheLink) {
    ScratchFolder folder;
    std::filesystem::create_directory(folder.file("store"));
    const std::string oldBytes = bytesOf(richImages(2));
    writeFile(folder.file("store/real.dat"), oldBytes);
    // A relative target counts from the folder of the link, not from the working directory, so the
    // save has to resolve it that way.
    std::filesystem::create_symlink("store/real.dat", folder.file("partbase.dat"));

    const std::vector<Image> images = richImages(5);
    ASSERT_TRUE(saveDatabase(tableOf(images), folder.file("partbase.dat")).ok);
    EXPECT_TRUE(std::filesystem::is_symlink(folder.file("partbase.dat")));
    EXPECT_EQ(std::filesystem::read_symlink(folder.file("partbase.dat")), "store/real.dat");
    EXPECT_EQ(readFile(folder.file("store/real.dat")), bytesOf(images));
    // Only the top folder is listed: the save put neither a backup nor a temporary file beside the
    // link.
    EXPECT_EQ(folder.entries(), (std::vector<std::string>{"partbase.dat", "store"}));
    // The backup is kept beside the file itself, not beside the link.
    EXPECT_EQ(readFile(folder.file("store/real.bak")), oldBytes);
    // Just real.dat and real.bak, so no temporary file was left in the target's folder either.
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(folder.file("store")), {}), 2);
}

TEST(SaveDatabase, DanglingLinkGetsItsTargetCreated) {
    ScratchFolder folder;
    // The target does not exist yet. The save must create it there rather than put a regular file
    // in place of the link.
    std::filesystem::create_symlink(folder.file("real.dat"), folder.file("partbase.dat"));
    const std::vector<Image> images = richImages(2);
    ASSERT_TRUE(saveDatabase(tableOf(images), folder.file("partbase.dat")).ok);
    EXPECT_TRUE(std::filesystem::is_symlink(folder.file("partbase.dat")));
    EXPECT_EQ(readFile(folder.file("real.dat")), bytesOf(images));
}

TEST(SaveFailure, ReadOnlyFolderKeepsTheOldFile) {
    ScratchFolder folder;
    const std::string data = folder.file("data");
    std::filesystem::create_directory(data);
    const std::string oldBytes = bytesOf(richImages(4));
    int expected = EACCES;
    std::optional<SmallFileSystem> fileSystem;
    if (runningAsRoot()) {
        // Permission bits do not stop root; a file system mounted read-only does.
        fileSystem.emplace(data, "size=64k");
        if (!fileSystem->mounted()) GTEST_SKIP() << "running as root and cannot mount a read-only file system";
        writeFile(data + "/partbase.dat", oldBytes);
        ASSERT_TRUE(fileSystem->makeReadOnly());
        expected = EROFS;
    } else {
        writeFile(data + "/partbase.dat", oldBytes);
        // A writable file in a locked folder is rewritten in place; this one is not writable either.
        ::chmod((data + "/partbase.dat").c_str(), 0444);
        ::chmod(data.c_str(), 0555);
    }
    // The folder's mode is restored straight after this call and before the checks, so it is
    // writable again for the clean-up even when a check fails.
    const SaveResult result = saveDatabase(tableOf(richImages(9)), data + "/partbase.dat");
    ::chmod(data.c_str(), 0755);
    expectFailedSaveKeptOldFile(result, expected, data, oldBytes);
}

TEST(SaveFailure, FileSizeLimitKeepsTheOldFile) {
    ScratchFolder folder;
    const std::string oldBytes = bytesOf(richImages(10));
    writeFile(folder.file("partbase.dat"), oldBytes);
    SaveResult result;
    {
        // The old 10 records take 1120 bytes and fit under the limit; the new 100 need 11200, so
        // writing the new data cannot finish. The inner block ends the limit before the checks
        // run.
        FileSizeLimit limit(4096);
        result = saveDatabase(tableOf(richImages(100)), folder.file("partbase.dat"));
    }
    expectFailedSaveKeptOldFile(result, EFBIG, folder.path(), oldBytes);
}

TEST(SaveFailure, FullFileSystemKeepsTheOldFile) {
    ScratchFolder folder;
    const std::string data = folder.file("data");
    std::filesystem::create_directory(data);
    SmallFileSystem fileSystem(data, "size=64k");
    if (!fileSystem.mounted()) GTEST_SKIP() << "cannot mount a small file system here (needs root)";
    const std::string oldBytes = bytesOf(richImages(10));
    writeFile(data + "/partbase.dat", oldBytes);
    // 1000 records need 112000 bytes and the file system holds 65536, so space runs out during the
    // save, while the old 1120 bytes fitted.
    const SaveResult result = saveDatabase(tableOf(richImages(1000)), data + "/partbase.dat");
    expectFailedSaveKeptOldFile(result, ENOSPC, data, oldBytes);
}

TEST(SaveFailureMessage, NamesTheCauseInRussianWithinTheStatusLine) {
    struct Case {
        int error;
        std::string_view message;
    };
    const Case cases[] = {
        {ENOSPC, "Не удалось записать partbase.dat: нет места на диске"_cp866},
        {EACCES, "Не удалось записать partbase.dat: нет прав доступа"_cp866},
        {EPERM, "Не удалось записать partbase.dat: нет прав доступа"_cp866},
        {EROFS, "Не удалось записать partbase.dat: файловая система только для чтения"_cp866},
        {EFBIG, "Не удалось записать partbase.dat: превышен предельный размер файла"_cp866},
        {EDQUOT, "Не удалось записать partbase.dat: превышена дисковая квота"_cp866},
        {EIO, "Не удалось записать partbase.dat: ошибка ввода-вывода"_cp866},
        {EXDEV, "Не удалось записать partbase.dat: ошибка 18"_cp866},
    };
    for (const Case& c : cases) {
        // The failed step, "write", is given but must not appear in the message. An error without
        // a phrase of its own shows its number, as EXDEV does with 18.
        const std::string message = saveFailureMessage(SaveResult{false, c.error, "write", {}, 0});
        EXPECT_EQ(message, c.message) << c.error;
        // CP866 uses one byte per character, so size() counts screen columns; in UTF-8 each
        // Cyrillic letter would count twice. The longest case, the read-only file system, takes
        // 68.
        EXPECT_LE(message.size(), 79u);
    }
}

}  // namespace
