// Tables for the tests and the benchmarks, built through the table's own
// operations: records from readable fields, tables from lists of records, and the
// slot order, to see where each record went.
#pragma once

#include <span>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include "db/part_table.h"

// Field texts in code page 866; the rest of the record stays zero.
struct RecordFields {
    std::string_view name = "";
    std::string_view nominal = "";
    std::string_view brand = "";
    std::string_view comment = "";
    std::string_view box = "";
};

inline PartRecord makeRecord(const RecordFields& fields) {
    PartRecord record;
    record.name.assign(fields.name);
    record.nominal.assign(fields.nominal);
    record.brand.assign(fields.brand);
    record.comment.assign(fields.comment);
    record.box.assign(fields.box);
    return record;
}

// Appends in order; more records than the table holds is a fault of the test.
inline void appendRecord(PartTable& table, const PartRecord& record) {
    if (!table.append(record)) throw std::length_error("more records than the table holds");
}

inline void appendRecords(PartTable& table, std::span<const PartRecord> records) {
    for (const PartRecord& record : records) appendRecord(table, record);
}

inline void appendRecords(PartTable& table, std::span<const RecordFields> rows) {
    for (const RecordFields& row : rows) appendRecord(table, makeRecord(row));
}

inline PartTable tableOf(std::span<const PartRecord> records) {
    PartTable table;
    appendRecords(table, records);
    return table;
}

inline PartTable tableOf(std::span<const RecordFields> rows) {
    PartTable table;
    appendRecords(table, rows);
    return table;
}

// count records named by their original index (R0, R1, ...).
inline PartTable makeTable(int count) {
    PartTable table;
    for (int i = 0; i < count; ++i) {
        PartRecord record;
        record.name.assign("R" + std::to_string(i));
        appendRecord(table, record);
    }
    return table;
}

inline std::string nameAt(const PartTable& table, int index) { return std::string(table.at(index).name.view()); }

// The records in slot order, to see where each one went.
inline std::vector<const PartRecord*> slotOrder(const PartTable& table) {
    std::vector<const PartRecord*> order;
    for (int k = 0; k < table.count(); ++k) order.push_back(&table.at(k));
    return order;
}
