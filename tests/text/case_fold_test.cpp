// Case folding in code page 866.
#include "text/case_fold.h"

#include <gtest/gtest.h>

#include <string>
#include <string_view>

#include "text/cp866_literal.h"

namespace {

// Both texts are code page 866 bytes, so the comparison is byte for byte.
struct FoldCase {
    std::string_view text;
    std::string_view folded;
};

// Ё and ё stay as they are, though the other Russian capitals move. The row "@[`{" holds the bytes
// just outside A-Z and a-z, which a range check off by one would change.
const FoldCase FoldCases[] = {
    {"ПРИВЕТ World"_cp866, "привет world"_cp866},
    {"Ёж"_cp866, "Ёж"_cp866},
    {"ёЁ"_cp866, "ёЁ"_cp866},
    {""_cp866, ""_cp866},
    {"АБВГДЕЖЗИЙКЛМНОП"_cp866, "абвгдежзийклмноп"_cp866},
    {"РСТУФХЦЧШЩЪЫЬЭЮЯ"_cp866, "рстуфхцчшщъыьэюя"_cp866},
    {"КТ315Б, 4,7мкФ"_cp866, "кт315б, 4,7мкф"_cp866},
    {"@[`{"_cp866, "@[`{"_cp866},
};

TEST(FoldCase, Examples) {
    for (const FoldCase& c : FoldCases) {
        EXPECT_EQ(foldCase(c.text).view(), c.folded) << c.text;
    }
}

// Every byte but the capitals of A-Z, А-П and Р-Я stays: digits, punctuation,
// pseudographics and the whole 0xF0-0xFF row included.
TEST(FoldCase, OnlyCapitalsMove) {
    // Starts at byte 1, so byte b stands at index b - 1; this is why the lines below subtract one.
    std::string all;
    for (int byte = 1; byte <= 255; ++byte) all += static_cast<char>(byte);
    std::string expected = all;
    for (char c = 'A'; c <= 'Z'; ++c) expected[static_cast<unsigned char>(c) - 1] = static_cast<char>(c - 'A' + 'a');
    const std::string_view lower = "абвгдежзийклмнопрстуфхцчшщъыьэюя"_cp866;
    // The 32 capitals are contiguous from 0x80, but their small letters lie in two blocks. For k =
    // 16, byte 0x90 (Р) at index 0x8F becomes р, 0xE0, which adding a fixed 0x20 would miss.
    for (std::size_t k = 0; k < lower.size(); ++k) expected[0x80 + k - 1] = lower[k];

    EXPECT_EQ(foldCase(all).view(), expected);
    // Byte 0 is not in the string, so its expected value is given apart.
    for (int byte = 0; byte <= 255; ++byte) {
        EXPECT_EQ(foldCaseByte(static_cast<unsigned char>(byte)),
                  byte == 0 ? 0 : static_cast<unsigned char>(expected[static_cast<std::size_t>(byte) - 1]));
    }
}

}  // namespace
