// The files for Part-DB and InvenTree: headers that the systems' import reads
// (their documented field names) and a few rows written out whole.
#include <gtest/gtest.h>

#include <set>

#include "csv/csv_reader.h"
#include "exchange/inventree_csv.h"
#include "exchange/partdb_csv.h"
#include "support/stocked_parts.h"
#include "text/cp866_literal.h"

namespace {

std::unique_ptr<PartTable> sample() {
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
    for (const std::string& column : headerOf(file)) EXPECT_TRUE(documented.contains(column)) << column;
    EXPECT_EQ(headerOf(file), std::vector<std::string>(PartDbColumns.begin(), PartDbColumns.end()));
}

TEST(PartDbFile, RowsWritten) {
    const std::string file = exportPartDbCsv(*sample());
    EXPECT_EQ(
        file,
        "name;category;description;notes;manufacturer_product_number;storage_location;quantity;eda_info.value;tags\r\n"
        "Резистор переменный 4,7к СП3-38;Резистор;4,7к;\"проверен\n\nИзменено: 2026-12-25 "
        "10:00\";СП3-38;A1;12;4.7k;marked\r\n"
        "Конденсатор 4,7мкф К50-35;Конденсатор;4,7мкф;Изменено: 2026-12-25 10:00;К50-35;\"B;2\";0;4.7u;\r\n"
        "Конденсатор 4,7мкф К50-35;Конденсатор;4,7мкф;\"другой\n\nИзменено: 2026-12-25 10:00\";К50-35;A1;3;4.7u;\r\n"
        "Резистор 1м;Резистор;1м;Изменено: 2026-12-25 10:00;;;5;1M;\r\n");
}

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
    EXPECT_EQ(files[0].text, "name,description\r\nРезистор,\r\nКонденсатор,\r\n");
    EXPECT_EQ(files[1].text, "name,description\r\nA1,\r\nB;2,\r\n");
    EXPECT_EQ(files[2].text,
              "name,description,category,IPN,keywords,notes,default_location\r\n"
              "\"Резистор переменный 4,7к СП3-38\",проверен,Резистор,PB-0001,СП3-38 marked,"
              "Изменено: 2026-12-25 10:00,A1\r\n"
              "\"Конденсатор 4,7мкф К50-35\",,Конденсатор,PB-0002,К50-35,Изменено: 2026-12-25 10:00,B;2\r\n"
              "\"Конденсатор 4,7мкф К50-35 (2)\",другой,Конденсатор,PB-0003,К50-35,Изменено: 2026-12-25 10:00,A1\r\n"
              "Резистор 1м,,Резистор,PB-0004,,Изменено: 2026-12-25 10:00,\r\n");
    // No stock item for a part with none.
    EXPECT_EQ(files[3].text,
              "part,location,quantity\r\n"
              "\"Резистор переменный 4,7к СП3-38\",A1,12\r\n"
              "\"Конденсатор 4,7мкф К50-35 (2)\",A1,3\r\n"
              "Резистор 1м,,5\r\n");
}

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
