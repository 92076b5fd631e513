// CSV through libcsv in strict mode, reporting every line end, so rows can be
// numbered by the lines they start on: a row starts where the previous one ended,
// moved on by the line breaks inside its quoted fields and by its own line end
// (the LF of a CRLF is reported as an empty row of its own and moves nothing).
#include "csv/csv_reader.h"

#include <csv.h>

#include <array>

namespace {

constexpr std::string_view byteOrderMark = "\uFEFF";  // in UTF-8

struct Collector {
    CsvTable& table;
    std::vector<std::string> fields;
    int rowLine = 1;
    int breaksInFields = 0;
    int lastEnd = 0;  // the terminator of the previous row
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
    const std::string_view field(data == nullptr ? "" : static_cast<const char*>(data), data == nullptr ? 0 : size);
    c.breaksInFields += breaksIn(field);
    c.fields.emplace_back(field);
}

void onRowEnd(int terminator, void* collector) {
    auto& c = *static_cast<Collector*>(collector);
    const bool lfOfCrlf = c.fields.empty() && terminator == '\n' && c.lastEnd == '\r';
    if (!c.fields.empty()) c.table.rows.push_back({c.rowLine, std::move(c.fields)});
    c.fields.clear();
    c.rowLine += c.breaksInFields + (lfOfCrlf || terminator == -1 ? 0 : 1);
    c.breaksInFields = 0;
    c.lastEnd = terminator;
}

// Blanks belong to the field: nothing is trimmed.
int noBlank(unsigned char) { return 0; }

int lineAt(std::string_view text, std::size_t offset) { return 1 + breaksIn(text.substr(0, offset)); }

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

CsvTable readCsv(std::string_view text, char delimiter) {
    CsvTable table;
    table.byteOrderMark = text.starts_with(byteOrderMark);
    if (table.byteOrderMark) text.remove_prefix(byteOrderMark.size());
    table.delimiter = delimiter != 0 ? delimiter : detectDelimiter(text);

    csv_parser parser;
    if (csv_init(&parser, CSV_STRICT | CSV_REPALL_NL | CSV_STRICT_FINI) != 0) {
        table.fault = CsvFault::outOfMemory;
        return table;
    }
    csv_set_delim(&parser, static_cast<unsigned char>(table.delimiter));
    csv_set_space_func(&parser, noBlank);
    // A field's buffer grows by this much at a time; the library's 128 bytes make a
    // long field cost time in proportion to the square of its length.
    csv_set_blk_size(&parser, 64 * 1024);
    Collector collector{table, {}, 1, 0, 0};
    const std::size_t parsed = csv_parse(&parser, text.data(), text.size(), onField, onRowEnd, &collector);
    if (parsed != text.size()) {
        table.fault = csv_error(&parser) == CSV_ENOMEM ? CsvFault::outOfMemory : CsvFault::strayQuote;
        table.faultLine = lineAt(text, parsed);
    } else if (csv_fini(&parser, onField, onRowEnd, &collector) != 0) {
        table.fault = CsvFault::unclosedQuote;
        table.faultLine = collector.rowLine;
    }
    csv_free(&parser);
    return table;
}
