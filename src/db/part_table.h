// The in-memory inventory: 10000 slots, the first count of which each own one
// record block. Sorting and moves exchange the slots' references; adding and
// removing records allocate and release blocks. count stays in 1..9999 once the
// database is loaded.
#pragma once

#include <array>
#include <cstddef>
#include <memory>

#include "db/part_record.h"

constexpr int tableSlots = 10000;
constexpr int maxRecords = 9999;

struct PartTable {
    std::array<std::unique_ptr<PartRecord>, tableSlots> records;
    int count = 0;

    PartRecord& at(int index) { return *records[static_cast<std::size_t>(index)]; }
    const PartRecord& at(int index) const { return *records[static_cast<std::size_t>(index)]; }
};

// Bytes still free in the record pool: room for 9999 records of 112 bytes.
inline long freeRecordBytes(const PartTable& table) {
    return static_cast<long>(maxRecords - table.count) * static_cast<long>(recordSize);
}
