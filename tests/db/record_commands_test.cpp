// The record commands: field edits with their prompts, the quantity syntax,
// duplicate and delete checked against a block-by-block model of the copies, the
// marks and the jump to the next marked record, with every refusal.
#include "db/record_commands.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "db/database_file.h"
#include "support/db_files.h"
#include "text/cp866_literal.h"

namespace {

constexpr DateHour now{2005, 3, 3, 14};
constexpr std::array<std::uint8_t, 4> nowStamp{25, 14, 3, 3};
const DateHourFn fixedClock = [] { return now; };

// Stands in for the line editor: notes what it was given and either cancels or
// accepts a typed text, zero-filling the field as the editor does.
struct FakeEditor {
    bool accept = true;
    std::string typed;
    bool keepText = false;  // accept what the target already holds
    std::string prompt;
    int maxLen = -1;
    std::size_t capacity = 0;
    std::string before;
    int calls = 0;

    // The returned function keeps a pointer to this editor and writes its notes there, so the
    // editor must outlive it.
    EditLineFn fn() {
        return [this](TextRef target, std::string_view p, int len) {
            ++calls;
            prompt = p;
            maxLen = len;
            capacity = target.capacity;
            before = target.view();
            if (!accept) return false;
            // before is a string of its own, so storing it back does not read from the field while
            // that is being rewritten.
            target.storeCleared(keepText ? before : typed);
            return true;
        };
    }
};

// Records at even indexes get flags 0x8000, at odd ones 0x8001: unmarked and marked in turn. Bit
// 15 is on in all of them, so a command that wrote the whole flags word instead of the mark would
// be noticed.
std::vector<Image> someImages(int n) {
    std::vector<Image> images;
    for (int i = 0; i < n; ++i) {
        PartRecord record = recordOf(sampleImage(static_cast<unsigned>(i + 1)));
        record.setFlags(static_cast<std::uint16_t>(0x8000 | (i % 2)));
        images.push_back(imageOf(record));
    }
    return images;
}

// The commands as plain block copies, one record after the other.
void modelDuplicate(std::vector<Image>& images, int& cursor) {
    // The check comes before the cursor moves, so a refused copy leaves the cursor alone as well.
    if (images.size() >= static_cast<std::size_t>(maxRecords)) return;
    ++cursor;
    images.emplace_back();
    // Runs from the end down, so each record is copied on before it is overwritten. With six
    // records and the cursor at 2, the cursor becomes 3 and slots 6 to 3 take 5 to 2; slots 2 and
    // 3 then hold the same record.
    for (int i = static_cast<int>(images.size()) - 1; i >= cursor; --i) {
        images[static_cast<std::size_t>(i)] = images[static_cast<std::size_t>(i - 1)];
    }
    PartRecord copy = recordOf(images[static_cast<std::size_t>(cursor)]);
    copy.setMarked(true);
    copy.stamp = nowStamp;
    images[static_cast<std::size_t>(cursor)] = imageOf(copy);
}

void modelDelete(std::vector<Image>& images, int cursor) {
    if (images.size() <= 1) return;
    // Runs upward, so each record moves over one that is already copied or is being deleted. The
    // last is then there twice and is dropped. With the cursor on the last record nothing moves
    // and the drop alone deletes it.
    for (std::size_t i = static_cast<std::size_t>(cursor) + 1; i < images.size(); ++i) images[i - 1] = images[i];
    images.pop_back();
}

struct TextColumn {
    int column;
    std::string_view prompt;
    int maxLen;
    std::size_t offset;  // of the field in the record
};

class EditTextField : public ::testing::TestWithParam<TextColumn> {};

TEST_P(EditTextField, StoresTheTextWithItsPromptAndStamps) {
    const TextColumn& c = GetParam();
    PartTable table = tableOf(someImages(3));
    const Image before = imageOf(table.at(1));
    FakeEditor editor;
    editor.typed = "AB";

    EXPECT_EQ(editField(table, 1, c.column, editor.fn(), fixedClock), EditOutcome::stored);
    EXPECT_EQ(editor.prompt, c.prompt);
    EXPECT_EQ(editor.maxLen, c.maxLen);
    EXPECT_EQ(editor.capacity, static_cast<std::size_t>(c.maxLen));

    const Image after = imageOf(table.at(1));
    Image expected = before;
    // The field takes maxLen + 1 bytes, the first for the length, and storing clears all of it.
    // For column 1 that is bytes 0 to 20: 2, 'A', 'B' and eighteen zeros.
    std::fill(expected.begin() + static_cast<long>(c.offset),
              expected.begin() + static_cast<long>(c.offset) + c.maxLen + 1, 0);
    expected[c.offset] = 2;
    expected[c.offset + 1] = 'A';
    expected[c.offset + 2] = 'B';
    // The stamp's four bytes, 95 to 98, are renewed by a stored edit; the rest of the record must
    // stay, which comparing whole images proves.
    std::copy(nowStamp.begin(), nowStamp.end(), expected.begin() + 95);
    EXPECT_EQ(after, expected);
    EXPECT_EQ(imageOf(table.at(0)), someImages(3)[0]);
}

// Each field takes maxLen + 1 bytes, which gives the offsets: 0 + 21 = 21, 21 + 11 = 32. From 32
// the next 16 bytes end at 48, and the two-byte quantity comes before the comment at 50. Column 4
// is left out because its text is not stored as typed.
INSTANTIATE_TEST_SUITE_P(Columns, EditTextField,
                         ::testing::Values(TextColumn{1, "Название детали"_cp866, 20, 0},
                                           TextColumn{2, "Номинал"_cp866, 10, 21},
                                           TextColumn{3, "Марка/Тип"_cp866, 15, 32},
                                           TextColumn{5, "Комментарий"_cp866, 44, 50},
                                           TextColumn{6, "Коробка"_cp866, 10, 101}));

TEST(EditField, CancelChangesNeitherFieldNorStamp) {
    // Column 4 is included: its editor works on digits made from the number, and cancelling must
    // not write them back.
    for (int column = 1; column <= 6; ++column) {
        PartTable table = tableOf(someImages(2));
        FakeEditor editor;
        editor.accept = false;
        EXPECT_EQ(editField(table, 0, column, editor.fn(), fixedClock), EditOutcome::cancelled) << column;
        EXPECT_EQ(editor.calls, 1);
        EXPECT_EQ(imagesOf(table), someImages(2)) << column;
    }
}

TEST(EditField, AcceptingWithoutTypingStillRenewsTheStamp) {
    // Column 1 takes the path of the text fields, column 4 that of the quantity, where "321" is
    // read back to the same 321.
    for (int column : {1, 4}) {
        PartTable table = tableOf(someImages(1));
        table.at(0).setQuantity(321);
        FakeEditor editor;
        editor.keepText = true;
        EXPECT_EQ(editField(table, 0, column, editor.fn(), fixedClock), EditOutcome::stored);
        EXPECT_EQ(table.at(0).stamp, nowStamp) << column;
        EXPECT_EQ(table.at(0).quantity(), 321);
    }
}

TEST(EditField, QuantityEditorStartsWithTheDigitsOfTheStoredValue) {
    for (const auto& [quantity, text] :
         std::vector<std::pair<int, std::string>>{{0, "0"}, {7, "7"}, {65535, "65535"}}) {
        PartTable table = tableOf(someImages(1));
        table.at(0).setQuantity(static_cast<std::uint16_t>(quantity));
        FakeEditor editor;
        editor.accept = false;
        editField(table, 0, 4, editor.fn(), fixedClock);
        EXPECT_EQ(editor.before, text);
        EXPECT_EQ(editor.prompt, "Количество деталей"_cp866);
        EXPECT_EQ(editor.maxLen, 5);
        EXPECT_EQ(editor.capacity, 5u);
    }
}

struct QuantityCase {
    const char* typed;
    EditOutcome outcome;
    int quantity;  // stored afterwards; the old 1234 when refused
};

class EditQuantity : public ::testing::TestWithParam<QuantityCase> {};

TEST_P(EditQuantity, ReadsTheTextAsAWholeNumber) {
    const QuantityCase& c = GetParam();
    PartTable table = tableOf(someImages(1));
    // 1234 is none of the accepted results, so an old value left in place cannot pass for a stored
    // one.
    table.at(0).setQuantity(1234);
    const auto oldStamp = table.at(0).stamp;
    FakeEditor editor;
    editor.typed = c.typed;

    EXPECT_EQ(editField(table, 0, 4, editor.fn(), fixedClock), c.outcome);
    EXPECT_EQ(table.at(0).quantity(), c.quantity);
    EXPECT_EQ(table.at(0).stamp, c.outcome == EditOutcome::stored ? nowStamp : oldStamp);
}

// Text that is not a number counts as 0 and is stored, while a number outside 0 to 65535 is
// refused. A leading space and one sign are allowed, and $ after the sign starts hexadecimal
// digits in either case: "$aB" is 10 * 16 + 11 = 171. So "+-1" stores 0, as it is no number, but
// "-$1" is -1 and is refused.
INSTANTIATE_TEST_SUITE_P(
    Texts, EditQuantity,
    ::testing::Values(QuantityCase{"", EditOutcome::stored, 0}, QuantityCase{"12a", EditOutcome::stored, 0},
                      QuantityCase{" 42", EditOutcome::stored, 42}, QuantityCase{"+7", EditOutcome::stored, 7},
                      QuantityCase{"$ff", EditOutcome::stored, 255}, QuantityCase{"$FFFF", EditOutcome::stored, 65535},
                      QuantityCase{"$aB", EditOutcome::stored, 171}, QuantityCase{"65535", EditOutcome::stored, 65535},
                      QuantityCase{"00012", EditOutcome::stored, 12}, QuantityCase{"1 2", EditOutcome::stored, 0},
                      QuantityCase{"-0", EditOutcome::stored, 0}, QuantityCase{"-", EditOutcome::stored, 0},
                      QuantityCase{"+", EditOutcome::stored, 0}, QuantityCase{"$", EditOutcome::stored, 0},
                      QuantityCase{"$fg", EditOutcome::stored, 0}, QuantityCase{"12$", EditOutcome::stored, 0},
                      QuantityCase{"+-1", EditOutcome::stored, 0}, QuantityCase{"-$0", EditOutcome::stored, 0},
                      QuantityCase{"-5", EditOutcome::quantityRefused, 1234},
                      QuantityCase{"-$1", EditOutcome::quantityRefused, 1234},
                      QuantityCase{"65536", EditOutcome::quantityRefused, 1234},
                      QuantityCase{"99999", EditOutcome::quantityRefused, 1234}));

TEST(ReadQuantity, DigitStringsOfAnyLengthNeverOverflow) {
    EXPECT_FALSE(readQuantity("99999999999999999999999999").inRange);
    EXPECT_FALSE(readQuantity("$FFFFFFFFFFFFFFFFFFFFFFFFFF").inRange);
    // The magnitude is 2^64 + 1, which in 64 bits would wrap round to 1. The range has to be
    // noticed before the value wraps.
    EXPECT_FALSE(readQuantity("-18446744073709551617").inRange);
    EXPECT_FALSE(readQuantity("$10000").inRange);
    // Length alone is no reason to refuse: leading zeros add nothing, so this is 65535.
    const QuantityReading padded = readQuantity("0000000000000000000000000000065535");
    EXPECT_TRUE(padded.inRange);
    EXPECT_EQ(padded.value, 65535);
}

TEST(RefusedQuantityMessage, IsTheRussianText) {
    EXPECT_EQ(quantityRangeMessage, "Количество должно быть от 0 до 65535"_cp866);
}

TEST(DuplicateRecord, GivesTheSameTableAsCopyingBlockByBlock) {
    for (int at = 0; at < 6; ++at) {
        PartTable table = tableOf(someImages(6));
        std::vector<Image> model = someImages(6);
        int cursor = at;
        int modelCursor = at;
        EXPECT_TRUE(duplicateRecord(table, cursor, fixedClock));
        modelDuplicate(model, modelCursor);
        EXPECT_EQ(imagesOf(table), model) << "at " << at;
        EXPECT_EQ(cursor, at + 1);
        EXPECT_EQ(cursor, modelCursor);
    }
}

TEST(DuplicateRecord, CopyIsMarkedAndStampedTheOriginalUnchanged) {
    PartTable table = tableOf(someImages(2));
    table.at(0).setMarked(false);
    const Image original = imageOf(table.at(0));
    int cursor = 0;
    duplicateRecord(table, cursor, fixedClock);
    EXPECT_EQ(imageOf(table.at(0)), original);
    EXPECT_TRUE(table.at(1).marked());
    EXPECT_EQ(table.at(1).stamp, nowStamp);
    // The source has 0x8000, so the copy shows the mark added and bit 15 carried over.
    EXPECT_EQ(table.at(1).flags(), 0x8001);
    EXPECT_EQ(table.at(1).name, table.at(0).name);
}

TEST(DuplicateRecord, FillsTheTableToNineThousandNineHundredNinetyNineAndNoFurther) {
    PartTable table = tableOf(std::vector<Image>(9998, sampleImage(5)));
    int cursor = 9997;  // the last record: the copy is appended
    EXPECT_TRUE(duplicateRecord(table, cursor, fixedClock));
    EXPECT_EQ(table.count(), 9999);
    EXPECT_EQ(cursor, 9998);
    EXPECT_TRUE(table.at(9998).marked());

    const std::vector<Image> full = imagesOf(table);
    cursor = 4;
    EXPECT_FALSE(duplicateRecord(table, cursor, fixedClock));
    EXPECT_EQ(cursor, 4);
    EXPECT_EQ(imagesOf(table), full);
}

TEST(DeleteRecord, GivesTheSameTableAsCopyingBlockByBlock) {
    for (int at = 0; at < 6; ++at) {
        PartTable table = tableOf(someImages(6));
        std::vector<Image> model = someImages(6);
        // The addresses in table order. Losing one entry is the whole expected effect on them, so
        // the records behind it move up by reference, though the model copies bytes.
        std::vector<const PartRecord*> blocks = slotOrder(table);
        int cursor = at;
        deleteRecord(table, cursor);
        modelDelete(model, at);
        blocks.erase(blocks.begin() + at);
        EXPECT_EQ(imagesOf(table), model) << "at " << at;
        EXPECT_EQ(slotOrder(table), blocks) << "the other records keep their blocks, at " << at;
        EXPECT_EQ(cursor, at);  // clampView moves it off the end, not the command
    }
}

TEST(DeleteRecord, TheOnlyRecordStays) {
    PartTable table = tableOf(someImages(1));
    int cursor = 0;
    deleteRecord(table, cursor);
    EXPECT_EQ(imagesOf(table), someImages(1));
}

TEST(SwapEntries, ExchangesTheBlocksNotTheirBytes) {
    PartTable table = tableOf(someImages(3));
    const PartRecord* first = &table.at(0);
    const PartRecord* third = &table.at(2);
    table.swap(0, 2);
    EXPECT_EQ(&table.at(0), third);
    EXPECT_EQ(&table.at(2), first);
    EXPECT_EQ(imageOf(table.at(0)), someImages(3)[2]);
}

TEST(Marks, OnlyBitZeroOfTheFlagsEverChanges) {
    PartTable table = tableOf(someImages(4));
    // All bits are on but the mark, so a toggle that touched another bit would show.
    table.at(2).setFlags(0xFFFE);

    toggleMark(table, 2);
    EXPECT_EQ(table.at(2).flags(), 0xFFFF);
    toggleMark(table, 2);
    EXPECT_EQ(table.at(2).flags(), 0xFFFE);

    const std::vector<Image> before = imagesOf(table);
    toggleAllMarks(table);
    for (int i = 0; i < table.count(); ++i) {
        // XOR leaves the bits that differ; exactly 1 means that the mark changed and nothing else.
        EXPECT_EQ(table.at(i).flags() ^ recordOf(before[static_cast<std::size_t>(i)]).flags(), 1) << i;
    }
    toggleAllMarks(table);
    EXPECT_EQ(imagesOf(table), before);

    // Record 0 is marked now, while before has it unmarked. The expected value still fits, since
    // the mask takes the mark off anyway.
    toggleMark(table, 0);
    clearAllMarks(table);
    for (int i = 0; i < table.count(); ++i) {
        EXPECT_EQ(table.at(i).flags(), recordOf(before[static_cast<std::size_t>(i)]).flags() & 0xFFFE) << i;
    }
}

TEST(NextMarked, MovesToTheFirstMarkedRecordAfterTheCursorWithoutWrapping) {
    struct Case {
        const char* marks;  // one character per record, '*' marked
        int cursor;
        int after;
    };
    // The search starts one behind the cursor, so a marked record under it is not found again:
    // "-*-*-" from 1 goes to 3, and from 3 it stays.
    const Case cases[] = {
        {"-*-*-", 0, 1}, {"-*-*-", 1, 3}, {"-*-*-", 3, 3},  // none after: stays
        {"**---", 2, 2},                                    // marked only before the cursor
        {"----*", 4, 4},                                    // on the last record
        {"*----", 0, 0}, {"-----", 0, 0}, {"---**", 0, 3},
    };
    for (const Case& c : cases) {
        const std::string marks = c.marks;
        PartTable table = tableOf(someImages(static_cast<int>(marks.size())));
        // Sets the mark both ways, as someImages has already marked the odd records.
        for (std::size_t i = 0; i < marks.size(); ++i) table.at(static_cast<int>(i)).setMarked(marks[i] == '*');
        int cursor = c.cursor;
        nextMarked(table, cursor);
        EXPECT_EQ(cursor, c.after) << c.marks << " from " << c.cursor;
    }
}

}  // namespace
