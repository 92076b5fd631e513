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

// Rows go to the reader as they end; once it has seen enough, nothing after is
// read, not even a fault further on.
TEST(CsvReader, RowsGoToTheReaderAsTheyEndAndItMayStop) {
    std::string text = "name\n";
    for (int i = 0; i < 100000; ++i) text += "R" + std::to_string(i) + "\n";
    text += "R\"x\n";
    std::vector<CsvRow> seen;
    const CsvReading stopped = readCsvRows(text, 0, [&](CsvRow& row) {
        seen.push_back(row);
        return seen.size() < 3;
    });
    EXPECT_TRUE(stopped.ok());
    ASSERT_EQ(seen.size(), 3u);
    EXPECT_EQ(seen[2].line, 3);
    EXPECT_EQ(seen[2].fields, Fields{"R1"});
    int rows = 0;
    const CsvReading whole = readCsvRows(text, 0, [&](CsvRow&) { return ++rows > 0; });
    EXPECT_EQ(whole.fault, CsvFault::strayQuote);
    EXPECT_EQ(whole.faultLine, 100002);
    EXPECT_EQ(rows, 100001);
}

// A row of more fields than a spreadsheet has columns would cost memory without
// bound (a file of nothing but commas): it is a fault of its line.
TEST(CsvReader, ARowOfTooManyFieldsIsAFault) {
    const std::string full = "a\n" + std::string(maxCsvFields - 1, ',') + "\nb\n";
    const CsvTable fits = readCsv(full, ',');
    ASSERT_TRUE(fits.ok());
    EXPECT_EQ(fits.rows.at(1).fields.size(), maxCsvFields);
    const CsvTable over = readCsv("a\n" + std::string(maxCsvFields, ',') + "\nb\n", ',');
    EXPECT_EQ(over.fault, CsvFault::tooManyFields);
    EXPECT_EQ(over.faultLine, 2);
    EXPECT_EQ(csvFaultMessage(over.fault), "в строке больше 16384 полей");
}

// UTF-16 reads as nothing sensible: it is told by its byte order mark or by the
// zero bytes between a header's letters, and said so.
TEST(CsvReader, Utf16IsAFault) {
    using namespace std::string_view_literals;
    for (const std::string_view text :
         {"\xFF\xFEn\0a\0m\0e\0\n\0"sv, "\xFE\xFF\0n\0a\0m\0e\0\n"sv, "n\0a\0m\0e\0\n\0"sv, "\0n\0a\0m\0e\0\n"sv}) {
        const CsvTable table = readCsv(text);
        EXPECT_EQ(table.fault, CsvFault::utf16) << table.rows.size();
        EXPECT_EQ(table.faultLine, 1);
    }
    for (const std::string_view text : {"name\n"sv, "\xEF\xBB\xBFname\n"sv, "a\n"sv, "\xD0\xB8\xD0\xBC\n"sv})
        EXPECT_TRUE(readCsv(text).ok()) << text;
    EXPECT_EQ(csvFaultMessage(CsvFault::utf16),
              "файл в кодировке UTF-16; сохраните его в UTF-8 (в Excel: «CSV UTF-8», в LibreOffice: кодировка "
              "«Юникод (UTF-8)»)");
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
