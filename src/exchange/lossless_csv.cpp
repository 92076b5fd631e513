#include "exchange/lossless_csv.h"

#include "csv/csv_writer.h"
#include "exchange/field_text.h"

std::array<std::string, recordColumnCount> losslessTexts(const PartRecord& r) {
    return {
        exportedText(r.name.view()),  exportedText(r.nominal.view()), exportedText(r.brand.view()),
        std::to_string(r.quantity()), exportedText(r.comment.view()), exportedText(r.box.view()),
        stampText(r.stamp),           flagsText(r.flags()),
    };
}

std::string exportLosslessCsv(const PartTable& table, LosslessStyle style) {
    const bool excel = style == LosslessStyle::excel;
    const char delimiter = excel ? ';' : ',';
    std::string out = excel ? "\uFEFF" : "";
    out.reserve(static_cast<std::size_t>(table.count()) * 160 + 100);
    appendCsvRow(out, LosslessColumns, delimiter);
    std::array<std::string, LosslessColumns.size()> cells;
    for (int i = 0; i < table.count(); ++i) {
        const PartRecord& r = table.at(i);
        const std::array<std::string, recordColumnCount> texts = losslessTexts(r);
        // The quantity, the stamp and the flags start with a digit: the escape leaves them be.
        for (std::size_t k = 0; k < texts.size(); ++k) cells[k] = formulaEscaped(texts[k]);
        NominalNumber number = nominalNumber(r.nominal.view(), excel ? ',' : '.');
        cells[recordColumnCount] = std::move(number.value);
        cells[recordColumnCount + 1] = std::move(number.unit);
        appendCsvRow(out, cells, delimiter);
    }
    return out;
}
