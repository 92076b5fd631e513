/*
 * Writes one semicolon separated row per record under the PartDbColumns header, taking names,
 * category and notes from the part_names functions. The brand decides the layout of a row: it goes
 * either to the manufacturer's number or to the description, not to both.
 */
#include "exchange/partdb_csv.h"

#include "csv/csv_writer.h"
#include "exchange/field_text.h"
#include "exchange/part_names.h"
#include "text/trimmed.h"

std::string exportPartDbCsv(const PartTable& table) {
    std::string out;
    out.reserve(static_cast<std::size_t>(table.count()) * 200 + 100);
    appendCsvRow(out, PartDbColumns, ';');
    for (int i = 0; i < table.count(); ++i) {
        const PartRecord& r = table.at(i);
        const bool partNumber = brandIsPartNumber(r.brand.view());
        const std::string brand = exportedText(trimmed(r.brand.view()));
        std::string description = exportedText(r.nominal.view());
        // The line break goes in even when the nominal is empty, so the brand stays on the second
        // line of the description.
        if (!partNumber && !brand.empty()) (description += partDbBrandLine) += brand;
        const std::string_view nominal = trimmed(r.nominal.view());
        // Cells follow the order of PartDbColumns, which nothing checks at build time beyond this
        // list.
        const std::string cells[] = {
            partFullName(r),
            partCategory(r),
            description,
            partNotes(r),
            partNumber ? brand : std::string(),
            exportedText(r.box.view()),
            std::to_string(r.quantity()),
            // KiCad shows an empty value as empty, not as the part's name.
            nominal.empty() ? partShortName(r) : edaValue(nominal),
            r.marked() ? std::string(markedTag) : std::string(),
        };
        appendCsvRow(out, cells, ';');
    }
    return out;
}
