// Value spellings of bills of materials against the nominal texts of records.
#include "parts/part_value.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <string_view>

#include "text/cp866_literal.h"

namespace {

struct SpellingCase {
    std::string_view spelling;  // as a bill of materials holds it
    PartKind kind;
    std::string_view nominal;  // as a record holds it
    bool same;
};

constexpr PartKind R = PartKind::resistor;
constexpr PartKind C = PartKind::capacitor;
constexpr PartKind L = PartKind::inductor;
constexpr PartKind Y = PartKind::crystal;
constexpr PartKind none = PartKind::none;

const SpellingCase SpellingCases[] = {
    {"10k", R, "10к"_cp866, true},
    {"10K", R, "10ком"_cp866, true},
    {"10000", R, "10к"_cp866, true},
    {"10 kOhm", R, "10к"_cp866, true},
    {"10 кОм"_cp866, R, "10ком"_cp866, true},
    {"10kohm", R, "10000ом"_cp866, true},
    {"4k7", R, "4,7к"_cp866, true},
    {"4K7", R, "4.7ком"_cp866, true},
    {"4.7k", R, "4,7к"_cp866, true},
    {"5,1K", R, "5,1к"_cp866, true},
    {"4R7", R, "4,7ом"_cp866, true},
    {"R47", R, "0,47ом"_cp866, true},
    {"470", R, "470ом"_cp866, true},
    {"470R", R, "470ом"_cp866, true},
    {"2.2M", R, "2,2М"_cp866, true},
    {"2M2", R, "2,2мом"_cp866, true},
    {"1M5", R, "1500к"_cp866, true},
    {"10k 1%", R, "10к"_cp866, true},
    {"10k", R, "1к"_cp866, false},
    {"4k7", R, "47к"_cp866, false},
    {"100n", C, "100нф"_cp866, true},
    {"100nF", C, "0,1мкф"_cp866, true},
    {"100НФ"_cp866, C, "100нф"_cp866, true},
    {"0.1uF", C, "100нф"_cp866, true},
    {"100n 50V", C, "100нф"_cp866, true},
    {"1u", C, "1мкф"_cp866, true},
    {"1uF", C, "1мкф"_cp866, true},
    {"1мкФ"_cp866, C, "1мкф"_cp866, true},
    {"22uF/25V", C, "22мкф"_cp866, true},
    {"22uF, 25V", C, "22мкф"_cp866, true},
    {"4,7мкф 16в"_cp866, C, "4,7мкф"_cp866, true},
    {"2n2", C, "2,2нф"_cp866, true},
    {"4k75", R, "4,75к"_cp866, true},
    {"p47", C, "0,47пф"_cp866, true},
    {"47p", C, "47пф"_cp866, true},
    {"1000uF", C, "1000мкф"_cp866, true},
    {"1mF", C, "1000мкф"_cp866, true},
    {"100n", C, "100пф"_cp866, false},
    {"100n", C, "100к"_cp866, false},
    {"10uH", L, "10мкГн"_cp866, true},
    {"10u", L, "10мкгн"_cp866, true},
    {"4.7mH", L, "4,7мГн"_cp866, true},
    {"10uH", L, "10мГн"_cp866, false},
    // A crystal's value is its frequency, M being mega there as for resistances.
    {"32.768kHz", Y, "32,768кгц"_cp866, true},
    {"16MHz", Y, "16мгц"_cp866, true},
    {"16 MHz", Y, "16000кГц"_cp866, true},
    {"16M", Y, "16МГц"_cp866, true},
    {"8MHz", Y, "16мгц"_cp866, false},
    {"16MHz", Y, "16мкф"_cp866, false},
    // Without a kind (a sheet with no references) kilo and mega are resistances.
    {"10k", none, "10к"_cp866, true},
    {"100n", none, "100нф"_cp866, true},
};

TEST(PartValue, SpellingsMeetTheNominalTexts) {
    for (const SpellingCase& c : SpellingCases) {
        const NominalValue bom = readPartValue(c.spelling, c.kind);
        const NominalValue record = readPartValue(c.nominal, c.kind);
        ASSERT_TRUE(record.ok) << c.nominal;
        EXPECT_TRUE(bom.ok) << c.spelling;
        EXPECT_EQ(sameValue(bom, record), c.same) << c.spelling << " against the record's nominal";
    }
}

TEST(PartValue, TheProgramsOwnReadingDecidesTheNominalTexts) {
    // «1м» is mega-ohms in the nominal order, whatever the kind of the line.
    const NominalValue record = readPartValue("1м"_cp866, C);
    EXPECT_TRUE(sameValue(record, readPartValue("1M", R)));
    EXPECT_FALSE(sameValue(record, readPartValue("1mF", C)));
}

struct RefusedCase {
    std::string_view spelling;
    PartKind kind;
};

// A bare number needs a resistor; a part number or a text glued to more letters is
// no value at all.
const RefusedCase RefusedCases[] = {
    {"100", C},
    {"470", none},
    {"10k", PartKind::transistor},
    {"NE555", PartKind::integratedCircuit},
    {"NE555", none},
    {"1N4148", PartKind::diode},
    {"BC547", none},
    {"10kx", R},
    {"DNP", R},
    {"", R},
    {"   ", C},
    {"Conn_01x04", PartKind::connector},
    // A type name is no R/K/M code, whatever the kind.
    {"1N4148", none},
    {"2N2222", none},
    {"4k7000", R},
    // A number glued to a second point and more digits is none (1.2.3k is not 1,2 ohm).
    {"1.2.3k", R},
    {"1.2.3", R},
    {"1,2,3k", none},
    {"1.2,3uF", C},
    {"4k7.5", R},
    {"4k7,5", R},
};

TEST(PartValue, RefusesWhatIsNoValue) {
    for (const RefusedCase& c : RefusedCases) EXPECT_FALSE(readPartValue(c.spelling, c.kind).ok) << c.spelling;
}

// Inductances and frequencies are rounded like the nominal values: beyond the single
// range an infinity, not an undefined conversion.
TEST(PartValue, HugeInductanceReadsAsInfinity) {
    const NominalValue huge = readPartValue("1" + std::string(60, '0') + "uH", L);
    ASSERT_TRUE(huge.ok);
    EXPECT_EQ(huge.unitClass, inductanceClass);
    EXPECT_TRUE(std::isinf(huge.value));
    EXPECT_GT(huge.value, 0);
}

TEST(PartValue, SameValueNeedsTheSameClass) {
    const NominalValue volts = readPartValue("10в"_cp866, none);
    const NominalValue ohms = readPartValue("10ом"_cp866, none);
    ASSERT_TRUE(volts.ok);
    ASSERT_TRUE(ohms.ok);
    EXPECT_FALSE(sameValue(volts, ohms));
    EXPECT_TRUE(sameValue(ohms, ohms));
    EXPECT_FALSE(sameValue(NominalValue{}, NominalValue{}));
}

}  // namespace
