// The lines of a distributor's cart.
#include "bom/cart_order.h"

#include <cstddef>
#include <unordered_map>

#include "text/trimmed.h"
#include "text/utf8_text.h"

namespace {

// Turns the short lines of checked bills into purchase lines. cartLines walks the bills and the
// stock check in step and looks for each short line's code in the matched records, then in the
// bill's own column, then, except for plain, in the part number. Lines with equal codes merge into
// the first of them; lines without a code are held apart and appended last. Percentage spares
// round up: a need of 25 at 10 percent gives (250 + 99) / 100 = 3.
long sparesOf(long need, Spares spares) { return spares.parts + (need * spares.percent + 99) / 100; }

// A brand field holds a maker's name or a type; a type has a digit and no blanks.
std::string brandPartNumber(const PartRecord& record) {
    const std::string_view brand = trimmed(record.brand.view());
    if (brand.empty() || brand.find(' ') != std::string_view::npos ||
        brand.find_first_of("0123456789") == std::string_view::npos) {
        return {};
    }
    return cp866ToUtf8(brand);
}

// The first record in draw order that carries a code decides; later ones are not looked at.
std::string recordToken(const LineCheck& line, const PartTable& table, Distributor distributor) {
    for (const RecordDraw& draw : line.records) {
        const std::string code = findDistributorCode(table.at(draw.record).comment.view(), distributor);
        if (!code.empty()) return cp866ToUtf8(code);
    }
    return {};
}

std::string recordPartNumber(const LineCheck& line, const PartTable& table) {
    for (const RecordDraw& draw : line.records) {
        std::string number = brandPartNumber(table.at(draw.record));
        if (!number.empty()) return number;
    }
    return {};
}

}  // namespace

Distributor cartDistributor(CartFormat format) {
    switch (format) {
        case CartFormat::lcsc:
        case CartFormat::jlcpcb: return Distributor::lcsc;
        case CartFormat::mouser: return Distributor::mouser;
        case CartFormat::digikey: return Distributor::digikey;
        case CartFormat::plain: break;
    }
    return Distributor::chipdip;
}

std::vector<CartLine> cartLines(std::span<const BillBoards> bills, const StockCheck& check, const PartTable& table,
                                CartFormat format, Spares spares) {
    const Distributor distributor = cartDistributor(format);
    std::vector<CartLine> coded;
    std::vector<CartLine> uncoded;
    std::unordered_map<std::string, std::size_t> lineOfCode;
    std::size_t index = 0;
    for (const BillBoards& bill : bills) {
        for (const BomLine& billLine : bill.lines) {
            // The index runs on across bills, so check.lines must hold one entry per bill line in
            // the same order. It advances before the skip, or covered lines would shift the rest.
            const LineCheck& line = check.lines[index++];
            if (line.shortfall <= 0) continue;
            // Spares follow the whole need, not the shortfall: need 100, shortfall 20 and 5
            // percent make 25.
            CartLine cart{recordToken(line, table, distributor),
                          billLine.partNumber.empty() ? recordPartNumber(line, table) : billLine.partNumber,
                          billLine.value,
                          billLine.footprint,
                          line.kind,
                          line.shortfall + sparesOf(line.need, spares),
                          {billLine.references}};
            if (cart.code.empty()) cart.code = billLine.codes[static_cast<std::size_t>(distributor)];
            if (cart.code.empty() && format != CartFormat::plain) cart.code = cart.partNumber;
            if (cart.code.empty()) {
                uncoded.push_back(std::move(cart));
                continue;
            }
            // coded.size() is the position the push_back below fills; for a known code emplace
            // changes nothing and found gives the earlier line.
            const auto [found, added] = lineOfCode.emplace(cart.code, coded.size());
            if (added) {
                coded.push_back(std::move(cart));
                continue;
            }
            CartLine& merged = coded[found->second];
            // Each merged line brings its own spares, so 2 fixed spares on two lines add 4.
            merged.quantity += cart.quantity;
            merged.references.push_back(std::move(cart.references.front()));
            if (merged.partNumber.empty()) merged.partNumber = std::move(cart.partNumber);
        }
    }
    for (CartLine& line : uncoded) coded.push_back(std::move(line));
    return coded;
}
