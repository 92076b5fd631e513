// Reading numbers and nominal values, and the nominal order.
#include "text/nominal.h"

#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <cstdint>
#include <limits>
#include <string>
#include <string_view>

#include "text/cp866_literal.h"

namespace {

// The overflow result of parseReal, which works in long double; parseNominal overflows much
// earlier, at the range of a single.
constexpr long double infinity = std::numeric_limits<long double>::infinity();

// When ok is false, value is a placeholder and isn't compared.
struct RealCase {
    std::string_view text;
    bool ok;
    long double value;
};

// Leading spaces are skipped, but a tab or a trailing space refuses the text. A lone point counts
// as zero, a lone sign does not. After $ the exponent is hexadecimal, so 1e$10 is 1e16. The
// exponent may reach 4998, which is $1386; 4999 is refused even though 1e4998 is already infinite
// and 1e-4998 already zero. So overflow of the value is accepted and only an exponent past the
// limit is an error.
const RealCase RealCases[] = {
    {"5", true, 5},
    {"5.", true, 5},
    {".5", true, 0.5L},
    {".", true, 0},
    {"-.", true, 0},
    {"4.7", true, 4.7L},
    {"  +12", true, 12},
    {"-0.25", true, -0.25L},
    {"007", true, 7},
    {"1e3", true, 1000},
    {"1E+3", true, 1000},
    {"2.5e-2", true, 0.025L},
    {"1e0005", true, 1e5L},
    {"1e$10", true, 1e16L},
    {"1E-$a", true, 1e-10L},
    {"3e$fF", true, 3e255L},
    {".e1", true, 0},
    {"0e4998", true, 0},
    {"1e4998", true, infinity},
    {"1e-4998", true, 0},
    {"1e$1386", true, infinity},
    {"", false, 0},
    {"   ", false, 0},
    {"+", false, 0},
    {"-", false, 0},
    {"++1", false, 0},
    {"e5", false, 0},
    {"1e", false, 0},
    {"1e+", false, 0},
    {"1e--1", false, 0},
    {"1e$", false, 0},
    {"1ex", false, 0},
    {"1e$1g", false, 0},
    {"1e4999", false, 0},
    {"1e-4999", false, 0},
    {"1e$1387", false, 0},
    {"1e99999999999999999999", false, 0},
    {"12 ", false, 0},
    {"1 e2", false, 0},
    {"\t1", false, 0},
    {"1.2.3", false, 0},
    {"1,5", false, 0},
    {"12a", false, 0},
};

TEST(ParseReal, AcceptsAndRefuses) {
    for (const RealCase& c : RealCases) {
        const RealValue result = parseReal(c.text);
        EXPECT_EQ(result.ok, c.ok) << c.text;
        if (!c.ok || !result.ok) continue;
        // Zero and infinity need an exact comparison, because 0/0 and infinity/infinity are NaN
        // and would fail the ratio check.
        if (c.value == 0 || std::isinf(c.value)) {
            EXPECT_EQ(result.value, c.value) << c.text;
        } else {
            // A relative tolerance, so 1e-10 and 3e255 are held to the same precision.
            // Neighbouring values in 80-bit extended precision are about 1e-19 apart near 1, which
            // leaves room for a few rounding steps.
            EXPECT_NEAR(result.value / c.value, 1.0L, 1e-18L) << c.text;
        }
    }
}

// The entries are picked by position, so reordering UnitTable breaks this test. Bits are compared,
// so a multiplier off in its last place fails. Entry 8 repeats the multiplier of entry 7 and the
// unit text of entry 4.
TEST(UnitTable, MultipliersAreTheNearestSingles) {
    EXPECT_EQ(std::bit_cast<std::uint32_t>(UnitTable[5].multiplier), 0x2B8CBCCCu);
    EXPECT_EQ(std::bit_cast<std::uint32_t>(UnitTable[6].multiplier), 0x3089705Fu);
    EXPECT_EQ(std::bit_cast<std::uint32_t>(UnitTable[7].multiplier), 0x358637BDu);
    EXPECT_EQ(std::bit_cast<std::uint32_t>(UnitTable[8].multiplier), 0x358637BDu);
    EXPECT_EQ(UnitTable[4].unit.view(), UnitTable[8].unit.view());
}

constexpr float floatInfinity = std::numeric_limits<float>::infinity();

// parseNominal is given text already folded to small letters; unitClass separates resistances (0),
// capacitances (1) and the а and в values (2).
struct NominalCase {
    std::string_view folded;
    bool ok;
    int unitClass;
    float value;
};

// The number is rounded to a single before it is multiplied: 1e39пф is infinite, although 1e39
// times 1e-12 would fit. 1e33мом overflows only in the product. 3.4028235e38 rounds down to the
// largest single, while 3.4028236e38 is past the halfway point and becomes infinity. Overflow
// still counts as a good reading. A number without a unit, a unit without a number, a space before
// or after the unit and a Latin k are refused.
const NominalCase NominalCases[] = {
    {"10ом"_cp866, true, 0, 10},
    {"10ком"_cp866, true, 0, 10000},
    {"10к"_cp866, true, 0, 10000},
    {"1мом"_cp866, true, 0, 1e6f},
    {"1м"_cp866, true, 0, 1e6f},
    {"4.7мкф"_cp866, true, 1, 0x1.3b6962p-18f},
    {"4,7мкф"_cp866, true, 1, 0x1.3b6962p-18f},
    {"2,2нф"_cp866, true, 1, 0x1.2e5d9ep-29f},
    // The product of the two singles, not the nearest single to 0.3e-12 or 11e-12.
    {"0,3пф"_cp866, true, 1, 0x1.51c51ep-42f},
    {"11пф"_cp866, true, 1, 0x1.83073p-37f},
    // 17 digits held exactly in extended precision lie just above the halfway point
    // between two singles; accumulated in a double they would land on it and round down.
    {"16777217.000000001ом"_cp866, true, 0, 16777218},
    {"3а"_cp866, true, 2, 3},
    {"-5в"_cp866, true, 2, -5},
    {"1e3ом"_cp866, true, 0, 1000},
    {".к"_cp866, true, 0, 0},
    {" 10к"_cp866, true, 0, 10000},
    {"1e-50ом"_cp866, true, 0, 0},
    {"3.4028235e38ом"_cp866, true, 0, std::numeric_limits<float>::max()},
    {"3.4028236e38ом"_cp866, true, 0, floatInfinity},
    {"1e39ом"_cp866, true, 0, floatInfinity},
    {"-1e39ом"_cp866, true, 0, -floatInfinity},
    {"1e33мом"_cp866, true, 0, floatInfinity},
    {"1e39пф"_cp866, true, 1, floatInfinity},
    {"100"_cp866, false, 0, 0},
    {"10 ком"_cp866, false, 0, 0},
    {"5в "_cp866, false, 0, 0},
    {"10k"_cp866, false, 0, 0},
    {"ом"_cp866, false, 0, 0},
    {"к"_cp866, false, 0, 0},
    {""_cp866, false, 0, 0},
    {"1км"_cp866, false, 0, 0},
    {"5ма"_cp866, false, 0, 0},
    {"1.5.ом"_cp866, false, 0, 0},
    {"1м "_cp866, false, 0, 0},
};

TEST(ParseNominal, Examples) {
    for (const NominalCase& c : NominalCases) {
        const NominalValue result = parseNominal(c.folded);
        EXPECT_EQ(result.ok, c.ok) << c.folded;
        if (!c.ok || !result.ok) continue;
        EXPECT_EQ(result.unitClass, c.unitClass) << c.folded;
        // Comparing bits allows no rounding slack and also tells 0 from -0, which compare equal as
        // floats.
        EXPECT_EQ(std::bit_cast<std::uint32_t>(result.value), std::bit_cast<std::uint32_t>(c.value)) << c.folded;
    }
}

TEST(ParseNominal, NumberTooLongForAnySingleIsInfinite) {
    // 253 digits and the two bytes of the unit make 255 bytes. The number, near 1e253, fits a long
    // double easily, so infinity arises only on the way to a single.
    const NominalValue result = parseNominal(std::string(253, '9').append("ом"_cp866));
    ASSERT_TRUE(result.ok);
    EXPECT_EQ(result.unitClass, 0);
    EXPECT_EQ(result.value, floatInfinity);
}

// Each pair is asked both ways; false in both fields means the two rank as equal.
struct OrderCase {
    std::string_view a;
    std::string_view b;
    bool aFirst;
    bool bFirst;
};

// Readable values come before unreadable texts. Among readable ones the unit class decides first,
// so 1М precedes 1пф, and then the value, so 2ком precedes 10к; 1e39ом and 1e40om are both
// infinite and tie. Two unreadable texts compare by their folded bytes: "10 ком" precedes "100"
// because a space is below '0', and Ё (0xF0) precedes ё (0xF1) because folding leaves both alone.
const OrderCase OrderCases[] = {
    {"2ком"_cp866, "10к"_cp866, true, false},
    {"4,7мкф"_cp866, "4.7мкф"_cp866, false, false},
    {"1М"_cp866, "1000к"_cp866, false, false},
    {"1М"_cp866, "1пф"_cp866, true, false},
    {"10ом"_cp866, "1пф"_cp866, true, false},
    {"1e9пф"_cp866, "1мкф"_cp866, false, true},
    {"3а"_cp866, "5в"_cp866, true, false},
    {"-5в"_cp866, "3а"_cp866, true, false},
    {"1e3ом"_cp866, "1к"_cp866, false, false},
    {".к"_cp866, "0ом"_cp866, false, false},
    {"-0ом"_cp866, "0ом"_cp866, false, false},
    {" 10к"_cp866, "10001ом"_cp866, true, false},
    {"1к"_cp866, "1000ом"_cp866, false, false},
    {"100"_cp866, "1мкф"_cp866, false, true},
    {"10 ком"_cp866, "100"_cp866, true, false},
    {"5в "_cp866, "ом"_cp866, true, false},
    {"10k"_cp866, "10К"_cp866, false, true},
    {"abc"_cp866, "ABD"_cp866, true, false},
    {"ABC"_cp866, "abc"_cp866, false, false},
    {""_cp866, "0"_cp866, true, false},
    {""_cp866, "1ом"_cp866, false, true},
    {"ё"_cp866, "Ё"_cp866, false, true},
    {"1e39ом"_cp866, "1e38ом"_cp866, false, true},
    {"1e39ом"_cp866, "1e40ом"_cp866, false, false},
    {"-1e39ом"_cp866, "-1e38ом"_cp866, true, false},
    {"1e39ом"_cp866, "1пф"_cp866, true, false},
    {"1e39ом"_cp866, "100"_cp866, true, false},
};

TEST(LessNominal, Examples) {
    for (const OrderCase& c : OrderCases) {
        const std::string_view a = c.a;
        const std::string_view b = c.b;
        EXPECT_EQ(lessNominal(a, b), c.aFirst) << c.a << " < " << c.b;
        EXPECT_EQ(lessNominal(b, a), c.bFirst) << c.b << " < " << c.a;
    }
}

// std::sort and its kin require a strict order; a "less or equal" slipped in would break them, and
// equal items are where it shows.
TEST(LessNominal, NeverLessThanItself) {
    for (const OrderCase& c : OrderCases) {
        EXPECT_FALSE(lessNominal(c.a, c.a)) << c.a;
    }
}

}  // namespace
