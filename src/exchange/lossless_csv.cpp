#include "exchange/lossless_csv.h"

#include <charconv>

#include "csv/csv_writer.h"
#include "exchange/field_text.h"

LosslessCells losslessRecordCells(const PartRecord& r) {
    return {
        formulaEscaped(exportedText(r.name.view())),
        formulaEscaped(exportedText(r.nominal.view())),
        formulaEscaped(exportedText(r.brand.view())),
        std::to_string(r.quantity()),
        formulaEscaped(exportedText(r.comment.view())),
        formulaEscaped(exportedText(r.box.view())),
        stampText(r.stamp),
        flagsText(r.flags()),
    };
}

namespace {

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
    const auto [end, fault] = std::from_chars(count.data(), count.data() + count.size(), quantity);
    const auto stamp = parseStampText(cells[6]);
    const auto flags = parseFlagsText(cells[7]);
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

std::string exportLosslessCsv(const PartTable& table) {
    std::string out;
    out.reserve(static_cast<std::size_t>(table.count()) * 160 + 100);
    appendCsvRow(out, LosslessColumns, ',');
    for (int i = 0; i < table.count(); ++i) {
        const PartRecord& r = table.at(i);
        const NominalNumber number = nominalNumber(r.nominal.view());
        LosslessCells recordCells = losslessRecordCells(r);
        const std::string cells[] = {
            std::move(recordCells[0]),
            std::move(recordCells[1]),
            std::move(recordCells[2]),
            std::move(recordCells[3]),
            std::move(recordCells[4]),
            std::move(recordCells[5]),
            std::move(recordCells[6]),
            std::move(recordCells[7]),
            number.value,
            number.unit,
        };
        appendCsvRow(out, cells, ',');
    }
    return out;
}
