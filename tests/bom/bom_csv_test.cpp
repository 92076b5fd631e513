// Columns, delimiters, quoting and the errors of CSV bills of materials.
#include "bom/bom_csv.h"

#include <gtest/gtest.h>

#include <iterator>
#include <string>
#include <vector>

#include "bom/bom_file.h"
#include "support/bom_fixtures.h"
#include "support/file_contents.h"

namespace {

struct Row {
    std::string references;
    std::string value;
    std::string partNumber;
    long quantity;
    int line;
};

struct CsvCase {
    std::string text;
    std::vector<Row> rows;
};

const CsvCase CsvCases[] = {
    // Any case and order, semicolons, a quantity column that wins over the references.
    {"qty;VALUE;refs\n5;10k;R1\n", {{"R1", "10k", "", 5, 2}}},
    // Tabs; the references are counted without a quantity column.
    {"Designator\tComment\n\"R1, R2, R5\"\t4k7\nR1-R4\t100\n",
     {{"R1, R2, R5", "4k7", "", 3, 2}, {"R1-R4", "100", "", 4, 3}}},
    // A quoted field holds a comma and a line break; the next row knows its line.
    {"Reference,Value\n\"R1,\nR2\",\"10k, 1%\"\nC1,100n\n",
     {{"R1,\nR2", "10k, 1%", "", 2, 2}, {"C1", "100n", "", 1, 4}}},
    // A part-number column alone will do; a line without references is one part.
    {"MPN,Note\nNE555,timer\n,empty\n", {{"", "", "NE555", 1, 2}}},
    // EasyEDA: the value is the Name, the part number the Manufacturer Part.
    {"ID,Name,Designator,Footprint,Quantity,Manufacturer Part\n1,100nF,\"C1,C2\",C0805,2,CL21B104KBCNNNC\n",
     {{"C1,C2", "100nF", "CL21B104KBCNNNC", 2, 2}}},
    // Line breaks a spreadsheet left at either end of a quoted cell are no part of it.
    {"Ref;Value;Qty\n\"\r\nR1\";\"KT315Б\r\n\";\"2\n\"\n", {{"R1", "KT315Б", "", 2, 2}}},
    // An empty quantity falls back on the references; a DNP line is no part.
    {"Refs,Value,Qty,DNP\n\"R1,R2\",10k,,\nR3,1k,1,DNP\n", {{"R1,R2", "10k", "", 2, 2}}},
    // The references under the names other tools give them.
    {"Reference(s),Value\nR1 R2,10k\n", {{"R1 R2", "10k", "", 2, 2}}},
    {"Item,Part Reference,Value\n1,\"C1, C2\",100n\n", {{"C1, C2", "100n", "", 2, 2}}},
    // A heading repeated without a collated table's title is read past, not read as a part.
    {"Ref,Value,Qty\nR1,10k,1\nRef,Value,Qty\nR2,4k7,1\n", {{"R1", "10k", "", 1, 2}, {"R2", "4k7", "", 1, 4}}},
};

TEST(BomCsv, ColumnsDelimitersAndQuotedFields) {
    for (const CsvCase& c : CsvCases) {
        const BomReadResult result = readBomCsv(c.text, "bom.csv");
        ASSERT_TRUE(result.ok) << c.text << ": " << result.error;
        ASSERT_EQ(result.lines.size(), c.rows.size()) << c.text;
        for (std::size_t k = 0; k < c.rows.size(); ++k) {
            const BomLine& line = result.lines[k];
            EXPECT_EQ(line.references, c.rows[k].references) << c.text;
            EXPECT_EQ(line.value, c.rows[k].value) << c.text;
            EXPECT_EQ(line.partNumber, c.rows[k].partNumber) << c.text;
            EXPECT_EQ(line.quantity, c.rows[k].quantity) << c.text;
            EXPECT_EQ(line.sourceLine, c.rows[k].line) << c.text;
        }
    }
}

// A bill made for a distributor names its codes under the distributor's own headings.
TEST(BomCsv, DistributorCodeColumns) {
    struct CodeColumns {
        std::string text;
        Distributor distributor;
        std::string code;
    };
    const CodeColumns cases[] = {
        {"Comment,Designator,LCSC Part #\n10k,R1,C25804\n", Distributor::lcsc, "C25804"},
        {"Comment,Designator,LCSC\n10k,R1,C25804\n", Distributor::lcsc, "C25804"},
        {"Value,Ref,Mouser Part Number\n10k,R1,71-CRCW060310K0FKEA\n", Distributor::mouser, "71-CRCW060310K0FKEA"},
        {"Value,Ref,Digi-Key_PN\n10k,R1,311-10.0KHRCT-ND\n", Distributor::digikey, "311-10.0KHRCT-ND"},
        {"Value,Ref,Digi-Key_PN\n10k,R1,311-10.0KHRCT-ND\n", Distributor::lcsc, ""},
    };
    for (const CodeColumns& c : cases) {
        const BomReadResult result = readBomCsv(c.text, "bom.csv");
        ASSERT_TRUE(result.ok) << c.text;
        ASSERT_EQ(result.lines.size(), 1u) << c.text;
        EXPECT_EQ(result.lines[0].codes[static_cast<std::size_t>(c.distributor)], c.code) << c.text;
        EXPECT_EQ(result.lines[0].value, "10k") << c.text;
    }
}

// KiCad 6's script lists the parts one by one, then collated, under one heading:
// the collated table is the bill, read once.
TEST(BomCsv, TheCollatedTableOfKicad6sScriptOnce) {
    const BomReadResult result = readBomFile(bomFixture("kicad6_script.csv"));
    ASSERT_TRUE(result.ok) << result.errorLine << ": " << result.error;
    ASSERT_EQ(result.lines.size(), 3u);
    const Row expected[] = {{"C1 C2", "100n", "", 2, 20}, {"R1 R2", "10k", "", 2, 21}, {"U1", "LM358", "", 1, 22}};
    for (std::size_t k = 0; k < 3; ++k) {
        EXPECT_EQ(result.lines[k].references, expected[k].references);
        EXPECT_EQ(result.lines[k].value, expected[k].value);
        EXPECT_EQ(result.lines[k].quantity, expected[k].quantity);
        EXPECT_EQ(result.lines[k].sourceLine, expected[k].line);
    }
}

// A Russian перечень: a heading over two rows, group rows naming the kind of the
// rows below them, and the kind, value and part number read from each name.
TEST(BomCsv, ARussianListOfElementsByItsNames) {
    const BomReadResult result = readBomFile(bomFixture("perechen.csv"));
    ASSERT_TRUE(result.ok) << result.errorLine << ": " << result.error;
    const struct {
        std::string references;
        std::string value;
        std::string partNumber;
        PartKind kind;
        long quantity;
    } expected[] = {
        {"С1", "0,1 мкФ", "", PartKind::capacitor, 2},   {"С3", "100мкФ", "", PartKind::capacitor, 1},
        {"R1, R2", "10 кОм", "", PartKind::resistor, 2}, {"R3", "4,7 кОм", "", PartKind::variableResistor, 1},
        {"VT1", "", "КТ315Б", PartKind::transistor, 1},  {"DA1", "", "КР142ЕН5А", PartKind::integratedCircuit, 1},
    };
    ASSERT_EQ(result.lines.size(), std::size(expected));
    for (std::size_t k = 0; k < std::size(expected); ++k) {
        const BomLine& line = result.lines[k];
        EXPECT_EQ(line.references, expected[k].references) << k;
        EXPECT_EQ(line.value, expected[k].value) << k;
        EXPECT_EQ(line.partNumber, expected[k].partNumber) << k;
        EXPECT_EQ(line.kind, expected[k].kind) << k;
        EXPECT_EQ(line.quantity, expected[k].quantity) << k;
    }
}

struct ErrorCase {
    std::string file;
    int line;
    std::string words;
};

TEST(BomCsv, UnreadableBillsSayWhatIsMissingAndWhere) {
    const ErrorCase cases[] = {
        {"no_value.csv", 0, "нет столбца номинала или типа детали"},
        {"bad_quantity.csv", 3, "количество «two» не целое число"},
    };
    for (const ErrorCase& c : cases) {
        const std::string path = bomFixture(c.file);
        const BomReadResult result = readBomFile(path);
        EXPECT_FALSE(result.ok) << c.file;
        EXPECT_EQ(result.errorFile, path);
        EXPECT_EQ(result.errorLine, c.line) << c.file;
        EXPECT_NE(result.error.find(c.words), std::string::npos) << result.error;
    }
    // A whole number, only too large, is told so, not called no number.
    const BomReadResult large = readBomCsv("Value,Qty\n10k,1000000000\n", "-");
    EXPECT_FALSE(large.ok);
    EXPECT_EQ(large.errorLine, 2);
    EXPECT_EQ(large.error, "количество «1000000000» не целое число от 0 до 999999999");
    const BomReadResult unclosed = readBomCsv("Value\n\"10k\n", "-");
    EXPECT_FALSE(unclosed.ok);
    EXPECT_EQ(unclosed.errorLine, 2);
    const BomReadResult schematic = readBomText("(kicad_sch (version 1))", "-");
    EXPECT_FALSE(schematic.ok);
    EXPECT_NE(schematic.error.find("только из файла"), std::string::npos);
    // A board given for the schematic is named as such, with what to give instead.
    for (const BomReadResult& board :
         {readBomFile(bomFixture("board.kicad_pcb")), readBomText(readFile(bomFixture("board.kicad_pcb")), "-")}) {
        EXPECT_FALSE(board.ok);
        EXPECT_EQ(board.errorLine, 0);
        EXPECT_EQ(board.error,
                  "это плата KiCad, а не перечень элементов: дайте схему .kicad_sch (KiCad 6 и новее) или CSV перечня");
    }
}

// More rows than any board's bill, or more cells than such a bill's table, are
// refused at the row that passes the limit, counted as the CSV reader counts rows:
// a quoted line break or a blank line starts none.
TEST(BomCsv, BillsLargerThanAnyBoardsAreRefusedWhereTheyPassTheLimit) {
    const auto bill = [](int rows, const std::string& row) {
        std::string text = "Reference,Value\n\n";
        for (int k = 1; k < rows; ++k) text += row;
        return text;
    };
    const std::string twoLineRow = "\"R1,\nR2\",10k\r\n";
    const BomReadResult largest = readBomCsv(bill(100000, twoLineRow), "bom.csv");
    ASSERT_TRUE(largest.ok) << largest.error;
    EXPECT_EQ(largest.lines.size(), 99999u);

    const struct {
        std::string text;
        std::string error;
        int line;
    } cases[] = {
        {bill(100001, twoLineRow), "в перечне больше 100000 строк: столько деталей нет ни на одной плате",
         3 + 2 * 99999},
        {bill(100001, "R1,10k\n"), "в перечне больше 100000 строк: столько деталей нет ни на одной плате", 3 + 99999},
        {"Value" + std::string(1600000, ',') + "\n",
         "в перечне больше 1600000 ячеек: такой таблицы не бывает в перечне одной платы", 1},
        {"Value,x\n\"a,b\"" + std::string(1599997, ',') + "\n,",
         "в перечне больше 1600000 ячеек: такой таблицы не бывает в перечне одной платы", 3},
    };
    for (const auto& c : cases) {
        const BomReadResult result = readBomCsv(c.text, "bom.csv");
        EXPECT_FALSE(result.ok);
        EXPECT_EQ(result.error, c.error);
        EXPECT_EQ(result.errorFile, "bom.csv");
        EXPECT_EQ(result.errorLine, c.line);
    }
    // The most cells a bill may have, in rows no wider than the CSV reader takes.
    std::string widestBill = "Value" + std::string(15999, ',') + "\n";
    for (int row = 1; row < 100; ++row) widestBill += "10k" + std::string(15999, ',') + "\n";
    const BomReadResult widest = readBomCsv(widestBill, "bom.csv");
    EXPECT_TRUE(widest.ok) << widest.error;
    EXPECT_EQ(widest.lines.size(), 99u);
}

}  // namespace
