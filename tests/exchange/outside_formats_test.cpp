// The files for Part-DB and InvenTree: headers that the systems' import reads
// (their documented field names) and a few rows written out whole.
#include <gtest/gtest.h>

#include <map>
#include <set>

#include "csv/csv_reader.h"
#include "db/database_file.h"
#include "exchange/inventree_csv.h"
#include "exchange/part_names.h"
#include "exchange/partdb_csv.h"
#include "parts/part_kind.h"
#include "support/stocked_parts.h"
#include "text/cp866_literal.h"
#include "text/utf8_text.h"

namespace {

// Exports part tables to CSV text and checks it either against rows written out here or by reading
// it back with readCsv and looking at single cells. Small hand-made tables fix what one record
// turns into; the example database, opened read-only, is held to rules for its rows as a whole.
// Part-DB gets one file, InvenTree several that refer to each other, to categories and locations
// by name and to parts by IPN. Each test builds its own table, so their order does not matter.
std::unique_ptr<PartTable> sample() {
    // The texts are name, nominal, brand, comment and box. The records bring one case each: all
    // fields filled and marked; none in stock, with Part-DB's delimiter in the box; a name that
    // collides with the one before; no comment and no box. The rows written out below depend on
    // them.
    return stockedTable({
        {{"Резистор переменный"_cp866, "4,7к"_cp866, "СП3-38"_cp866, "проверен"_cp866, "A1"}, 12, true},
        {{"Конденсатор"_cp866, "4,7мкф"_cp866, "К50-35"_cp866, "", "B;2"}, 0, false},
        {{"Конденсатор"_cp866, "4,7мкф"_cp866, "К50-35"_cp866, "другой"_cp866, "A1"}, 3, false},
        {{"Резистор"_cp866, "1м"_cp866, "", "", ""}, 5, false},
    });
}

std::vector<std::string> headerOf(std::string_view text) { return readCsv(text).rows.at(0).fields; }

TEST(PartDbFile, HeaderNamesAreOnesItsImportReads) {
    // The field names of Part-DB's part import, as its documentation and example file list them.
    const std::set<std::string> documented = {"name",
                                              "description",
                                              "category",
                                              "notes",
                                              "comment",
                                              "footprint",
                                              "tags",
                                              "quantity",
                                              "amount",
                                              "instock",
                                              "storage_location",
                                              "storelocation",
                                              "mass",
                                              "ipn",
                                              "mpn",
                                              "manufacturer_product_number",
                                              "manufacturing_status",
                                              "manufacturer",
                                              "supplier",
                                              "spn",
                                              "price",
                                              "favorite",
                                              "needs_review",
                                              "minamount",
                                              "partUnit",
                                              "eda_info.reference_prefix",
                                              "eda_info.value",
                                              "eda_info.visibility"};
    const std::string file = exportPartDbCsv(*sample());
    EXPECT_EQ(readCsv(file).delimiter, ';');
    // A wrong name fails here with the column printed. A dropped or moved column passes this loop
    // and is caught by the comparison with PartDbColumns.
    for (const std::string& column : headerOf(file)) EXPECT_TRUE(documented.contains(column)) << column;
    EXPECT_EQ(headerOf(file), std::vector<std::string>(PartDbColumns.begin(), PartDbColumns.end()));
}

TEST(PartDbFile, RowsWritten) {
    const std::string file = exportPartDbCsv(*sample());
    // Notes is the comment, an empty line and the stamp, or just the stamp without a comment. A
    // line break or the delimiter puts a cell in quotes. The EDA value is the nominal in Latin
    // notation: 4,7мкф gives 4.7u, and the resistor's 1м gives 1M. Equal names stay equal here,
    // unlike in the InvenTree parts.
    EXPECT_EQ(
        file,
        "name;category;description;notes;manufacturer_product_number;storage_location;quantity;eda_info.value;tags\r\n"
        "Резистор переменный 4,7к СП3-38;Резистор переменный;4,7к;\"проверен\n\nИзменено: 2026-12-25 "
        "10:00\";СП3-38;A1;12;4.7k;marked\r\n"
        "Конденсатор 4,7мкф К50-35;Конденсатор;4,7мкф;Изменено: 2026-12-25 10:00;К50-35;\"B;2\";0;4.7u;\r\n"
        "Конденсатор 4,7мкф К50-35;Конденсатор;4,7мкф;\"другой\n\nИзменено: 2026-12-25 10:00\";К50-35;A1;3;4.7u;\r\n"
        "Резистор 1м;Резистор;1м;Изменено: 2026-12-25 10:00;;;5;1M;\r\n");
}

// Category, manufacturer part number, description and EDA value as Part-DB gets them.
TEST(PartDbFile, CategoryByKindPartNumberOnlyForPartNumbersNoEmptyEdaValue) {
    struct Case {
        RecordFields fields;
        std::string category, description, partNumber, eda;
    };
    // A kind word in the brand sets the category too: КТ315Б with транзистор goes under
    // Транзистор. A brand that counts as a part number, such as СП3-38, gets its own column; any
    // other follows the nominal in the description after a line break, which stays when the
    // nominal is empty. Without a nominal the EDA value is the name as it stands, while the
    // category drops a leading arrow.
    const Case cases[] = {
        {{"КТ315Б"_cp866, "", "транзистор"_cp866, "", ""}, "Транзистор", "\nтранзистор", "", "КТ315Б"},
        {{"NE555", "", "микросхема"_cp866, "", ""}, "Микросхема", "\nмикросхема", "", "NE555"},
        {{"Резистор переменный"_cp866, "10к"_cp866, "СП3-38"_cp866, "", ""},
         "Резистор переменный",
         "10к",
         "СП3-38",
         "10k"},
        {{"Резистор 0,25вт"_cp866, "1к"_cp866, "МЛТ"_cp866, "", ""}, "Резистор", "1к\nМЛТ", "", "1k"},
        {{"Кнопка тактовая"_cp866, "", "", "", ""}, "Кнопка тактовая", "", "", "Кнопка тактовая"},
        {{"1N4148", "", "", "", ""}, "1N4148", "", "", "1N4148"},
        {{"-> КТ315"_cp866, "", "", "", ""}, "КТ315", "", "", "-> КТ315"},
        {{"->", "", "", "", ""}, "Без категории", "", "", "->"},
        {{"", "", "", "", ""}, "Без категории", "", "", "Без названия"},
    };
    for (const Case& c : cases) {
        const auto table = std::make_unique<PartTable>();
        appendRecord(*table, makeRecord(c.fields));
        const auto rows = readCsv(exportPartDbCsv(*table)).rows;
        ASSERT_EQ(rows.size(), 2u);
        const std::vector<std::string>& row = rows[1].fields;
        // Cells are taken by position in the column order that RowsWritten spells out, so a column
        // put in between shifts these numbers.
        EXPECT_EQ(row[1], c.category) << row[0];
        EXPECT_EQ(row[2], c.description) << row[0];
        EXPECT_EQ(row[4], c.partNumber) << row[0];
        EXPECT_EQ(row[7], c.eda) << row[0];
    }
}

// The sample's export: no part number stands as a category, no kind word as a
// part number, and no EDA value is empty.
TEST(PartDbFile, TheSampleHasNoPartNumberAsCategoryNoKindWordAsPartNumberNoEmptyEdaValue) {
    auto table = std::make_unique<PartTable>();
    loadDatabase(*table, PARTBASE_SOURCE_DIR "/examples/partbase.dat", LoadAccess::readOnly);
    // Without this, a load that brought in nothing would leave the loop below empty and the test
    // green.
    ASSERT_GT(table->count(), 100);
    const auto rows = readCsv(exportPartDbCsv(*table)).rows;
    ASSERT_EQ(rows.size(), static_cast<std::size_t>(table->count()) + 1);
    std::set<std::string> categories;
    for (std::size_t k = 1; k < rows.size(); ++k) {
        const std::vector<std::string>& row = rows[k].fields;
        categories.insert(row[1]);
        EXPECT_FALSE(row[1].empty()) << row[0];
        // A digit is taken as the sign of a part number. This is a rule for the example's data,
        // not for the export: the cases above give 1N4148 a category of that name, and such a
        // record added to the example would fail here.
        EXPECT_EQ(row[1].find_first_of("0123456789"), std::string::npos) << row[0] << ": category " << row[1];
        // nameKinds gets code page 866 bytes, so the UTF-8 cell is converted back first; 0 means
        // no kind word was found.
        EXPECT_EQ(nameKinds(utf8ToCp866(row[4]).bytes), 0) << row[0] << ": part number " << row[4];
        EXPECT_FALSE(row[7].empty()) << row[0];
    }
    EXPECT_LT(categories.size(), 30u);
}

// The number in front of each file name gives the import order: parts name a category and a
// location, and stock names a part and a location, so those must exist first.
TEST(InvenTreeFiles, OneFilePerKindInImportOrderWithItsFieldNames) {
    const auto files = exportInvenTree(*sample());
    const std::vector<std::string> names = {"1-categories.csv", "2-locations.csv", "3-parts.csv", "4-stock.csv"};
    const std::vector<std::vector<std::string>> headers = {
        {"name", "description"},
        {"name", "description"},
        {"name", "description", "category", "IPN", "keywords", "notes", "default_location"},
        {"part", "location", "quantity"},
    };
    for (std::size_t k = 0; k < files.size(); ++k) {
        EXPECT_EQ(files[k].name, names[k]);
        EXPECT_EQ(readCsv(files[k].text).delimiter, ',');
        EXPECT_EQ(headerOf(files[k].text), headers[k]) << names[k];
    }
}

TEST(InvenTreeFiles, RowsWithUniqueNamesAndLinksByName) {
    const auto files = exportInvenTree(*sample());
    // A category stands once, in order of first use: Конденсатор comes from two records and gives
    // one row.
    EXPECT_EQ(files[0].text, "name,description\r\nРезистор переменный,\r\nКонденсатор,\r\nРезистор,\r\n");
    EXPECT_EQ(files[1].text, "name,description\r\nA1,\r\nB;2,\r\n");
    // The comma in 4,7к puts those names in quotes, while B;2 needs none. The second of two equal
    // names gets (2). The IPN follows the record's place in the table, so a record with none in
    // stock still uses up PB-0002, and the stock file goes from PB-0001 to PB-0003.
    EXPECT_EQ(files[2].text,
              "name,description,category,IPN,keywords,notes,default_location\r\n"
              "\"Резистор переменный 4,7к СП3-38\",проверен,Резистор переменный,PB-0001,СП3-38 marked,"
              "Изменено: 2026-12-25 10:00,A1\r\n"
              "\"Конденсатор 4,7мкф К50-35\",,Конденсатор,PB-0002,К50-35,Изменено: 2026-12-25 10:00,B;2\r\n"
              "\"Конденсатор 4,7мкф К50-35 (2)\",другой,Конденсатор,PB-0003,К50-35,Изменено: 2026-12-25 10:00,A1\r\n"
              "Резистор 1м,,Резистор,PB-0004,,Изменено: 2026-12-25 10:00,\r\n");
    // No stock item for a part with none.
    EXPECT_EQ(files[3].text,
              "part,location,quantity\r\n"
              "PB-0001,A1,12\r\n"
              "PB-0003,A1,3\r\n"
              "PB-0004,,5\r\n");
}

TEST(InvenTreeFiles, StockRowsNameEveryPartByItsOwnIpn) {
    auto table = std::make_unique<PartTable>();
    loadDatabase(*table, PARTBASE_SOURCE_DIR "/examples/partbase.dat", LoadAccess::readOnly);
    const auto files = exportInvenTree(*table);
    std::map<std::string, std::string> locationOfIpn;
    for (const CsvRow& row : readCsv(files[2].text).rows) locationOfIpn[row.fields.at(3)] = row.fields.at(6);
    const auto stock = readCsv(files[3].text).rows;
    ASSERT_GT(stock.size(), 100u);
    std::set<std::string> seen;
    for (std::size_t k = 1; k < stock.size(); ++k) {
        const std::string& ipn = stock[k].fields.at(0);
        // Must come before the lookup below: operator[] would add a missing IPN with an empty
        // location, and a stock row without a location would then pass.
        ASSERT_TRUE(locationOfIpn.contains(ipn)) << ipn;
        EXPECT_EQ(stock[k].fields.at(1), locationOfIpn[ipn]) << ipn;
        EXPECT_TRUE(seen.insert(ipn).second) << ipn;
    }
}

// The first record already holds R (2). The next takes R, the third finds R (2) taken and gets R
// (3), and the last gets R (4).
TEST(InvenTreeFiles, ANumberedNameThatIsTakenAlreadyIsPassedOver) {
    const auto table = stockedTable({{{"R (2)", "", "", "", ""}, 1, false},
                                     {{"R", "", "", "", ""}, 1, false},
                                     {{"R", "", "", "", ""}, 1, false},
                                     {{"R", "", "", "", ""}, 1, false}});
    const auto rows = readCsv(exportInvenTree(*table)[2].text).rows;
    ASSERT_EQ(rows.size(), 5u);
    std::set<std::string> names;
    for (std::size_t k = 1; k < rows.size(); ++k) names.insert(rows[k].fields[0]);
    EXPECT_EQ(names, (std::set<std::string>{"R (2)", "R", "R (3)", "R (4)"}));
}

}  // namespace
