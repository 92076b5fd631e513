// Reading import files: what a spreadsheet makes of our table, Part-DB's own
// export, and every problem with its line, column, value and message.
#include "exchange/import_rows.h"

#include <gtest/gtest.h>

#include "csv/csv_reader.h"
#include "exchange/text_encoding.h"
#include "text/cp866_literal.h"

namespace {

// 2026-02-01 08:00, a date that none of the files below contain, so a record carrying it can only
// have got it from this default.
constexpr std::array<std::uint8_t, 4> defaultStamp{46, 8, 1, 2};
const PartTable noRecords;

TEST(ImportRows, AFileSavedByASpreadsheetReads) {
    // Byte order mark, semicolons, CRLF, columns reordered, derived and unknown columns,
    // the escapes as written, a date in the spreadsheet's own form, and a left-over empty row.
    const std::string_view file =
        "\xEF\xBB\xBF"
        "box;Marked;value;NAME;extra;quantity;nominal;changed;comment;brand\r\n"
        "A1;1;4700;Резистор;x;12;4,7к;25.12.2026 10:00:00;'-5в и '=2;МЛТ-0,25\r\n"
        "\"Б;2\";0 (0x0004);;\"Кон\r\nденсатор\";;0;'-5в;2026-12-25 10:00;;\r\n"
        ";;;;;;;;;\r\n"
        "C;;;Без даты;;;;;;\r\n";
    const ImportedRows rows = readImportRows(file, ImportFormat::lossless, defaultStamp, noRecords);
    // The message is evaluated only when the assertion fails, so front() is not called on an empty
    // list. Stopping here also keeps the indexing below within the rows that were read.
    ASSERT_TRUE(rows.problems.empty()) << rows.problems.front().what;
    ASSERT_EQ(rows.rows.size(), 3u);
    const PartRecord& a = rows.rows[0].record;
    EXPECT_EQ(a.name.view(), "Резистор"_cp866);
    EXPECT_EQ(a.nominal.view(), "4,7к"_cp866);
    EXPECT_EQ(a.brand.view(), "МЛТ-0,25"_cp866);
    // Only the apostrophe at the start of the cell is an escape; the one before the equals sign is
    // text and stays.
    EXPECT_EQ(a.comment.view(), "-5в и '=2"_cp866);
    EXPECT_EQ(a.box.view(), "A1");
    EXPECT_EQ(a.quantity(), 12);
    EXPECT_EQ(a.stamp, (std::array<std::uint8_t, 4>{46, 10, 25, 12}));
    EXPECT_EQ(a.flags(), 1);
    // The quoted cells of this row hold the separator and a line break, and both stay in the
    // fields. The flags cell 0 (0x0004) gives 4: unmarked, with the other bit kept. The row of
    // bare semicolons after it makes no record, so the next one is at index 2.
    const PartRecord& b = rows.rows[1].record;
    EXPECT_EQ(b.name.view(), "Кон\r\nденсатор"_cp866);
    EXPECT_EQ(b.nominal.view(), "-5в"_cp866);
    EXPECT_EQ(b.box.view(), "Б;2"_cp866);
    EXPECT_EQ(b.flags(), 4);
    EXPECT_EQ(rows.rows[2].record.stamp, defaultStamp);  // no date: stamped now, as a new record is
    EXPECT_EQ(rows.rows[2].record.quantity(), 0);
}

struct ProblemCase {
    std::string_view file;
    int line;
    std::string_view column;
    int columnNumber;
    std::string_view value;
    std::string_view what;
};

TEST(ImportRows, EveryProblemIsNamedWithItsLineColumnAndValue) {
    const std::string hugeFile = "name,comment\nR," + std::string(100000, 'x') + "\n";
    // 59 characters and the ellipsis make 60. The message still counts all 100000.
    const std::string hugeShown = std::string(59, 'x') + "…";
    // The length is given because the text is full of zero bytes: a string built from the bare
    // literal would end at the first one.
    const std::string utf16WithMark("\xFF\xFEn\0a\0m\0e\0\r\0\n\0R\0\r\0\n\0", 18);
    const std::string utf16WithoutMark = utf16WithMark.substr(2);
    // If the padded name were not recognised, the column would pass as an unknown one and the x in
    // it would raise no problem at all.
    const std::string paddedHeader = "name," + std::string(100000, ' ') + "quantity\nR,x\n";
    const std::string utf16Message = csvFaultMessage(CsvFault::utf16);
    const ProblemCase cases[] = {
        {"name\nab\xFF"
         "c\n",
         2, "name", 1, "ab\uFFFDc",
         "не текст UTF-8: неверный байт в знаке 3; файл не в UTF-8: сохраните его в UTF-8 (в Excel: «CSV UTF-8», в "
         "LibreOffice: кодировка «Юникод (UTF-8)») или укажите его кодировку: --encoding cp1251|cp866|koi8-r"},
        {"name,box\nR,ящик€\n", 2, "box", 2, "ящик€", "знак 5 «€» (U+20AC) нельзя записать в кодировке 866"},
        {"name\n123456789012345678901\n", 2, "name", 1, "123456789012345678901",
         "текст длиннее поля: 21 знак, помещается 20"},
        {"name,nominal\nR,1234567890ф\n", 2, "nominal", 2, "1234567890ф",
         "текст длиннее поля: 11 знаков, помещается 10"},
        {"name,quantity\nR,65536\n", 2, "quantity", 2, "65536", "количество не целое число от 0 до 65535"},
        {"name,quantity\nR,-1\n", 2, "quantity", 2, "-1", "количество не целое число от 0 до 65535"},
        {"name,quantity\nR,много\n", 2, "quantity", 2, "много", "количество не целое число от 0 до 65535"},
        {"name,quantity\nR,1.0\n", 2, "quantity", 2, "1.0", "количество не целое число от 0 до 65535"},
        {"name,changed\nR,2026-13-45\n", 2, "changed", 2, "2026-13-45",
         "дата изменения не в виде ГГГГ-ММ-ДД ЧЧ:ММ, ГГГГ-ММ-ДД ЧЧ:ММ:СС, ГГГГ-ММ-ДДTЧЧ:ММ, ДД.ММ.ГГГГ ЧЧ:ММ, "
         "ДД.ММ.ГГГГ ЧЧ:ММ:СС, ГГГГ-ММ-ДД, ДД.ММ.ГГГГ"},
        {"name,marked\nR,да\n", 2, "marked", 2, "да", "отметка не 0, 1 и не 1 (0xHHHH)"},
        // A huge cell is shown by its beginning, not printed whole.
        {hugeFile, 2, "comment", 2, hugeShown, "текст длиннее поля: 100000 знаков, помещается 44"},
        {"nominal,brand\n1к,МЛТ\n", 1, "name", 0, "",
         "нет столбца name; столбцы берутся под названиями: name (Название, Наименование), nominal (Номинал), brand "
         "(Марка, Тип, Марка/Тип), quantity (Количество, Кол-во, Кол, Шт), comment (Комментарий, Примечание), box "
         "(Коробка, Ящик, Место), changed (Изменено, Дата), marked (Отметка)"},
        // More fields than the header has: the unquoted decimal comma.
        {"name,nominal\nК,2,2мкф\n", 2, "", 0, "",
         "в строке больше полей, чем столбцов в заголовке (2), лишнее: «2мкф»; обычно это десятичная запятая без "
         "кавычек («2,2мкф» в файле, разделённом запятыми): возьмите такое поле в кавычки или сохраните файл с "
         "разделителем «;»"},
        {"name;nominal\nК;2;2мкф;x\n", 2, "", 0, "",
         "в строке больше полей, чем столбцов в заголовке (2), лишнее: «2мкф;x»; обычно это десятичная запятая без "
         "кавычек («2,2мкф» в файле, разделённом запятыми): возьмите такое поле в кавычки или сохраните файл с "
         "разделителем «;»"},
        {"", 1, "", 0, "", "файл пуст: нет строки с названиями столбцов"},
        {"name\n\"open\n", 2, "", 0, "", "файл кончается внутри поля в кавычках"},
        {"name\nR\"x\n", 2, "", 0, "", "кавычка внутри поля без кавычек или после закрывающей"},
        // UTF-16 with and without its byte order mark, not a file without a name column.
        {utf16WithMark, 1, "", 0, "", utf16Message},
        {utf16WithoutMark, 1, "", 0, "", utf16Message},
        // A column is named as the header has it, without the blanks around it.
        {paddedHeader, 2, "quantity", 2, "x", "количество не целое число от 0 до 65535"},
    };
    for (const ProblemCase& c : cases) {
        const ImportedRows rows = readImportRows(c.file, ImportFormat::lossless, defaultStamp, noRecords);
        // Exactly one: a fault must not bring further problems after it. A failure here ends the
        // whole test, so the cases after it do not run.
        ASSERT_EQ(rows.problems.size(), 1u) << c.file;
        const ImportProblem& p = rows.problems.front();
        EXPECT_EQ(p.line, c.line) << c.file;
        EXPECT_EQ(p.column, c.column) << c.file;
        EXPECT_EQ(p.columnNumber, c.columnNumber) << c.file;
        EXPECT_EQ(p.value, c.value) << c.file;
        EXPECT_EQ(p.what, c.what) << c.file;
    }
}

TEST(ImportRows, AllProblemsOfAFileAreReportedInFileOrder) {
    const ImportedRows rows =
        readImportRows("name,quantity,marked\nR,x,1\nok,1,0\n€,1,7\n", ImportFormat::lossless, defaultStamp, noRecords);
    ASSERT_EQ(rows.problems.size(), 3u);
    EXPECT_EQ(rows.problems[0].line, 2);
    EXPECT_EQ(rows.problems[1].line, 4);
    EXPECT_EQ(rows.problems[1].column, "name");
    EXPECT_EQ(rows.problems[2].column, "marked");
}

TEST(ImportRows, PartDbsOwnExportReads) {
    // Column names as Part-DB's export writes them: nested lots flattened, notes as comment.
    const std::string_view file =
        "id;name;description;category.name;comment;manufacturer_product_number;partLots.0.amount;"
        "partLots.0.storage_location.name;tags;eda_info.value\n"
        "7;Резистор 10к МЛТ;10к;Резистор;\"Проверен\n\nИзменено: 2026-12-24 09:00\";МЛТ;5.0;Ящик 1;smd,marked;10k\n"
        "8;BC547;;Transistors;very important notes;;10;Room 2;NPN;\n";
    const ImportedRows rows = readImportRows(file, ImportFormat::partDb, defaultStamp, noRecords);
    ASSERT_TRUE(rows.problems.empty()) << rows.problems.front().what;
    ASSERT_EQ(rows.rows.size(), 2u);
    // The name cell also holds the nominal and the brand, which have columns of their own here;
    // the record's name comes out without them. The second row has neither and keeps its name
    // whole, and its category does not replace it.
    const PartRecord& a = rows.rows[0].record;
    EXPECT_EQ(a.name.view(), "Резистор"_cp866);
    EXPECT_EQ(a.nominal.view(), "10к"_cp866);
    EXPECT_EQ(a.brand.view(), "МЛТ"_cp866);
    EXPECT_EQ(a.comment.view(), "Проверен"_cp866);
    EXPECT_EQ(a.box.view(), "Ящик 1"_cp866);
    EXPECT_EQ(a.quantity(), 5);
    // The stamp comes from the dated last line of the notes, which is therefore missing from the
    // comment checked above. The second row's notes have no such line, so it gets the default
    // stamp.
    EXPECT_EQ(a.stamp, (std::array<std::uint8_t, 4>{46, 9, 24, 12}));
    // The mark travels as one of the comma-separated tags; the second row has only NPN and is not
    // marked.
    EXPECT_TRUE(a.marked());
    const PartRecord& b = rows.rows[1].record;
    EXPECT_EQ(b.name.view(), "BC547");
    EXPECT_EQ(b.comment.view(), "very important notes");
    EXPECT_EQ(b.stamp, defaultStamp);
    EXPECT_FALSE(b.marked());
}

// The fraction has to be zero: 5.0 reads as 5 in the test above, while 0.5 is a problem and is not
// rounded. The lossless format is stricter and refuses even 1.0.
TEST(ImportRows, PartDbAmountsMustBeWholeNumbers) {
    const ImportedRows rows =
        readImportRows("name;quantity\nWire;0.5\n", ImportFormat::partDb, defaultStamp, noRecords);
    ASSERT_EQ(rows.problems.size(), 1u);
    EXPECT_EQ(rows.problems[0].column, "quantity");
    EXPECT_EQ(rows.problems[0].value, "0.5");
}

// A sheet typed by hand: Russian names in any case, with or without a trailing dot,
// and empty cells a spreadsheet leaves beyond the header.
TEST(ImportRows, RussianColumnNamesRead) {
    // The row has ten fields under eight names. The two extra ones are accepted because they are
    // empty; with text in them the row would be a problem, as in the cases above.
    const std::string_view file =
        "Наименование;НОМИНАЛ;тип;Кол.;ящик;Примечание;дата;Отметка\n"
        "Конденсатор;2,2мкф;К73-17;5;A2;новые;25.12.2026;1;;\n";
    const ImportedRows rows = readImportRows(file, ImportFormat::lossless, defaultStamp, noRecords);
    ASSERT_TRUE(rows.problems.empty()) << rows.problems.front().what;
    ASSERT_EQ(rows.rows.size(), 1u);
    const PartRecord& r = rows.rows[0].record;
    EXPECT_EQ(r.name.view(), "Конденсатор"_cp866);
    EXPECT_EQ(r.nominal.view(), "2,2мкф"_cp866);
    EXPECT_EQ(r.brand.view(), "К73-17"_cp866);
    EXPECT_EQ(r.quantity(), 5);
    EXPECT_EQ(r.box.view(), "A2");
    EXPECT_EQ(r.comment.view(), "новые"_cp866);
    // A date without a time gives hour 0.
    EXPECT_EQ(r.stamp, (std::array<std::uint8_t, 4>{46, 0, 25, 12}));
    EXPECT_TRUE(r.marked());
    // A header that was not recognised would leave the file without a name column, which is a
    // problem, so an empty list proves the match.
    for (const std::string_view header : {"Название", "НАЗВАНИЕ.", " название "}) {
        const ImportedRows named =
            readImportRows(std::string(header) + "\nДиод\n", ImportFormat::lossless, defaultStamp, noRecords);
        EXPECT_TRUE(named.problems.empty()) << header;
        EXPECT_EQ(named.rows.size(), 1u) << header;
    }
}

// A file in another encoding is one problem, on its first cell that is no UTF-8,
// naming the encoding its bytes look like; read in that encoding it reads.
TEST(ImportRows, AFileInAnotherEncodingIsOneProblemNamingTheEncoding) {
    const std::string utf8 = "name,comment\nРезистор,постоянный\nКонденсатор,электролитический\nДиод,выпрямительный\n";
    for (const TextEncoding encoding : {TextEncoding::cp1251, TextEncoding::cp866, TextEncoding::koi8r}) {
        const std::string title(encodingTitle(encoding));
        std::string bytes;
        // Back from UTF-8 by the inverse of the decoding, a letter at a time.
        for (std::size_t k = 0; k < utf8.size();) {
            // ASCII characters are the same byte in all three encodings and are copied as they
            // are.
            if (static_cast<unsigned char>(utf8[k]) < 0x80) {
                bytes.push_back(utf8[k++]);
                continue;
            }
            // Taking two bytes is right only because every character of this text outside ASCII is
            // a Cyrillic letter. A longer one, such as the euro sign with three bytes, would be
            // cut apart.
            const std::string ch = utf8.substr(k, 2);
            // Tries the upper half of the code page until a byte decodes to this letter. If none
            // did, nothing would be added, and the size check after the loop would fail.
            for (int b = 0x80; b < 256; ++b) {
                const DecodedText d = decodeText(std::string(1, static_cast<char>(b)), encoding);
                if (d.ok() && d.utf8 == ch) {
                    bytes.push_back(static_cast<char>(b));
                    break;
                }
            }
            k += 2;
        }
        ASSERT_EQ(bytes.size(), utf8.size() - 64) << title;  // two bytes a Cyrillic letter in UTF-8
        const ImportedRows rows = readImportRows(bytes, ImportFormat::lossless, defaultStamp, noRecords);
        ASSERT_EQ(rows.problems.size(), 1u) << title;
        EXPECT_EQ(rows.problems[0].line, 2) << title;
        // Three rows of two Cyrillic cells make six that are no UTF-8: the first is the problem
        // reported, and the other five are only counted in its message.
        EXPECT_NE(rows.problems[0].what.find("(и ещё ячеек: 5); файл не в UTF-8, похоже, это " + title +
                                             ": прочтите его с --encoding " + std::string(encodingOption(encoding))),
                  std::string::npos)
            << rows.problems[0].what;
        const DecodedText decoded = decodeText(bytes, encoding);
        ASSERT_TRUE(decoded.ok()) << title;
        EXPECT_EQ(decoded.utf8, utf8) << title;
        // The reader is given the decoded text here, not the bytes: decoding is a separate step
        // that has to come before it.
        EXPECT_TRUE(readImportRows(decoded.utf8, ImportFormat::lossless, defaultStamp, noRecords).problems.empty());
    }
    // A byte Windows-1251 has no character for is found and placed.
    EXPECT_EQ(decodeText("ab\x98", TextEncoding::cp1251).faultOffset, 2u);
}

}  // namespace
