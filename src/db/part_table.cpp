#include "db/part_table.h"

#include <algorithm>
#include <cassert>
#include <utility>

PartTable::PartTable(PartTable&& other) noexcept
    : slab_(std::move(other.slab_)), slots_(other.slots_), count_(std::exchange(other.count_, 0)) {
    other.slots_.fill(nullptr);
}

PartTable& PartTable::operator=(PartTable&& other) noexcept {
    if (this != &other) {
        slab_ = std::move(other.slab_);
        slots_ = other.slots_;
        count_ = std::exchange(other.count_, 0);
        other.slots_.fill(nullptr);
    }
    return *this;
}

void PartTable::reserveSlab() {
    if (slab_) return;
    // Left unset: a block is written whole before it becomes a record. A record is an
    // aggregate of bytes, so the byte storage holds records as it is.
    slab_ = std::make_unique_for_overwrite<unsigned char[]>(static_cast<std::size_t>(tableSlots) * recordSize);
    orderSlots();
}

void PartTable::orderSlots() {
    for (std::size_t k = 0; k < slots_.size(); ++k) slots_[k] = reinterpret_cast<PartRecord*>(&slab_[k * recordSize]);
}

std::span<unsigned char> PartTable::blocksForLoading() {
    reserveSlab();
    orderSlots();
    count_ = 0;
    return {slab_.get(), static_cast<std::size_t>(tableSlots) * recordSize};
}

void PartTable::keepLoaded(std::size_t bytes) {
    count_ = static_cast<int>(std::min(bytes / recordSize, static_cast<std::size_t>(maxRecords)));
}

bool PartTable::append(const PartRecord& record) {
    if (full()) return false;
    reserveSlab();
    *slots_[static_cast<std::size_t>(count_)] = record;
    ++count_;
    return true;
}

bool PartTable::insertAfter(int index, const PartRecord& record) {
    assert(index >= 0 && index < count_);
    if (full()) return false;
    reserveSlab();
    const auto first = slots_.begin() + index + 1;
    const auto end = slots_.begin() + count_;
    // The free block after the last record takes the copy and rotates into place.
    **end = record;
    std::rotate(first, end, end + 1);
    ++count_;
    return true;
}

void PartTable::removeAt(int index) {
    assert(index >= 0 && index < count_);
    const auto removed = slots_.begin() + index;
    // The block goes to the front of the free ones.
    std::rotate(removed, removed + 1, slots_.begin() + count_);
    --count_;
}

void PartTable::swap(int i, int j) {
    assert(i >= 0 && i < count_ && j >= 0 && j < count_);
    std::swap(slots_[static_cast<std::size_t>(i)], slots_[static_cast<std::size_t>(j)]);
}
