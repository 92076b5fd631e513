// One stored part: the 112 bytes of the database file, the same in memory.
// Integers are little-endian and read through accessors, so the struct has no
// padding and no alignment of its own; every byte, tail bytes and meaningless flag
// bits included, survives a load and a save.
#pragma once

#include <array>
#include <cstdint>

#include "text/short_string.h"

struct PartRecord {
    ShortString<20> name;
    ShortString<10> nominal;
    ShortString<15> brand;
    std::array<std::uint8_t, 2> quantityBytes{};
    ShortString<44> comment;
    // year - 1980, hour, day, month
    std::array<std::uint8_t, 4> stamp{};
    std::array<std::uint8_t, 2> flagsBytes{};
    ShortString<10> box;

    std::uint16_t quantity() const { return static_cast<std::uint16_t>(quantityBytes[0] | quantityBytes[1] << 8); }
    void setQuantity(std::uint16_t value) {
        quantityBytes = {static_cast<std::uint8_t>(value), static_cast<std::uint8_t>(value >> 8)};
    }
    std::uint16_t flags() const { return static_cast<std::uint16_t>(flagsBytes[0] | flagsBytes[1] << 8); }
    void setFlags(std::uint16_t value) {
        flagsBytes = {static_cast<std::uint8_t>(value), static_cast<std::uint8_t>(value >> 8)};
    }
    // The mark is bit 0 of the flags; the other 15 bits are never touched.
    bool marked() const { return (flagsBytes[0] & 1) != 0; }
    void setMarked(bool on) { flagsBytes[0] = static_cast<std::uint8_t>(on ? flagsBytes[0] | 1 : flagsBytes[0] & ~1); }
};

static_assert(sizeof(PartRecord) == 112, "a record is exactly its 112 file bytes");
static_assert(alignof(PartRecord) == 1);

constexpr std::size_t recordSize = sizeof(PartRecord);
