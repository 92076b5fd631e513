// The forward search: a linear scan over the records after the cursor. The search
// text is folded once per search; each field is folded as it is tested.
#include "order/search.h"

#include <algorithm>
#include <cstddef>

#include "db/record_columns.h"
#include "text/case_fold.h"

namespace {

// The field is folded into a buffer of its own length only: a search folds some
// fifty thousand fields.
bool containsFolded(std::string_view foldedSearch, std::string_view field) {
    if (foldedSearch.size() > field.size()) return false;
    char folded[255];
    const std::size_t length = std::min(field.size(), sizeof folded);
    for (std::size_t k = 0; k < length; ++k) {
        folded[k] = static_cast<char>(foldCaseByte(static_cast<unsigned char>(field[k])));
    }
    return std::string_view(folded, length).find(foldedSearch) != std::string_view::npos;
}

}  // namespace

void findNext(const PartTable& table, int& cursor, int& top, int& currentColumn, std::string_view searchText,
              bool restrictToColumn) {
    if (searchText.empty()) return;
    const Text foldedSearch = foldCase(searchText);
    for (int r = std::max(cursor + 1, 0); r < table.count(); ++r) {
        const PartRecord& record = table.at(r);
        // In column order: the first field of a record that holds the text decides the column.
        for (int column = firstRecordColumn; column <= lastRecordColumn; ++column) {
            if (!recordColumn(column).searched || (restrictToColumn && column != currentColumn)) continue;
            if (containsFolded(foldedSearch.view(), fieldText(record, recordColumn(column).field))) {
                currentColumn = column;
                cursor = r;
                top = r;
                return;
            }
        }
    }
    cursor = table.count() - 1;
    top = table.count() - 1;
}
