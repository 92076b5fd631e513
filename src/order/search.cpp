// The forward search: a linear scan over the records after the cursor. The search
// text is folded once per search; each field is folded as it is tested.
#include "order/search.h"

#include <algorithm>
#include <array>
#include <cstddef>
#include <cstdint>

#include "order/record_relations.h"
#include "text/case_fold.h"

namespace {

struct SearchedField {
    RecordField field;
    int column;
    std::uint8_t maskBit;
};

// In test order: the first field of a record that holds the text decides the column.
constexpr std::array<SearchedField, 5> SearchedFields{{
    {RecordField::name, 1, 0x01},
    {RecordField::nominal, 2, 0x02},
    {RecordField::brand, 3, 0x04},
    {RecordField::comment, 5, 0x10},
    {RecordField::box, 6, 0x20},
}};

// The bit of the field a column shows; column 4 (quantity) has none of a searched field.
std::uint8_t columnMask(int column) {
    for (const SearchedField& searched : SearchedFields) {
        if (searched.column == column) return searched.maskBit;
    }
    return 0;
}

// The field is folded into a buffer of its own length only: a search folds some
// fifty thousand fields.
bool containsFoldedText(std::string_view foldedSearch, std::string_view field) {
    if (foldedSearch.size() > field.size()) return false;
    char folded[255];
    const std::size_t length = std::min(field.size(), sizeof folded);
    for (std::size_t k = 0; k < length; ++k) {
        folded[k] = static_cast<char>(foldCaseByte(static_cast<unsigned char>(field[k])));
    }
    return std::string_view(folded, length).find(foldedSearch) != std::string_view::npos;
}

}  // namespace

bool containsFolded(std::string_view search, std::string_view field) {
    if (search.size() > field.size()) return false;
    return containsFoldedText(foldCase(search).view(), field);
}

void findNext(const PartTable& table, int& cursor, int& top, int& currentColumn, std::string_view searchText,
              bool restrictToColumn) {
    const std::uint8_t fieldMask = restrictToColumn ? columnMask(currentColumn) : 0xFF;
    if (searchText.empty()) return;
    const Text foldedSearch = foldCase(searchText);
    for (int r = std::max(cursor + 1, 0); r < table.count(); ++r) {
        const PartRecord& record = table.at(r);
        for (const SearchedField& searched : SearchedFields) {
            if ((fieldMask & searched.maskBit) != 0 &&
                containsFoldedText(foldedSearch.view(), fieldText(record, searched.field))) {
                currentColumn = searched.column;
                cursor = r;
                top = r;
                return;
            }
        }
    }
    cursor = table.count() - 1;
    top = table.count() - 1;
}
