// Columns, delimiters, quoting and the errors of CSV bills of materials.
#include "bom/bom_csv.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "bom/bom_file.h"
#include "support/bom_fixtures.h"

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
