// Import: the header row names the columns (blanks around a name and its case do
// not matter), each later row is one record. A row whose cells are all empty is
// a spreadsheet's leftover and no record.
#include "exchange/import_rows.h"

#include <algorithm>
#include <cstring>
#include <optional>
#include <span>
#include <unordered_map>
#include <unordered_set>

#include "csv/csv_reader.h"
#include "exchange/field_text.h"
#include "exchange/part_names.h"
#include "exchange/partdb_csv.h"
#include "exchange/text_encoding.h"
#include "text/case_fold.h"
#include "text/in_quotes.h"
#include "text/plural.h"
#include "text/trimmed.h"
#include "text/utf8_text.h"

namespace {

enum class Field { name, nominal, brand, quantity, comment, box, changed, marked, notes, tags, count };

struct ColumnName {
    std::string_view header;  // compared as headerKey makes it
    Field field;
};

// The English names the export writes, then the Russian ones a sheet typed by hand has.
constexpr ColumnName LosslessNames[] = {
    {"name", Field::name},           {"nominal", Field::nominal},
    {"brand", Field::brand},         {"quantity", Field::quantity},
    {"comment", Field::comment},     {"box", Field::box},
    {"changed", Field::changed},     {"marked", Field::marked},
    {"Название", Field::name},       {"Наименование", Field::name},
    {"Номинал", Field::nominal},     {"Марка", Field::brand},
    {"Тип", Field::brand},           {"Марка/Тип", Field::brand},
    {"Количество", Field::quantity}, {"Кол-во", Field::quantity},
    {"Кол", Field::quantity},        {"Шт", Field::quantity},
    {"Комментарий", Field::comment}, {"Примечание", Field::comment},
    {"Коробка", Field::box},         {"Ящик", Field::box},
    {"Место", Field::box},           {"Изменено", Field::changed},
    {"Дата", Field::changed},        {"Отметка", Field::marked},
};

// Part-DB's import names and the ones its own export writes for the same fields.
constexpr ColumnName PartDbNames[] = {
    {"name", Field::name},
    {"description", Field::nominal},
    {"manufacturer_product_number", Field::brand},
    {"mpn", Field::brand},
    {"quantity", Field::quantity},
    {"amount", Field::quantity},
    {"instock", Field::quantity},
    {"partlots.0.amount", Field::quantity},
    {"notes", Field::notes},
    {"comment", Field::notes},
    {"storage_location", Field::box},
    {"storelocation", Field::box},
    {"partlots.0.storage_location.name", Field::box},
    {"tags", Field::tags},
};

// How a cell that is no UTF-8 is told.
constexpr std::string_view notUtf8Words = "не текст UTF-8";
// Spreadsheets leave tabs as well as blanks around a cell's text.
constexpr std::string_view cellBlanks = " \t";
// Characters of a cell a problem shows: enough to find it, never a whole huge cell.
constexpr std::size_t maxShownValue = 60;
// Bytes of a cell converted to code page 866: far more than any field holds, so a
// fault within them is told as it is, and a huge cell costs no copy of itself.
constexpr std::size_t maxConvertedBytes = 64 * 1024;

// Where the character that holds byte at of text starts (at itself, or up to three
// continuation bytes back); the text's size when at is beyond it.
std::size_t characterStart(std::string_view text, std::size_t at) {
    if (at >= text.size()) return text.size();
    for (int back = 0; back < 3 && at > 0 && isUtf8Continuation(text[at]); ++back) --at;
    return at;
}

// A cell as a problem shows it: its beginning, malformed bytes replaced. Four bytes
// a character at most, so the piece made valid holds more than is shown.
std::string shownValue(std::string_view cell) {
    return cutUtf8(validUtf8(cell.substr(0, 4 * (maxShownValue + 1))), maxShownValue);
}

// A column's name as it is compared: blanks around it, its case and a trailing
// dot («Кол.») do not matter.
std::string headerKey(std::string_view header) {
    header = trimmed(header, cellBlanks);
    if (header.ends_with('.')) header.remove_suffix(1);
    const Cp866Text cp866 = utf8ToCp866(header);
    if (!cp866.ok()) return std::string(header);
    return cp866ToUtf8(foldCase(cp866.bytes).view());
}

using ColumnIndex = std::array<int, static_cast<std::size_t>(Field::count)>;  // -1: no such column

struct RowReader {
    const CsvRow& row;
    const std::vector<std::string>& header;
    const ColumnIndex& columns;
    std::vector<ImportProblem>& problems;
    // Cells that are no UTF-8: the first is told, the rest only counted, since a
    // file in another encoding would otherwise give a problem for every cell.
    int& invalidUtf8Cells;

    bool has(Field f) const { return columns[static_cast<std::size_t>(f)] >= 0; }
    std::string_view cell(Field f) const {
        const int k = columns[static_cast<std::size_t>(f)];
        if (k < 0 || static_cast<std::size_t>(k) >= row.fields.size()) return {};
        return row.fields[static_cast<std::size_t>(k)];
    }
    void problem(Field f, std::string_view value, std::string what) const {
        const int k = columns[static_cast<std::size_t>(f)];
        problems.push_back({row.line, header[static_cast<std::size_t>(k)], k + 1, shownValue(value), std::move(what)});
    }

    // The cell in code page 866, cut to nothing on a fault, which is reported. A cell
    // far longer than any field is converted by its beginning alone, and counted.
    std::string text(Field f, std::string_view utf8, std::size_t capacity) const {
        const std::string_view head = utf8.substr(0, characterStart(utf8, maxConvertedBytes));
        const Cp866Text converted = utf8ToCp866(head);
        if (converted.fault == TextFault::invalidUtf8) {
            if (invalidUtf8Cells++ == 0)
                problem(f, utf8,
                        std::string(notUtf8Words) + ": неверный байт в знаке " + std::to_string(converted.character));
            return {};
        }
        if (converted.fault == TextFault::notInCodePage) {
            std::string shown;
            appendUtf8(shown, converted.codePoint);
            char code[16];
            std::snprintf(code, sizeof code, "U+%04X", static_cast<unsigned>(converted.codePoint));
            problem(f, utf8,
                    "знак " + std::to_string(converted.character) + " " + inQuotes(shown) + " (" + code +
                        ") нельзя записать в кодировке 866");
            return {};
        }
        const std::size_t characters = head.size() == utf8.size() ? converted.bytes.size() : utf8Length(utf8);
        if (characters > capacity) {
            problem(f, utf8,
                    "текст длиннее поля: " + countOf(static_cast<long long>(characters), nouns::character) +
                        ", помещается " + std::to_string(capacity));
            return {};
        }
        return converted.bytes;
    }

    // The cell's text into a record's field, its tail cleared; an empty field on a fault.
    void store(Field f, std::string_view utf8, TextRef field) const {
        field.storeCleared(text(f, utf8, field.capacity));
    }
};

// A whole number 0..65535; Part-DB writes amounts as decimals, so ".0" or ",0" may follow.
std::optional<std::uint16_t> parseQuantity(std::string_view text, bool decimalZeroAllowed) {
    text = trimmed(text, cellBlanks);
    if (text.empty()) return 0;
    if (decimalZeroAllowed) {
        const std::size_t point = text.find_first_of(".,");
        if (point != std::string_view::npos && point > 0 &&
            text.substr(point + 1).find_first_not_of('0') == std::string_view::npos)
            text = text.substr(0, point);
    }
    if (text.size() > 5 || text.find_first_not_of("0123456789") != std::string_view::npos) return std::nullopt;
    const unsigned long value = std::stoul(std::string(text));
    if (value > 65535) return std::nullopt;
    return static_cast<std::uint16_t>(value);
}

bool removeSuffix(std::string& text, std::string_view suffix) {
    if (suffix.empty() || !std::string_view(text).ends_with(suffix)) return false;
    text.resize(text.size() - suffix.size());
    return true;
}

PartRecord readLosslessRow(const RowReader& r, const std::array<std::uint8_t, 4>& defaultStamp) {
    PartRecord record;
    const auto storeUnescaped = [&](Field f, TextRef field) { r.store(f, unescapedCell(r.cell(f)), field); };
    storeUnescaped(Field::name, record.name.ref());
    storeUnescaped(Field::nominal, record.nominal.ref());
    storeUnescaped(Field::brand, record.brand.ref());
    storeUnescaped(Field::comment, record.comment.ref());
    storeUnescaped(Field::box, record.box.ref());
    if (const auto quantity = parseQuantity(r.cell(Field::quantity), false)) {
        record.setQuantity(*quantity);
    } else {
        r.problem(Field::quantity, r.cell(Field::quantity), "количество не целое число от 0 до 65535");
    }
    record.stamp = defaultStamp;
    if (!r.cell(Field::changed).empty()) {
        if (const auto stamp = parseStampText(r.cell(Field::changed))) {
            record.stamp = *stamp;
        } else {
            r.problem(Field::changed, r.cell(Field::changed), "дата изменения не в виде " + std::string(stampForms));
        }
    }
    if (const auto flags = parseFlagsText(trimmed(r.cell(Field::marked), cellBlanks))) {
        record.setFlags(*flags);
    } else {
        r.problem(Field::marked, r.cell(Field::marked), "отметка не 0, 1 и не 1 (0xHHHH)");
    }
    return record;
}

// The notes end in the stamp line our Part-DB file writes; other notes are all comment.
void splitNotes(std::string_view notes, std::string& comment, std::array<std::uint8_t, 4>& stamp) {
    const std::size_t at = notes.rfind(stampNoteLabel);
    if (at != std::string_view::npos && (at == 0 || notes.substr(0, at).ends_with("\n\n"))) {
        if (const auto parsed = parseStampText(trimmed(notes.substr(at + stampNoteLabel.size()), cellBlanks))) {
            stamp = *parsed;
            comment = notes.substr(0, at >= 2 ? at - 2 : 0);
            return;
        }
    }
    comment = notes;
}

PartRecord readPartDbRow(const RowReader& r, const std::array<std::uint8_t, 4>& defaultStamp) {
    PartRecord record;
    std::string brand(trimmed(r.cell(Field::brand), cellBlanks));
    std::string_view description = r.cell(Field::nominal);
    // A brand that is no part number follows the nominal in the description.
    const std::size_t brandLine = description.find(partDbBrandLine);
    const Field brandColumn = brand.empty() && brandLine != std::string_view::npos ? Field::nominal : Field::brand;
    if (brandColumn == Field::nominal) {
        brand = trimmed(description.substr(brandLine + partDbBrandLine.size()), cellBlanks);
        description = description.substr(0, brandLine);
    }
    const std::string nominal(trimmed(description, cellBlanks));
    std::string name(trimmed(r.cell(Field::name), cellBlanks));
    // The full name joins name, nominal and brand; take the two back off its end.
    if (removeSuffix(name, brand)) name = std::string(trimmed(name, cellBlanks));
    if (removeSuffix(name, nominal)) name = std::string(trimmed(name, cellBlanks));
    if (name == partFullName(PartRecord{})) name.clear();
    r.store(Field::name, name, record.name.ref());
    r.store(Field::nominal, nominal, record.nominal.ref());
    r.store(brandColumn, brand, record.brand.ref());
    r.store(Field::box, r.cell(Field::box), record.box.ref());
    std::string comment;
    record.stamp = defaultStamp;
    splitNotes(r.cell(Field::notes), comment, record.stamp);
    r.store(Field::notes, comment, record.comment.ref());
    if (const auto quantity = parseQuantity(r.cell(Field::quantity), true)) {
        record.setQuantity(*quantity);
    } else {
        r.problem(Field::quantity, r.cell(Field::quantity), "количество не целое число от 0 до 65535");
    }
    std::string_view tags = r.cell(Field::tags);
    while (!tags.empty()) {
        const std::size_t comma = tags.find(',');
        if (trimmed(tags.substr(0, comma), cellBlanks) == markedTag) record.setMarked(true);
        tags = comma == std::string_view::npos ? std::string_view() : tags.substr(comma + 1);
    }
    return record;
}

// The texts without their tails, each behind its length.
void appendTexts(std::string& key, const PartRecord& r) {
    for (const std::string_view text :
         {r.name.view(), r.nominal.view(), r.brand.view(), r.comment.view(), r.box.view()}) {
        key.push_back(static_cast<char>(text.size()));
        key.append(text);
    }
}

template <std::size_t N>
void appendBytes(std::string& key, const std::array<std::uint8_t, N>& bytes) {
    key.append(reinterpret_cast<const char*>(bytes.data()), N);
}

// Everything import compares of a record: the texts without their tails, the
// quantity, the stamp and the flags.
std::string contentKey(const PartRecord& r) {
    std::string key;
    key.reserve(recordSize);
    appendTexts(key, r);
    appendBytes(key, r.quantityBytes);
    appendBytes(key, r.stamp);
    appendBytes(key, r.flagsBytes);
    return key;
}

// What a record edited in its quantity or stamp still shares with its row.
std::string similarityKey(const PartRecord& r) {
    std::string key;
    appendTexts(key, r);
    appendBytes(key, r.flagsBytes);
    return key;
}

RecordParts givenParts(const ColumnIndex& columns, ImportFormat format) {
    const auto has = [&](Field f) { return columns[static_cast<std::size_t>(f)] >= 0; };
    const bool partDb = format == ImportFormat::partDb;
    RecordParts given = 0;
    const auto give = [&](RecordPart part, bool on) {
        if (on) given |= partBit(part);
    };
    give(RecordPart::name, has(Field::name));
    give(RecordPart::nominal, has(Field::nominal));
    give(RecordPart::brand, has(Field::brand));
    give(RecordPart::quantity, has(Field::quantity));
    give(RecordPart::comment, has(partDb ? Field::notes : Field::comment));
    give(RecordPart::box, has(Field::box));
    give(RecordPart::stamp, has(partDb ? Field::notes : Field::changed));
    give(RecordPart::flags, has(partDb ? Field::tags : Field::marked));
    return given;
}

std::string columnNamesOf(std::span<const ColumnName> names) {
    std::string text;
    for (std::size_t k = 0; k < names.size(); ++k) {
        const bool seenField = std::any_of(names.begin(), names.begin() + static_cast<std::ptrdiff_t>(k),
                                           [&](const ColumnName& c) { return c.field == names[k].field; });
        if (seenField) continue;
        if (!text.empty()) text += ", ";
        text += names[k].header;
        std::string others;
        for (std::size_t j = k + 1; j < names.size(); ++j) {
            if (names[j].field != names[k].field) continue;
            if (!others.empty()) others += ", ";
            others += names[j].header;
        }
        if (!others.empty()) text += " (" + others + ")";
    }
    return text;
}

// A row's cells beyond the header's columns, as one text; empty when they are all
// empty (a spreadsheet leaves such cells behind).
std::string extraText(const CsvRow& row, std::size_t columns, std::string_view separator) {
    if (row.fields.size() <= columns || std::all_of(row.fields.begin() + static_cast<std::ptrdiff_t>(columns),
                                                    row.fields.end(), [](const std::string& f) { return f.empty(); }))
        return {};
    std::string text;
    for (std::size_t k = columns; k < row.fields.size(); ++k) {
        if (k > columns) text += separator;
        text += row.fields[k];
    }
    return text;
}

}  // namespace

std::string losslessColumnNames() { return columnNamesOf(LosslessNames); }

ImportedRows readImportSource(const RowSource& source, std::string_view cellSeparator, ImportFormat format,
                              const std::array<std::uint8_t, 4>& defaultStamp, const PartTable& table,
                              ImportMode mode) {
    ImportedRows result;
    const bool replace = mode == ImportMode::replace;
    std::unordered_set<std::string> present;
    std::unordered_map<std::string, int> similar;  // the first record of each likeness
    if (!replace) {
        present.reserve(static_cast<std::size_t>(table.count()));
        similar.reserve(static_cast<std::size_t>(table.count()));
        for (int i = 0; i < table.count(); ++i) {
            present.insert(contentKey(table.at(i)));
            similar.emplace(similarityKey(table.at(i)), i);
        }
    }
    const int room = replace ? maxRecords : maxRecords - table.count();
    std::optional<CsvRow> headerRow;
    ColumnIndex columns;
    columns.fill(-1);
    int invalidUtf8Cells = 0;
    const auto names = format == ImportFormat::lossless ? std::span<const ColumnName>(LosslessNames)
                                                        : std::span<const ColumnName>(PartDbNames);
    const auto readHeader = [&](CsvRow& row) {
        headerRow = std::move(row);
        // Trimmed once here: every problem names its column.
        for (std::string& name : headerRow->fields) name = std::string(trimmed(name, cellBlanks));
        for (std::size_t k = 0; k < headerRow->fields.size(); ++k) {
            const std::string header = headerKey(headerRow->fields[k]);
            for (const ColumnName& c : names) {
                int& column = columns[static_cast<std::size_t>(c.field)];
                if (headerKey(c.header) == header && column < 0) column = static_cast<int>(k);
            }
        }
        result.given = givenParts(columns, format);
        if (columns[static_cast<std::size_t>(Field::name)] >= 0) return true;
        // A header in another encoding names no column we know: that is what to tell.
        if (std::any_of(headerRow->fields.begin(), headerRow->fields.end(),
                        [](const std::string& name) { return validUtf8(name) != name; })) {
            result.problems.push_back({headerRow->line, {}, 0, {}, std::string(notUtf8Words) + ": строка заголовка"});
            return false;
        }
        result.problems.push_back({headerRow->line,
                                   "name",
                                   0,
                                   {},
                                   "нет столбца name; столбцы берутся под названиями: " + columnNamesOf(names)});
        return false;
    };
    // A row with a problem counts as one more record: it holds none to compare.
    const auto readRow = [&](const CsvRow& row) {
        if (std::all_of(row.fields.begin(), row.fields.end(), [](const std::string& f) { return f.empty(); }))
            return true;
        const std::size_t problemsBefore = result.problems.size();
        if (const std::string extra = extraText(row, headerRow->fields.size(), cellSeparator); !extra.empty()) {
            result.problems.push_back(
                {row.line,
                 {},
                 0,
                 {},
                 "в строке больше полей, чем столбцов в заголовке (" + std::to_string(headerRow->fields.size()) +
                     "), лишнее: " + inQuotes(shownValue(extra)) +
                     "; обычно это десятичная запятая без кавычек («2,2мкф» в файле, разделённом запятыми): "
                     "возьмите такое поле в кавычки или сохраните файл с разделителем «;»"});
        }
        const RowReader reader{row, headerRow->fields, columns, result.problems, invalidUtf8Cells};
        const PartRecord record = format == ImportFormat::lossless ? readLosslessRow(reader, defaultStamp)
                                                                   : readPartDbRow(reader, defaultStamp);
        const bool sound = result.problems.size() == problemsBefore;
        if (!replace && sound && present.contains(contentKey(record))) {
            ++result.present;
            return true;
        }
        if (static_cast<int>(result.rows.size()) == room) {
            result.lineBeyondRoom = row.line;
            return false;
        }
        if (!replace && sound) {
            if (const auto like = similar.find(similarityKey(record)); like != similar.end())
                result.similar.push_back({result.rows.size(), like->second});
        }
        result.rows.push_back({row.line, record});
        return true;
    };
    const RowSourceFault fault = source([&](CsvRow& row) { return headerRow ? readRow(row) : readHeader(row); });
    if (!fault.what.empty()) {
        result.problems.push_back({fault.line, {}, 0, {}, fault.what});
    } else if (!headerRow) {
        result.problems.push_back({1, {}, 0, {}, "файл пуст: нет строки с названиями столбцов"});
    }
    if (invalidUtf8Cells > 1) {
        const auto first = std::find_if(result.problems.begin(), result.problems.end(),
                                        [](const ImportProblem& p) { return p.what.starts_with(notUtf8Words); });
        first->what += " (и ещё ячеек: " + std::to_string(invalidUtf8Cells - 1) + ")";
    }
    std::stable_sort(result.problems.begin(), result.problems.end(),
                     [](const ImportProblem& a, const ImportProblem& b) {
                         return a.line != b.line ? a.line < b.line : a.columnNumber < b.columnNumber;
                     });
    return result;
}

ImportedRows readImportRows(std::string_view fileText, ImportFormat format,
                            const std::array<std::uint8_t, 4>& defaultStamp, const PartTable& table, ImportMode mode) {
    const char delimiter = detectDelimiter(fileText);
    const RowSource csvRows = [&](const std::function<bool(CsvRow&)>& onRow) -> RowSourceFault {
        const CsvReading reading = readCsvRows(fileText, delimiter, onRow);
        if (reading.ok()) return {};
        return {reading.faultLine, csvFaultMessage(reading.fault)};
    };
    ImportedRows rows = readImportSource(csvRows, std::string(1, delimiter), format, defaultStamp, table, mode);
    const auto notUtf8 = std::find_if(rows.problems.begin(), rows.problems.end(),
                                      [](const ImportProblem& p) { return p.what.starts_with(notUtf8Words); });
    if (notUtf8 != rows.problems.end()) notUtf8->what += "; " + notUtf8Remedy(fileText);
    return rows;
}

void addRecords(PartTable& table, const std::vector<ImportedRow>& rows, bool markNew) {
    if (markNew) {
        for (int i = 0; i < table.count(); ++i) table.at(i).setMarked(false);
    }
    for (ImportedRow row : rows) {
        if (markNew) row.record.setMarked(true);
        table.append(row.record);
    }
}
