// partbase receive on a small database: the plan, the apply, the order received
// once, and the refusals that leave the file byte for byte as it was, for each
// distributor's export.
#include "cli/receive_command.h"

#include <gtest/gtest.h>

#include <fstream>
#include <string>
#include <vector>

#include "db/database_file.h"
#include "support/cli_run.h"
#include "support/file_contents.h"
#include "support/scratch_folder.h"
#include "text/utf8_text.h"

namespace {

// Each test starts from a three-record database that SetUp saves into a scratch folder, keeping
// the file's bytes in original_. A test writes an order as CSV with order(), runs the program on
// it through receive(), and then checks the exit code, the printed text, and either the raw bytes
// or the table read back by onDisk(). The order file must exist before the run, so order() is
// called first or while the arguments are built. recordOf() takes UTF-8 and stores CP866, the
// encoding the record fields hold, so Russian fields are converted back before they are compared.
PartRecord recordOf(const char* name, const char* nominal, const char* brand, int quantity, const char* comment,
                    const char* box) {
    PartRecord record;
    record.name.assign(utf8ToCp866(name).bytes);
    record.nominal.assign(utf8ToCp866(nominal).bytes);
    record.brand.assign(utf8ToCp866(brand).bytes);
    // Quantities are 16 bits wide, so an argument must lie in 0 to 65535; 65536 would wrap to 0
    // here.
    record.setQuantity(static_cast<std::uint16_t>(quantity));
    record.comment.assign(utf8ToCp866(comment).bytes);
    record.box.assign(utf8ToCp866(box).bytes);
    return record;
}

// LCSC's newer order export, named after the order as LCSC names it.
const char* const lcscOrder =
    "Manufacturer,Manufacture Part Number,LCSC Part Number,Updated lead time,Package,Description,Customer NO.,"
    "Quantity,Estimated lead time (business days),Date Code / Lot No.,Unit Price(€),Ext.Price(€),RoHS\n"
    "UNI-ROYAL,0603WAF1002T5E,C25804,,0603,RES 10K OHM 1% 1/10W 0603,R1-R4,\"1,000\",,,0.0010,1.00,Yes\n"
    "Samsung,CL10B104KB8NNNC,C1591,,0603,CAP CER 100NF 50V X7R 0603,C1,100,,,0.0020,0.20,Yes\n"
    "TI,NE555DR,C7593,,SOIC-8,IC TIMER,U1,10,,,0.1,1,Yes\n";

// GoogleTest builds a new fixture for each test, so no test sees orders received by another.
class ReceiveCommandTest : public ::testing::Test {
protected:
    void SetUp() override {
        PartTable table;
        // The code typed with a Cyrillic С and the key in capitals.
        table.append(recordOf("Резистор", "10к", "", 200, "полка LCSC:С25804", "A1"));
        // This record carries no distributor code, only the manufacturer's number in brand, so an
        // order line can find it by that number alone.
        table.append(recordOf("Микросхема", "", "NE555DR", 5, "", "B2"));
        // 60000 leaves room for 5535 more pieces: the DigiKey case adds 1500 and fits, the reel of
        // 10,000 does not.
        table.append(recordOf("Транзистор", "", "BC847", 60000, "dk:BC847-ND", "C3"));
        ASSERT_TRUE(saveDatabase(table, database()).ok);
        // Read after the save, so it holds what saveDatabase wrote; the refusal tests compare
        // against it and the table of exports restores from it.
        original_ = readFile(database());
    }

    std::string database() const { return folder_.file("partbase.dat"); }

    // The temporary stream closes at the end of its statement, so the file is complete before its
    // path is returned. A second call with the same name replaces the content.
    std::string order(const std::string& fileName, const std::string& csv) const {
        std::ofstream(folder_.file(fileName), std::ios::binary) << csv;
        return folder_.file(fileName);
    }

    CliRun receive(std::vector<std::string> args) {
        args.insert(args.begin(), "receive");
        return runPartbase(args);
    }

    // Loads from disk on each call, so the checks see what a run saved and not what it said.
    PartTable onDisk() const {
        PartTable table;
        loadDatabase(table, database());
        return table;
    }

    ScratchFolder folder_;
    std::string original_;
};

TEST_F(ReceiveCommandTest, ThePlanNamesEachLineAndChangesNothing) {
    const std::string file = order("LCSC__WM2412210124_20241221.csv", lcscOrder);
    // Without --apply the run only prints its plan. The box Z9 goes to the new record alone; the
    // matched ones keep A1 and B2.
    const CliRun result = receive({"--box", "Z9", file, database()});
    EXPECT_EQ(result.code, 0) << result.err;
    EXPECT_EQ(result.out,
              "= строка 2: lcsc:C25804 0603WAF1002T5E 1000 шт. → запись 1: «Резистор» «10к», коробка «A1», по коду\n"
              "+ строка 3: lcsc:C1591 CL10B104KB8NNNC 100 шт. → новая запись 4: «Конденсатор» «100нф» "
              "«CL10B104KB8NNNC», коробка «Z9»\n"
              "= строка 4: lcsc:C7593 NE555DR 10 шт. → запись 2: «Микросхема» «NE555DR», коробка «B2», по номеру "
              "производителя\n"
              "Строк заказа: 3; найдено в базе: 2, новых записей: 1, неоднозначных: 0\n"
              "Проверка без записи: чтобы принять, добавьте --apply\n");
    EXPECT_EQ(readFile(database()), original_);
}

TEST_F(ReceiveCommandTest, ApplyAddsOnceAndAgainOnlyWhenAsked) {
    const std::string file = order("LCSC__WM2412210124_20241221.csv", lcscOrder);
    // The later checks index into the table, so a failed run has to stop the test here.
    ASSERT_EQ(receive({"--apply", "--box", "Z9", "--mark-new", file, database()}).code, 0);
    PartTable table = onDisk();
    ASSERT_EQ(table.count(), 4);
    // 200 in stock and 1000 ordered make 1200; the next record goes from 5 to 15, and the
    // transistor, not in the order, keeps its 60000.
    EXPECT_EQ(table.at(0).quantity(), 1200);
    EXPECT_EQ(table.at(1).quantity(), 15);
    EXPECT_EQ(table.at(2).quantity(), 60000);
    const PartRecord& fresh = table.at(3);
    EXPECT_EQ(cp866ToUtf8(fresh.name.view()), "Конденсатор");
    EXPECT_EQ(cp866ToUtf8(fresh.nominal.view()), "100нф");
    EXPECT_EQ(fresh.brand.view(), "CL10B104KB8NNNC");
    // The distributor's code is stored in the comment, which lets the --again run below find this
    // record instead of adding another.
    EXPECT_EQ(fresh.comment.view(), "lcsc:C1591");
    EXPECT_EQ(fresh.box.view(), "Z9");
    EXPECT_EQ(fresh.quantity(), 100);
    EXPECT_TRUE(fresh.marked());
    EXPECT_FALSE(table.at(0).marked());
    // New and topped-up records both get a stamp; the untouched third one still has the four zero
    // bytes it was saved with.
    EXPECT_NE(fresh.stamp, (std::array<std::uint8_t, 4>{}));
    EXPECT_NE(table.at(0).stamp, (std::array<std::uint8_t, 4>{}));
    EXPECT_EQ(table.at(2).stamp, (std::array<std::uint8_t, 4>{}));

    // The same order under another name is the same order: its number says so.
    const std::string copy = order("LCSC__WM2412210124_copy.csv", lcscOrder);
    // original_ no longer describes the file after a successful apply, so the refusal is measured
    // against a fresh copy.
    const std::string saved = readFile(database());
    const CliRun second = receive({"--apply", copy, database()});
    EXPECT_EQ(second.code, 1);
    // Only the start of the message is compared, since the text after the bracket names the
    // particular operation.
    EXPECT_NE(second.err.find("этот заказ уже принят (операция "), std::string::npos) << second.err;
    EXPECT_EQ(readFile(database()), saved);

    ASSERT_EQ(receive({"--apply", "--again", file, database()}).code, 0);
    table = onDisk();
    EXPECT_EQ(table.count(), 4);
    // The order is added a second time in full: 1200 + 1000 = 2200, and the record made by the
    // first run goes from 100 to 200.
    EXPECT_EQ(table.at(0).quantity(), 2200);
    EXPECT_EQ(table.at(3).quantity(), 200);
}

TEST_F(ReceiveCommandTest, AnOrderWithoutNumberIsKnownByItsNameAndContent) {
    const std::string file = order("cart.csv", "Mouser No,Mfr. No,Order Qty.\n595-NE555DR,NE555DR,3\n");
    ASSERT_EQ(receive({"--apply", file, database()}).code, 0);
    EXPECT_EQ(receive({"--apply", file, database()}).code, 1);
    // Same name, other content: a quantity of 4 in place of 3 makes it a different order, so it is
    // accepted without --again.
    order("cart.csv", "Mouser No,Mfr. No,Order Qty.\n595-NE555DR,NE555DR,4\n");
    ASSERT_EQ(receive({"--apply", file, database()}).code, 0);
    // 5 + 3 + 4 = 12; the refused run in between added nothing.
    EXPECT_EQ(onDisk().at(1).quantity(), 12);
}

TEST_F(ReceiveCommandTest, EachDistributorsExportAddsToItsRecord) {
    struct Case {
        const char* what;
        const char* fileName;
        const char* csv;
        std::vector<std::string> options;
        // Index from 0 in the table, not the number the program prints.
        int record;
        // The total after the order, not the amount received.
        int quantity;
    };
    // Expected totals are stock plus order: 200 + 300 = 500, 60000 + 1500 = 61500, 5 + 7 = 12, 5 +
    // 20 = 25 and 5 + 1000 = 1005. Lines before the header and total lines after the goods must
    // not count as parts, and a thousands separator may be a comma or a blank.
    const std::vector<Case> cases{
        {"LCSC older",
         "old.csv",
         "LCSC Part Number,Manufacturer Part Number,Manufacturer,Customer NO.,Package,Description,RoHS,Order Qty.,"
         "Min/Mult Order Qty.,Unit Price($),Order Price($)\n"
         "C25804,0603WAF1002T5E,UNI-ROYAL,,0603,RES 10K OHM 1% 1/10W 0603,Yes,300,100/100,0.001,0.30\n",
         {},
         0,
         500},
        {"DigiKey, preamble, thousands and subtotal",
         "dk.csv",
         "\"Sales Order #: 87654321\"\n"
         "Index,Quantity,Part Number,Manufacturer Part Number,Description,Customer Reference,Backorder,Unit Price,"
         "Extended Price\n"
         "1,\"1,500\",BC847-ND,BC847,TRANS NPN 45V 0.1A SOT23,Q1,0,$0.01000,$15.00\n"
         ",,,,,,Subtotal,,$15.00\n",
         {},
         2,
         61500},
        {"DigiKey newer",
         "dk2.csv",
         "Index,DigiKey Product Number,Manufacturer Product Number,Manufacturer,Description,Customer Reference,"
         "Quantity,Unit Price,Extended Price\n"
         "1,296-NE555DR-ND,NE555DR,TI,IC OSC SINGLE TIMER,U1,7,$0.50000,$3.50\n",
         {},
         1,
         12},
        {"Mouser order history",
         "mouser.csv",
         "Sales Order #,Web Order #,Mouser #,Mfr. #,Manufacturer,Customer #,Description,RoHS,Order Qty.,"
         "Price (USD),Ext.: (USD)\n"
         "269000001,W1,595-NE555DR,NE555DR,TI,U1,Timers,Yes,20,0.2,4.0\n"
         ",,,,,,,,Merchandise Total:,,4.0\n",
         {},
         1,
         25},
        {"named columns",
         "ru.csv",
         "Код;Артикул;Кол-во\n9000681245;NE555DR;1 000\n",
         {"--columns", "code=Код,qty=Кол-во,mpn=Артикул"},
         1,
         1005},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        std::vector<std::string> args = c.options;
        args.insert(args.end(), {"--apply", order(c.fileName, c.csv), database()});
        const CliRun result = receive(args);
        ASSERT_EQ(result.code, 0) << result.err;
        EXPECT_EQ(onDisk().at(c.record).quantity(), c.quantity);
        // Still three records: the line was matched to an existing one and not added as new.
        EXPECT_EQ(onDisk().count(), 3);
        // Puts the starting database back for the next case. Without it the Mouser order would add
        // its 20 to the 12 left by the case before and give 32, not 25.
        std::ofstream(database(), std::ios::binary) << original_;
    }
}

TEST_F(ReceiveCommandTest, AnOverflowOrAnAmbiguousLineRefusesTheWholeOrder) {
    // The first line alone would fit; the reel onto 60000 would not.
    const std::string reel = order("reel.csv",
                                   "Index,Quantity,Part Number,Manufacturer Part Number\n"
                                   "1,10,311-1-ND,NE555DR\n"
                                   "2,\"10,000\",BC847-ND,BC847\n");
    const CliRun overflow = receive({"--apply", reel, database()});
    EXPECT_EQ(overflow.code, 1);
    EXPECT_NE(overflow.err.find("reel.csv:3: количество в записи стало бы больше 65535"), std::string::npos)
        << overflow.err;
    // The line for NE555DR, 5 + 10 = 15, was not saved either: an order is applied whole or not at
    // all.
    EXPECT_EQ(readFile(database()), original_);

    PartTable table = onDisk();
    // A second record with the same manufacturer's number leaves two candidates, numbers 2 and 4.
    // It goes at the end, so the first three keep their numbers.
    table.append(recordOf("Микросхема", "", "NE555DR", 1, "", "D4"));
    ASSERT_TRUE(saveDatabase(table, database()).ok);
    const std::string two = readFile(database());
    const CliRun ambiguous =
        receive({"--apply", order("one.csv", "Mouser #,Mfr. #,Order Qty.\nX-1,NE555DR,1\n"), database()});
    EXPECT_EQ(ambiguous.code, 1);
    // The ambiguity is reported in the plan on standard output, while the overflow above is an
    // error on standard error.
    EXPECT_NE(ambiguous.out.find("неоднозначно, записи: 2 («Микросхема» «NE555DR», коробка «B2») 4"), std::string::npos)
        << ambiguous.out;
    EXPECT_EQ(readFile(database()), two);
}

// Input that cannot be understood exits with 2, unlike the refusals above, where a readable order
// gives 1. The three inputs are a header with no known column, a column choice that names only the
// quantity, and a quantity that is a word.
TEST_F(ReceiveCommandTest, UnreadableInputIsBadUsage) {
    EXPECT_EQ(receive({order("x.csv", "a,b\n1,2\n"), database()}).code, 2);
    EXPECT_EQ(receive({"--columns", "qty=A", order("y.csv", "A\n1\n"), database()}).code, 2);
    const CliRun bad = receive({order("z.csv", "LCSC Part Number,Quantity\nC1,много\n"), database()});
    EXPECT_EQ(bad.code, 2);
    EXPECT_NE(bad.err.find("z.csv:2"), std::string::npos) << bad.err;
    EXPECT_EQ(readFile(database()), original_);
}

}  // namespace
