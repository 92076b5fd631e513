// CSV reading and writing: rows with their lines, the delimiters, quoting, the
// byte order mark and line ends, and the faults with the line they are on.
#include <gtest/gtest.h>

#include <array>

#include "csv/csv_reader.h"
#include "csv/csv_writer.h"

namespace {

using Fields = std::vector<std::string>;

struct ReadCase {
    std::string_view text;
    char delimiter;  // expected
    std::vector<CsvRow> rows;
};

TEST(CsvReader, RowsFieldsAndLines) {
    const ReadCase cases[] = {
        {"a,b\nc,d\n", ',', {{1, {"a", "b"}}, {2, {"c", "d"}}}},
        {"a;b\r\nc;d", ';', {{1, {"a", "b"}}, {2, {"c", "d"}}}},
        {"a\tb\rc\td\r", '\t', {{1, {"a", "b"}}, {2, {"c", "d"}}}},
        {"\xEF\xBB\xBFname;x\r\n1;2\r\n", ';', {{1, {"name", "x"}}, {2, {"1", "2"}}}},
        // Quoted delimiters, doubled quotes and line breaks; the next row's line counts them.
        {"\"a,b\",\"say \"\"hi\"\"\"\n\"two\r\nlines\nhere\",x\nlast,y\n",
         ',',
         {{1, {"a,b", "say \"hi\""}}, {2, {"two\r\nlines\nhere", "x"}}, {5, {"last", "y"}}}},
        // Blank lines are no rows but count; blanks in fields are kept; empty fields stay.
        {"a,b\n\n\r\n , b \n,\n", ',', {{1, {"a", "b"}}, {4, {" ", " b "}}, {5, {"", ""}}}},
        // More semicolons than commas in the header decide; commas are then text.
        {"name;nominal;brand\n\"4,7мкф\";4,7;x\n",
         ';',
         {{1, {"name", "nominal", "brand"}}, {2, {"4,7мкф", "4,7", "x"}}}},
        {"name\nR1\n", ',', {{1, {"name"}}, {2, {"R1"}}}},
        {"", ',', {}},
    };
    for (const ReadCase& c : cases) {
        const CsvTable table = readCsv(c.text);
        ASSERT_TRUE(table.ok()) << c.text;
        EXPECT_EQ(table.delimiter, c.delimiter) << c.text;
        ASSERT_EQ(table.rows.size(), c.rows.size()) << c.text;
        for (std::size_t k = 0; k < c.rows.size(); ++k) {
            EXPECT_EQ(table.rows[k].line, c.rows[k].line) << c.text << " row " << k;
            EXPECT_EQ(table.rows[k].fields, c.rows[k].fields) << c.text << " row " << k;
        }
    }
}

TEST(CsvReader, ByteOrderMarkIsNoted) {
    EXPECT_TRUE(readCsv("\xEF\xBB\xBF"
                        "a\n")
                    .byteOrderMark);
    EXPECT_FALSE(readCsv("a\n").byteOrderMark);
    EXPECT_EQ(readCsv("\xEF\xBB\xBF"
                      "a\n")
                  .rows.at(0)
                  .fields,
              Fields{"a"});
}

TEST(CsvReader, AGivenDelimiterWins) {
    const CsvTable table = readCsv("a;b,c\n", ',');
    ASSERT_TRUE(table.ok());
    EXPECT_EQ(table.rows.at(0).fields, (Fields{"a;b", "c"}));
}

TEST(CsvReader, FaultsNameTheirLine) {
    struct Case {
        std::string_view text;
        CsvFault fault;
        int line;
    };
    const Case cases[] = {
        {"a,b\nc,\"d\"x\n", CsvFault::strayQuote, 2},
        {"a,b\n\"multi\nline\",ok\nc,d\"e\n", CsvFault::strayQuote, 4},
        {"a,b\nc,\"open\nstill open\n", CsvFault::unclosedQuote, 2},
    };
    for (const Case& c : cases) {
        const CsvTable table = readCsv(c.text);
        EXPECT_EQ(table.fault, c.fault) << c.text;
        EXPECT_EQ(table.faultLine, c.line) << c.text;
    }
}

TEST(CsvWriter, QuotesOnlyWhereNeeded) {
    struct Case {
        std::string_view field;
        char delimiter;
        std::string_view written;
    };
    const Case cases[] = {
        {"plain", ',', "plain"},
        {"", ',', ""},
        {"4,7мкф", ',', "\"4,7мкф\""},
        {"4,7мкф", ';', "4,7мкф"},
        {"a;b", ';', "\"a;b\""},
        {"tab\there", '\t', "\"tab\there\""},
        {"say \"hi\"", ',', "\"say \"\"hi\"\"\""},
        {"two\nlines", ';', "\"two\nlines\""},
        {"cr\rx", ',', "\"cr\rx\""},
        {" lead", ',', "\" lead\""},
        {"trail ", ',', "\"trail \""},
        {"in side", ',', "in side"},
    };
    for (const Case& c : cases) {
        std::string out;
        appendCsvField(out, c.field, c.delimiter);
        EXPECT_EQ(out, c.written) << c.field;
    }
}

TEST(CsvWriter, WrittenRowsReadBackAsTheyWere) {
    const std::array<std::string_view, 5> fields{"a,b", "\"q\"", "line\r\nbreak", " x ", ""};
    for (const char delimiter : {',', ';', '\t'}) {
        std::string out;
        appendCsvRow(out, fields, delimiter);
        appendCsvRow(out, fields, delimiter);
        EXPECT_TRUE(out.ends_with("\r\n"));
        const CsvTable table = readCsv(out, delimiter);
        ASSERT_TRUE(table.ok());
        ASSERT_EQ(table.rows.size(), 2u);
        EXPECT_EQ(table.rows[0].fields, Fields(fields.begin(), fields.end()));
        EXPECT_EQ(table.rows[1].line, 3);
    }
}

}  // namespace
