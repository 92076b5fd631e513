// The in-memory inventory: up to 9999 records, each its own 112-byte block carved
// from one slab the table owns. The table keeps its slots in order: the first
// count() slots refer to the records in table order, the rest to the free blocks.
// Sorting and moves exchange the slots' references, never the records' bytes;
// adding and removing records take and give back blocks of the slab. count() stays
// in 1..9999 once the database is loaded.
#pragma once

#include <array>
#include <cassert>
#include <cstddef>
#include <memory>
#include <span>

#include "db/part_record.h"

constexpr int maxRecords = 9999;
// One more than the table holds: a file of more records is told from a full one.
constexpr int tableSlots = maxRecords + 1;

class PartTable {
public:
    PartTable() = default;
    PartTable(PartTable&& other) noexcept;
    PartTable& operator=(PartTable&& other) noexcept;
    PartTable(const PartTable&) = delete;
    PartTable& operator=(const PartTable&) = delete;
    ~PartTable() = default;

    int count() const { return count_; }
    bool full() const { return count_ >= maxRecords; }
    // A record of the table: index in 0..count() - 1 (the slots after them refer to
    // free blocks, which no command may touch; checked where asserts are on).
    PartRecord& at(int index) {
        assert(index >= 0 && index < count_);
        return *slots_[static_cast<std::size_t>(index)];
    }
    const PartRecord& at(int index) const {
        assert(index >= 0 && index < count_);
        return *slots_[static_cast<std::size_t>(index)];
    }

    // Adds a copy of record at the end; false when the table is full. The first
    // record sets the slab aside, which may throw std::bad_alloc.
    bool append(const PartRecord& record);
    // Puts a copy of record just after index (0..count() - 1), moving the later
    // records down a slot; false when the table is full.
    bool insertAfter(int index, const PartRecord& record);
    // Removes the record at index, moving the later records up a slot.
    void removeAt(int index);
    // Exchanges the records of slots i and j (their references, not their bytes).
    void swap(int i, int j);
    // No records; the slab stays for the next ones.
    void clear() { count_ = 0; }
    // The references of the records, in table order, for reordering in place: any
    // permutation of them keeps the table whole.
    std::span<PartRecord*> slots() { return {slots_.data(), static_cast<std::size_t>(count_)}; }

    // For the loader, which reads the file straight into the blocks: empties the
    // table and gives the bytes of all its blocks in slot order, room for tableSlots
    // records. May throw std::bad_alloc when the slab is first set aside.
    std::span<unsigned char> blocksForLoading();
    // Keeps the whole records among the first bytes given by blocksForLoading, at
    // most maxRecords.
    void keepLoaded(std::size_t bytes);

private:
    void reserveSlab();
    void orderSlots();  // slot k refers to block k

    // tableSlots blocks of recordSize bytes; the last one only ever takes the
    // loader's surplus record.
    std::unique_ptr<unsigned char[]> slab_;
    std::array<PartRecord*, maxRecords> slots_{};
    int count_ = 0;
};

// Bytes still free in the record pool: room for 9999 records of 112 bytes.
inline long freeRecordBytes(const PartTable& table) {
    return static_cast<long>(maxRecords - table.count()) * static_cast<long>(recordSize);
}
