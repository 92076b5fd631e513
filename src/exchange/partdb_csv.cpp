#include "exchange/partdb_csv.h"

#include "csv/csv_writer.h"
#include "exchange/field_text.h"
#include "exchange/part_names.h"

std::string exportPartDbCsv(const PartTable& table) {
    std::string out;
    out.reserve(static_cast<std::size_t>(table.count()) * 200 + 100);
    appendCsvRow(out, PartDbColumns, ';');
    for (int i = 0; i < table.count(); ++i) {
        const PartRecord& r = table.at(i);
        const std::string cells[] = {
            partFullName(r),
            partCategory(r),
            exportedText(r.nominal.view()),
            partNotes(r),
            exportedText(r.brand.view()),
            exportedText(r.box.view()),
            std::to_string(r.quantity()),
            edaValue(r.nominal.view()),
            r.marked() ? std::string(markedTag) : std::string(),
        };
        appendCsvRow(out, cells, ';');
    }
    return out;
}
