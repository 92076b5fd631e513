// Reference prefixes, record names and the look-alike folding of type names.
#include "parts/part_kind.h"

#include <gtest/gtest.h>

#include <string>
#include <string_view>

#include "parts/look_alike.h"
#include "parts/part_facts.h"
#include "text/cp866_literal.h"

namespace {

struct ReferenceCase {
    std::string_view reference;
    PartKind kind;
};

// The letters before the number decide, in any case and with Cyrillic look-alikes accepted, and
// what follows the number is ignored, as in U1A. Longer prefixes win over shorter ones: RT2 is a
// thermistor and RN3 a network, though both begin with R. A reference without letters has no kind.
const ReferenceCase ReferenceCases[] = {
    {"R1", PartKind::resistor},
    {"RN3", PartKind::resistorNetwork},
    {"RV1", PartKind::variableResistor},
    {"RP2", PartKind::variableResistor},
    {"VR1", PartKind::variableResistor},
    {"POT1", PartKind::variableResistor},
    {"TRIM3", PartKind::variableResistor},
    {"TH1", PartKind::thermistor},
    {"RT2", PartKind::thermistor},
    {"CT1", PartKind::trimmerCapacitor},
    {"CV2", PartKind::trimmerCapacitor},
    {"LS1", PartKind::speaker},
    {"BZ1", PartKind::speaker},
    {"BA1", PartKind::speaker},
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

// The kind expected from the name alone; the brand plays no part here.
struct NameCase {
    std::string_view name;
    PartKind kind;  // none: no kind at all
};

// Abbreviations, upper case and leading blanks are accepted, and ё may be written as е. A second
// word can refine the kind: подстр. makes a resistor variable and a capacitor a trimmer, but
// leaves a diode a diode. Words with a common beginning must stay apart: стабилитрон is a diode,
// стабилизатор an integrated circuit.
const NameCase NameCases[] = {
    {"резистор"_cp866, PartKind::resistor},
    {"Резистор МЛТ-0,25"_cp866, PartKind::resistor},
    {"РЕЗИСТОРНАЯ сборка"_cp866, PartKind::resistorNetwork},
    {"Резистор сборка 8х10к"_cp866, PartKind::resistorNetwork},
    {"Резистор подстр. 4,7к"_cp866, PartKind::variableResistor},
    {"резистор переменный"_cp866, PartKind::variableResistor},
    {"Подстроечный резистор"_cp866, PartKind::variableResistor},
    {"Подстроечник"_cp866, PartKind::variableResistor},
    {"Перем. 10к"_cp866, PartKind::variableResistor},
    {"Потенциометр"_cp866, PartKind::variableResistor},
    // A jumper is no variable resistor, though it begins like «перем.».
    {"Перемычка"_cp866, PartKind::none},
    {"Терморезистор"_cp866, PartKind::thermistor},
    {"термистор NTC"_cp866, PartKind::thermistor},
    {"Конденсатор подстр."_cp866, PartKind::trimmerCapacitor},
    {"Подстроечный конденсатор"_cp866, PartKind::trimmerCapacitor},
    {"Конд. электролит. 100мкф"_cp866, PartKind::capacitor},
    {"Электролит"_cp866, PartKind::capacitor},
    {"Кер. конденсатор"_cp866, PartKind::capacitor},
    {"Керам. 0,1"_cp866, PartKind::capacitor},
    {"Микросх. К155ЛА3"_cp866, PartKind::integratedCircuit},
    {"Стабилизатор L7805CV"_cp866, PartKind::integratedCircuit},
    {"Транз. КТ315Б"_cp866, PartKind::transistor},
    {"Динамик 8ом"_cp866, PartKind::speaker},
    {"Громкоговоритель"_cp866, PartKind::speaker},
    {"зуммер"_cp866, PartKind::speaker},
    {"Излучатель звука"_cp866, PartKind::speaker},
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
    // The first word names the kind; the second only qualifies it.
    {"сборка резисторная"_cp866, PartKind::none},
    {"диод подстр."_cp866, PartKind::diode},
    {"КТ315Б"_cp866, PartKind::none},
    {"", PartKind::none},
};

TEST(PartKind, TheNameAsAWhole) {
    for (const NameCase& c : NameCases) {
        // No kind means an empty set, not the bit of PartKind::none. Comparing the whole set also
        // rules out extra bits: a variable resistor must not be reported as a plain resistor too.
        const KindBits expected = c.kind == PartKind::none ? 0 : kindBit(c.kind);
        EXPECT_EQ(nameKinds(c.name), expected) << c.name;
    }
}

// Where the name says nothing, the brand does.
TEST(PartKind, TheBrandWhereTheNameSaysNothing) {
    EXPECT_EQ(recordKinds("КТ315Б"_cp866, "транзистор"_cp866), kindBit(PartKind::transistor));
    // The brand is not added to what the name gives: only the resistor bit may be set, although
    // the brand names another kind.
    EXPECT_EQ(recordKinds("резистор"_cp866, "микросхема"_cp866), kindBit(PartKind::resistor));
    EXPECT_EQ(recordKinds("NE555", "DIP-8"), 0u);
}

TEST(LookAlike, CyrillicAndLatinTypeNamesFoldAlike) {
    const Text latin = foldLookAlikes("KT315B");
    // The last letter is the Cyrillic В, which looks like the Latin B. The next check uses small
    // letters, so case is folded together with the shape.
    EXPECT_EQ(foldLookAlikes("КТ315В"_cp866), latin);
    EXPECT_EQ(foldLookAlikes("кТ315в"_cp866), latin);
    // The folding goes by shape, not by sound: Н becomes h, Р becomes p and С becomes c.
    // latinSpelling turns the same Н into n and Р into r, so results of the two functions cannot
    // be compared with each other.
    EXPECT_EQ(std::string(foldLookAlikes("АВЕКМНОРСТХ"_cp866).view()), "abekmhopctx");
    // Б has no Latin twin and stays a (lower-case) Cyrillic letter.
    EXPECT_EQ(std::string(foldLookAlikes("КТ315Б"_cp866).view()), "kt315" + std::string("б"_cp866));
}

}  // namespace
