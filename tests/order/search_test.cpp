// The forward search: folding, the order in which fields are tested, the search
// restricted to the current column, and the outcome without a hit.
#include "order/search.h"

#include <gtest/gtest.h>

#include <string>
#include <string_view>

#include "support/table_fixture.h"
#include "text/cp866_literal.h"

namespace {

// Runs findNext on small tables and checks the cursor, top and column it leaves behind. The search
// starts at the record after the cursor and goes down without wrapping. A hit moves cursor and top
// to the record found and sets column to the field that matched; a miss puts both on the last
// record and keeps the column. An empty search text leaves all three alone.
struct ContainsCase {
    std::string_view search;
    std::string_view field;
    bool found;
};

// Case is folded for Latin and Cyrillic letters except ё and Ё, which stay different. Latin C and
// Cyrillic С never match, and nominals are compared as text, so "1000ом" is not found in "1к".
const ContainsCase ContainsCases[] = {
    {"КОНД"_cp866, "конденсатор"_cp866, true},
    {"сатор"_cp866, "КОНДЕНСАТОР"_cp866, true},
    {"ё"_cp866, "Ёлка"_cp866, false},
    {"Ё"_cp866, "Ёлка"_cp866, true},
    {"C", "С"_cp866, false},
    {"ab", "xAB", true},
    {"abc", "ab", false},
    {"ba", "ab", false},
    {"10к"_cp866, "10К"_cp866, true},
    {"1000ом"_cp866, "1к"_cp866, false},
};

// The field alone between two records that hold nothing to find: a hit stops on it,
// a miss ends on the last record.
TEST(ContainsFolded, Examples) {
    for (const ContainsCase& c : ContainsCases) {
        // The tested text goes into the comment, with fillers in the other records. It sits in
        // record 1 because the record under the cursor is not searched.
        const RecordFields rows[] = {{"-"}, {"-", "", "", c.field}, {"-"}};
        const PartTable table = tableOf(rows);
        int cursor = 0;
        int top = 0;
        int column = 1;
        findNext(table, cursor, top, column, c.search, false);
        EXPECT_EQ(cursor, c.found ? 1 : 2) << c.search << " in " << c.field;
    }
}

// The numbers at the right are the slots that FindCases expects as cursor, so inserting or moving
// a row means renumbering those cases.
const RecordFields SearchRows[] = {
    {"start"},                                           // 0
    {"конденсатор"_cp866, "", "", "конденсатор"_cp866},  // 1
    {"Ёлка"_cp866, "10К"_cp866, "", "", "полка"_cp866},  // 2
    {"стабилитрон"_cp866, "", "СТ3"_cp866, "ёж"_cp866},  // 3
    {"ab-name", "", "", "ab-comment"},                   // 4
    {"", "", "xAB", "ab-comment"},                       // 5
    {"only-here"},                                       // 6
    {"tail"},                                            // 7
};

struct FindCase {
    const char* what;
    std::string_view search;
    // When true, only the field of the current column is searched; when false, the column going in
    // matters only for a miss, which keeps it.
    bool restrict;
    int cursor;
    int column;
    int expectedCursor;  // and top
    int expectedColumn;
};

// Restricted to the brand, "ab" passes over record 4, which has it in name and comment, and stops
// on record 5 with brand "xAB". Restricted to column 4, the quantity, it finds nothing and ends on
// record 7.
const FindCase FindCases[] = {
    {"folded name", "КОНД"_cp866, false, 0, 4, 1, 1},
    {"name before comment", "конденсатор"_cp866, false, 0, 3, 1, 1},
    {"the cursor record is not tested", "конденсатор"_cp866, false, 1, 3, 7, 3},
    {"ё is not Ё", "ё"_cp866, false, 0, 1, 3, 5},
    {"Ё is found", "Ё"_cp866, false, 0, 2, 2, 1},
    {"nominal as text", "10к"_cp866, false, 0, 1, 2, 2},
    {"box", "полк"_cp866, false, 0, 1, 2, 6},
    {"brand", "ст3"_cp866, false, 0, 1, 3, 3},
    {"Latin C is not Cyrillic С", "Cт3"_cp866, false, 0, 1, 7, 1},
    {"restricted to the brand", "ab", true, 0, 3, 5, 3},
    {"restricted to the comment", "ab", true, 0, 5, 4, 5},
    {"restricted to the quantity", "ab", true, 0, 4, 7, 4},
    {"no wrap", "only-here", false, 6, 2, 7, 2},
    {"no wrap past earlier hits", "ab", false, 5, 2, 7, 2},
    {"cursor on the last record", "tail", false, 7, 5, 7, 5},
    {"longer than any field", "0123456789012345678901234567890123456789abcde", false, 0, 1, 7, 1},
};

TEST(FindNext, Outcomes) {
    PartTable table;
    appendRecords(table, SearchRows);
    for (const FindCase& c : FindCases) {
        int cursor = c.cursor;
        // Each case expects a cursor above 0, so starting top at 0 shows that the call really
        // moved it.
        int top = 0;
        int column = c.column;
        findNext(table, cursor, top, column, c.search, c.restrict);
        EXPECT_EQ(cursor, c.expectedCursor) << c.what;
        EXPECT_EQ(top, c.expectedCursor) << c.what;
        EXPECT_EQ(column, c.expectedColumn) << c.what;
    }
}

// A record between "start" and "tail" holding the text in some fields: unrestricted,
// the first of them in test order gives the column; restricted, the current column's
// own field does, and column 4 has none.
struct FieldCase {
    RecordFields target;
    bool restrict;
    int column;
    int expectedCursor;
    int expectedColumn;
};

// The five texts belong to columns 1, 2, 3, 5 and 6. With "q" in the last two only, the comment is
// met first and gives column 5. The last row is restricted to column 4, so the search misses
// although every text matches, and ends on slot 2.
const FieldCase FieldCases[] = {
    {{"q", "q", "q", "q", "q"}, false, 4, 1, 1}, {{"", "q", "q", "q", "q"}, false, 4, 1, 2},
    {{"", "", "q", "q", "q"}, false, 4, 1, 3},   {{"", "", "", "q", "q"}, false, 4, 1, 5},
    {{"", "", "", "", "q"}, false, 4, 1, 6},     {{"q", "q", "q", "q", "q"}, true, 1, 1, 1},
    {{"q", "q", "q", "q", "q"}, true, 2, 1, 2},  {{"q", "q", "q", "q", "q"}, true, 3, 1, 3},
    {{"q", "q", "q", "q", "q"}, true, 5, 1, 5},  {{"q", "q", "q", "q", "q"}, true, 6, 1, 6},
    {{"q", "q", "q", "q", "q"}, true, 4, 2, 4},
};

TEST(FindNext, FieldsInTestOrderAndTheirColumns) {
    for (const FieldCase& c : FieldCases) {
        PartTable table;
        // Neither "start" nor "tail" contains a q, so a hit can only come from the middle record.
        const RecordFields rows[] = {{"start"}, c.target, {"tail"}};
        appendRecords(table, rows);
        int cursor = 0;
        int top = 0;
        int column = c.column;
        // The capital Q against fields holding "q" makes each of the five fields go through case
        // folding.
        findNext(table, cursor, top, column, "Q", c.restrict);
        EXPECT_EQ(cursor, c.expectedCursor) << "column " << c.column;
        EXPECT_EQ(top, c.expectedCursor) << "column " << c.column;
        EXPECT_EQ(column, c.expectedColumn) << "column " << c.column;
    }
}

TEST(FindNext, HitSetsTopWhateverItWas) {
    PartTable table;
    appendRecords(table, SearchRows);
    int cursor = 3;
    // top differs from both the cursor and the coming hit. The search goes from 3 to 4, where the
    // name "ab-name" matches, and top must become 4 as well.
    int top = 1;
    int column = 1;
    findNext(table, cursor, top, column, "ab", false);
    EXPECT_EQ(cursor, 4);
    EXPECT_EQ(top, 4);
    EXPECT_EQ(column, 1);
}

TEST(FindNext, EmptySearchTextChangesNothing) {
    PartTable table;
    appendRecords(table, SearchRows);
    // An empty text is contained in any field, so without a special case the unrestricted search
    // would stop on the next record.
    for (const bool restrict : {false, true}) {
        // Three different values, none of them a miss on slot 7 or a hit on slot 3, so any write
        // to cursor, top or column would show.
        int cursor = 2;
        int top = 1;
        int column = 4;
        findNext(table, cursor, top, column, "", restrict);
        EXPECT_EQ(cursor, 2);
        EXPECT_EQ(top, 1);
        EXPECT_EQ(column, 4);
    }
}

}  // namespace
