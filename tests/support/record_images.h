// A record as its 112 bytes in an array, to compare, sort and set apart records
// byte for byte, tails and unused flag bits included.
#pragma once

#include <array>
#include <cstdint>
#include <cstring>

#include "db/part_record.h"

using Image = std::array<std::uint8_t, recordSize>;

inline Image imageOf(const PartRecord& record) {
    Image image;
    std::memcpy(image.data(), &record, recordSize);
    return image;
}

inline PartRecord recordOf(const Image& image) {
    PartRecord record;
    std::memcpy(&record, image.data(), recordSize);
    return record;
}
