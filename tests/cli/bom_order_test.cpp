// partbase bom --order: what the bills lack, in each distributor's cart format, against
// files written from the formats' descriptions.
#include <gtest/gtest.h>

#include <fstream>
#include <string>
#include <vector>

#include "bom/references.h"
#include "db/database_file.h"
#include "support/cli_run.h"
#include "support/file_contents.h"
#include "support/scratch_folder.h"
#include "support/stocked_parts.h"
#include "text/cp866_literal.h"

namespace {

// The codes of 10к are tokens in the comments of its two drawers (its LCSC code with a
// Cyrillic С), as many as 44 characters hold; 100нф has none, the bill gives its LCSC
// code; the timer's brand is its part number; 1к is in stock.
const StockedPart OrderParts[] = {
    {{.name = "резистор"_cp866,
      .nominal = "10к"_cp866,
      .comment = "lcsc:С25804 DK:311-10.0KHRCT-ND"_cp866,
      .box = "A1"},
     3},
    {{.name = "резистор"_cp866, .nominal = "10k", .comment = "mouser:71-CRCW060310K0FKEA cd:9000681245", .box = "B2"},
     2},
    {{.name = "конденсатор"_cp866, .nominal = "100нф"_cp866, .box = "C1"}, 2},
    {{.name = "микросхема"_cp866, .brand = "NE555", .box = "M1"}, 0},
    {{.name = "резистор"_cp866, .nominal = "1к"_cp866, .box = "A2"}, 100},
};

class BomOrderTest : public ::testing::Test {
protected:
    void SetUp() override {
        PartTable table;
        for (const StockedPart& part : OrderParts) appendRecord(table, stockedRecord(part));
        ASSERT_TRUE(saveDatabase(table, database()).ok);
        write("main.csv",
              "Reference,Value,MPN,LCSC Part #\n"
              "\"R1,R2,R3,R4\",10k,,\n"
              "R7,10k,,\n"
              "C1-C3,100n,,C14663\n"
              "U1,NE555,,\n"
              "R9,1k,,\n"
              "L1,10uH,,\n");
        write("second.csv", "Reference,Value\nR5,10k\n");
    }

    std::string database() const { return folder_.file("partbase.dat"); }
    std::string file(const std::string& name) const { return folder_.file(name); }
    void write(const std::string& name, const std::string& text) const {
        std::ofstream(file(name), std::ios::binary) << text;
    }

    // Two boards of main, one of second, with one spare part a line.
    CliRun order(const std::string& format, std::vector<std::string> more = {}) {
        std::vector<std::string> args = {
            "bom",      "--order",  format, file("main.csv") + ":2", file("second.csv"), "--db",
            database(), "--spares", "10%"};
        args.insert(args.end(), more.begin(), more.end());
        return runPartbase(args);
    }

    ScratchFolder folder_;
};

// 10k: 8 + 2 + 1 short of nothing in the drawers after 5 (3 + 2 + 1), merged under its
// token with a spare each (R1-R4: 8 needed, 10% is 1; R7: 2, 1; R5: 1, 1); C1-C3: 6
// needed, 2 held, 4 + 1; U1: 2 + 1 under the brand; L1: 2 + 1, no code anywhere.
constexpr std::string_view missingL1 = "partbase bom: нет кода поставщика: L1 10uH (Дроссель)\n";

TEST_F(BomOrderTest, LcscAndJlcpcbTakeTheTokenTheBillsColumnOrThePartNumber) {
    const CliRun lcsc = order("lcsc");
    EXPECT_EQ(lcsc.code, 1) << lcsc.err;
    EXPECT_EQ(lcsc.out,
              "Comment,Designator,Footprint,LCSC Part #,Quantity\r\n"
              "10k,\"R1-R5,R7\",,C25804,9\r\n"
              "100n,C1-C3,,C14663,5\r\n"
              "NE555,U1,,,3\r\n");
    EXPECT_NE(lcsc.err.find(missingL1), std::string::npos) << lcsc.err;
    EXPECT_NE(lcsc.err.find("Собрать всё нельзя"), std::string::npos) << lcsc.err;

    const CliRun jlcpcb = order("jlcpcb");
    EXPECT_EQ(jlcpcb.out,
              "Comment,Designator,Footprint,LCSC,Quantity\r\n"
              "10k,\"R1-R5,R7\",,C25804,9\r\n"
              "100n,C1-C3,,C14663,5\r\n"
              "NE555,U1,,,3\r\n");
}

TEST_F(BomOrderTest, PasteFormatsOfDigikeyAndMouserSayWhereToPaste) {
    const CliRun digikey = order("digikey");
    EXPECT_EQ(digikey.out,
              "# DigiKey: вставьте строки ниже в корзину, Bulk Add (количество, код, обозначения)\n"
              "9,311-10.0KHRCT-ND,R1-R5/R7\n"
              "3,NE555,U1\n");
    // Neither the record nor the bill knows a DigiKey or Mouser code of the capacitor.
    EXPECT_NE(digikey.err.find("нет кода поставщика: C1-C3 100n (Конденсатор); L1 10uH"), std::string::npos)
        << digikey.err;
    const CliRun mouser = order("mouser");
    EXPECT_EQ(mouser.out,
              "# Mouser: вставьте строки ниже в Part List Import, поле для вставки (код|количество)\n"
              "71-CRCW060310K0FKEA|9\n"
              "NE555|3\n");
}

TEST_F(BomOrderTest, PlainHoldsEveryLineAndNamesTheUncodedByValueAndKind) {
    const CliRun plain = order("plain", {"--output", file("order.csv")});
    EXPECT_EQ(plain.code, 1) << plain.err;
    EXPECT_EQ(readFile(file("order.csv")),
              "code;mpn;quantity;references\r\n"
              "9000681245;;9;R1-R5,R7\r\n"
              ";100n (Конденсатор);5;C1-C3\r\n"
              ";NE555;3;U1\r\n"
              ";10uH (Дроссель);3;L1\r\n");
    // With the order in a file, the table is on standard output as always.
    EXPECT_NE(plain.out.find("Обозначения"), std::string::npos);
}

TEST_F(BomOrderTest, SparesAsANumberAndNone) {
    const CliRun none = runPartbase({"bom", "--order", "mouser", file("main.csv"), "--db", database()});
    // One board: the drawers hold the 10k, only the timer is bought (the capacitor has no code).
    EXPECT_EQ(none.out.substr(none.out.find('\n') + 1), "NE555|1\n");
    const CliRun two = runPartbase({"bom", "--order", "mouser", "--spares", "2", file("main.csv"), "--db", database()});
    EXPECT_EQ(two.out.substr(two.out.find('\n') + 1), "NE555|3\n");
}

TEST_F(BomOrderTest, ALongDesignatorRunIsSplitIntoCellsOfJlcpcbsLimit) {
    std::string references;
    for (int k = 1; k <= 1200; k += 2) references += (references.empty() ? "" : ",") + ("R" + std::to_string(k));
    write("long.csv", "Reference,Value,LCSC\n\"" + references + "\",10k,C25804\n");
    const CliRun result = runPartbase({"bom", "--order", "jlcpcb", file("long.csv"), "--db", database()});
    std::vector<std::string> rows;
    for (std::size_t at = 0; at < result.out.size();) {
        const std::size_t end = result.out.find("\r\n", at);
        rows.push_back(result.out.substr(at, end - at));
        at = end + 2;
    }
    ASSERT_GE(rows.size(), 3u) << result.out;
    std::string joined;
    long quantity = 0;
    for (std::size_t k = 1; k < rows.size(); ++k) {
        const std::string& row = rows[k];
        ASSERT_TRUE(row.starts_with("10k,\"")) << row;
        const std::size_t close = row.find('"', 5);
        const std::string cell = row.substr(5, close - 5);
        EXPECT_LE(cell.size(), 2048u);
        joined += (joined.empty() ? "" : ",") + cell;
        ASSERT_TRUE(row.substr(close).starts_with("\",,C25804,")) << row;
        const long rowQuantity = std::stol(row.substr(close + 10));
        // The rows after the first buy for their own references, the first the rest.
        if (k > 1) {
            EXPECT_EQ(rowQuantity, countReferences(cell));
        }
        quantity += rowQuantity;
    }
    EXPECT_EQ(joined, references);
    EXPECT_EQ(quantity, 600 - 5);  // what the two drawers of 10k lack
}

TEST_F(BomOrderTest, OptionsAreCheckedBeforeAnythingIsWritten) {
    struct Refused {
        std::vector<std::string> args;
        std::string_view says;
    };
    const Refused cases[] = {
        {{"--order", "farnell"}, "farnell"},
        {{"--order", "lcsc", "--spares", "-1"}, "-1"},
        {{"--order", "lcsc", "--spares", "x%"}, "x%"},
        {{"--spares", "2"}, "--order"},
        {{"--output", "x.csv"}, "--order"},
        {{"--order", "lcsc", "--csv", "-"}, "--output"},
        {{"--order", "lcsc", "--output", "main.csv"}, "сам перечень"},
    };
    for (const Refused& c : cases) {
        std::vector<std::string> args = {"bom", file("main.csv"), "--db", database()};
        for (const std::string& arg : c.args) args.push_back(arg == "main.csv" ? file(arg) : arg);
        const CliRun result = runPartbase(args);
        EXPECT_EQ(result.code, 2) << c.args.back();
        EXPECT_NE(result.err.find(c.says), std::string::npos) << result.err;
    }
    EXPECT_EQ(readFile(file("main.csv")).substr(0, 9), "Reference");
}

}  // namespace

namespace {

// The buying loop a user goes through: a bill short of three parts, the plain cart
// file of what is missing, that file received as the order that came, and the bill
// is then in stock.
TEST(BuyingLoop, AShortBillOrderedAndReceivedIsInStock) {
    ScratchFolder folder;
    const std::string database = folder.file("partbase.dat");
    const StockedPart parts[] = {
        {{.name = "резистор"_cp866, .nominal = "10к"_cp866, .comment = "cd:9000681245", .box = "A1"}, 3},
        {{.name = "конденсатор"_cp866, .nominal = "100нф"_cp866, .comment = "cd:9000123456", .box = "C1"}, 1},
        {{.name = "микросхема"_cp866, .brand = "NE555", .comment = "cd:9000555000", .box = "M1"}, 0},
    };
    PartTable table;
    for (const StockedPart& part : parts) appendRecord(table, stockedRecord(part));
    ASSERT_TRUE(saveDatabase(table, database).ok);
    const std::string bill = folder.file("bill.csv");
    std::ofstream(bill) << "Reference,Value\nR1-R5,10k\n\"C1,C2\",100n\nU1,NE555\n";

    EXPECT_EQ(runPartbase({"bom", bill, "--db", database}).code, 1);
    const std::string order = folder.file("order.csv");
    const CliRun ordered = runPartbase({"bom", "--order", "plain", "--output", order, bill, "--db", database});
    ASSERT_EQ(ordered.code, 1) << ordered.err;
    EXPECT_EQ(readFile(order),
              "code;mpn;quantity;references\r\n9000681245;;2;R1-R5\r\n9000123456;;1;C1,C2\r\n"
              "9000555000;NE555;1;U1\r\n");

    const CliRun received =
        runPartbase({"receive", "--apply", "--columns", "code=code,qty=quantity,mpn=mpn,key=cd", order, database});
    ASSERT_EQ(received.code, 0) << received.err << received.out;
    const CliRun checked = runPartbase({"bom", bill, "--db", database});
    EXPECT_EQ(checked.code, 0) << checked.out;
    // Received once: the same order again adds nothing.
    EXPECT_NE(
        runPartbase({"receive", "--apply", "--columns", "code=code,qty=quantity,mpn=mpn,key=cd", order, database}).code,
        0);
}

}  // namespace
