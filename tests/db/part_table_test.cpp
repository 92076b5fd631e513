// The table's own operations against a plain list of record images: every record
// keeps its bytes and its own block, and the table holds 9999 records, no more.
#include "db/part_table.h"

#include <gtest/gtest.h>

#include <set>
#include <string>
#include <utility>
#include <vector>

#include "support/db_files.h"

namespace {

enum class Op { append, insertAfter, removeAt, swap };

// What a and b mean depends on op: insertAfter and removeAt take a as an index, swap takes both,
// append neither.
struct Step {
    Op op;
    int a = 0;
    int b = 0;
};

struct OpCase {
    std::string what;
    int start;
    std::vector<Step> steps;
};

// Each record in its own block, none shared, none outside the table's use.
void expectDistinctBlocks(const PartTable& table) {
    std::set<const PartRecord*> blocks;
    for (int i = 0; i < table.count(); ++i) blocks.insert(&table.at(i));
    EXPECT_EQ(static_cast<int>(blocks.size()), table.count());
}

TEST(PartTable, OperationsKeepTheRecordsOfAPlainList) {
    const OpCase cases[] = {
        {"append to an empty table", 0, {{Op::append}, {Op::append}}},
        {"insert after the first and the last", 3, {{Op::insertAfter, 0}, {Op::insertAfter, 3}}},
        {"remove the first, a middle one and the last", 5, {{Op::removeAt, 0}, {Op::removeAt, 1}, {Op::removeAt, 2}}},
        {"a removed block is taken again",
         4,
         {{Op::removeAt, 1}, {Op::append}, {Op::insertAfter, 0}, {Op::removeAt, 4}}},
        {"swap and swap back", 4, {{Op::swap, 0, 3}, {Op::swap, 1, 2}, {Op::swap, 3, 0}}},
    };
    for (const OpCase& c : cases) {
        std::vector<Image> model;
        for (int i = 0; i < c.start; ++i) model.push_back(sampleImage(static_cast<unsigned>(i)));
        PartTable table = tableOf(model);
        // Step images start at seed 100, away from the seeds 0 to 4 of the starting records, so
        // new and old records have different seeds.
        unsigned seed = 100;
        for (const Step& step : c.steps) {
            const Image image = sampleImage(seed++);
            switch (step.op) {
                case Op::append:
                    ASSERT_TRUE(table.append(recordOf(image))) << c.what;
                    model.push_back(image);
                    break;
                case Op::insertAfter:
                    ASSERT_TRUE(table.insertAfter(step.a, recordOf(image))) << c.what;
                    // The new record goes to a + 1. From three records, insertAfter(0) puts it at
                    // 1, and insertAfter(3) on the four then present puts it at 4, the new end.
                    model.insert(model.begin() + step.a + 1, image);
                    break;
                case Op::removeAt:
                    // Indexes count in the table as the earlier steps left it: of five records,
                    // removing 0, 1 and 2 in turn takes the original first, third and fifth.
                    table.removeAt(step.a);
                    model.erase(model.begin() + step.a);
                    break;
                case Op::swap:
                    table.swap(step.a, step.b);
                    std::swap(model[static_cast<std::size_t>(step.a)], model[static_cast<std::size_t>(step.b)]);
                    break;
            }
            EXPECT_EQ(imagesOf(table), model) << c.what;
            expectDistinctBlocks(table);
        }
    }
}

TEST(PartTable, InsertingAndSwappingMoveReferencesNotBytes) {
    PartTable table = tableOf({sampleImage(1), sampleImage(2), sampleImage(3)});
    // The addresses identify the records: after the insertion at 1 the second must be found at 2
    // and the third at 3, each in its old block. A pointer to a record thus outlives an insertion
    // or a swap.
    const PartRecord* first = &table.at(0);
    const PartRecord* second = &table.at(1);
    const PartRecord* third = &table.at(2);
    ASSERT_TRUE(table.insertAfter(0, recordOf(sampleImage(9))));
    EXPECT_EQ(&table.at(0), first);
    EXPECT_EQ(&table.at(2), second);
    EXPECT_EQ(&table.at(3), third);
    table.swap(0, 3);
    EXPECT_EQ(&table.at(0), third);
    EXPECT_EQ(&table.at(3), first);
}

TEST(PartTable, HoldsNineThousandNineHundredNinetyNineRecordsAndNoMore) {
    // All records are alike, as the table does not look for duplicates. Starting at 9998 leaves
    // one free place, so the next append is the last that fits.
    PartTable table = tableOf(std::vector<Image>(maxRecords - 1, sampleImage(4)));
    EXPECT_FALSE(table.full());
    ASSERT_TRUE(table.append(recordOf(sampleImage(5))));
    EXPECT_TRUE(table.full());
    EXPECT_EQ(freeRecordBytes(table), 0);

    const std::vector<Image> full = imagesOf(table);
    EXPECT_FALSE(table.append(recordOf(sampleImage(6))));
    EXPECT_FALSE(table.insertAfter(0, recordOf(sampleImage(6))));
    EXPECT_EQ(imagesOf(table), full);
    expectDistinctBlocks(table);

    table.removeAt(0);
    EXPECT_TRUE(table.append(recordOf(sampleImage(7))));
    EXPECT_EQ(imageOf(table.at(maxRecords - 1)), sampleImage(7));
    expectDistinctBlocks(table);
}

TEST(PartTable, AMovedTableTakesTheRecordsAndLeavesAnEmptyOne) {
    PartTable source = tableOf({sampleImage(1), sampleImage(2)});
    const PartRecord* block = &source.at(1);
    PartTable moved = std::move(source);
    EXPECT_EQ(&moved.at(1), block);
    EXPECT_EQ(imagesOf(moved), (std::vector<Image>{sampleImage(1), sampleImage(2)}));
    EXPECT_EQ(source.count(), 0);  // NOLINT(bugprone-use-after-move): the moved-from state is the point
    // The emptied table must still take records, and the last check shows that this does not write
    // into a block now owned by moved.
    ASSERT_TRUE(source.append(recordOf(sampleImage(3))));
    EXPECT_EQ(imagesOf(source), std::vector<Image>{sampleImage(3)});
    EXPECT_EQ(imagesOf(moved), (std::vector<Image>{sampleImage(1), sampleImage(2)}));
}

TEST(PartTable, LoadingBlocksComeInSlotOrderAndKeepWholeRecordsOnly) {
    PartTable table = tableOf({sampleImage(8), sampleImage(9)});
    // Makes the order of the table differ from that of its blocks. Loading has to put it back, or
    // the first two records copied in would come out exchanged.
    table.swap(0, 1);
    const std::span<unsigned char> blocks = table.blocksForLoading();
    // Asking for the blocks empties the table; records count again once keepLoaded is told how
    // many bytes arrived.
    EXPECT_EQ(table.count(), 0);
    ASSERT_EQ(blocks.size(), static_cast<std::size_t>(tableSlots) * recordSize);
    const std::string bytes = bytesOf({sampleImage(1), sampleImage(2), sampleImage(3)});
    std::copy(bytes.begin(), bytes.end(), blocks.begin());
    table.keepLoaded(bytes.size() - 1);  // the third record is short
    EXPECT_EQ(imagesOf(table), (std::vector<Image>{sampleImage(1), sampleImage(2)}));
    expectDistinctBlocks(table);

    // The span from the first call serves here for its size alone. The second call empties the
    // table again, and the bytes of every slot must then give maxRecords.
    table.blocksForLoading();
    table.keepLoaded(blocks.size());
    EXPECT_EQ(table.count(), maxRecords);
}

}  // namespace
