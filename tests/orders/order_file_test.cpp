/*
 * Feeds order exports, written out as text, to readOrderFile and compares the order number and the
 * lines it returns. The reader finds its columns by their headings, or by the names that
 * parseOrderColumns has put into an OrderColumns beforehand. An empty fault means the file was
 * read, so the tests look at it before they trust the lines, and a refused file reports its fault
 * and the line where it arose. The last test checks describedPart on its own, which takes a part's
 * kind and value from a free description.
 */
#include "orders/order_file.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "text/cp866_literal.h"
#include "text/utf8_text.h"

namespace {

// The file name is an input as well: the first case has no order number in its text, and
// WM2412210124 comes from the name. In other cases the number stands in a preamble or a column,
// and it is empty where none is found.
struct ReadCase {
    const char* what;
    const char* fileName;
    const char* text;
    std::string number;
    std::vector<OrderLine> lines;  // line, key, code, mpn, quantity compared
};

const std::vector<ReadCase> Cases{
    {"LCSC newer, currency in the headers",
     "LCSC__WM2412210124_20241221.csv",
     "Manufacturer,Manufacture Part Number,LCSC Part Number,Updated lead time,Package,Description,Customer NO.,"
     "Quantity,Estimated lead time (business days),Date Code / Lot No.,Unit Price(€),"
     "Ext.Price(€),RoHS\n"
     "UNI-ROYAL,0603WAF1002T5E,C25804,,0603,RES 10K OHM 1% 1/10W 0603,R1-R4,\"1,000\",,,0.0010,1.00,Yes\n"
     "Samsung,CL10B104KB8NNNC,C1591,,0603,CAP CER 100NF 50V X7R 0603,C1,100,,,0.0020,0.20,Yes\n",
     "WM2412210124",
     {{.line = 2, .key = "lcsc", .code = "C25804", .partNumber = "0603WAF1002T5E", .quantity = 1000},
      {.line = 3, .key = "lcsc", .code = "C1591", .partNumber = "CL10B104KB8NNNC", .quantity = 100}}},
    {"LCSC older",
     "order.csv",
     "LCSC Part Number,Manufacturer Part Number,Manufacturer,Customer NO.,Package,Description,RoHS,Order Qty.,"
     "Min/Mult Order Qty.,Unit Price($),Order Price($)\n"
     "C25804,0603WAF1002T5E,UNI-ROYAL,,0603,RES 10K OHM 1% 1/10W 0603,Yes,200,100/100,0.001,0.20\n",
     "",
     {{.line = 2, .key = "lcsc", .code = "C25804", .partNumber = "0603WAF1002T5E", .quantity = 200}}},
    {"DigiKey with preamble and subtotal",
     "dk.csv",
     "\"Sales Order #: 87654321\"\n"
     "Index,Quantity,Part Number,Manufacturer Part Number,Description,Customer Reference,Available,Backorder,"
     "Unit Price,Extended Price\n"
     "1,\"2,500\",311-10.0KHRCT-ND,RC0603FR-0710KL,RES 10K OHM 1% 1/10W 0603,R1,\"2,500\",0,$0.00420,$10.50\n"
     ",,,,,,,Subtotal,,$10.50\n",
     "87654321",
     {{.line = 3, .key = "dk", .code = "311-10.0KHRCT-ND", .partNumber = "RC0603FR-0710KL", .quantity = 2500}}},
    {"DigiKey newer",
     "dk2.csv",
     "Index,DigiKey Product Number,Manufacturer Product Number,Manufacturer,Description,Customer Reference,"
     "Quantity,Unit Price,Extended Price\n"
     "1,1276-1000-1-ND,CL10B104KB8NNNC,Samsung,CAP CER 100NF 50V X7R 0603,,10,$0.10000,$1.00\n",
     "",
     {{.line = 2, .key = "dk", .code = "1276-1000-1-ND", .partNumber = "CL10B104KB8NNNC", .quantity = 10}}},
    {"Mouser order history, # headers and a total row",
     "mouser.csv",
     "Sales Order #,Web Order #,Mouser #,Mfr. #,Manufacturer,Customer #,Description,RoHS,Order Qty.,Price (USD),"
     "Ext.: (USD)\n"
     "269000001,W1,71-CRCW060310K0FKEA,CRCW060310K0FKEA,Vishay,R5,Thick Film Resistors 10K,Yes,50,0.1,5.0\n"
     ",,,,,,,,Merchandise Total:,,5.0\n",
     "269000001",
     {{.line = 2, .key = "mouser", .code = "71-CRCW060310K0FKEA", .partNumber = "CRCW060310K0FKEA", .quantity = 50}}},
    {"Mouser cart, No headers",
     "cart.csv",
     "Mouser No,Mfr. No,Manufacturer,Customer No,Description,RoHS,Lifecycle,Order Qty.,Price (USD),Ext. (USD)\n"
     "595-NE555DR,NE555DR,TI,U1,Timers,Yes,,\"1,200\",0.2,240\n",
     "",
     {{.line = 2, .key = "mouser", .code = "595-NE555DR", .partNumber = "NE555DR", .quantity = 1200}}},
};

TEST(OrderFile, ReadsEachDistributorsExport) {
    for (const ReadCase& c : Cases) {
        SCOPED_TRACE(c.what);
        const OrderFile order = readOrderFile(c.text, c.fileName, {});
        ASSERT_EQ(order.fault, "");
        EXPECT_EQ(order.number, c.number);
        // This has to stop the test on a mismatch, because the loop below indexes both vectors by
        // the expected size.
        ASSERT_EQ(order.lines.size(), c.lines.size());
        for (std::size_t k = 0; k < c.lines.size(); ++k) {
            EXPECT_EQ(order.lines[k].line, c.lines[k].line);
            EXPECT_EQ(order.lines[k].key, c.lines[k].key);
            EXPECT_EQ(order.lines[k].code, c.lines[k].code);
            EXPECT_EQ(order.lines[k].partNumber, c.lines[k].partNumber);
            EXPECT_EQ(order.lines[k].quantity, c.lines[k].quantity);
        }
    }
}

// Quantity stands before Qty Shipped in the row, so taking the first quantity column would give
// 100 instead of 80.
TEST(OrderFile, PrefersTheShippedQuantity) {
    const OrderFile order = readOrderFile(
        "Index,Quantity,Qty Shipped,Part Number,Manufacturer Part Number\n1,100,80,311-10.0KHRCT-ND,RC0603\n", "x.csv",
        {});
    ASSERT_EQ(order.lines.size(), 1u);
    EXPECT_EQ(order.lines[0].quantity, 80);
}

TEST(OrderFile, ReadsNamedColumnsAndRefusesWhatIsNoOrder) {
    OrderColumns columns;
    ASSERT_TRUE(parseOrderColumns("code=Код,qty=Кол-во,mpn=Артикул", columns));
    // Columns are matched by name, not position: the list gives code, qty, mpn while the file has
    // code, mpn, qty. Semicolons separate the fields here.
    const OrderFile order = readOrderFile("Код;Артикул;Кол-во\n9000681245;КТ315Б;12\n", "ru.csv", columns);
    ASSERT_EQ(order.fault, "");
    ASSERT_EQ(order.lines.size(), 1u);
    EXPECT_EQ(order.lines[0].key, "cd");
    EXPECT_EQ(order.lines[0].code, "9000681245");
    EXPECT_EQ(order.lines[0].quantity, 12);

    OrderColumns bad;
    // A list without code is refused, and so is one with an unknown field, even when code and qty
    // are both present.
    EXPECT_FALSE(parseOrderColumns("qty=Кол-во", bad));
    EXPECT_FALSE(parseOrderColumns("code=A,qty=B,colour=C", bad));

    EXPECT_NE(readOrderFile("a,b\n1,2\n", "x.csv", {}).fault, "");
    const OrderFile wrong = readOrderFile("LCSC Part Number,Quantity\nC1,many\n", "x.csv", {});
    EXPECT_NE(wrong.fault, "");
    EXPECT_EQ(wrong.faultLine, 2);
}

TEST(OrderFile, ReadsKindAndValueFromTheDescription) {
    struct Case {
        const char* description;
        const char* name;
        const char* nominal;
    };
    // Tolerance, power, voltage and case size must not be taken for the value: of 10K, 1%, 1/10W
    // and 0603 only 10K counts. The nominal comes back in the record's spelling, so 4.7K becomes
    // 4,7к, and a description without a known kind leaves both texts empty.
    for (const Case& c : {Case{"RES 10K OHM 1% 1/10W 0603", "Резистор", "10к"},
                          Case{"CAP CER 100NF 50V X7R 0603", "Конденсатор", "100нф"},
                          Case{"1uF ±10% 25V X5R 0603 Multilayer Ceramic Capacitors", "Конденсатор", "1мкф"},
                          Case{"RES 4.7K OHM 5% 1/8W 0805", "Резистор", "4,7к"}, Case{"Timers", "", ""}}) {
        SCOPED_TRACE(c.description);
        const DescribedPart part = describedPart(c.description);
        EXPECT_EQ(cp866ToUtf8(part.name), c.name);
        EXPECT_EQ(cp866ToUtf8(part.nominal), c.nominal);
    }
}

}  // namespace
