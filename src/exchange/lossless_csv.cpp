/*
 * Turns records into text cells and back, and writes a table as CSV from those cells.
 * losslessTexts gives the plain texts, losslessRecordCells escapes them, and exportLosslessCsv
 * adds the derived columns behind them. recordFromLosslessCells goes the other way over the first
 * eight cells, by position, so both directions depend on one column order.
 */
#include "exchange/lossless_csv.h"

#include <charconv>

#include "csv/csv_writer.h"
#include "exchange/field_text.h"
#include "parts/distributor_codes.h"

// The order is that of the first eight LosslessColumns; recordFromLosslessCells finds the quantity
// at 3, the stamp at 6 and the flags at 7.
std::array<std::string, recordColumnCount> losslessTexts(const PartRecord& r) {
    return {
        exportedText(r.name.view()),  exportedText(r.nominal.view()), exportedText(r.brand.view()),
        std::to_string(r.quantity()), exportedText(r.comment.view()), exportedText(r.box.view()),
        stampText(r.stamp),           flagsText(r.flags()),
    };
}

std::array<std::string, 4> distributorCodeTexts(const PartRecord& r) {
    // Ties the literal 4 of the return type and the header's 14 columns together: 8 + 2 + 4. A new
    // distributor stops the build here until both follow.
    static_assert(distributorCount == 4 && LosslessColumns.size() == recordColumnCount + 2 + distributorCount);
    std::array<std::string, 4> codes;
    // The index is cast to a Distributor, so the enumerators have to run from 0 in the order of
    // the code columns.
    for (std::size_t d = 0; d < distributorCount; ++d)
        codes[d] = exportedText(findDistributorCode(r.comment.view(), static_cast<Distributor>(d)));
    return codes;
}

LosslessCells losslessRecordCells(const PartRecord& r) {
    LosslessCells cells = losslessTexts(r);
    // The quantity, the stamp and the flags start with a digit: the escape leaves them be.
    for (std::string& cell : cells) cell = formulaEscaped(cell);
    return cells;
}

namespace {

// Refuses a text that does not fit instead of cutting it, and leaves the field untouched then. The
// length is measured after conversion, in CP866 bytes, as the field's capacity is.
bool storeText(std::string_view cell, TextRef field) {
    const Cp866Text converted = utf8ToCp866(unescapedCell(cell));
    if (converted.fault != TextFault::none || converted.bytes.size() > field.capacity) return false;
    field.storeCleared(converted.bytes);
    return true;
}

}  // namespace

std::optional<PartRecord> recordFromLosslessCells(std::span<const std::string_view, losslessRecordCellCount> cells) {
    PartRecord r;
    unsigned quantity = 0;
    const std::string_view count = cells[3];
    // from_chars takes no sign and no leading blank for an unsigned number, and the check of end
    // below refuses anything after the digits: "12a" stops at "a". "65536" parses but is refused,
    // as the field has 16 bits.
    const auto [end, fault] = std::from_chars(count.data(), count.data() + count.size(), quantity);
    const auto stamp = parseStampText(cells[6]);
    const auto flags = parseFlagsText(cells[7]);
    // A failure halfway leaves r partly filled, which does no harm because r is dropped.
    if (fault != std::errc() || end != count.data() + count.size() || count.empty() || quantity > 65535 || !stamp ||
        !flags || !storeText(cells[0], r.name.ref()) || !storeText(cells[1], r.nominal.ref()) ||
        !storeText(cells[2], r.brand.ref()) || !storeText(cells[4], r.comment.ref()) ||
        !storeText(cells[5], r.box.ref())) {
        return std::nullopt;
    }
    r.setQuantity(static_cast<std::uint16_t>(quantity));
    r.stamp = *stamp;
    r.setFlags(*flags);
    return r;
}

std::string exportLosslessCsv(const PartTable& table, LosslessStyle style) {
    const bool excel = style == LosslessStyle::excel;
    const char delimiter = excel ? ';' : ',';
    std::string out = excel ? "\uFEFF" : "";
    // Only an estimate to save reallocations; longer rows still fit.
    out.reserve(static_cast<std::size_t>(table.count()) * 160 + 100);
    appendCsvRow(out, LosslessColumns, delimiter);
    // Reused for each record: 8 record cells, 2 for the nominal and 4 codes overwrite all 14, so
    // nothing of the previous row stays.
    std::array<std::string, LosslessColumns.size()> cells;
    for (int i = 0; i < table.count(); ++i) {
        const PartRecord& r = table.at(i);
        LosslessCells recordCells = losslessRecordCells(r);
        for (std::size_t k = 0; k < recordCells.size(); ++k) cells[k] = std::move(recordCells[k]);
        NominalNumber number = nominalNumber(r.nominal.view(), excel ? ',' : '.');
        cells[recordColumnCount] = std::move(number.value);
        cells[recordColumnCount + 1] = std::move(number.unit);
        std::array<std::string, 4> codes = distributorCodeTexts(r);
        // Escaped here and not in distributorCodeTexts, whose plain texts the workbook export uses
        // as they are.
        for (std::size_t d = 0; d < codes.size(); ++d) cells[recordColumnCount + 2 + d] = formulaEscaped(codes[d]);
        appendCsvRow(out, cells, delimiter);
    }
    return out;
}
