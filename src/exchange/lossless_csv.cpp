#include "exchange/lossless_csv.h"

#include "csv/csv_writer.h"
#include "exchange/field_text.h"

std::string exportLosslessCsv(const PartTable& table, LosslessStyle style) {
    const bool excel = style == LosslessStyle::excel;
    const char delimiter = excel ? ';' : ',';
    std::string out = excel ? "\uFEFF" : "";
    out.reserve(static_cast<std::size_t>(table.count()) * 160 + 100);
    appendCsvRow(out, LosslessColumns, delimiter);
    for (int i = 0; i < table.count(); ++i) {
        const PartRecord& r = table.at(i);
        const NominalNumber number = nominalNumber(r.nominal.view(), excel ? ',' : '.');
        const std::string cells[] = {
            formulaEscaped(exportedText(r.name.view())),
            formulaEscaped(exportedText(r.nominal.view())),
            formulaEscaped(exportedText(r.brand.view())),
            std::to_string(r.quantity()),
            formulaEscaped(exportedText(r.comment.view())),
            formulaEscaped(exportedText(r.box.view())),
            stampText(r.stamp),
            flagsText(r.flags()),
            number.value,
            number.unit,
        };
        appendCsvRow(out, cells, delimiter);
    }
    return out;
}
