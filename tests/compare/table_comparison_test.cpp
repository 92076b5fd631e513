// Two tables compared: a table of cases for each kind of difference, and random
// edits of a table, whose comparison must account for every record once.
#include "compare/table_comparison.h"

#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

#include "support/db_files.h"

namespace {

// A record named name with quantity; the rest zero.
PartRecord part(std::string_view name, int quantity = 0) {
    PartRecord record = makeRecord({.name = name});
    record.setQuantity(static_cast<std::uint16_t>(quantity));
    return record;
}

// Changes a byte of the name field far behind the end of a short name, so the text reads the same
// but the bytes differ. The comparison must still report it, as part 8.
PartRecord withTailByte(PartRecord record) {
    record.name.chars[19] = 'x';
    return record;
}

// Touches the stamp and the mark and nothing else, which are reported as two parts, 6 and 7.
PartRecord restamped(PartRecord record) {
    record.stamp = {46, 10, 25, 12};
    record.setMarked(true);
    return record;
}

// "changed 1>1 [3]": the kind, the old and new index, the parts changed.
std::string described(const TableComparison& comparison) {
    std::string text;
    for (const RecordDifference& d : comparison.differences) {
        text += std::string(differenceKindName(d.kind)) + " " + std::to_string(d.oldIndex) + ">" +
                std::to_string(d.newIndex);
        if (d.parts != 0) {
            text += " [";
            // Each changed part is written as its own digit, so [67] means parts 6 and 7 and [03]
            // means name and quantity.
            for (int k = 0; k < recordPartCount; ++k)
                if (hasPart(d.parts, static_cast<RecordPart>(k))) text += std::to_string(k);
            text += "]";
        }
        text += "; ";
    }
    // No semicolon follows this count, so a text without one means there were no differences; the
    // tablesEqual check relies on that.
    return text + "unchanged " + std::to_string(comparison.unchanged);
}

TEST(CompareTables, NamesEachKindOfDifference) {
    // The five differ in both name and quantity, so none can be taken for a changed version of
    // another by a shared field.
    const PartRecord a = part("A", 1), b = part("B", 2), c = part("C", 3), d = part("D", 4), e = part("E", 5);
    struct Case {
        std::string what;
        std::vector<PartRecord> before;
        std::vector<PartRecord> after;
        std::string differences;
    };
    // An index of -1 marks the table that lacks the record. For "moved down", a b c d becomes a c
    // d b: a, c and d keep their order and count as unchanged, and b alone is moved, 1>3. For
    // "reversed" only one record can keep its place, here c, so b is listed as moved 1>1 although
    // its index is the same: it now stands on the other side of c.
    const Case cases[] = {
        {"equal", {a, b, c}, {a, b, c}, "unchanged 3"},
        {"both empty", {}, {}, "unchanged 0"},
        {"one changed field", {a, b, c}, {a, part("B", 7), c}, "changed 1>1 [3]; unchanged 2"},
        {"stamp and mark", {a, b}, {a, restamped(b)}, "changed 1>1 [67]; unchanged 1"},
        {"only a tail byte", {a, b}, {withTailByte(a), b}, "changed 0>0 [8]; unchanged 1"},
        {"name and quantity", {a}, {part("Б", 9)}, "changed 0>0 [03]; unchanged 0"},
        // Records after an insertion or removal keep their place, whatever their numbers.
        {"added", {a, b}, {a, c, b}, "added -1>1; unchanged 2"},
        {"added to an empty table", {}, {a, b}, "added -1>0; added -1>1; unchanged 0"},
        {"removed", {a, b, c}, {a, c}, "removed 1>-1; unchanged 2"},
        {"all removed", {a, b}, {}, "removed 0>-1; removed 1>-1; unchanged 0"},
        {"moved down", {a, b, c, d}, {a, c, d, b}, "moved 1>3; unchanged 3"},
        {"two swapped", {a, b}, {b, a}, "moved 0>1; unchanged 1"},
        {"reversed", {a, b, c}, {c, b, a}, "moved 1>1; moved 0>2; unchanged 1"},
        // The k-th copy goes with the k-th copy.
        {"a copy removed", {a, a, a}, {a, a}, "removed 2>-1; unchanged 2"},
        {"a copy added", {a}, {a, a}, "added -1>1; unchanged 1"},
        {"copies around another", {a, b, a}, {a, a}, "removed 1>-1; unchanged 2"},
        // What both tables share at their ends stays, so the copy that went is the first.
        {"the first of two copies removed", {a, b, a}, {b, a}, "removed 0>-1; unchanged 2"},
        {"a copy changed", {a, a}, {a, part("A", 8)}, "changed 1>1 [3]; unchanged 1"},
        // What is left pairs within its stretch; the surplus is added or removed.
        {"fewer records",
         {a, b, c, d, e},
         {a, part("X")},
         "changed 1>1 [03]; removed 2>-1; removed 3>-1; removed 4>-1; unchanged 1"},
        {"more records", {a}, {part("X"), b, c}, "changed 0>0 [03]; added -1>1; added -1>2; unchanged 0"},
        {"added before a change", {a, b, c}, {a, d, b, part("C", 9)}, "added -1>1; changed 2>3 [3]; unchanged 2"},
        {"changed and moved", {a, b, c}, {part("A", 9), c, b}, "changed 0>0 [3]; moved 1>2; unchanged 1"},
    };
    for (const Case& c : cases) {
        const TableComparison comparison = compareTables(tableOf(c.before), tableOf(c.after));
        EXPECT_EQ(described(comparison), c.differences) << c.what;
        EXPECT_EQ(tablesEqual(comparison), c.differences.find(';') == std::string::npos) << c.what;
    }
}

TEST(CompareTables, CountsEveryRecordOfBothTablesOnce) {
    // A fixed seed, so a failing round comes up again when the test is rerun.
    std::mt19937 random(7);
    for (int round = 0; round < 200; ++round) {
        std::vector<PartRecord> before;
        // From 0 to 29 records, so empty tables are tried too.
        const int count = static_cast<int>(random() % 30);
        // Few names, so that copies occur.
        for (int i = 0; i < count; ++i)
            before.push_back(part(std::string(1, char('A' + random() % 6)), int(random() % 3)));
        std::vector<PartRecord> after = before;
        for (int edit = static_cast<int>(random() % 6); edit > 0; --edit) {
            // Guards the remainder against a size of zero. An insertion at 0 still works on an
            // empty table; the other edits skip it.
            const std::size_t at = after.empty() ? 0 : random() % after.size();
            switch (random() % 4) {
                // The name N is outside A to F, so an inserted record never equals an original
                // one, though two inserted ones may be equal.
                case 0: after.insert(after.begin() + static_cast<long>(at), part("N", int(random() % 3))); break;
                case 1:
                    if (!after.empty()) after.erase(after.begin() + static_cast<long>(at));
                    break;
                case 2:
                    // May set the quantity it already had, and the swap below may pick one record
                    // twice, so a round with edits can still end with equal tables.
                    if (!after.empty()) after[at].setQuantity(static_cast<std::uint16_t>(random() % 3));
                    break;
                case 3:
                    if (!after.empty()) std::swap(after[at], after[random() % after.size()]);
                    break;
            }
        }
        const PartTable old = tableOf(before);
        const PartTable now = tableOf(after);
        const TableComparison comparison = compareTables(old, now);
        // One counter per record of each table; at() below also catches an index outside its
        // table.
        std::vector<int> oldSeen(before.size()), newSeen(after.size());
        for (const RecordDifference& d : comparison.differences) {
            if (d.oldIndex >= 0) ++oldSeen.at(static_cast<std::size_t>(d.oldIndex));
            if (d.newIndex >= 0) ++newSeen.at(static_cast<std::size_t>(d.newIndex));
            // A moved record must be the same in every part; one that also differs would have to
            // be reported as something else.
            if (d.kind == DifferenceKind::moved) {
                EXPECT_EQ(differingParts(old.at(d.oldIndex), now.at(d.newIndex)), 0);
            }
            if (d.kind == DifferenceKind::changed) {
                EXPECT_NE(d.parts, 0);
                EXPECT_EQ(d.parts, differingParts(old.at(d.oldIndex), now.at(d.newIndex)));
            }
        }
        // At most once and not exactly once, because unchanged records are counted but not listed.
        // The sums below make up for it.
        for (const int seen : oldSeen) EXPECT_LE(seen, 1) << round;
        for (const int seen : newSeen) EXPECT_LE(seen, 1) << round;
        // Each old record is unchanged, changed, moved or removed, and each new one unchanged,
        // changed, moved or added. For a b c turned into a d b and an altered c that gives 2 + 1 +
        // 0 + 0 = 3 and 2 + 1 + 0 + 1 = 4.
        EXPECT_EQ(comparison.unchanged + comparison.changed + comparison.moved + comparison.removed, count) << round;
        EXPECT_EQ(comparison.unchanged + comparison.changed + comparison.moved + comparison.added,
                  static_cast<int>(after.size()))
            << round;
        // Comparing the images checks the verdict by a way that does not go through compareTables.
        EXPECT_EQ(tablesEqual(comparison), imagesOf(old) == imagesOf(now)) << round;
    }
}

}  // namespace
