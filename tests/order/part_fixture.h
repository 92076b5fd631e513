// Tables of records for the order tests, filled from code page 866 field texts.
#pragma once

#include <memory>
#include <span>
#include <string_view>
#include <vector>

#include "db/part_record.h"
#include "db/part_table.h"

struct RecordFields {
    std::string_view name = "";
    std::string_view nominal = "";
    std::string_view brand = "";
    std::string_view comment = "";
    std::string_view box = "";
};

inline std::unique_ptr<PartRecord> makeRecord(const RecordFields& fields) {
    auto record = std::make_unique<PartRecord>();
    record->name.assign(fields.name);
    record->nominal.assign(fields.nominal);
    record->brand.assign(fields.brand);
    record->comment.assign(fields.comment);
    record->box.assign(fields.box);
    return record;
}

inline void fillTable(PartTable& table, std::span<const RecordFields> rows) {
    table.count = static_cast<int>(rows.size());
    for (std::size_t k = 0; k < rows.size(); ++k) table.records[k] = makeRecord(rows[k]);
}

// The records in slot order, to see where each one went.
inline std::vector<const PartRecord*> slotOrder(const PartTable& table) {
    std::vector<const PartRecord*> order;
    for (int k = 0; k < table.count; ++k) order.push_back(&table.at(k));
    return order;
}
