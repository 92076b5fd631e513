// Sorting the table: the order each relation gives, where equivalent records end,
// which relation each column selects, and a comparison with a plain transcription
// of the partition steps on many random tables.
#include "order/sort.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <random>
#include <string_view>
#include <utility>
#include <vector>

#include "support/table_fixture.h"
#include "text/cp866_literal.h"

namespace {

// clang-format off
const RecordRelation* const AllRelations[] = {
    &lessByName,         &lessByNominal,          &lessByBrand,
    &lessByComment,      &lessByBox,              &lessByNameNominalBrand,
    &lessByNameBrandNominal, &lessByNameNominalComment, &lessByBoxNameBrandNominal,
};
// clang-format on

std::vector<std::string_view> fieldColumn(const PartTable& table, RecordField field) {
    // Element k is the text of slot k as the table stands now. These are views, so the table must
    // stay alive and unchanged while the result is in use.
    std::vector<std::string_view> texts;
    for (int k = 0; k < table.count(); ++k) texts.push_back(fieldText(table.at(k), field));
    return texts;
}

TEST(SortTable, OneRecordStays) {
    for (const RecordRelation* relation : AllRelations) {
        PartTable table;
        const RecordFields rows[] = {{"a", "1к"_cp866, "b", "c", "d"}};
        appendRecords(table, rows);
        const auto before = slotOrder(table);
        sortTable(table, *relation);
        EXPECT_EQ(slotOrder(table), before);
    }
}

// Records the relation finds equivalent: two swap on every sort, three come out
// reversed.
TEST(SortTable, EquivalentRecordsEndWhereThePartitionPutsThem) {
    for (const RecordRelation* relation : AllRelations) {
        PartTable two;
        // The two rows agree in all five fields, so each relation finds them equivalent. Only the
        // record addresses from slotOrder can tell them apart.
        const RecordFields pair[] = {{"x", "1к"_cp866, "b", "c", "d"}, {"x", "1к"_cp866, "b", "c", "d"}};
        appendRecords(two, pair);
        const auto ab = slotOrder(two);
        sortTable(two, *relation);
        // With lo = 0 and hi = 1 the pivot is slot 0. Neither scan moves past an equivalent
        // record, so slots 0 and 1 are swapped, i and j cross, and no part longer than one slot
        // remains.
        EXPECT_EQ(slotOrder(two), (std::vector{ab[1], ab[0]}));
        sortTable(two, *relation);
        EXPECT_EQ(slotOrder(two), ab);

        PartTable three;
        const RecordFields triple[] = {{"x"}, {"x"}, {"x"}};
        appendRecords(three, triple);
        const auto abc = slotOrder(three);
        sortTable(three, *relation);
        // The pivot is slot 1. The first pass swaps slots 0 and 2, the second swaps slot 1 with
        // itself, and then i = 2 and j = 0 end the work: a b c has become c b a. A stable sort
        // would fail here.
        EXPECT_EQ(slotOrder(three), (std::vector{abc[2], abc[1], abc[0]}));
    }
}

TEST(SortTable, EquivalentByValueNotByBytes) {
    PartTable table;
    const RecordFields rows[] = {{"a", "1к"_cp866}, {"b", "1000ом"_cp866}};
    appendRecords(table, rows);
    sortTable(table, lessByNominal);
    EXPECT_EQ(fieldColumn(table, RecordField::name), (std::vector<std::string_view>{"b", "a"}));
}

// One table, the relation that sorts it and the column to read afterwards. Text compares by bytes,
// so box "10" precedes "9", and ё follows я because code page 866 places it higher. Nominals
// compare by class and then value, so 2ком precedes 10к.
struct OrderCase {
    const char* what;
    const RecordRelation& relation;
    std::vector<RecordFields> rows;
    // This need not be the sorted column. For name, nominal value and brand it is the brand, which
    // differs in every row and so identifies the row: y x z a b.
    RecordField shown;
    std::vector<std::string_view> expected;
};

// clang-format off
const OrderCase OrderCases[] = {
    {"names by bytes",
     lessByName,
     {{"альфа"_cp866}, {"ёж"_cp866}, {"Zeta"}, {"abc"}, {"Альфа"_cp866}, {"я"_cp866}, {"alpha"}, {"ab"}},
     RecordField::name,
     {"Zeta", "ab", "abc", "alpha", "Альфа"_cp866, "альфа"_cp866, "я"_cp866, "ёж"_cp866}},
    {"nominals by class and value",
     lessByNominal,
     {{"", "100"}, {"", "10к"_cp866}, {"", "1пф"_cp866}, {"", "2ком"_cp866}},
     RecordField::nominal,
     {"2ком"_cp866, "10к"_cp866, "1пф"_cp866, "100"}},
    {"nominals, every kind",
     lessByNominal,
     {{"", "abc"},
      {"", "5в"_cp866},
      {"", "1e39ом"_cp866},
      {"", ""},
      {"", "-5в"_cp866},
      {"", "4,7мкф"_cp866},
      {"", "ABD"},
      {"", "1М"_cp866},
      {"", "100нф"_cp866}},
     RecordField::nominal,
     {"1М"_cp866, "1e39ом"_cp866, "100нф"_cp866, "4,7мкф"_cp866, "-5в"_cp866, "5в"_cp866, "", "abc", "ABD"}},
    {"brands by bytes",
     lessByBrand,
     {{"", "", "КТ361"_cp866}, {"", "", "BC547"}, {"", "", "КТ315"_cp866}, {"", "", "bc547"}},
     RecordField::brand,
     {"BC547", "bc547", "КТ315"_cp866, "КТ361"_cp866}},
    {"comments by bytes",
     lessByComment,
     {{"", "", "", "old"}, {"", "", "", ""}, {"", "", "", "new"}},
     RecordField::comment,
     {"", "new", "old"}},
    {"boxes by bytes",
     lessByBox,
     {{"", "", "", "", "9"}, {"", "", "", "", "10"}, {"", "", "", "", "1"}},
     RecordField::box,
     {"1", "10", "9"}},
    {"name, nominal value, brand",
     lessByNameNominalBrand,
     {{"R", "10к"_cp866, "b"}, {"C", "1нф"_cp866, "x"}, {"R", "2к"_cp866, "z"}, {"R", "10к"_cp866, "a"},
      {"C", "100пф"_cp866, "y"}},
     RecordField::brand,
     {"y", "x", "z", "a", "b"}},
    {"name, brand, nominal value",
     lessByNameBrandNominal,
     {{"R", "10к"_cp866, "b"}, {"C", "1нф"_cp866, "x"}, {"R", "2к"_cp866, "z"}, {"R", "10к"_cp866, "a"},
      {"C", "100пф"_cp866, "x"}},
     RecordField::nominal,
     {"100пф"_cp866, "1нф"_cp866, "10к"_cp866, "10к"_cp866, "2к"_cp866}},
    {"name, nominal value, comment",
     lessByNameNominalComment,
     {{"R", "1к"_cp866, "", "y"}, {"R", "1к"_cp866, "", "x"}, {"C", "1нф"_cp866, "", "z"}},
     RecordField::comment,
     {"z", "x", "y"}},
    {"box, name, brand, nominal value",
     lessByBoxNameBrandNominal,
     {{"a", "1к"_cp866, "x", "5", "2"}, {"b", "1к"_cp866, "x", "4", "1"}, {"a", "1к"_cp866, "y", "3", "1"},
      {"a", "2к"_cp866, "x", "2", "1"}, {"a", "1к"_cp866, "x", "1", "1"}},
     RecordField::comment,
     {"1", "2", "3", "4", "5"}},
};
// clang-format on

TEST(SortTable, Orders) {
    for (const OrderCase& c : OrderCases) {
        PartTable table;
        appendRecords(table, c.rows);
        sortTable(table, c.relation);
        EXPECT_EQ(fieldColumn(table, c.shown), c.expected) << c.what;
    }
}

TEST(SortTable, MovesReferencesNotRecords) {
    PartTable table;
    const RecordFields rows[] = {{"c", "3к"_cp866}, {"a", "1к"_cp866}, {"b", "2к"_cp866}};
    appendRecords(table, rows);
    const auto before = slotOrder(table);
    sortTable(table, lessByNominal);
    // The addresses are the ones taken before the sort, only in another sequence: a, b, c were in
    // slots 1, 2, 0. Pointers to records therefore stay valid across a sort.
    EXPECT_EQ(slotOrder(table), (std::vector{before[1], before[2], before[0]}));
    EXPECT_EQ(table.at(0).name.view(), "a");
    EXPECT_EQ(table.count(), 3);
}

// Names, nominals, brands and comments such that each of the nine relations gives its
// own order, different from the one the table starts in.
const RecordFields DispatchRows[] = {
    {"b", "5к"_cp866, "p", "u", "2"}, {"a", "1к"_cp866, "r", "w", "1"},    {"a", "2к"_cp866, "q", "v", "3"},
    {"a", "1к"_cp866, "s", "t", "1"}, {"b", "500ом"_cp866, "o", "s", "2"}, {"a", "1к"_cp866, "n", "x", "4"},
};

// Sorts a fresh copy of DispatchRows and returns its order as pointers into prototype, so results
// of separate calls can be compared with each other. A null relation gives the starting order.
// Sorting by comment, for example, gives rows 4 3 0 2 1 5. The prototype must outlive the result.
std::vector<const PartRecord*> orderBy(const PartTable& prototype, const RecordRelation* relation) {
    std::vector<const PartRecord*> order;
    PartTable table;
    appendRecords(table, DispatchRows);
    if (relation != nullptr) sortTable(table, *relation);
    // Records are told apart by their position in DispatchRows (the comment is unique).
    for (int k = 0; k < table.count(); ++k) {
        for (int p = 0; p < prototype.count(); ++p) {
            // The prototype's record is stored, not the local table's, because that table is gone
            // once the function returns.
            if (table.at(k).comment == prototype.at(p).comment) order.push_back(&prototype.at(p));
        }
    }
    return order;
}

// Columns count from 1 to 6. Column 4 sorts in neither mode, column 1 only without Shift, and 0
// and 7 check the numbers just outside the range.
struct DispatchCase {
    int column;
    bool shiftTab;
    const RecordRelation* relation;  // nullptr: the key does nothing
};

// clang-format off
const DispatchCase DispatchCases[] = {
    {1, false, &lessByName},    {2, false, &lessByNominal},          {3, false, &lessByBrand},
    {4, false, nullptr},        {5, false, &lessByComment},          {6, false, &lessByBox},
    {1, true, nullptr},         {2, true, &lessByNameNominalBrand},  {3, true, &lessByNameBrandNominal},
    {4, true, nullptr},         {5, true, &lessByNameNominalComment}, {6, true, &lessByBoxNameBrandNominal},
    {0, false, nullptr},        {7, false, nullptr},                 {0, true, nullptr},
    {7, true, nullptr},
};
// clang-format on

TEST(SortByColumn, EachColumnSortsByItsRelation) {
    PartTable prototype;
    appendRecords(prototype, DispatchRows);
    // Ten orders, the unsorted one and nine sorted ones, must differ pairwise. Otherwise a column
    // bound to the wrong relation, or one that does nothing, could still pass the comparison
    // below. Changes to DispatchRows have to keep this true.
    std::vector<std::vector<const PartRecord*>> orders{orderBy(prototype, nullptr)};
    for (const RecordRelation* relation : AllRelations) orders.push_back(orderBy(prototype, relation));
    for (std::size_t x = 0; x < orders.size(); ++x) {
        for (std::size_t y = x + 1; y < orders.size(); ++y) ASSERT_NE(orders[x], orders[y]) << x << " " << y;
    }

    for (const DispatchCase& c : DispatchCases) {
        PartTable table;
        appendRecords(table, DispatchRows);
        if (c.shiftTab) {
            sortByColumnFields(table, c.column);
        } else {
            sortByColumn(table, c.column);
        }
        PartTable expected;
        appendRecords(expected, DispatchRows);
        if (c.relation != nullptr) sortTable(expected, *c.relation);
        // The two tables hold separate records, so addresses cannot be compared. The comments are
        // unique and stand for the rows.
        EXPECT_EQ(fieldColumn(table, RecordField::comment), fieldColumn(expected, RecordField::comment))
            << "column " << c.column << (c.shiftTab ? " Shift+Tab" : " Tab");
    }
}

// The partition steps written out as plainly as possible: recursive, left part first,
// the relation asked on the records every time.
void referenceSortRange(std::vector<const PartRecord*>& slots, int lo, int hi, const RecordRelation& relation) {
    // Both bounds are inclusive and the range must hold at least one slot, since the pivot is read
    // before anything is checked.
    int i = lo;
    int j = hi;
    // The pivot is kept as a record address, not as an index, so the swaps below cannot change
    // which record it is.
    const PartRecord* pivot = slots[static_cast<std::size_t>((lo + hi) / 2)];
    do {
        while (relation(*slots[static_cast<std::size_t>(i)], *pivot)) i = i + 1;
        while (relation(*pivot, *slots[static_cast<std::size_t>(j)])) j = j - 1;
        // The scans stop at records equivalent to the pivot, and those are swapped too, which is
        // what moves equivalent records. Equality of i and j must count: without the steps that
        // follow, the loop would never end.
        if (i <= j) {
            std::swap(slots[static_cast<std::size_t>(i)], slots[static_cast<std::size_t>(j)]);
            i = i + 1;
            j = j - 1;
        }
    } while (!(i > j));
    // The first pass always swaps once, so both parts are shorter than the range and the recursion
    // ends. A slot left between j and i is already in its place.
    if (lo < j) referenceSortRange(slots, lo, j, relation);
    if (i < hi) referenceSortRange(slots, i, hi, relation);
}

// clang-format off
constexpr std::string_view RandomNames[] = {
    "резистор"_cp866, "Резистор"_cp866, "конденсатор"_cp866, "КТ315Б"_cp866, "КТ361"_cp866, "диод"_cp866,
    "BC547", "bc547", "NE555", "К561ЛА7"_cp866, "", "стабилитрон"_cp866, "ёмкость"_cp866,
};
// Several spellings share one value, 1000ом and 1к for instance, so equivalent records with
// different text occur often. Others, such as abc and the empty text, have no value at all.
constexpr std::string_view RandomNominals[] = {
    "4,7мкф"_cp866, "4.7мкф"_cp866, "10к"_cp866, "10К"_cp866, "1000ом"_cp866, "1к"_cp866, "100", "",
    "2ком"_cp866, "1М"_cp866, "1м"_cp866, "100пф"_cp866, "0,1мкф"_cp866, "5в"_cp866, "3а"_cp866,
    "-5в"_cp866, "10 ком"_cp866, "1e39ом"_cp866, "abc", ".к"_cp866,
};
// clang-format on
constexpr std::string_view RandomBrands[] = {"", "КТ"_cp866, "Philips", "philips", "МЛТ"_cp866};
constexpr std::string_view RandomComments[] = {"", "new", "old", "из старого блока"_cp866};
constexpr std::string_view RandomBoxes[] = {"1", "2", "10", "", "A"};

// N comes from the array itself, and the distribution includes both ends, hence N - 1. The view
// returned refers to static text, so rows can keep it.
template <std::size_t N>
std::string_view pick(std::mt19937& random, const std::string_view (&texts)[N]) {
    return texts[std::uniform_int_distribution<std::size_t>(0, N - 1)(random)];
}

TEST(SortTable, MatchesThePartitionStepsOnRandomTables) {
    // The fixed seed repeats the same tables on each run. The distributions may map the numbers
    // differently in another standard library, so the tables can differ between platforms.
    std::mt19937 random(20240611);
    for (int round = 0; round < 600; ++round) {
        // The last 20 rounds use large tables. As the relation is chosen by round modulo nine,
        // those rounds reach each relation at least twice.
        const int count = round < 580 ? std::uniform_int_distribution<int>(1, 40)(random)
                                      : std::uniform_int_distribution<int>(300, 3000)(random);
        std::vector<RecordFields> rows;
        for (int k = 0; k < count; ++k) {
            // A braced list is evaluated from left to right, so the draws always happen in this
            // order. As function arguments their order would be unspecified.
            rows.push_back({pick(random, RandomNames), pick(random, RandomNominals), pick(random, RandomBrands),
                            pick(random, RandomComments), pick(random, RandomBoxes)});
        }
        const RecordRelation& relation = *AllRelations[static_cast<std::size_t>(round) % std::size(AllRelations)];
        PartTable table;
        appendRecords(table, rows);
        // Taken before sortTable runs, so both sorts start from the same slots.
        std::vector<const PartRecord*> expected = slotOrder(table);
        referenceSortRange(expected, 0, count - 1, relation);
        sortTable(table, relation);
        // Addresses are compared, so equivalent records must also end in the same slots, not
        // merely in some valid order.
        ASSERT_EQ(slotOrder(table), expected) << "round " << round << ", " << count << " records";
    }
}

}  // namespace
