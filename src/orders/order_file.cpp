// Reading an order file: the header row is the first row holding a code (or part
// number) column and a quantity column, by keyword or by the names given; rows
// after it are lines unless they are totals or empty.
#include "orders/order_file.h"

#include <algorithm>
#include <array>
#include <cstdio>

#include "csv/csv_reader.h"
#include "parts/look_alike.h"
#include "parts/part_kind.h"
#include "parts/part_value.h"
#include "text/cp866_literal.h"
#include "text/trimmed.h"

namespace {

// A header as compared: ASCII lower case, currency signs and blanks around dropped.
std::string headerKey(std::string_view header) {
    // Signs are matched as whole strings, since some take several bytes in UTF-8, and dropped
    // wherever they stand. Trimming comes last to take the blank a sign leaves: "Shipped €"
    // becomes "shipped".
    static constexpr std::array<std::string_view, 5> currencySigns{"€", "$", "£", "¥", "₽"};
    std::string key;
    for (std::size_t at = 0; at < header.size();) {
        const auto sign = std::find_if(currencySigns.begin(), currencySigns.end(),
                                       [&](std::string_view s) { return header.substr(at).starts_with(s); });
        if (sign != currencySigns.end()) {
            at += sign->size();
            continue;
        }
        const char c = header[at++];
        key += c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
    }
    return std::string(trimmed(key, " \t"));
}

// A code column and the key its codes go under.
struct CodeHeader {
    std::string_view header;
    std::string_view key;
};

// Searched from the top, so the order of this table, not that of the columns, decides when a row
// holds several code columns; the bare "part number" yields to all the others. The texts are
// compared as written and must already be in headerKey's form.
constexpr std::array<CodeHeader, 8> CodeHeaders{{
    {"lcsc part number", "lcsc"},
    {"lcsc part #", "lcsc"},
    {"mouser no", "mouser"},
    {"mouser #", "mouser"},
    {"mouser part number", "mouser"},
    {"digikey product number", "dk"},
    {"digi-key part number", "dk"},
    {"part number", "dk"},  // DigiKey's older export; its values end in -ND
}};
constexpr std::array<std::string_view, 6> PartNumberHeaders{
    "manufacture part number",     "manufacturer part number", "mfr. no", "mfr. #",
    "manufacturer product number", "mfr part number"};
// Shipped first: where both are there, what arrived counts.
constexpr std::array<std::string_view, 5> QuantityHeaders{"qty shipped", "quantity shipped", "shipped", "quantity",
                                                          "order qty."};
constexpr std::array<std::string_view, 4> ReferenceHeaders{"customer no.", "customer no", "customer #",
                                                           "customer reference"};
// Serves twice: as column headers, and as the start of a preamble cell. preambleNumber cuts the
// number from behind a #, so each entry has to end in one.
constexpr std::array<std::string_view, 2> OrderNumberHeaders{"sales order #", "web order #"};

// Indexes from 0, -1 where the row has no such column. key stays empty when columns were named
// without one; the shape of each code then decides.
struct ColumnPlaces {
    int code = -1;
    int partNumber = -1;
    int quantity = -1;
    int references = -1;
    int description = -1;
    int orderNumber = -1;
    std::string key;
};

// The order of headers is the preference, and of equal columns the leftmost wins. The wanted
// header goes through headerKey as well, so a given name matches in any ASCII case.
template <typename Headers>
int columnOf(const std::vector<std::string>& keys, const Headers& headers) {
    for (const auto& header : headers) {
        const auto it = std::find(keys.begin(), keys.end(), headerKey(header));
        if (it != keys.end()) return static_cast<int>(it - keys.begin());
    }
    return -1;
}

ColumnPlaces placesIn(const CsvRow& row, const OrderColumns& named) {
    std::vector<std::string> keys;
    for (const std::string& field : row.fields) keys.push_back(headerKey(field));
    ColumnPlaces places;
    // One name given switches off the built-in lists for code, part number and quantity together;
    // the other columns are still found by keyword.
    if (!named.code.empty() || !named.quantity.empty() || !named.partNumber.empty()) {
        const auto one = [&](const std::string& header) {
            return header.empty() ? -1 : columnOf(keys, std::array<std::string_view, 1>{header});
        };
        places.code = one(named.code);
        places.partNumber = one(named.partNumber);
        places.quantity = one(named.quantity);
        places.key = named.key;
        // A named column that is missing disqualifies the row as a header: with code=SKU and
        // mpn=MPN, a row holding MPN and the quantity but no SKU loses its quantity place, and
        // readOrderFile looks further down.
        if ((!named.code.empty() && places.code < 0) || (!named.partNumber.empty() && places.partNumber < 0))
            places.quantity = -1;
    } else {
        for (const CodeHeader& header : CodeHeaders) {
            const auto it = std::find(keys.begin(), keys.end(), header.header);
            if (it != keys.end()) {
                places.code = static_cast<int>(it - keys.begin());
                places.key = header.key;
                break;
            }
        }
        places.partNumber = columnOf(keys, PartNumberHeaders);
        places.quantity = columnOf(keys, QuantityHeaders);
    }
    places.references = columnOf(keys, ReferenceHeaders);
    places.description = columnOf(keys, std::array<std::string_view, 1>{"description"});
    places.orderNumber = columnOf(keys, OrderNumberHeaders);
    return places;
}

std::string cell(const CsvRow& row, int column) {
    if (column < 0 || static_cast<std::size_t>(column) >= row.fields.size()) return {};
    return std::string(trimmed(row.fields[static_cast<std::size_t>(column)], " \t"));
}

// A subtotal or total row («Subtotal», «Merchandise Total:») names itself in a cell.
bool isTotalRow(const CsvRow& row) {
    return std::any_of(row.fields.begin(), row.fields.end(), [](const std::string& field) {
        const std::string key = headerKey(field);
        return key.starts_with("subtotal") || key.starts_with("total") || key.starts_with("merchandise total");
    });
}

// 1000, "1,000", "1 000"; -1 for anything else.
long quantityOf(std::string_view text) {
    // A separator needs a digit before it and three after it: in "1,000" the comma is skipped and
    // the value ends at 1000, while "1,5" has too few digits left and gives -1. Empty text gives
    // -1 too.
    long value = 0;
    bool digit = false;
    for (std::size_t at = 0; at < text.size(); ++at) {
        const char c = text[at];
        if (c >= '0' && c <= '9') {
            value = value * 10 + (c - '0');
            digit = true;
            // Tested after each digit, so value is at most 100000000 before the next one and
            // cannot pass 1000000009, which fits even a 32-bit long.
            if (value > 100000000) return -1;
        } else if ((c == ',' || c == ' ') && digit && at + 3 < text.size() &&
                   std::all_of(text.begin() + static_cast<long>(at) + 1, text.begin() + static_cast<long>(at) + 4,
                               [](char d) { return d >= '0' && d <= '9'; })) {
            continue;
        } else {
            return -1;
        }
    }
    return digit ? value : -1;
}

// The order number in a preamble line («Sales Order #: 87654321»).
std::string preambleNumber(const CsvRow& row) {
    for (const std::string& field : row.fields) {
        const std::string key = headerKey(field);
        for (const std::string_view header : OrderNumberHeaders) {
            if (key.starts_with(header) && key.size() > header.size()) {
                // The key finds the label, but the number is cut from the field itself, which
                // keeps its letter case: behind the # stands ": 87654321", trimmed to 87654321.
                const std::string_view rest = trimmed(std::string_view(field).substr(field.find('#') + 1), " :\t");
                if (!rest.empty()) return std::string(rest);
            }
        }
    }
    return {};
}

// LCSC names its files after the order: LCSC__WM2412210124_20241221.csv.
std::string numberInName(std::string_view fileName) {
    const std::size_t slash = fileName.find_last_of('/');
    if (slash != std::string_view::npos) fileName.remove_prefix(slash + 1);
    if (!fileName.starts_with("LCSC_")) return {};
    fileName.remove_prefix(fileName.find_first_not_of('_', 4));
    const std::size_t end = fileName.find_first_of("_.");
    const std::string_view number = fileName.substr(0, end);
    // A short piece is not taken for an order number: LCSC_bom.csv leaves "bom", three characters,
    // and gives an empty result.
    return number.size() >= 6 ? std::string(number) : std::string();
}

// Where the file gives no key, the shape of the code does: C and digits for LCSC,
// -ND for DigiKey, anything else under the Russian distributor's key.
std::string keyOfCode(std::string_view code) {
    // The length test keeps out a C alone, as all_of holds for no characters. C25804 is lcsc,
    // while C0603X falls through to the last line.
    if (code.size() > 1 && (code[0] == 'C' || code[0] == 'c') &&
        std::all_of(code.begin() + 1, code.end(), [](char c) { return c >= '0' && c <= '9'; }))
        return "lcsc";
    if (code.ends_with("-ND")) return "dk";
    return "cd";
}

}  // namespace

// Goes down the parsed rows to the header, which fixes the column places, then over the order
// lines below it. On failure fault is set and lines is empty, so a caller never gets part of an
// order.
OrderFile readOrderFile(std::string_view text, std::string_view fileName, const OrderColumns& named) {
    OrderFile order;
    const CsvTable table = readCsv(text);
    if (!table.ok()) {
        order.fault = csvFaultMessage(table.fault);
        order.faultLine = table.faultLine;
        return order;
    }
    std::size_t row = 0;
    ColumnPlaces places;
    // places is worked out afresh for each row and holds the header's when the loop breaks. From
    // the rows above it the first order number found is kept.
    for (; row < table.rows.size(); ++row) {
        places = placesIn(table.rows[row], named);
        if ((places.code >= 0 || places.partNumber >= 0) && places.quantity >= 0) break;
        if (order.number.empty()) order.number = preambleNumber(table.rows[row]);
    }
    if (row == table.rows.size()) {
        order.fault = "нет строки заголовка со столбцами кода поставщика (или номера производителя) и количества";
        return order;
    }
    // The preamble has first say, then the file name, and last the order number column of the
    // lines below.
    if (order.number.empty()) order.number = numberInName(fileName);
    for (++row; row < table.rows.size(); ++row) {
        const CsvRow& r = table.rows[row];
        OrderLine line{.line = r.line,
                       .key = places.key,
                       .code = cell(r, places.code),
                       .partNumber = cell(r, places.partNumber),
                       .description = cell(r, places.description),
                       .references = cell(r, places.references)};
        // Has to come before the quantity is judged: a subtotal or blank row need not hold a valid
        // one, and would make the whole file fail.
        if (isTotalRow(r) || (line.code.empty() && line.partNumber.empty())) continue;
        if (order.number.empty()) order.number = cell(r, places.orderNumber);
        const std::string quantity = cell(r, places.quantity);
        line.quantity = quantityOf(quantity);
        if (line.quantity < 0) {
            order.fault = "количество «" + quantity + "» не целое число";
            order.faultLine = r.line;
            order.lines.clear();
            return order;
        }
        // Comes into play when columns were named without a key. A line with only a part number
        // keeps an empty key.
        if (line.key.empty() && !line.code.empty()) line.key = keyOfCode(line.code);
        order.lines.push_back(std::move(line));
    }
    return order;
}

// Reads a list such as code=SKU,qty=Count,key=lcsc. The first = splits an item, so a header may
// hold one itself, but not a comma. A name given twice keeps its last value. On false, columns may
// already hold the items before the bad one.
bool parseOrderColumns(std::string_view text, OrderColumns& columns) {
    while (!text.empty()) {
        const std::size_t comma = text.find(',');
        const std::string_view item = text.substr(0, comma);
        text = comma == std::string_view::npos ? std::string_view() : text.substr(comma + 1);
        const std::size_t equals = item.find('=');
        if (equals == std::string_view::npos) return false;
        const std::string_view name = trimmed(item.substr(0, equals));
        const std::string value(trimmed(item.substr(equals + 1)));
        if (value.empty()) return false;
        if (name == "code")
            columns.code = value;
        else if (name == "qty")
            columns.quantity = value;
        else if (name == "mpn")
            columns.partNumber = value;
        else if (name == "key")
            columns.key = value;
        else
            return false;
    }
    return !columns.quantity.empty() && (!columns.code.empty() || !columns.partNumber.empty());
}

namespace {

struct DescriptionKind {
    std::string_view word;  // upper case, as distributors write it
    PartKind kind;
};

// Compared with whole words, so each short, singular or plural form needs its own row.
constexpr std::array<DescriptionKind, 17> DescriptionKinds{{
    {"RES", PartKind::resistor},
    {"RESISTOR", PartKind::resistor},
    {"RESISTORS", PartKind::resistor},
    {"CAP", PartKind::capacitor},
    {"CAPACITOR", PartKind::capacitor},
    {"CAPACITORS", PartKind::capacitor},
    {"IND", PartKind::inductor},
    {"INDUCTOR", PartKind::inductor},
    {"INDUCTORS", PartKind::inductor},
    {"DIODE", PartKind::diode},
    {"LED", PartKind::diode},
    {"TRANS", PartKind::transistor},
    {"MOSFET", PartKind::transistor},
    {"IC", PartKind::integratedCircuit},
    {"FUSE", PartKind::fuse},
    {"RELAY", PartKind::relay},
    {"CRYSTAL", PartKind::crystal},
}};

std::string upperWord(std::string_view word) {
    std::string upper(word);
    for (char& c : upper) c = c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c;
    return upper;
}

// «10», «4,7», «0,1»: at most three significant digits, a decimal comma.
std::string numberText(double value) {
    char text[32];
    // %g drops trailing zeros, so 10.0 gives 10 and 4.70 gives 4,7.
    std::snprintf(text, sizeof text, "%.3g", value);
    std::string out = text;
    std::replace(out.begin(), out.end(), '.', ',');
    return out;
}

// The nominal spelt as the table's users spell it: 10к, 4,7к, 1м, 100нф, 1мкф.
std::string nominalText(const NominalValue& value) {
    // Within a class the units run from large to small and the first whose from is reached wins,
    // so a new unit must keep that order. 4700 ohms miss 1e6, reach 1e3 and come out as 4,7к.
    struct Unit {
        std::uint8_t unitClass;
        double from;
        double multiplier;
        std::string_view unit;
    };
    static const std::array<Unit, 6> Units{{
        {resistanceClass, 1e6, 1e6, "м"_cp866},
        {resistanceClass, 1e3, 1e3, "к"_cp866},
        {resistanceClass, 0, 1, "ом"_cp866},
        {capacitanceClass, 1e-6, 1e-6, "мкф"_cp866},
        {capacitanceClass, 1e-9, 1e-9, "нф"_cp866},
        {capacitanceClass, 0, 1e-12, "пф"_cp866},
    }};
    const double v = value.value;
    for (const Unit& unit : Units) {
        // The margin takes in values that rounding leaves just under a step, so 0.99999e-6 is
        // written 1мкф and not as a thousand нф.
        if (unit.unitClass == value.unitClass && v >= unit.from * 0.9999)
            return numberText(v / unit.multiplier) + std::string(unit.unit);
    }
    return {};
}

}  // namespace

// The first pass over the words sets the kind, the second looks for a value of that kind. "RES 10K
// OHM 0402" gives the resistor's title and 10к. Without a known word both fields stay empty; with
// a kind but no usable value only the name is set.
DescribedPart describedPart(std::string_view description) {
    std::vector<std::string> words;
    for (std::size_t at = 0; at < description.size();) {
        while (at < description.size() && description[at] == ' ') ++at;
        const std::size_t end = std::min(description.find(' ', at), description.size());
        if (end > at) words.emplace_back(description.substr(at, end - at));
        at = end;
    }
    PartKind kind = PartKind::none;
    for (const std::string& word : words) {
        const std::string upper = upperWord(word);
        const auto it = std::find_if(DescriptionKinds.begin(), DescriptionKinds.end(),
                                     [&](const DescriptionKind& k) { return k.word == upper; });
        if (it != DescriptionKinds.end()) {
            kind = it->kind;
            break;
        }
    }
    DescribedPart part;
    if (kind == PartKind::none) return part;
    // A kind added to DescriptionKinds needs a row in PartKindTable too, as entry is dereferenced
    // as found.
    const auto entry = std::find_if(PartKindTable.begin(), PartKindTable.end(),
                                    [&](const PartKindEntry& e) { return e.kind == kind; });
    part.name = std::string(entry->title);
    // nominalText writes resistances and capacitances only, so kinds of later value classes get a
    // name without a nominal.
    if (kindValueClass(kind) > capacitanceClass) return part;
    for (std::size_t k = 0; k < words.size(); ++k) {
        // «10K OHM»: the unit may stand as a word of its own.
        std::string word = words[k];
        if (k + 1 < words.size() && upperWord(words[k + 1]) == "OHM") word += "ohm";
        const NominalValue value = readPartValue(word, kind);
        // The unit class has to be the kind's own, and zero is not taken. A word of digits alone
        // is no value either, so 0402 is passed over, but 100 before OHM has become 100ohm by now
        // and can count.
        if (value.ok && value.unitClass == kindValueClass(kind) && value.value > 0 &&
            word.find_first_not_of("0123456789") != std::string::npos) {
            part.nominal = nominalText(value);
            break;
        }
    }
    return part;
}
