// Reference prefixes, record names and the look-alike folding of type names.
#include "parts/part_kind.h"

#include <gtest/gtest.h>

#include <string>
#include <string_view>

#include "parts/look_alike.h"
#include "text/cp866_literal.h"

namespace {

struct ReferenceCase {
    std::string_view reference;
    PartKind kind;
};

const ReferenceCase ReferenceCases[] = {
    {"R1", PartKind::resistor},
    {"RN3", PartKind::resistor},
    {"r12", PartKind::resistor},
    {"C5", PartKind::capacitor},
    {"С5"_cp866, PartKind::capacitor},  // a Cyrillic С
    {"L2", PartKind::inductor},
    {"D1", PartKind::diode},
    {"LED4", PartKind::diode},
    {"VD2", PartKind::diode},
    {"Q1", PartKind::transistor},
    {"VT7", PartKind::transistor},
    {"U1A", PartKind::integratedCircuit},
    {"DA1", PartKind::integratedCircuit},
    {"DD12", PartKind::integratedCircuit},
    {"F1", PartKind::fuse},
    {"K1", PartKind::relay},
    {"Y1", PartKind::crystal},
    {"ZQ1", PartKind::crystal},
    {"SW3", PartKind::switchButton},
    {"J1", PartKind::connector},
    {"X2", PartKind::connector},
    {"XS1", PartKind::connector},
    // Longest prefix of the table: an LD is no LED, so L decides.
    {"LD1", PartKind::inductor},
    {"TP1", PartKind::none},
    {"1", PartKind::none},
    {"", PartKind::none},
};

TEST(PartKind, ReferencePrefixes) {
    for (const ReferenceCase& c : ReferenceCases) {
        EXPECT_EQ(referenceKind(c.reference), c.kind) << c.reference;
    }
}

struct NameCase {
    std::string_view name;
    PartKind kind;  // none: no kind at all
};

const NameCase NameCases[] = {
    {"резистор"_cp866, PartKind::resistor},
    {"Резистор МЛТ-0,25"_cp866, PartKind::resistor},
    {"РЕЗИСТОРНАЯ сборка"_cp866, PartKind::resistor},
    {"  конденсатор"_cp866, PartKind::capacitor},
    {"Дроссель"_cp866, PartKind::inductor},
    {"катушка"_cp866, PartKind::inductor},
    {"стабилитрон"_cp866, PartKind::diode},
    {"Светодиод"_cp866, PartKind::diode},
    {"LED red", PartKind::diode},
    {"транзистор"_cp866, PartKind::transistor},
    {"микросхема"_cp866, PartKind::integratedCircuit},
    {"предохранитель"_cp866, PartKind::fuse},
    {"реле"_cp866, PartKind::relay},
    {"кварц"_cp866, PartKind::crystal},
    {"кнопка"_cp866, PartKind::switchButton},
    {"переключатель"_cp866, PartKind::switchButton},
    {"разъём"_cp866, PartKind::connector},
    {"РАЗЪЁМ"_cp866, PartKind::connector},
    {"разъем"_cp866, PartKind::connector},
    // Only the first word counts.
    {"сборка резисторная"_cp866, PartKind::none},
    {"КТ315Б"_cp866, PartKind::none},
    {"", PartKind::none},
};

TEST(PartKind, FirstWordOfTheName) {
    for (const NameCase& c : NameCases) {
        const std::uint16_t expected = c.kind == PartKind::none ? 0 : kindBit(c.kind);
        EXPECT_EQ(nameKinds(c.name), expected) << c.name;
    }
}

TEST(LookAlike, CyrillicAndLatinTypeNamesFoldAlike) {
    const Text latin = foldLookAlikes("KT315B");
    EXPECT_EQ(foldLookAlikes("КТ315В"_cp866), latin);
    EXPECT_EQ(foldLookAlikes("кТ315в"_cp866), latin);
    EXPECT_EQ(std::string(foldLookAlikes("АВЕКМНОРСТХ"_cp866).view()), "abekmhopctx");
    // Б has no Latin twin and stays a (lower-case) Cyrillic letter.
    EXPECT_EQ(std::string(foldLookAlikes("КТ315Б"_cp866).view()), "kt315" + std::string("б"_cp866));
}

struct HoldsCase {
    std::string_view text;
    std::string_view partNumber;
    bool holds;
};

const HoldsCase HoldsCases[] = {
    {"транзистор КТ315Б"_cp866, "KT315Б"_cp866, true},
    {"КТ315Б"_cp866, "КТ315"_cp866, true},
    {"КТ3150"_cp866, "КТ315"_cp866, false},
    {"2КТ315"_cp866, "КТ315"_cp866, false},
    {"NE555P", "ne555", true},
    {"NE555, LM358", "lm358", true},
    {"1N4148", "1n414", false},
    {"1N4148", "", false},
};

TEST(LookAlike, HoldsAWholeTypeName) {
    for (const HoldsCase& c : HoldsCases) {
        const Text text = foldLookAlikes(c.text);
        const Text partNumber = foldLookAlikes(c.partNumber);
        EXPECT_EQ(holdsPartNumber(text.view(), partNumber.view()), c.holds) << c.text << " / " << c.partNumber;
    }
}

}  // namespace
