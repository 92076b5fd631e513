// The merge: the cases that matter as small fixture files, the failures that must
// change nothing, and the indexed merge against a plain pairwise scan on random
// files with twins of every kind.
#include "db/merge.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cerrno>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "support/db_files.h"
#include "text/cp866_literal.h"

namespace {

Image withMark(Image image, bool on) {
    PartRecord record = recordOf(image);
    record.setMarked(on);
    return imageOf(record);
}

Image marked(Image image) { return withMark(image, true); }

// Byte 95 is the first byte of the stamp. Adding one changes it for any value, as 255 wraps to 0.
Image restamped(Image image) {
    image[95] = static_cast<std::uint8_t>(image[95] + 1);
    return image;
}

// A byte behind the end of the name: the text shown stays the same.
Image withOtherTail(Image image) {
    PartRecord record = recordOf(image);
    // With the length at 3 the name's text ends at byte 3, so byte 20, the last of the name field,
    // lies in the unused tail.
    record.name.length = 3;
    image = imageOf(record);
    image[20] = static_cast<std::uint8_t>(image[20] ^ 0x5A);
    return image;
}

// Gives n images that differ pairwise in bytes 1 and 2, which hold the index split low byte first:
// i = 300 gives 44 and 1, as 300 = 1 * 256 + 44. The pair stays unique for n up to 65536, whatever
// sampleImage puts in the other bytes.
std::vector<Image> distinctImages(int n, unsigned firstSeed) {
    std::vector<Image> images;
    for (int i = 0; i < n; ++i) {
        Image image = sampleImage(firstSeed + static_cast<unsigned>(i));
        image[0] = 20;  // name length, so the seed bytes below stay in the text
        image[1] = static_cast<std::uint8_t>(i);
        image[2] = static_cast<std::uint8_t>(i >> 8);
        images.push_back(image);
    }
    return images;
}

// The merge as first described: every record read is compared with every record
// of the table, byte for byte.
struct PairwiseResult {
    MergeOutcome outcome = MergeOutcome::merged;
    int added = 0;
    std::vector<Image> table;
    int cursor = 0;
};

// The table is taken by value, so a test can pass its starting records and still use them. New
// records join the same list that is searched, so a later record of the file is also compared with
// those added before it. An unmarked b is stored as marked(b) and a second unmarked b does not
// equal it, so both go in; a second marked(b) does equal it and is skipped.
PairwiseResult pairwiseMerge(std::vector<Image> table, int cursor, const std::string& file) {
    PairwiseResult result;
    // Marks go off before the first comparison, even for an empty file. A record saved while
    // marked therefore differs from its own twin in the table and is added.
    for (Image& image : table) image = withMark(image, false);
    std::size_t at = 0;
    // Takes whole records only. With two records and 50 bytes more, the loop ends with at on the
    // first of the 50.
    for (; at + recordSize <= file.size(); at += recordSize) {
        Image image;
        std::memcpy(image.data(), file.data() + at, recordSize);
        bool present = false;
        for (const Image& other : table) {
            if (std::memcmp(other.data(), image.data(), recordSize) == 0) {
                present = true;
                break;
            }
        }
        if (present) continue;
        // The room is checked after the search, so a full table takes a file of known records to
        // the end without tableFull.
        if (table.size() >= static_cast<std::size_t>(maxRecords)) {
            result.outcome = MergeOutcome::tableFull;
            break;
        }
        table.push_back(marked(image));
        cursor = static_cast<int>(table.size()) - 1;
        ++result.added;
    }
    // A stop at a full table also leaves at short of the file's end, so that outcome is excluded
    // before the rest is taken for a short piece.
    if (result.outcome != MergeOutcome::tableFull && at != file.size()) result.outcome = MergeOutcome::readIncomplete;
    result.table = table;
    result.cursor = cursor;
    return result;
}

// Runs mergeDatabase on a file of the scratch folder, the name accepted as given.
struct MergeRun {
    ScratchFolder folder;
    int tableFullShown = 0;
    bool accept = true;
    std::string prompt;
    int maxLen = 0;
    std::vector<std::string> namesConverted;

    MergeResult run(PartTable& table, int& cursor, Text& name) {
        // The target is left alone, so the merge goes on with the text the test put into name.
        const EditLineFn edit = [this](TextRef, std::string_view p, int len) {
            prompt = p;
            maxLen = len;
            return accept;
        };
        const ShowTableFullFn full = [this] { ++tableFullShown; };
        const FileNameFn convert = [this](std::string_view cp866) {
            namesConverted.emplace_back(cp866);
            return folder.file(std::string(cp866));
        };
        return mergeDatabase(table, cursor, name, edit, full, convert);
    }
};

// One merge with its results written by hand. added and cursorAfter do not come from
// pairwiseMerge, so a mistake shared by the merge and the model would still show.
struct MergeCase {
    const char* what;
    std::vector<Image> table;
    int cursor;
    std::string file;
    MergeOutcome outcome;
    int added;
    int cursorAfter;
};

std::vector<MergeCase> mergeCases() {
    const Image a = sampleImage(1), b = sampleImage(2), c = sampleImage(3), d = sampleImage(4);
    const std::vector<Image> almostFull = distinctImages(9998, 100);
    std::vector<Image> full = almostFull;
    full.push_back(b);
    // In the case with 9998 records, a goes to index 9998 and the cursor follows it, then c finds
    // 9999 records and stops the merge. In the case with b, c, a, d, records c and d land at 2 and
    // 3, so the cursor ends at 3.
    return {
        {"empty file", {a, marked(b)}, 1, "", MergeOutcome::merged, 0, 1},
        {"the file just saved with no marks", {a, b, c}, 0, bytesOf({a, b, c}), MergeOutcome::merged, 0, 0},
        {"a record saved while marked is added again",
         {marked(a), b},
         0,
         bytesOf({marked(a)}),
         MergeOutcome::merged,
         1,
         2},
        {"two unmarked twins are both added", {a}, 0, bytesOf({b, b}), MergeOutcome::merged, 2, 2},
        {"two marked twins: only the first", {a}, 0, bytesOf({marked(b), marked(b)}), MergeOutcome::merged, 1, 1},
        {"another stamp is another record", {a}, 0, bytesOf({restamped(a)}), MergeOutcome::merged, 1, 1},
        {"another tail byte is another record", {a}, 0, bytesOf({withOtherTail(a)}), MergeOutcome::merged, 1, 1},
        {"present records skipped, new ones appended in file order",
         {a, b},
         0,
         bytesOf({b, c, a, d}),
         MergeOutcome::merged,
         2,
         3},
        {"9998 and two new: the second meets a full table", almostFull, 5, bytesOf({a, c}), MergeOutcome::tableFull, 1,
         9998},
        {"a full table with nothing new gives no message", full, 7, bytesOf({b, almostFull[3]}), MergeOutcome::merged,
         0, 7},
        {"a trailing short piece",
         {a},
         0,
         bytesOf({b, c}) + std::string(50, '\x01'),
         MergeOutcome::readIncomplete,
         2,
         2},
    };
}

TEST(MergeDatabase, FixtureFiles) {
    for (const MergeCase& c : mergeCases()) {
        SCOPED_TRACE(c.what);
        MergeRun merge;
        writeFile(merge.folder.file("other.dat"), c.file);
        PartTable table = tableOf(c.table);
        int cursor = c.cursor;
        Text name("other.dat");

        const MergeResult result = merge.run(table, cursor, name);
        EXPECT_EQ(result.outcome, c.outcome);
        EXPECT_EQ(result.added, c.added);
        // Also 0 for the short piece: a file that ends inside a record is told by the outcome, not
        // by a system error number.
        EXPECT_EQ(result.error, 0);
        EXPECT_EQ(cursor, c.cursorAfter);
        EXPECT_EQ(merge.tableFullShown, c.outcome == MergeOutcome::tableFull ? 1 : 0);
        EXPECT_EQ(table.count(), static_cast<int>(c.table.size()) + c.added);

        // The count of marks and the loop over the added tail together prove that the old records
        // have lost theirs: as many marks as additions, all of them behind the old end.
        int marks = 0;
        for (int i = 0; i < table.count(); ++i) marks += table.at(i).marked() ? 1 : 0;
        EXPECT_EQ(marks, c.added) << "the marked records are exactly the added ones";
        for (int i = static_cast<int>(c.table.size()); i < table.count(); ++i) EXPECT_TRUE(table.at(i).marked());

        const PairwiseResult expected = pairwiseMerge(c.table, c.cursor, c.file);
        EXPECT_EQ(imagesOf(table), expected.table);
        EXPECT_EQ(readFile(merge.folder.file("other.dat")), c.file) << "the merged file is only read";
    }
}

TEST(MergeDatabase, AsksWithItsPromptAndLeavesEverythingOnEsc) {
    MergeRun merge;
    merge.accept = false;
    writeFile(merge.folder.file("partbase.dat"), bytesOf({sampleImage(9)}));
    // One record is marked to show that the marks are not cleared before the name is accepted.
    const std::vector<Image> images = {sampleImage(1), marked(sampleImage(2))};
    PartTable table = tableOf(images);
    int cursor = 1;
    Text name("partbase.dat");

    const MergeResult result = merge.run(table, cursor, name);
    EXPECT_EQ(merge.prompt, "имя файла базы для слияния"_cp866);
    EXPECT_EQ(merge.maxLen, 255);
    EXPECT_EQ(result.outcome, MergeOutcome::cancelled);
    EXPECT_EQ(imagesOf(table), images);
    EXPECT_EQ(cursor, 1);
    EXPECT_EQ(name.view(), "partbase.dat");
    EXPECT_TRUE(merge.namesConverted.empty()) << "no file is opened";
}

TEST(MergeDatabase, OpensTheConvertedName) {
    MergeRun merge;
    const std::string cp866Name = std::string("база.dat"_cp866);
    writeFile(merge.folder.file(cp866Name), bytesOf({sampleImage(7)}));
    PartTable table = tableOf({sampleImage(1)});
    int cursor = 0;
    Text name(cp866Name);
    EXPECT_EQ(merge.run(table, cursor, name).added, 1);
    EXPECT_EQ(merge.namesConverted, std::vector<std::string>{cp866Name});
}

struct OpenFailure {
    const char* what;
    int error;
};

TEST(MergeDatabase, NameThatCannotBeOpenedChangesNothing) {
    // "missing" is not created at all. On Linux a folder can be opened for reading and fails at
    // the first read, yet the outcome must be openFailed with the marks still on, so the merge has
    // to find this out before it clears them.
    const OpenFailure failures[] = {{"missing", ENOENT}, {"folder", EISDIR}, {"locked", EACCES}};
    for (const OpenFailure& f : failures) {
        SCOPED_TRACE(f.what);
        if (f.error == EACCES && runningAsRoot()) continue;  // permission bits do not stop root
        MergeRun merge;
        // Both entries are made in every round, and f.what alone decides which one is met. Mode
        // 0200 lets the owner write but not read.
        std::filesystem::create_directory(merge.folder.file("folder"));
        writeFile(merge.folder.file("locked"), bytesOf({sampleImage(3)}));
        ::chmod(merge.folder.file("locked").c_str(), 0200);
        const std::vector<Image> images = {marked(sampleImage(1)), sampleImage(2)};
        PartTable table = tableOf(images);
        int cursor = 1;
        Text name(f.what);

        const MergeResult result = merge.run(table, cursor, name);
        EXPECT_EQ(result.outcome, MergeOutcome::openFailed);
        EXPECT_EQ(result.error, f.error);
        EXPECT_EQ(result.added, 0);
        EXPECT_EQ(imagesOf(table), images) << "marks included";
        EXPECT_EQ(cursor, 1);
        EXPECT_EQ(name.view(), f.what) << "the accepted name is kept";
    }
}

// A name the system's encoding cannot write (Cyrillic in the C locale) is refused,
// not opened as some other file, and changes nothing.
TEST(MergeDatabase, NameTheSystemCannotWriteChangesNothing) {
    const std::vector<Image> images = {marked(sampleImage(1)), sampleImage(2)};
    PartTable table = tableOf(images);
    int cursor = 1;
    Text name("база.dat"_cp866);
    // Stands for a conversion that has no result. MergeRun's converter returns a path each time,
    // so this test calls mergeDatabase directly.
    const FileNameFn unwritable = [](std::string_view) -> std::optional<std::string> { return std::nullopt; };
    const MergeResult result = mergeDatabase(
        table, cursor, name, [](TextRef, std::string_view, int) { return true; }, [] {}, unwritable);
    EXPECT_EQ(result.outcome, MergeOutcome::openFailed);
    // The callback gives no error number, so the merge supplies EILSEQ itself, and
    // mergeFailureMessage turns it into the text about the encoding.
    EXPECT_EQ(result.error, EILSEQ);
    EXPECT_EQ(result.added, 0);
    EXPECT_EQ(imagesOf(table), images) << "marks included";
    EXPECT_EQ(cursor, 1);
    EXPECT_EQ(mergeFailureMessage(result, name.view()),
              "Не удалось открыть база.dat: имя нельзя записать в кодировке системы"_cp866);
}

TEST(MergeDatabase, DeviceIsRefusedLikeAFileThatCannotBeOpened) {
    MergeRun merge;
    PartTable table = tableOf({marked(sampleImage(1))});
    int cursor = 0;
    // /dev/null opens and reads as empty. Taken as a file it would count as a merge with nothing
    // new and the mark would be cleared, so it has to be refused for its kind, not for a failed
    // open.
    Text name("/dev/null");
    const FileNameFn asIs = [](std::string_view n) { return std::string(n); };
    const MergeResult result = mergeDatabase(
        table, cursor, name, [](TextRef, std::string_view, int) { return true; }, [] {}, asIs);
    EXPECT_EQ(result.outcome, MergeOutcome::openFailed);
    EXPECT_EQ(result.error, EINVAL);
    EXPECT_TRUE(table.at(0).marked());
}

// Random tables and files built from a small pool, so twins of every kind turn
// up: duplicates inside the file, records of the table, marked and unmarked twins,
// stamp and tail variants, short trailing pieces, and a table on the edge of full.
TEST(MergeDatabase, SameResultAsThePairwiseScan) {
    std::uint64_t state = 12345;
    // Gives 0 to n - 1; n must be above 0 because of the remainder. The state wraps modulo 2^64,
    // and the top 31 bits are used since the low bits of such a generator repeat after short
    // periods.
    const auto next = [&state](int n) {
        state = state * 6364136223846793005u + 1442695040888963407u;
        return static_cast<int>((state >> 33) % static_cast<std::uint64_t>(n));
    };
    std::vector<Image> pool;
    for (unsigned seed = 1; seed <= 8; ++seed) {
        const Image base = sampleImage(seed);
        for (const Image& image : {base, marked(base), restamped(base), withOtherTail(base)}) pool.push_back(image);
    }
    const std::vector<Image> filler = distinctImages(9999, 500);

    for (int round = 0; round < 240; ++round) {
        SCOPED_TRACE(round);
        const bool nearFull = round % 8 == 7;
        std::vector<Image> start;
        // 9990 to 9998 filler records, so there is room for at least one record of the pool below
        // and the start stays within 9999.
        if (nearFull) start.assign(filler.begin(), filler.begin() + 9990 + next(9));
        // At least one record, so that next(start.size()) below has a nonzero range.
        const int own = 1 + next(12);
        for (int i = 0; i < own && start.size() < static_cast<std::size_t>(maxRecords); ++i) {
            start.push_back(pool[static_cast<std::size_t>(next(static_cast<int>(pool.size())))]);
        }
        std::vector<Image> fileImages;
        const int fileCount = next(30);
        for (int i = 0; i < fileCount; ++i)
            fileImages.push_back(pool[static_cast<std::size_t>(next(static_cast<int>(pool.size())))]);
        std::string file = bytesOf(fileImages);
        // About one file in six ends in 1 to 111 bytes that make no whole record.
        if (next(6) == 0) file += std::string(static_cast<std::size_t>(1 + next(111)), '\x07');

        MergeRun merge;
        writeFile(merge.folder.file("in.dat"), file);
        PartTable table = tableOf(start);
        int cursor = next(static_cast<int>(start.size()));
        const int startCursor = cursor;
        Text name("in.dat");
        const MergeResult result = merge.run(table, cursor, name);

        const PairwiseResult expected = pairwiseMerge(start, startCursor, file);
        ASSERT_EQ(result.outcome, expected.outcome);
        ASSERT_EQ(result.added, expected.added);
        ASSERT_EQ(cursor, expected.cursor);
        ASSERT_EQ(imagesOf(table), expected.table);
    }
}

TEST(TableFullMessage, IsTheRussianTextOfFortyTwoCharacters) {
    EXPECT_EQ(tableFullMessage, "При сравнении баз превышено число деталей."_cp866);
    EXPECT_EQ(tableFullMessage.size(), 42u);
}

TEST(MergeFailureMessage, NamesTheFileAndTheCause) {
    const std::string_view name = "old.dat";
    EXPECT_EQ(mergeFailureMessage({MergeOutcome::openFailed, 0, ENOENT}, name),
              "Не удалось открыть old.dat: нет такого файла"_cp866);
    EXPECT_EQ(mergeFailureMessage({MergeOutcome::openFailed, 0, EISDIR}, name),
              "Не удалось открыть old.dat: это папка"_cp866);
    // Error 0 means the file ended inside a record; with an error number the text names the
    // system's cause, as with EIO next.
    EXPECT_EQ(mergeFailureMessage({MergeOutcome::readIncomplete, 4, 0}, name),
              "Остаток файла old.dat не прочитан: неполная запись в конце"_cp866);
    EXPECT_EQ(mergeFailureMessage({MergeOutcome::readIncomplete, 4, EIO}, name),
              "Остаток файла old.dat не прочитан: ошибка ввода-вывода"_cp866);
    for (MergeOutcome quiet : {MergeOutcome::cancelled, MergeOutcome::merged, MergeOutcome::tableFull}) {
        EXPECT_EQ(mergeFailureMessage({quiet, 1, 0}, name), "");
    }
}

TEST(MergeFailureMessage, LongNameKeepsItsEndWithinTheStatusLine) {
    // The name has 240 + 9 = 249 characters, far more than the 79 of the whole message. Its front
    // is cut and replaced by three dots, so the end, with the file's own name, stays readable.
    const std::string name = std::string(240, 'a') + "/last.dat";
    for (const MergeResult& result :
         {MergeResult{MergeOutcome::openFailed, 0, ELOOP}, MergeResult{MergeOutcome::readIncomplete, 0, 0}}) {
        const std::string message = mergeFailureMessage(result, name);
        EXPECT_EQ(message.size(), 79u);
        EXPECT_NE(message.find("...a"), std::string::npos) << message;
        EXPECT_NE(message.find("a/last.dat"), std::string::npos) << message;
    }
}

}  // namespace
