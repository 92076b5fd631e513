// Counting the references of a line.
#include "bom/references.h"

#include <gtest/gtest.h>

#include <string_view>
#include <vector>

namespace {

// Checks how reference lists are counted, condensed and cut to a length. Counting and condensing
// run from tables, so a new case is one more row; the cuts are written out singly.
struct CountCase {
    std::string_view references;
    long count;
    std::string_view first;
};

// Both ends of a run count: C103-C105,C109-C118 is 3 + 10 = 13. The last row's two huge runs must
// stop at maxReferenceCount.
const CountCase CountCases[] = {
    {"R1, R2, R5", 3, "R1"},
    {"R1-R4", 4, "R1"},
    {"R1,R2,R3", 3, "R1"},
    {"R1 R2", 2, "R1"},
    {"C103-C105,C109-C118", 13, "C103"},
    {"R4-R1", 4, "R4"},
    {"R1-4", 4, "R1"},
    {"U1; U2", 2, "U1"},
    {"R1-C3", 1, "R1"},  // no run across prefixes: one odd name
    {" J1 ", 1, "J1"},
    {"", 0, ""},
    {" , ", 0, ""},
    {"R1-R999999999, R1-R999999999", maxReferenceCount, "R1"},
};

TEST(References, CountsListsAndRuns) {
    for (const CountCase& c : CountCases) {
        EXPECT_EQ(countReferences(c.references), c.count) << c.references;
        EXPECT_EQ(firstReference(c.references), c.first) << c.references;
    }
}

}  // namespace

namespace {

struct CondenseCase {
    // Needs at least one entry, if only an empty string, because the failure message reads
    // lists.front().
    std::vector<std::string_view> lists;
    char separator;
    std::string_view condensed;
};

// Duplicates merge, R9 sorts before R10 by number, and two neighbours stay a pair, not a run.
const CondenseCase CondenseCases[] = {
    {{"R1, R2, R3, R4, R7"}, ',', "R1-R4,R7"},
    {{"R7 R2", "R1;R3", "R4"}, ',', "R1-R4,R7"},
    {{"C3-C6", "C4", "C7"}, ',', "C3-C7"},
    {{"R1, R2"}, '/', "R1/R2"},
    {{"R10, R9, C3, C3"}, ',', "C3,R9,R10"},
    {{"R1-R999999999", "R5"}, ',', "R1-R999999999"},
    {{"J, J", "X1"}, ',', "X1,J"},
    {{""}, ',', ""},
};

TEST(CondensedReferences, JoinsSortsAndRunsReferences) {
    for (const CondenseCase& c : CondenseCases) {
        EXPECT_EQ(condensedReferences(c.lists, c.separator), c.condensed) << c.lists.front();
    }
}

TEST(CondensedReferences, CutsAtASeparatorWithAMark) {
    EXPECT_EQ(cutReferences("R1-R4,R7,C3", ',', 11), "R1-R4,R7,C3");
    // The mark counts towards the limit: "R1-R4,R7,..." would take 12, so the cut falls back to
    // the 9 of "R1-R4,...".
    EXPECT_EQ(cutReferences("R1-R4,R7,C3", ',', 10), "R1-R4,...");
    EXPECT_EQ(cutReferences("R1-R4,R7,C3", ',', 12), "R1-R4,R7,C3");
    EXPECT_EQ(cutReferences("R1-R4/R7/C3", '/', 9), "R1-R4/...");
    EXPECT_EQ(cutReferences("R1-R4/R7/C3", '/', 8), "...");
}

}  // namespace
