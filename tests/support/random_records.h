// Tables of records with random bytes in every field, for the exchange round trips:
// any text byte, now and then a length byte beyond its field's capacity (as a
// damaged file has), any quantity, stamp and flags; and the comparison of a record
// read back with its original, tails as zeros.
#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <random>
#include <string>

#include "db/part_table.h"

template <std::size_t N>
void randomText(ShortString<N>& field, std::mt19937& random, bool zeroTail) {
    std::uniform_int_distribution<int> byte(0, 255);
    for (char& c : field.chars) c = static_cast<char>(byte(random));
    field.length = static_cast<std::uint8_t>(random() % 8 == 0 ? N + random() % (256 - N) : random() % (N + 1));
    if (zeroTail) field.storeCleared(std::string(field.view()));
}

inline std::unique_ptr<PartTable> randomExchangeTable(int count, unsigned seed, bool zeroTails = false) {
    std::mt19937 random(seed);
    auto table = std::make_unique<PartTable>();
    for (int i = 0; i < count; ++i) {
        PartRecord r;
        randomText(r.name, random, zeroTails);
        randomText(r.nominal, random, zeroTails);
        randomText(r.brand, random, zeroTails);
        randomText(r.comment, random, zeroTails);
        randomText(r.box, random, zeroTails);
        for (auto* bytes : {r.quantityBytes.data(), r.flagsBytes.data()}) {
            bytes[0] = static_cast<std::uint8_t>(random());
            bytes[1] = static_cast<std::uint8_t>(random());
        }
        for (std::uint8_t& b : r.stamp) b = static_cast<std::uint8_t>(random());
        table->append(r);
    }
    return table;
}

template <std::size_t N>
void expectSameText(const ShortString<N>& back, const ShortString<N>& original, int index) {
    EXPECT_EQ(back.view(), original.view()) << "record " << index;
    EXPECT_EQ(back.length, back.size()) << "record " << index;
    for (std::size_t k = back.size(); k < N; ++k) EXPECT_EQ(back.chars[k], 0) << "tail of record " << index;
}

// Every text, the quantity, the stamp and the flags equal; the tails zero.
inline void expectSameRecordButTails(const PartRecord& back, const PartRecord& original, int index) {
    expectSameText(back.name, original.name, index);
    expectSameText(back.nominal, original.nominal, index);
    expectSameText(back.brand, original.brand, index);
    expectSameText(back.comment, original.comment, index);
    expectSameText(back.box, original.box, index);
    EXPECT_EQ(back.quantityBytes, original.quantityBytes) << index;
    EXPECT_EQ(back.stamp, original.stamp) << index;
    EXPECT_EQ(back.flagsBytes, original.flagsBytes) << index;
}
