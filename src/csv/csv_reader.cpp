// CSV through libcsv in strict mode, reporting every line end, so rows can be
// numbered by the lines they start on: a row starts where the previous one ended,
// moved on by the line breaks inside its quoted fields and by its own line end
// (the LF of a CRLF is reported as an empty row of its own and moves nothing).
#include "csv/csv_reader.h"

#include <csv.h>

#include <algorithm>
#include <array>

namespace {

constexpr std::string_view byteOrderMark = "\uFEFF";  // in UTF-8

struct Collector {
    const std::function<bool(CsvRow&)>& onRow;
    CsvRow row;
    int breaksInFields = 0;
    int lastEnd = 0;  // the terminator of the previous row
    bool stopped = false;
    CsvFault fault = CsvFault::none;
};

int breaksIn(std::string_view text) {
    int n = 0;
    for (std::size_t k = 0; k < text.size(); ++k) {
        if (text[k] == '\n' || (text[k] == '\r' && (k + 1 == text.size() || text[k + 1] != '\n'))) ++n;
    }
    return n;
}

void onField(void* data, std::size_t size, void* collector) {
    auto& c = *static_cast<Collector*>(collector);
    if (c.stopped) return;
    if (c.row.fields.size() == maxCsvFields) {
        c.fault = CsvFault::tooManyFields;
        c.stopped = true;
        return;
    }
    const std::string_view field(data == nullptr ? "" : static_cast<const char*>(data), data == nullptr ? 0 : size);
    c.breaksInFields += breaksIn(field);
    c.row.fields.emplace_back(field);
}

void onRowEnd(int terminator, void* collector) {
    auto& c = *static_cast<Collector*>(collector);
    if (c.stopped) return;
    const bool lfOfCrlf = c.row.fields.empty() && terminator == '\n' && c.lastEnd == '\r';
    const std::size_t fields = c.row.fields.size();
    if (fields > 0 && !c.onRow(c.row)) c.stopped = true;
    c.row.fields.clear();  // keeps its room for the next row, unless onRow took the fields
    // Room for as many as this row had, the next row's likely count, in one piece.
    if (c.row.fields.capacity() == 0) c.row.fields.reserve(fields);
    c.row.line += c.breaksInFields + (lfOfCrlf || terminator == -1 ? 0 : 1);
    c.breaksInFields = 0;
    c.lastEnd = terminator;
}

// Blanks belong to the field: nothing is trimmed.
int noBlank(unsigned char) { return 0; }

int lineAt(std::string_view text, std::size_t offset) { return 1 + breaksIn(text.substr(0, offset)); }

// UTF-16 by its byte order mark, or, without one, by the zero byte beside each of
// the first two characters (a header's letters are ASCII): text CSV never holds
// zero bytes there.
bool looksLikeUtf16(std::string_view text) {
    const auto byte = [&](std::size_t k) { return static_cast<unsigned char>(text[k]); };
    if (text.size() < 2) return false;
    if ((byte(0) == 0xFF && byte(1) == 0xFE) || (byte(0) == 0xFE && byte(1) == 0xFF)) return true;
    if (text.size() < 4) return false;
    const auto zeroAt = [&](std::size_t k) { return byte(k) == 0; };
    return (zeroAt(1) && zeroAt(3) && !zeroAt(0) && !zeroAt(2)) || (zeroAt(0) && zeroAt(2) && !zeroAt(1) && !zeroAt(3));
}

}  // namespace

char detectDelimiter(std::string_view text) {
    if (text.starts_with(byteOrderMark)) text.remove_prefix(byteOrderMark.size());
    std::array<int, 3> counts{};
    constexpr std::array<char, 3> candidates{',', ';', '\t'};
    bool quoted = false;
    for (const char c : text) {
        if (c == '"') quoted = !quoted;
        if (quoted) continue;
        if (c == '\n' || c == '\r') break;
        for (std::size_t k = 0; k < candidates.size(); ++k) counts[k] += c == candidates[k];
    }
    std::size_t best = 0;
    for (std::size_t k = 1; k < candidates.size(); ++k) {
        if (counts[k] > counts[best]) best = k;
    }
    return candidates[best];
}

CsvReading readCsvRows(std::string_view text, char delimiter, const std::function<bool(CsvRow&)>& onRow) {
    CsvReading reading;
    reading.byteOrderMark = text.starts_with(byteOrderMark);
    if (reading.byteOrderMark) text.remove_prefix(byteOrderMark.size());
    if (looksLikeUtf16(text)) {
        reading.fault = CsvFault::utf16;
        reading.faultLine = 1;
        return reading;
    }
    reading.delimiter = delimiter != 0 ? delimiter : detectDelimiter(text);

    csv_parser parser;
    if (csv_init(&parser, CSV_STRICT | CSV_REPALL_NL | CSV_STRICT_FINI) != 0) {
        reading.fault = CsvFault::outOfMemory;
        return reading;
    }
    csv_set_delim(&parser, static_cast<unsigned char>(reading.delimiter));
    csv_set_space_func(&parser, noBlank);
    // A field's buffer grows by this much at a time; the library's 128 bytes make a
    // long field cost time in proportion to the square of its length.
    csv_set_blk_size(&parser, 64 * 1024);
    Collector collector{onRow, {1, {}}, 0, 0, false, CsvFault::none};
    // In pieces, so that a reader that has seen enough stops the reading soon.
    constexpr std::size_t piece = 64 * 1024;
    std::size_t offset = 0;
    while (offset < text.size() && !collector.stopped) {
        const std::size_t length = std::min(piece, text.size() - offset);
        const std::size_t parsed = csv_parse(&parser, text.data() + offset, length, onField, onRowEnd, &collector);
        // Past a stop the piece's rest is no more read: its faults are none of the reader's.
        if (parsed != length && !collector.stopped) {
            reading.fault = csv_error(&parser) == CSV_ENOMEM ? CsvFault::outOfMemory : CsvFault::strayQuote;
            reading.faultLine = lineAt(text, offset + parsed);
            break;
        }
        offset += length;
    }
    if (collector.fault != CsvFault::none) {
        reading.fault = collector.fault;
        reading.faultLine = collector.row.line;
    } else if (reading.ok() && !collector.stopped && csv_fini(&parser, onField, onRowEnd, &collector) != 0) {
        reading.fault = CsvFault::unclosedQuote;
        reading.faultLine = collector.row.line;
    }
    csv_free(&parser);
    return reading;
}

CsvTable readCsv(std::string_view text, char delimiter) {
    CsvTable table;
    static_cast<CsvReading&>(table) = readCsvRows(text, delimiter, [&](CsvRow& row) {
        table.rows.push_back(std::move(row));
        return true;
    });
    return table;
}

std::string csvFaultMessage(CsvFault fault) {
    switch (fault) {
        case CsvFault::none: break;
        case CsvFault::strayQuote: return "кавычка внутри поля без кавычек или после закрывающей";
        case CsvFault::unclosedQuote: return "файл кончается внутри поля в кавычках";
        case CsvFault::outOfMemory: return "не хватило памяти";
        case CsvFault::utf16:
            return "файл в кодировке UTF-16; сохраните его в UTF-8 (в Excel: «CSV UTF-8», в LibreOffice: "
                   "кодировка «Юникод (UTF-8)»)";
        case CsvFault::tooManyFields: return "в строке больше " + std::to_string(maxCsvFields) + " полей";
    }
    return {};
}
