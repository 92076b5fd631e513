// libFuzzer target for import: arbitrary file contents, read as our own table and
// as a Part-DB file. Besides the sanitizers it checks what the import command
// relies on: a file is either refused with problems that name a line of it and
// show a readable value, or read into records whose texts fit their fields with
// zero tails; and a file read cleanly, added to an empty table, exported in its
// own format and read again gives the same records, byte for byte. A Part-DB file
// carries less than a record holds (no flag bits besides the mark, no blanks at
// the ends of name, nominal and brand), but what it read, it carries. Read again
// into the table that holds it, a file adds nothing. Built by
// PARTBASE_FUZZ and run by scripts/fuzz; replayed by test_fuzz_import_rows.
#include <algorithm>
#include <array>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>
#include <string_view>

#include "exchange/import_rows.h"
#include "exchange/lossless_csv.h"
#include "exchange/partdb_csv.h"
#include "text/utf8_text.h"

namespace {

void require(bool condition) {
    if (!condition) std::abort();
}

// Rows without a stamp get the first; the files read back must not need it.
constexpr std::array<std::uint8_t, 4> firstStamp{46, 10, 25, 12};
constexpr std::array<std::uint8_t, 4> secondStamp{1, 2, 3, 4};

template <std::size_t N>
void requireFitted(const ShortString<N>& text) {
    require(text.length <= N);
    for (std::size_t k = text.size(); k < N; ++k) require(text.chars[k] == 0);
}

std::size_t linesIn(std::string_view text) {
    return 1 + static_cast<std::size_t>(std::count(text.begin(), text.end(), '\n') +
                                        std::count(text.begin(), text.end(), '\r'));
}

void requireSound(const ImportedRows& rows, std::string_view text) {
    for (const ImportProblem& p : rows.problems) {
        require(p.line >= 1 && static_cast<std::size_t>(p.line) <= linesIn(text));
        require(!p.what.empty());
        require(p.columnNumber >= 0);
        require(p.columnNumber == 0 || !p.column.empty());
        require(validUtf8(p.value) == p.value);
        require(utf8Length(p.value) <= 60);
    }
    for (const ImportedRow& row : rows.rows) {
        const PartRecord& r = row.record;
        require(row.line >= 1 && static_cast<std::size_t>(row.line) <= linesIn(text));
        requireFitted(r.name);
        requireFitted(r.nominal);
        requireFitted(r.brand);
        requireFitted(r.comment);
        requireFitted(r.box);
    }
}

std::string exported(const PartTable& table, ImportFormat format) {
    return format == ImportFormat::lossless ? exportLosslessCsv(table) : exportPartDbCsv(table);
}

// Kept between inputs: the tables' slabs are set aside once.
PartTable& emptyTable(std::size_t which) {
    static const std::array<std::unique_ptr<PartTable>, 2> tables{std::make_unique<PartTable>(),
                                                                  std::make_unique<PartTable>()};
    tables[which]->clear();
    return *tables[which];
}

void readBothWays(std::string_view text, ImportFormat format) {
    PartTable& table = emptyTable(0);
    const ImportedRows rows = readImportRows(text, format, firstStamp, table);
    requireSound(rows, text);
    if (!rows.problems.empty() || rows.lineBeyondRoom > 0) return;
    require(rows.present == 0);
    addRecords(table, rows.rows, false);
    require(table.count() == static_cast<int>(rows.rows.size()));

    const std::string file = exported(table, format);
    const ImportedRows back = readImportRows(file, format, secondStamp, emptyTable(1));
    require(back.problems.empty() && back.lineBeyondRoom == 0);
    require(back.rows.size() == rows.rows.size());
    for (std::size_t k = 0; k < back.rows.size(); ++k)
        require(std::memcmp(&back.rows[k].record, &rows.rows[k].record, recordSize) == 0);
    // And the file written again is the same file.
    table.clear();
    for (const ImportedRow& row : back.rows) table.append(row.record);
    require(exported(table, format) == file);

    // Read into the table that holds it, the file adds nothing; marking the new
    // records then leaves none marked.
    const ImportedRows again = readImportRows(text, format, firstStamp, table);
    require(again.problems.empty() && again.rows.empty());
    require(again.present == static_cast<int>(rows.rows.size()));
    addRecords(table, again.rows, true);
    require(table.count() == static_cast<int>(rows.rows.size()));
    for (int i = 0; i < table.count(); ++i) require(!table.at(i).marked());
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    readBothWays(text, ImportFormat::lossless);
    readBothWays(text, ImportFormat::partDb);
    return 0;
}
