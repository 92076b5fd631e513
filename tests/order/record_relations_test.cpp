// The nine record relations on pairs of records.
#include "order/record_relations.h"

#include <gtest/gtest.h>

#include "support/table_fixture.h"
#include "text/cp866_literal.h"

namespace {

// Checks the order relations one pair of records at a time. Each row of the table names a
// relation, the fields of two records and the expected answer in both directions; the test builds
// the records with makeRecord and calls the relation on them. Field texts are given in the order
// name, nominal, brand, comment, box, and those left out are empty. A separate test sets a length
// byte by hand, which field texts can't do.
struct RelationCase {
    const char* relationName;
    const RecordRelation& relation;
    RecordFields a;
    RecordFields b;
    // If aFirst and bFirst are both false the records tie, as nominals "1к" and "1000ом" do, being
    // equal in value. Both true would contradict each other.
    bool aFirst;
    bool bFirst;
};

// clang-format off
const RelationCase RelationCases[] = {
    {"name", lessByName, {"Zeta"}, {"alpha"}, true, false},
    {"name", lessByName, {"alpha"}, {"Альфа"_cp866}, true, false},
    {"name", lessByName, {"Альфа"_cp866}, {"альфа"_cp866}, true, false},
    {"name", lessByName, {"ab"}, {"abc"}, true, false},
    {"name", lessByName, {"я"_cp866}, {"ёж"_cp866}, true, false},
    {"name", lessByName, {"ab "}, {"ab"}, false, true},
    {"name", lessByName, {"same", "1к"_cp866}, {"same", "2к"_cp866}, false, false},
    {"nominal", lessByNominal, {"b", "2ком"_cp866}, {"a", "10к"_cp866}, true, false},
    {"nominal", lessByNominal, {"a", "1к"_cp866}, {"b", "1000ом"_cp866}, false, false},
    {"brand", lessByBrand, {"b", "", "КТ315"_cp866}, {"a", "", "КТ361"_cp866}, true, false},
    {"brand", lessByBrand, {"", "", "kt"}, {"", "", "KT"}, false, true},
    {"comment", lessByComment, {"", "", "", "new"}, {"", "", "", "new", "9"}, false, false},
    {"comment", lessByComment, {"", "", "", "new"}, {"", "", "", "old"}, true, false},
    {"box", lessByBox, {"z", "", "", "", "10"}, {"a", "", "", "", "9"}, true, false},
    // Name, then nominal by value, then brand only for byte-equal nominals.
    {"name nominal brand", lessByNameNominalBrand, {"a", "100ом"_cp866}, {"b", "1ом"_cp866}, true, false},
    {"name nominal brand", lessByNameNominalBrand, {"r", "10к"_cp866, "a"}, {"r", "2к"_cp866, "b"}, false, true},
    {"name nominal brand", lessByNameNominalBrand, {"r", "1к"_cp866, "b"}, {"r", "1к"_cp866, "a"}, false, true},
    {"name nominal brand", lessByNameNominalBrand, {"r", "1к"_cp866, "b"}, {"r", "1000ом"_cp866, "a"}, false,
     false},
    {"name nominal brand", lessByNameNominalBrand, {"r", "10К"_cp866, "a"}, {"r", "10к"_cp866, "b"}, false, false},
    {"name brand nominal", lessByNameBrandNominal, {"r", "10к"_cp866, "a"}, {"r", "1к"_cp866, "b"}, true, false},
    {"name brand nominal", lessByNameBrandNominal, {"r", "2ком"_cp866, "a"}, {"r", "10к"_cp866, "a"}, true, false},
    {"name brand nominal", lessByNameBrandNominal, {"r", "1к"_cp866, "a"}, {"r", "1000ом"_cp866, "a"}, false,
     false},
    {"name nominal comment", lessByNameNominalComment, {"r", "1к"_cp866, "", "x"}, {"r", "1к"_cp866, "", "y"}, true,
     false},
    {"name nominal comment", lessByNameNominalComment, {"r", "10К"_cp866, "", "y"}, {"r", "10к"_cp866, "", "x"},
     false, false},
    {"name nominal comment", lessByNameNominalComment, {"r", "1к"_cp866, "z", "x"}, {"r", "1к"_cp866, "a", "x"},
     false, false},
    {"box name brand nominal", lessByBoxNameBrandNominal, {"b", "", "", "", "1"}, {"a", "", "", "", "2"}, true,
     false},
    {"box name brand nominal", lessByBoxNameBrandNominal, {"a", "", "z", "", "1"}, {"b", "", "a", "", "1"}, true,
     false},
    {"box name brand nominal", lessByBoxNameBrandNominal, {"a", "9к"_cp866, "a", "", "1"},
     {"a", "1к"_cp866, "b", "", "1"}, true, false},
    {"box name brand nominal", lessByBoxNameBrandNominal, {"a", "1к"_cp866, "a", "", "1"},
     {"a", "2к"_cp866, "a", "", "1"}, true, false},
    {"box name brand nominal", lessByBoxNameBrandNominal, {"a", "1к"_cp866, "a", "x", "1"},
     {"a", "1к"_cp866, "a", "y", "1"}, false, false},
};
// clang-format on

TEST(RecordRelations, Pairs) {
    // For names "r" and "r" with nominals "10к" and "2к" the names tie and the values decide, so b
    // comes first although "10к" is smaller as text. The brands "a" and "b" would say the
    // opposite, which shows that they aren't reached.
    for (const RelationCase& c : RelationCases) {
        const auto a = makeRecord(c.a);
        const auto b = makeRecord(c.b);
        EXPECT_EQ(c.relation(a, b), c.aFirst) << c.relationName << ": " << c.a.name << " before " << c.b.name;
        // The swapped call tells a tie from a real order: a false answer in one direction alone
        // could mean either.
        EXPECT_EQ(c.relation(b, a), c.bFirst) << c.relationName << ": " << c.b.name << " before " << c.a.name;
        // Sorting needs a strict order, in which no record comes before itself; a relation that
        // answered true on equal keys would break std::sort's precondition.
        EXPECT_FALSE(c.relation(a, a)) << c.relationName << ": " << c.a.name << " against itself";
    }
}

// A length byte beyond the capacity (a damaged file) reads as the capacity: the
// bytes behind the field take no part in the order.
TEST(RecordRelations, DamagedLengthReadsAsCapacity) {
    // The text has 20 characters and fills the name completely, so reading the length as the
    // capacity gives the same name in both records.
    const auto intact = makeRecord({"abcdefghijklmnopqrst"});
    auto damaged = makeRecord({"abcdefghijklmnopqrst"});
    // Set directly after the text was assigned, because assign would store a length that fits the
    // text.
    damaged.name.length = 200;
    // Gives the records different bytes outside the name, so that a comparison running on past the
    // 20 characters could come out unequal.
    damaged.nominal.assign("zzz");
    // The names must tie, which takes a false answer in both directions.
    EXPECT_FALSE(lessByName(intact, damaged));
    EXPECT_FALSE(lessByName(damaged, intact));
}

}  // namespace
