// Comparing two tables: what each kind of edit is taken for, and the before table
// rebuilt from the after table and the changes, byte for byte, also after the
// changes went through the journal's text.
#include "journal/table_changes.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <random>

#include "journal/journal_text.h"
#include "support/db_files.h"

namespace {

// Edits a copy of a table, has compareTables describe the difference, and checks that the changes
// lead back to the table before. recordsFrom supplies the records: each seed has its own block of
// 1000 image numbers, so seed 3 with 20 records takes 3000 to 3019. tableBefore needs exactly the
// table the changes were made for and gives nothing for another one, while reverseChanges also
// works on a later table and names a record it can't restore. throughText sends the changes
// through the journal's text on the way.
std::vector<PartRecord> recordsFrom(unsigned seed, int n) {
    std::vector<PartRecord> records;
    for (int i = 0; i < n; ++i) records.push_back(recordOf(sampleImage(seed * 1000 + static_cast<unsigned>(i))));
    return records;
}

// The sizes are compared first because std::equal takes its length from a alone and would read
// past the end of a shorter b.
bool sameTables(const std::vector<PartRecord>& a, const std::vector<PartRecord>& b) {
    return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), sameBytes);
}

// The changes as the journal writes and reads them back.
TableChanges throughText(const TableChanges& changes) {
    Operation op;
    op.id = "20250101-120000-1";
    op.when = "2025-01-01 12:00:00";
    op.source.name = "F2";
    op.changes = changes;
    ParsedJournal parsed;
    parseJournal(operationText(op), parsed);
    EXPECT_TRUE(parsed.problems.empty()) << parsed.problems.front().what;
    EXPECT_EQ(parsed.operations.size(), 1U);
    // ASSERT macros can't be used in a function that returns a value, so the checks above don't
    // stop it; without this test front() would be called on an empty vector.
    return parsed.operations.empty() ? TableChanges{} : parsed.operations.front().changes;
}

// edit works in place on a copy of the before table; the numbers and orderChanged are what
// compareTables must report for it.
struct EditCase {
    const char* name;
    std::function<void(std::vector<PartRecord>&)> edit;
    std::size_t changed, added, removed;
    bool orderChanged;
};

std::size_t countKind(const TableChanges& changes, ChangeKind kind) {
    return static_cast<std::size_t>(std::count_if(changes.records.begin(), changes.records.end(),
                                                  [&](const RecordChange& c) { return c.kind == kind; }));
}

TEST(TableChanges, EachEditIsTakenForWhatItIsAndTheBeforeTableComesBack) {
    // orderChanged is expected when records that stay end up in other slots: erasing slot 5 of 20
    // shifts the 14 behind it, while pop_back shifts none. Erasing slot 18 counts as a removal at
    // the end, since slots 18 and 19 hold equal bytes.
    const EditCase cases[] = {
        {"equal", [](auto&) {}, 0, 0, 0, false},
        {"one field changed", [](auto& t) { t[7].setQuantity(static_cast<std::uint16_t>(t[7].quantity() + 1)); }, 1, 0,
         0, false},
        {"added at the end", [](auto& t) { t.push_back(recordOf(sampleImage(99999))); }, 0, 1, 0, false},
        {"removed from the middle (a shift)", [](auto& t) { t.erase(t.begin() + 5); }, 0, 0, 1, true},
        {"removed at the end", [](auto& t) { t.pop_back(); }, 0, 0, 1, false},
        {"inserted in the middle", [](auto& t) { t.insert(t.begin() + 3, recordOf(sampleImage(4242))); }, 0, 1, 0,
         true},
        {"sorted",
         [](auto& t) { std::sort(t.begin(), t.end(), [](auto& a, auto& b) { return a.quantity() < b.quantity(); }); },
         0, 0, 0, true},
        {"sorted and one changed",
         [](auto& t) {
             // After the reversal slot 2 holds the former record 17. With its quantity raised it
             // must still be paired with that record, giving one change and not an addition plus a
             // removal.
             std::reverse(t.begin(), t.end());
             t[2].setQuantity(static_cast<std::uint16_t>(t[2].quantity() + 1));
         },
         1, 0, 0, true},
        {"a duplicate made", [](auto& t) { t.insert(t.begin() + 8, t[8]); }, 0, 1, 0, true},
        {"the second of two duplicates at the end removed", [](auto& t) { t.erase(t.begin() + 18); }, 0, 0, 1, false},
    };
    for (const EditCase& c : cases) {
        SCOPED_TRACE(c.name);
        std::vector<PartRecord> before = recordsFrom(3, 20);
        // Makes the last two records byte-equal, which the last case depends on.
        before[19] = before[18];
        std::vector<PartRecord> after = before;
        c.edit(after);
        const TableChanges changes = compareTables(recordBytes(before), recordBytes(after));
        EXPECT_EQ(countKind(changes, ChangeKind::changed), c.changed);
        EXPECT_EQ(countKind(changes, ChangeKind::added), c.added);
        EXPECT_EQ(countKind(changes, ChangeKind::removed), c.removed);
        EXPECT_EQ(changes.orderChanged(), c.orderChanged);
        const auto rebuilt = tableBefore(after, throughText(changes));
        ASSERT_TRUE(rebuilt.has_value());
        EXPECT_TRUE(sameTables(*rebuilt, before));
    }
}

// Up to five records inserted: a table of 9990 stays within 9999.
TEST(TableChanges, RandomEditsOfAFullTableAreUndoneByteForByte) {
    // The fixed seed gives the same random numbers on each run, so a failing round can be
    // repeated.
    std::mt19937 random(7);
    for (int round = 0; round < 20; ++round) {
        const std::vector<PartRecord> before = recordsFrom(static_cast<unsigned>(round), round % 2 == 0 ? 9990 : 40);
        std::vector<PartRecord> after = before;
        for (int edit = 0; edit < 5; ++edit) {
            // Both bounds are included, hence the - 1. The range is made anew for each edit
            // because the size changes; five edits can't empty a table of 40.
            std::uniform_int_distribution<std::size_t> at(0, after.size() - 1);
            switch (random() % 4) {
                case 0: after[at(random)].setQuantity(static_cast<std::uint16_t>(random())); break;
                case 1: after.erase(after.begin() + static_cast<std::ptrdiff_t>(at(random))); break;
                // Copies a record of the same table, which produces duplicates. vector::insert has
                // to cope with a value that lives in the vector itself.
                case 2: after.insert(after.begin() + static_cast<std::ptrdiff_t>(at(random)), after[at(random)]); break;
                // Both draws may hit the same slot, and then this edit changes nothing.
                case 3: std::swap(after[at(random)], after[at(random)]); break;
            }
        }
        const auto rebuilt = tableBefore(after, throughText(compareTables(recordBytes(before), recordBytes(after))));
        ASSERT_TRUE(rebuilt.has_value()) << round;
        EXPECT_TRUE(sameTables(*rebuilt, before)) << round;
    }
}

TEST(TableChanges, ChangesThatDoNotFitTheTableRebuildNothing) {
    const std::vector<PartRecord> before = recordsFrom(1, 10);
    std::vector<PartRecord> after = before;
    after[2].setQuantity(5);
    const TableChanges changes = compareTables(recordBytes(before), recordBytes(after));
    std::vector<PartRecord> other = after;
    // The change says slot 2 ended with quantity 5; here it holds 6, so the table is not the one
    // the changes lead to.
    other[2].setQuantity(6);
    EXPECT_FALSE(tableBefore(other, changes).has_value());
    // Now the count disagrees too, 9 records instead of 10.
    other.pop_back();
    EXPECT_FALSE(tableBefore(other, changes).has_value());
}

TEST(TableChanges, ReversalOnALaterTableKeepsLaterEditsAndNamesATouchedRecordThatChanged) {
    const std::vector<PartRecord> before = recordsFrom(2, 10);
    std::vector<PartRecord> after = before;
    after[4].setQuantity(1);
    after.erase(after.begin() + 7);
    after.push_back(recordOf(sampleImage(777)));
    const TableChanges changes = compareTables(recordBytes(before), recordBytes(after));

    // A later save moved records and changed one the operation did not touch.
    std::vector<PartRecord> later = after;
    std::swap(later[0], later[1]);
    // Erasing slot 7 moved the former record 9 to slot 8, so this edits that record, which the
    // operation only shifted.
    later[8].setQuantity(2);
    const Reversal undone = reverseChanges(later, changes);
    ASSERT_EQ(undone.missing, nullptr);
    std::vector<PartRecord> expected = before;
    std::swap(expected[0], expected[1]);
    // Undoing takes off the appended record and puts record 7 back in its slot, so the record
    // edited in slot 8 returns to slot 9 and keeps its quantity 2. The swap of the first two
    // records stays as well.
    expected[9].setQuantity(2);
    EXPECT_TRUE(sameTables(undone.table, expected));

    // A later save changed a record the operation changed: it is named.
    later = after;
    // The operation left quantity 1 in this record. With 3 in it, the bytes to be undone are no
    // longer in the table.
    later[4].setQuantity(3);
    const Reversal refused = reverseChanges(later, changes);
    ASSERT_NE(refused.missing, nullptr);
    // The named change carries the record's slot in the table after the operation, counted from 0.
    EXPECT_EQ(refused.missing->after, 4);
    // A refused reversal hands back no partly undone table.
    EXPECT_TRUE(refused.table.empty());
}

}  // namespace
