// Bills of materials of every format read here, checked against the small inventory.
#include "bom/stock_check.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "bom/bom_csv.h"
#include "bom/bom_file.h"
#include "db/database_file.h"
#include "support/bom_fixtures.h"
#include "support/builder_inventory.h"
#include "support/inventory_fixture.h"
#include "text/cp866_literal.h"

namespace {

struct ExpectedCheck {
    LineStatus status;
    long need;
    std::vector<int> records;  // in the order they are drawn on
    long shortfall;
};

struct FormatCase {
    std::string file;
    long boards;
    std::vector<ExpectedCheck> lines;
};

constexpr LineStatus in = LineStatus::inStock;
constexpr LineStatus shortOf = LineStatus::shortOfStock;
constexpr LineStatus missing = LineStatus::notFound;

const FormatCase FormatCases[] = {
    {"kicad.csv",
     1,
     {
         {in, 3, {slot::r10k, slot::r10kLatin}, 0},
         {in, 1, {slot::r4k7}, 0},
         {in, 4, {slot::c100n, slot::c100nAsMicro}, 0},
         {in, 1, {slot::lm358}, 0},
         {missing, 1, {}, 1},
     }},
    {"kicad_cli.csv",
     2,
     {
         {in, 8, {slot::c100n, slot::c100nAsMicro}, 0},
         {in, 4, {slot::diode}, 0},
         {in, 4, {slot::kt315}, 0},
         {shortOf, 8, {slot::r4k7}, 5},
     }},
    {"kicad_grouped.csv",
     1,
     {
         {in, 2, {slot::r10k, slot::r10kLatin}, 0},
         {in, 4, {slot::c100n, slot::c100nAsMicro}, 0},
     }},
    {"jlcpcb.csv",
     1,
     {
         {in, 2, {slot::c1u}, 0},
         {in, 1, {slot::r470}, 0},
         {missing, 1, {}, 1},
         {in, 1, {slot::crystal}, 0},
     }},
    // No references: the unit gives the kind (10к finds no capacitor), and the last
    // line draws on what the first left of the same records.
    {"hand_made.csv",
     1,
     {
         {in, 2, {slot::r10k, slot::r10kLatin}, 0},
         {shortOf, 60, {slot::c100n, slot::c100nAsMicro}, 15},
         {in, 1, {slot::lm358}, 0},
         {shortOf, 79, {slot::r10k, slot::r10kLatin}, 1},
     }},
    {"amplifier.kicad_sch",
     3,
     {
         {in, 3, {slot::c100n, slot::c100nAsMicro}, 0},
         {in, 6, {slot::r10k, slot::r10kLatin}, 0},
         {shortOf, 3, {slot::lm358}, 2},
     }},
    {"stereo.kicad_sch",
     1,
     {
         {in, 2, {slot::c100n, slot::c100nAsMicro}, 0},
         {missing, 1, {}, 1},
         {in, 2, {slot::kt315}, 0},
         {in, 2, {slot::r4k7}, 0},
     }},
};

TEST(StockCheck, EachFormatAgainstTheInventory) {
    PartTable table;
    fillInventory(table);
    for (const FormatCase& c : FormatCases) {
        const BomReadResult bom = readBomFile(bomFixture(c.file));
        ASSERT_TRUE(bom.ok) << c.file << ": " << bom.error;
        const StockCheck check = checkStock(bom.lines, table, c.boards);
        ASSERT_EQ(check.lines.size(), c.lines.size()) << c.file;
        int counts[3] = {};
        for (std::size_t k = 0; k < c.lines.size(); ++k) {
            const LineCheck& line = check.lines[k];
            const ExpectedCheck& expected = c.lines[k];
            EXPECT_EQ(line.status, expected.status) << c.file << " line " << k;
            EXPECT_EQ(line.need, expected.need) << c.file << " line " << k;
            EXPECT_EQ(line.shortfall, expected.shortfall) << c.file << " line " << k;
            std::vector<int> records;
            for (const RecordDraw& draw : line.records) records.push_back(draw.record);
            EXPECT_EQ(records, expected.records) << c.file << " line " << k;
            ++counts[static_cast<int>(expected.status)];
        }
        EXPECT_EQ(check.inStock, counts[0]) << c.file;
        EXPECT_EQ(check.shortOfStock, counts[1]) << c.file;
        EXPECT_EQ(check.notFound, counts[2]) << c.file;
    }
}

struct MatchCase {
    std::string csv;
    std::vector<int> records;
};

TEST(StockCheck, HowALineMeetsItsRecords) {
    const MatchCase cases[] = {
        // Reads as 1,914 nF on a line of no kind; no capacitor has it, the type name wins.
        {"Value,Qty\n1N914,2\n", {slot::diode914}},
        {"Reference,Value\nD1,1n914\n", {slot::diode914}},
        // A part-number column comes first; when it finds nothing the value decides.
        {"Reference,Value,MPN\nU1,timer,LM358\n", {slot::lm358}},
        {"Reference,Value,MPN\nR1,4k7,RC0805FR-074K7L\n", {slot::r4k7}},
        // A type name meets records of the line's kind or of none, and, matched
        // exactly, records of another kind's name too.
        {"Reference,Value\nC1,1N914\n", {slot::diode914}},
        {"Reference,Value\nR1,LM358\n", {slot::lm358}},
        // Signs the code page lacks: micro (both forms), ohm (both forms), plus-minus.
        {"Reference,Value\nC1,1\u00B5F\n", {slot::c1u}},
        {"Reference,Value\nC1,1\u03BCF\n", {slot::c1u}},
        {"Reference,Value\nR1,10k\u03A9\n", {slot::r10k, slot::r10kLatin}},
        {"Reference,Value\nR1,10k\u2126 \u00B15%\n", {slot::r10k, slot::r10kLatin}},
    };
    PartTable table;
    fillInventory(table);
    for (const MatchCase& c : cases) {
        const BomReadResult bom = readBomCsv(c.csv, "bom.csv");
        ASSERT_TRUE(bom.ok) << c.csv;
        const StockCheck check = checkStock(bom.lines, table, 1);
        ASSERT_EQ(check.lines.size(), 1u) << c.csv;
        std::vector<int> records;
        for (const RecordDraw& draw : check.lines[0].records) records.push_back(draw.record);
        EXPECT_EQ(records, c.records) << c.csv;
    }
}

// A value no record of its kind has is looked for as a type name only exactly and
// among its kind: a capacitor's 10к is no resistor, К10-17 no near match of 10k.
TEST(StockCheck, AValueIsNoPartNumberOfAnotherKind) {
    const std::unique_ptr<PartTable> table =
        stockedTable({{{.name = "конденсатор"_cp866, .nominal = "10к"_cp866, .box = "C9"}, 7},
                      {{.name = "К10-17"_cp866, .box = "C8"}, 5},
                      {{.name = "1N914", .box = "D2"}, 5}});
    for (const std::string bill : {"Reference,Value\nR1,10k\n", "Reference,Value\nR1,10\n"}) {
        const StockCheck check = checkStock(readBomCsv(bill, "bom.csv").lines, *table, 1);
        EXPECT_TRUE(check.lines.at(0).records.empty()) << bill;
    }
    const StockCheck diode = checkStock(readBomCsv("Value\n1N914\n", "bom.csv").lines, *table, 1);
    ASSERT_EQ(diode.lines.at(0).records.size(), 1u);
    EXPECT_EQ(diode.lines[0].records[0].record, 2);
}

// 1.2.3k is no value: not the 1,2 ohm its first digits spell, nor 1,2k.
TEST(StockCheck, ANumberThatGoesOnMatchesNoValue) {
    const std::unique_ptr<PartTable> table =
        stockedTable({{{.name = "резистор"_cp866, .nominal = "1,2ом"_cp866, .box = "A1"}, 5},
                      {{.name = "резистор"_cp866, .nominal = "1,2к"_cp866, .box = "A2"}, 5}});
    const struct {
        std::string value;
        std::vector<int> records;
    } cases[] = {{"1.2", {0}}, {"1.2k", {1}}, {"1.2.3k", {}}, {"1.2.3", {}}, {"1k2.3", {}}};
    for (const auto& c : cases) {
        const BomReadResult bom = readBomCsv("Reference,Value\nR1," + c.value + "\n", "bom.csv");
        ASSERT_TRUE(bom.ok) << c.value;
        const StockCheck check = checkStock(bom.lines, *table, 1);
        std::vector<int> records;
        for (const RecordDraw& draw : check.lines.at(0).records) records.push_back(draw.record);
        EXPECT_EQ(records, c.records) << c.value;
    }
}

struct ExpectedDraw {
    int record;
    long taken;
    bool near = false;
    bool otherKind = false;

    bool operator==(const ExpectedDraw&) const = default;
};

struct BuilderCase {
    std::string line;  // Reference,Value,Footprint
    long need;
    LineStatus status;
    std::vector<ExpectedDraw> draws;  // in the order they are drawn on, with what --take takes
};

// One bill line at a time against the builder's inventory: no line takes a part of
// another kind, and every part number a careful builder would match is matched,
// exactly or as near.
const BuilderCase BuilderCases[] = {
    // 20 fixed 1к and 2 trimmers 1к: 22 fixed are short, the trimmers untouched.
    {"R1-R22,1k,", 22, shortOf, {{drawer::r1k, 20}}},
    {"R1,4k7,", 1, in, {{drawer::r4k7, 1}}},
    {"RV1,4k7,RV2X4", 1, in, {{drawer::trimmer4k7, 1}}},
    {"R2,10k,Potentiometer_THT:Potentiometer_Bourns_3296W", 1, in, {{drawer::trimmer10k, 1}}},
    {"R3,10k,R_0805", 1, in, {{drawer::r10k, 1}}},
    {"TH1,10k,", 1, in, {{drawer::thermistor10k, 1}}},
    {"RN1,10k,", 1, in, {{drawer::network10k, 1}}},
    {"C1,100\u00B5F,", 1, in, {{drawer::electrolytic100u, 1}}},
    {"C2,100n,", 1, in, {{drawer::ceramic100n, 1}}},
    {"CT1,20p,", 1, in, {{drawer::trimmerCap20p, 1}}},
    {"LS1,8R,", 1, in, {{drawer::speaker8, 1}}},
    // A bare number on an IC's line is its part number; the analogue is no match.
    {"U3,7805,", 1, in, {{drawer::l7805, 1, true}, {drawer::mc7805, 0, true}}},
    {"U1,74HC00,", 1, in, {{drawer::sn74hc00n, 1, true}}},
    // The exact match first, though the near one holds more.
    {"U2-U4,LM358,", 3, in, {{drawer::lm358, 2}, {drawer::lm358n, 1, true}}},
    {"U2,LM358N,", 1, in, {{drawer::lm358n, 1}, {drawer::lm358, 0, true}}},
    {"U4,555,", 1, in, {{drawer::ne555, 1, true}}},
    {"Q1,KT315B,", 1, in, {{drawer::kt315b, 1}}},
    {"Q2,KT361B,", 1, in, {{drawer::kt361b, 1}}},
    {"DA1,KR142EN5A,", 1, in, {{drawer::kr142en5a, 1}}},
    {"D1,1N4004,", 1, in, {{drawer::diode1n4004, 1}}},
    {"U5,TL431,", 1, in, {{drawer::tl431, 1, false, true}}},
    {"Q3,KT315V,", 1, missing, {}},
};

TEST(StockCheck, KindsAndPartNumbersAsABuilderMatchesThem) {
    for (const BuilderCase& c : BuilderCases) {
        const std::unique_ptr<PartTable> table = builderTable();
        const BomReadResult bom = readBomCsv("Reference,Value,Footprint\n\"" + c.line.substr(0, c.line.find(',')) +
                                                 "\"" + c.line.substr(c.line.find(',')) + "\n",
                                             "bom.csv");
        ASSERT_TRUE(bom.ok) << c.line << ": " << bom.error;
        const StockCheck check = checkStock(bom.lines, *table, 1);
        ASSERT_EQ(check.lines.size(), 1u) << c.line;
        const LineCheck& line = check.lines[0];
        EXPECT_EQ(line.need, c.need) << c.line;
        EXPECT_EQ(line.status, c.status) << c.line;
        std::vector<ExpectedDraw> draws;
        for (const RecordDraw& draw : line.records)
            draws.push_back({draw.record, draw.taken, draw.near, draw.otherKind});
        EXPECT_EQ(draws, c.draws) << c.line;
        EXPECT_EQ(takesNearMatches(check), std::any_of(c.draws.begin(), c.draws.end(),
                                                       [](const ExpectedDraw& d) { return d.near && d.taken > 0; }))
            << c.line;
        if (line.status != in) continue;
        // What --take leaves: the drawn records less what they gave, every other as it was.
        takeStock(check, *table, DateHour{2026, 12, 25, 3});
        for (int k = 0; k < table->count(); ++k) {
            long taken = 0;
            for (const ExpectedDraw& draw : c.draws) taken += draw.record == k ? draw.taken : 0;
            EXPECT_EQ(table->at(k).quantity(), BuilderParts[k].quantity - taken) << c.line << " record " << k;
        }
    }
}

// A schematic's resistor whose library symbol is a potentiometer is one.
TEST(StockCheck, ASymbolNamingAPotentiometerMakesATrimmersLine) {
    const std::unique_ptr<PartTable> table = builderTable();
    for (const std::string symbol : {"Device:R_POT", "Device:R_Potentiometer_Trim", "Device:R_Trim"}) {
        const std::vector<BomLine> lines = {{"R7", "10k", "", "", 1, 0, PartKind::none, symbol, {}}};
        const StockCheck check = checkStock(lines, *table, 1);
        ASSERT_EQ(check.lines.at(0).records.size(), 1u) << symbol;
        EXPECT_EQ(check.lines[0].records[0].record, drawer::trimmer10k) << symbol;
    }
    const std::vector<BomLine> fixed = {{"R7", "10k", "", "", 1, 0, PartKind::none, "Device:R_Potted", {}}};
    EXPECT_EQ(checkStock(fixed, *table, 1).lines.at(0).records.at(0).record, drawer::r10k);
}

// A перечень's lines, their kinds read from the names and group rows, against the
// builder's drawers.
TEST(StockCheck, ARussianListOfElementsMeetsItsDrawers) {
    const std::unique_ptr<PartTable> table = builderTable();
    const BomReadResult bom = readBomFile(bomFixture("perechen.csv"));
    ASSERT_TRUE(bom.ok) << bom.error;
    const StockCheck check = checkStock(bom.lines, *table, 1);
    const std::vector<int> expected = {drawer::ceramic100n, drawer::electrolytic100u, drawer::r10k,
                                       drawer::trimmer4k7,  drawer::kt315b,           drawer::kr142en5a};
    ASSERT_EQ(check.lines.size(), expected.size());
    for (std::size_t k = 0; k < expected.size(); ++k) {
        ASSERT_EQ(check.lines[k].records.size(), 1u) << k;
        EXPECT_EQ(check.lines[k].records[0].record, expected[k]) << k;
        EXPECT_FALSE(check.lines[k].records[0].near) << k;
    }
    EXPECT_TRUE(check.allInStock());
}

TEST(StockCheck, LinesSharingRecordsTakeEachPartOnce) {
    PartTable table;
    fillInventory(table);
    // The first line takes 45 of the 50 in A1; the second then finds B2 fuller.
    const BomReadResult bom = readBomCsv("Value,Qty\n10\u043a,45\n10k,30\n", "bom.csv");
    ASSERT_TRUE(bom.ok) << bom.error;
    const StockCheck check = checkStock(bom.lines, table, 1);
    ASSERT_TRUE(check.allInStock());
    ASSERT_EQ(check.lines[1].records.size(), 2u);
    EXPECT_EQ(check.lines[1].records[0].record, slot::r10kLatin);

    const DateHour now{2026, 12, 25, 3};
    takeStock(check, table, now);
    EXPECT_EQ(table.at(slot::r10k).quantity(), 5);
    EXPECT_EQ(table.at(slot::r10kLatin).quantity(), 0);
    std::array<std::uint8_t, 4> stamped{};
    stampRecord(stamped, 2026, 12, 25, 3);
    EXPECT_EQ(table.at(slot::r10k).stamp, stamped);
    EXPECT_EQ(table.at(slot::r10kLatin).stamp, stamped);
    EXPECT_EQ(table.at(slot::c100n).stamp, (std::array<std::uint8_t, 4>{}));

    // Taking more than is left of the two is short by the difference.
    const StockCheck again = checkStock(readBomCsv("Value,Qty\n10k,6\n", "bom.csv").lines, table, 1);
    EXPECT_EQ(again.lines[0].shortfall, 1);
}

std::vector<int> drawnRecords(const LineCheck& line) {
    std::vector<int> records;
    for (const RecordDraw& draw : line.records) records.push_back(draw.record);
    return records;
}

// Two boards that each fit the stock alone: together the second draws on what the
// first left and is short; what each record holds after both is what is left.
TEST(StockCheck, BillsCheckedTogetherSumTheirNeeds) {
    PartTable table;
    fillInventory(table);
    const BomReadResult first = readBomCsv("Reference,Value,Qty\n\"R1,R2\",4k7,2\nC1,100n,1\n", "first.csv");
    const BomReadResult second = readBomCsv("Reference,Value,Qty\n\"R7,R8\",4k7,2\n", "second.csv");
    ASSERT_TRUE(first.ok && second.ok);
    for (const BomReadResult* alone : {&first, &second}) EXPECT_TRUE(checkStock(alone->lines, table, 1).allInStock());

    const BillBoards bills[] = {{first.lines, 1}, {second.lines, 1}};
    const StockCheck together = checkStock(bills, table);
    ASSERT_EQ(together.lines.size(), 3u);
    EXPECT_EQ(together.lines[0].bill, 0);
    EXPECT_EQ(together.lines[2].bill, 1);
    EXPECT_EQ(together.lines[0].status, in);
    EXPECT_EQ(together.lines[2].status, shortOf);
    EXPECT_EQ(together.lines[2].shortfall, 1);
    EXPECT_EQ(drawnRecords(together.lines[2]), std::vector<int>{slot::r4k7});
    EXPECT_FALSE(together.allInStock());
    EXPECT_EQ(together.boardsPossible, (std::vector<long>{1, 1}));
    EXPECT_EQ(together.left[slot::r4k7], 0);
    EXPECT_EQ(together.left[slot::c100n], 39);
    EXPECT_EQ(together.left[slot::r10k], 50);

    // Boards of the second bill multiply its need only.
    const BillBoards twice[] = {{first.lines, 1}, {second.lines, 2}};
    EXPECT_EQ(checkStock(twice, table).lines[2].need, 4);
}

// How many boards the stock allows, each bill alone, the lines drawing as the check
// draws: shared records count once, a line found nowhere allows none.
TEST(StockCheck, BoardsTheStockAllows) {
    PartTable table;
    fillInventory(table);
    const struct {
        std::string csv;
        long boards;
    } cases[] = {
        {"Reference,Value,Qty\nR1,10k,2\n", 40},                 // 50 + 30 of 10к, two a board
        {"Reference,Value,Qty\nR1,10k,2\nR2,4k7,1\n", 3},        // the 3 of 4,7к decide
        {"Reference,Value,Qty\nR1,10k,2\nR2,10k,3\n", 16},       // one stock of 80 for five a board
        {"Reference,Value,Qty\nR1,10k,2\nQ1,2N2222,1\n", 0},     // not found
        {"Reference,Value,Qty\nR1,10k,81\n", 0},                 // short on one board
        {"Reference,Value,Qty\nR1,10k,0\n", anyNumberOfBoards},  // needs nothing
    };
    for (const auto& c : cases) {
        const BomReadResult bom = readBomCsv(c.csv, "bom.csv");
        ASSERT_TRUE(bom.ok) << c.csv;
        const StockCheck check = checkStock(bom.lines, table, 1);
        EXPECT_EQ(check.boardsPossible, std::vector<long>{c.boards}) << c.csv;
        if (c.boards > 0) {
            EXPECT_TRUE(checkStock(bom.lines, table, c.boards).allInStock()) << c.csv;
            EXPECT_FALSE(checkStock(bom.lines, table, c.boards + 1).allInStock()) << c.csv;
        }
    }
}

// Near values: of the line's kind, with parts left, E-series neighbours first (the
// 230к nearer than 270к comes after it), the fullest record of a value; none for a
// line in stock or one that names a part number. A near value is no match: it is
// neither drawn on, nor marked, nor taken.
TEST(StockCheck, NearValuesOfALineShortOrNotFound) {
    const auto stock = [] {
        return stockedTable({
            {{.name = "резистор"_cp866, .nominal = "200к"_cp866, .box = "B3"}, 5},     // 0
            {{.name = "резистор"_cp866, .nominal = "200k", .box = "A1"}, 9},           // 1
            {{.name = "резистор"_cp866, .nominal = "270к"_cp866, .box = "B3"}, 12},    // 2
            {{.name = "резистор"_cp866, .nominal = "230к"_cp866, .box = "B4"}, 4},     // 3
            {{.name = "резистор"_cp866, .nominal = "240к"_cp866, .box = "B4"}, 0},     // 4: none left
            {{.name = "конденсатор"_cp866, .nominal = "220к"_cp866, .box = "C1"}, 3},  // 5: another kind
            {{.name = "резистор"_cp866, .nominal = "150к"_cp866, .box = "B2"}, 2},     // 6
            {{.name = "резистор"_cp866, .nominal = "1М"_cp866, .box = "B9"}, 8},       // 7
            {{.name = "транзистор"_cp866, .brand = "КТ315Б"_cp866, .box = "T1"}, 1},   // 8
        });
    };
    const std::unique_ptr<PartTable> table = stock();
    const struct {
        std::string csv;
        LineStatus status;
        std::vector<int> near;
    } cases[] = {
        // E24 200к, E12 270к, E6 150к; the 230к only after them.
        {"Reference,Value\nR1,220k\n", missing, {1, 2, 6}},
        // No kind: the unit's. E12 270к, then the nearest by ratio.
        {"Value\n250k\n", missing, {2, 3, 1}},
        // Short of 200к: its own records are no hint; E6 150к, then the nearest by ratio.
        {"Reference,Value,Qty\nR1,200k,20\n", shortOf, {6, 3, 2}},
        {"Reference,Value\nR1,1M\n", in, {}},
        {"Reference,Value\nQ1,KT361\n", missing, {}},
        {"Reference,Value\nR1,10\n", missing, {6, 1, 3}},
    };
    for (const auto& c : cases) {
        const BomReadResult bom = readBomCsv(c.csv, "bom.csv");
        ASSERT_TRUE(bom.ok) << c.csv;
        const StockCheck check = checkStock(bom.lines, *table, 1);
        EXPECT_EQ(check.lines.at(0).status, c.status) << c.csv;
        EXPECT_EQ(check.lines.at(0).nearValues, c.near) << c.csv;
    }

    const BomReadResult bom = readBomCsv("Reference,Value\nR1,220k\n", "bom.csv");
    const StockCheck check = checkStock(bom.lines, *table, 1);
    EXPECT_TRUE(check.lines[0].records.empty());
    EXPECT_EQ(check.notFound, 1);
    const std::unique_ptr<PartTable> changed = stock();
    markMatchedRecords(check, *changed);
    takeStock(check, *changed, DateHour{2026, 12, 25, 3});
    for (int k = 0; k < table->count(); ++k) {
        EXPECT_FALSE(changed->at(k).marked()) << k;
        EXPECT_EQ(changed->at(k).quantity(), table->at(k).quantity()) << k;
    }
}

}  // namespace
