// Finding the columns of a CSV bill of materials and reading its rows.
#include "bom/bom_csv.h"

#include <algorithm>
#include <array>
#include <optional>
#include <vector>

#include "bom/references.h"
#include "csv/csv_reader.h"
#include "parts/part_facts.h"
#include "text/case_fold.h"
#include "text/cp866_literal.h"
#include "text/in_quotes.h"
#include "text/trimmed.h"
#include "text/utf8_text.h"

namespace {

// name: a Russian перечень's «Наименование», which holds the kind, the value and the
// part number in one text.
enum class Column { references, value, partNumber, name, footprint, quantity, dnp, lcsc, mouser, digikey };
constexpr int columnCount = 10;

struct ColumnName {
    Column column;
    std::string_view name;  // lower case, code page 866, without a trailing ':', '#' or '.'
};

constexpr ColumnName ColumnNames[] = {
    {Column::references, "reference"},
    {Column::references, "references"},
    {Column::references, "ref"},
    {Column::references, "refs"},
    {Column::references, "reference(s)"},  // KiCad 6's BOM scripts
    {Column::references, "part reference"},
    {Column::references, "ref des"},
    {Column::references, "refdes"},
    {Column::references, "designator"},
    {Column::references, "designators"},
    {Column::references, "обозначение"_cp866},
    {Column::references, "поз. обозначение"_cp866},
    {Column::references, "позиционное обозначение"_cp866},
    {Column::references, "позиция"_cp866},
    {Column::value, "value"},
    {Column::value, "comment"},
    {Column::value, "val"},
    {Column::value, "name"},  // EasyEDA
    {Column::value, "номинал"_cp866},
    {Column::value, "значение"_cp866},
    {Column::partNumber, "part number"},
    {Column::partNumber, "partnumber"},
    {Column::partNumber, "part"},
    {Column::partNumber, "mpn"},
    {Column::partNumber, "manufacturer part number"},
    {Column::partNumber, "mfr part"},
    {Column::partNumber, "mfr. part"},
    {Column::partNumber, "manufacturer part"},
    {Column::partNumber, "p/n"},
    {Column::partNumber, "тип"_cp866},
    {Column::name, "наименование"_cp866},
    {Column::footprint, "footprint"},
    {Column::footprint, "package"},
    {Column::footprint, "корпус"_cp866},
    {Column::quantity, "qty"},
    {Column::quantity, "qnty"},
    {Column::quantity, "quantity"},
    {Column::quantity, "quantity per pcb"},
    {Column::quantity, "count"},
    {Column::quantity, "кол-во"_cp866},
    {Column::quantity, "кол"_cp866},
    {Column::quantity, "количество"_cp866},
    {Column::dnp, "dnp"},
    // A distributor's own code, where the bill was made for its cart or assembly.
    {Column::lcsc, "lcsc"},
    {Column::lcsc, "lcsc part"},
    {Column::lcsc, "lcsc part number"},
    {Column::lcsc, "jlcpcb part"},
    {Column::mouser, "mouser"},
    {Column::mouser, "mouser part"},
    {Column::mouser, "mouser part number"},
    {Column::mouser, "mouser no"},
    {Column::digikey, "digi-key_pn"},
    {Column::digikey, "digikey_pn"},
    {Column::digikey, "digi-key part number"},
    {Column::digikey, "digikey part number"},
    {Column::digikey, "digi-key pn"},
};

constexpr int maxPreambleRows = 20;

std::optional<Column> columnOf(std::string_view heading) {
    const Cp866Text converted = utf8ToCp866(heading);
    if (!converted.ok()) return std::nullopt;
    const Text folded = foldCase(converted.bytes);
    std::string_view name = folded.view();
    while (!name.empty() && name.front() == ' ') name.remove_prefix(1);
    while (!name.empty() && (name.back() == ' ' || name.back() == ':' || name.back() == '#' || name.back() == '.')) {
        name.remove_suffix(1);
    }
    for (const ColumnName& entry : ColumnNames) {
        if (entry.name == name) return entry.column;
    }
    return std::nullopt;
}

// Field index of each column in the heading row; -1 for a column it lacks.
using ColumnIndex = std::array<int, columnCount>;

ColumnIndex columnsOf(const CsvRow& row) {
    ColumnIndex index;
    index.fill(-1);
    for (std::size_t k = 0; k < row.fields.size(); ++k) {
        const std::optional<Column> column = columnOf(row.fields[k]);
        if (!column) continue;
        int& slot = index[static_cast<std::size_t>(*column)];
        if (slot < 0) slot = static_cast<int>(k);
    }
    return index;
}

// Around a cell's text; a quoted cell may end in a line break a spreadsheet kept.
constexpr std::string_view cellBlanks = " \t\r\n";

std::string field(const CsvRow& row, const ColumnIndex& index, Column column) {
    const int at = index[static_cast<std::size_t>(column)];
    if (at < 0 || static_cast<std::size_t>(at) >= row.fields.size()) return {};
    return std::string(trimmed(row.fields[static_cast<std::size_t>(at)], cellBlanks));
}

constexpr long maxQuantity = 999999999;

// A whole number of parts, 0..maxQuantity; nothing for any other text.
std::optional<long> readQuantity(const std::string& text) {
    if (text.empty()) return std::nullopt;
    long value = 0;
    for (char c : text) {
        if (c < '0' || c > '9') return std::nullopt;
        value = value * 10 + (c - '0');
        if (value > maxQuantity) return std::nullopt;
    }
    return value;
}

bool notPopulated(const std::string& dnp) {
    return !dnp.empty() && dnp != "0" && dnp != "no" && dnp != "No" && dnp != "NO" && dnp != "нет";
}

// A table this many cells large is no bill of one board: 16 columns a line on average
// for the most lines a bill may have.
constexpr long maxBomCells = 16L * maxBomParts;

// Counts the rows and cells of text as the CSV reader will find them (delimiters and
// line ends outside quotes), so that a bill too large is refused before it is read
// into a table. false with the refusal in result, at the line where the row past a
// limit starts.
bool withinLimits(std::string_view text, char delimiter, BomReadResult& result) {
    long rows = 0;
    long cells = 0;
    int line = 1;
    bool quoted = false;
    bool rowOpen = false;
    for (std::size_t k = 0; k < text.size(); ++k) {
        const char c = text[k];
        if (!quoted && (c == '\r' || c == '\n')) {
            rowOpen = false;
        } else {
            if (!rowOpen) {
                rowOpen = true;
                ++cells;
                if (++rows > maxBomParts) {
                    result.error = "в перечне больше " + std::to_string(maxBomParts) +
                                   " строк: столько деталей нет ни на одной плате";
                    result.errorLine = line;
                    return false;
                }
            }
            if (!quoted && c == delimiter) ++cells;
            if (cells > maxBomCells) {
                result.error = "в перечне больше " + std::to_string(maxBomCells) +
                               " ячеек: такой таблицы не бывает в перечне одной платы";
                result.errorLine = line;
                return false;
            }
            if (c == '"') quoted = !quoted;
        }
        if (c == '\n' || (c == '\r' && (k + 1 == text.size() || text[k + 1] != '\n'))) ++line;
    }
    return true;
}

// The heading row: where it is, what its columns are, and where the rows below it
// begin (after a second heading row its names are split over).
struct Heading {
    std::size_t row = 0;
    std::size_t firstRow = 0;
    ColumnIndex index{};
    // The table after a "Collated Components" title is the bill, the one before it
    // the same parts one by one: reading stops where a table under the same heading
    // starts again.
    bool tableEnds = false;
};

bool namesParts(const ColumnIndex& index) {
    return index[static_cast<std::size_t>(Column::value)] >= 0 ||
           index[static_cast<std::size_t>(Column::partNumber)] >= 0 ||
           index[static_cast<std::size_t>(Column::name)] >= 0;
}

long columnsFound(const ColumnIndex& index) {
    return std::count_if(index.begin(), index.end(), [](int at) { return at >= 0; });
}

// A heading written over two rows («Поз.» above «обозначение»): each column's
// names joined.
CsvRow joinedRows(const CsvRow& upper, const CsvRow& lower) {
    CsvRow joined = upper;
    joined.fields.resize(std::max(upper.fields.size(), lower.fields.size()));
    for (std::size_t k = 0; k < lower.fields.size(); ++k) joined.fields[k] += " " + lower.fields[k];
    return joined;
}

bool isCollatedTitle(const CsvRow& row) {
    if (row.fields.empty()) return false;
    const Text folded = foldCase(row.fields[0]);
    return folded.view().find("collated") != std::string_view::npos;
}

std::optional<Heading> findHeading(const std::vector<CsvRow>& rows) {
    for (std::size_t k = 0; k < rows.size() && k < maxPreambleRows; ++k) {
        Heading heading{k, k + 1, columnsOf(rows[k]), false};
        if (!namesParts(heading.index)) continue;
        if (k + 1 < rows.size()) {
            const ColumnIndex joined = columnsOf(joinedRows(rows[k], rows[k + 1]));
            if (columnsFound(joined) > columnsFound(heading.index)) {
                heading.index = joined;
                heading.firstRow = k + 2;
            }
        }
        // A collated table further down under the same heading is the one to read.
        for (std::size_t later = heading.firstRow; later + 1 < rows.size(); ++later) {
            if (!isCollatedTitle(rows[later])) continue;
            for (std::size_t again = later + 1; again < rows.size(); ++again) {
                if (rows[again].fields != rows[k].fields) continue;
                heading.row = again;
                heading.firstRow = again + 1;
                heading.tableEnds = true;
                break;
            }
            break;
        }
        return heading;
    }
    return std::nullopt;
}

// A row of a перечень that names a kind («Резисторы», «Конденсаторы К10-17 ОЖ0.460.107
// ТУ») heads the rows below it: it sets groupKind. A row naming none (a name's second
// line) leaves it as it was.
void readGroupKind(const std::string& name, PartKind& groupKind) {
    const PartKind kind = soleKind(nameKinds(partText(name)));
    if (kind != PartKind::none) groupKind = kind;
}

// The value, or else the part number, of a перечень's name («Резистор С2-33-0,25-10
// кОм ±5%» is a resistor of 10 кОм, «Транзистор КТ315Б» a КТ315Б); a name that
// holds neither is kept whole as the value.
void readName(const std::string& name, PartKind groupKind, BomLine& line) {
    const std::string text = partText(name);
    const PartKind own = soleKind(nameKinds(text));
    line.kind = own != PartKind::none ? own : groupKind;
    const ValueInText value = valueInText(text, line.kind);
    if (value.value.ok) {
        line.value = cp866ToUtf8(std::string_view(text).substr(value.at, value.length));
        return;
    }
    // The first word with a digit, past the kind's words.
    for (std::size_t at = 0; at < text.size();) {
        const std::size_t start = text.find_first_not_of(' ', at);
        if (start == std::string::npos) break;
        const std::size_t end = std::min(text.find(' ', start), text.size());
        const std::string_view word = std::string_view(text).substr(start, end - start);
        if (word.find_first_of("0123456789") != std::string_view::npos) {
            line.partNumber = cp866ToUtf8(word);
            return;
        }
        at = end;
    }
    line.value = name;
}

}  // namespace

BomReadResult readBomCsv(std::string_view text, const std::string& fileName) {
    BomReadResult result;
    result.errorFile = fileName;
    const char delimiter = detectDelimiter(text);
    if (!withinLimits(text, delimiter, result)) return result;
    const CsvTable table = readCsv(text, delimiter);
    if (!table.ok()) {
        result.error = csvFaultMessage(table.fault);
        result.errorLine = table.faultLine;
        return result;
    }

    const std::optional<Heading> heading = findHeading(table.rows);
    if (!heading) {
        result.error = "нет столбца номинала или типа детали (Value, Comment, Part Number, Номинал)";
        return result;
    }
    const ColumnIndex& index = heading->index;
    const bool hasQuantity = index[static_cast<std::size_t>(Column::quantity)] >= 0;
    // A перечень names the parts by their name alone.
    const bool byName =
        index[static_cast<std::size_t>(Column::value)] < 0 && index[static_cast<std::size_t>(Column::partNumber)] < 0;
    PartKind groupKind = PartKind::none;
    result.lines.reserve(table.rows.size() - heading->firstRow);
    for (std::size_t k = heading->firstRow; k < table.rows.size(); ++k) {
        const CsvRow& row = table.rows[k];
        // A table repeated under the same heading (KiCad 6's scripts list the parts
        // one by one, then collated) is read once.
        if (row.fields == table.rows[heading->row].fields) {
            if (heading->tableEnds) break;
            continue;
        }
        BomLine line{field(row, index, Column::references),
                     field(row, index, Column::value),
                     field(row, index, Column::partNumber),
                     field(row, index, Column::footprint),
                     0,
                     row.line,
                     PartKind::none,
                     {},
                     {}};
        line.codes[static_cast<std::size_t>(Distributor::lcsc)] = field(row, index, Column::lcsc);
        line.codes[static_cast<std::size_t>(Distributor::mouser)] = field(row, index, Column::mouser);
        line.codes[static_cast<std::size_t>(Distributor::digikey)] = field(row, index, Column::digikey);
        const std::string quantity = field(row, index, Column::quantity);
        if (byName) {
            const std::string name = field(row, index, Column::name);
            // Every part of a перечень has its references or its count; a row with
            // neither is a group's heading or the rest of the name above it.
            if (line.references.empty() && quantity.empty()) {
                readGroupKind(name, groupKind);
                continue;
            }
            readName(name, groupKind, line);
        }
        if ((line.value.empty() && line.partNumber.empty()) || notPopulated(field(row, index, Column::dnp))) continue;
        if (hasQuantity && !quantity.empty()) {
            const std::optional<long> parts = readQuantity(quantity);
            if (!parts) {
                result.error =
                    "количество " + inQuotes(quantity) + " не целое число от 0 до " + std::to_string(maxQuantity);
                result.errorLine = row.line;
                return result;
            }
            line.quantity = *parts;
        } else {
            line.quantity = line.references.empty() ? 1 : countReferences(line.references);
        }
        result.lines.push_back(std::move(line));
    }
    result.ok = true;
    result.errorFile.clear();
    return result;
}
