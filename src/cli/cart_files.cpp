// Writing the distributors' cart files.
#include "cli/cart_files.h"

#include <algorithm>
#include <string_view>

#include "bom/references.h"
#include "csv/csv_writer.h"
#include "exchange/field_text.h"
#include "text/utf8_text.h"

namespace {

// One Designator cell of JLCPCB's assembly BOM holds at most this many characters.
constexpr std::size_t maxDesignatorCell = 2048;
// DigiKey's customer reference, printed on the bag.
constexpr std::size_t maxCustomerReference = 48;

// A code that is the line's part number is no code of the distributor's own.
std::string distributorCode(const CartLine& line) { return line.code == line.partNumber ? "" : line.code; }

std::string comment(const CartLine& line) { return line.partNumber.empty() ? line.value : line.partNumber; }

// The references in cells of at most maxDesignatorCell characters, split at commas.
std::vector<std::string> designatorCells(const std::string& references) {
    std::vector<std::string> cells;
    std::size_t at = 0;
    while (references.size() - at > maxDesignatorCell) {
        // The search starts one past the limit because the comma found is dropped: with at = 0 and
        // a comma at index 2048, the cell is exactly 2048 characters.
        std::size_t cut = references.rfind(',', at + maxDesignatorCell);
        // rfind looks back to the start of the string, so a comma before at belongs to a cell
        // already cut; using it would make the length wrap around.
        if (cut == std::string::npos || cut < at) cut = at + maxDesignatorCell;  // one name longer than a cell
        cells.push_back(references.substr(at, cut - at));
        // Steps over the comma at a normal cut. After a cut inside a long name there is none to
        // skip, so no character is lost.
        at = cut + (cut < references.size() && references[cut] == ',' ? 1 : 0);
    }
    // Pushed even when references is empty, so there is at least one cell and quantities[0] below
    // exists.
    cells.push_back(references.substr(at));
    return cells;
}

// Writes the header, then one row per line with a code, or several for JLCPCB when the references
// overflow a cell. The quantities of a split line's rows add up to line.quantity.
void appendCsvLines(std::string& out, const std::vector<CartLine>& lines, CartFormat format) {
    appendCsvRow(out,
                 format == CartFormat::lcsc
                     ? std::vector<std::string_view>{"Comment", "Designator", "Footprint", "LCSC Part #", "Quantity"}
                     : std::vector<std::string_view>{"Comment", "Designator", "Footprint", "LCSC", "Quantity"},
                 ',');
    for (const CartLine& line : lines) {
        if (line.code.empty()) continue;
        const std::string references = cartReferences(line, ',');
        const std::vector<std::string> cells =
            format == CartFormat::jlcpcb ? designatorCells(references) : std::vector<std::string>{references};
        // The rows after the first buy for their own references; the first the rest.
        long rest = line.quantity;
        std::vector<long> quantities(cells.size(), 0);
        // Goes from the last cell down to the second. With quantity 10 and cells of 4, 3 and 2
        // references, the last gets 2, the middle 3 and the first 5; with quantity 4 they get 2, 2
        // and 0.
        for (std::size_t k = cells.size(); k-- > 1;) {
            quantities[k] = std::min(rest, countReferences(cells[k]));
            rest -= quantities[k];
        }
        quantities[0] = rest;
        for (std::size_t k = 0; k < cells.size(); ++k) {
            appendCsvRow(out,
                         std::vector<std::string>{formulaEscaped(comment(line)), formulaEscaped(cells[k]),
                                                  formulaEscaped(line.footprint), formulaEscaped(distributorCode(line)),
                                                  std::to_string(quantities[k])},
                         ',');
        }
    }
}

}  // namespace

// The views borrow the strings in line.references, which outlive the call, so only the vector of
// views is built here.
std::string cartReferences(const CartLine& line, char separator) {
    return condensedReferences(std::vector<std::string_view>(line.references.begin(), line.references.end()),
                               separator);
}

std::string cartLineName(const CartLine& line) {
    if (!line.partNumber.empty()) return line.partNumber;
    for (const PartKindEntry& entry : PartKindTable) {
        // Table titles are CP866 while the cart files are UTF-8, hence the conversion. A kind not
        // in the table falls through to the bare value.
        if (entry.kind == line.kind) return line.value + " (" + cp866ToUtf8(entry.title) + ")";
    }
    return line.value;
}

std::string cartFile(const std::vector<CartLine>& lines, CartFormat format) {
    std::string out;
    switch (format) {
        case CartFormat::lcsc:
        case CartFormat::jlcpcb: appendCsvLines(out, lines, format); break;
        case CartFormat::digikey:
            out += "# DigiKey: вставьте строки ниже в корзину, Bulk Add (количество, код, обозначения)\n";
            for (const CartLine& line : lines) {
                if (line.code.empty()) continue;
                // The commas here separate the three fields, so the references are joined with '/'
                // instead, and the cut is told the same separator.
                out += std::to_string(line.quantity) + "," + line.code + "," +
                       cutReferences(cartReferences(line, '/'), '/', maxCustomerReference) + "\n";
            }
            break;
        case CartFormat::mouser:
            out += "# Mouser: вставьте строки ниже в Part List Import, поле для вставки (код|количество)\n";
            for (const CartLine& line : lines) {
                if (!line.code.empty()) out += line.code + "|" + std::to_string(line.quantity) + "\n";
            }
            break;
        case CartFormat::plain:
            appendCsvRow(out, std::vector<std::string_view>{"code", "mpn", "quantity", "references"}, ';');
            for (const CartLine& line : lines) {
                // With ';' between columns, the references keep their commas. A line without a
                // code still gets a row, its mpn column filled by cartLineName so that the part
                // can be identified.
                appendCsvRow(
                    out,
                    std::vector<std::string>{formulaEscaped(line.code),
                                             formulaEscaped(line.code.empty() ? cartLineName(line) : line.partNumber),
                                             std::to_string(line.quantity), formulaEscaped(cartReferences(line, ','))},
                    ';');
            }
            break;
    }
    return out;
}
