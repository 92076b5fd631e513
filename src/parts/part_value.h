// The value of a part as a bill of materials or a record spells it: «10к», «4,7мкф»
// and every common Latin form (10k, 4k7, 4R7, 100nF, 2.2M, 22uF/25V, 10k 1%). A text
// the program's own nominal reading accepts is read that way; any other is rewritten
// into a nominal text of the UnitTable and read by the same function, so both sides
// of a comparison agree on what a value is.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string_view>

#include "parts/part_kind.h"
#include "text/nominal.h"

// The UnitTable knows resistance, capacitance and volts/amperes; inductance and a
// crystal's frequency, which it lacks, are read with the same number reading into
// classes of their own.
constexpr std::uint8_t inductanceClass = 3;
constexpr std::uint8_t frequencyClass = 4;
constexpr std::uint8_t noValueClass = 255;

// The class of a kind's values (ohms for every kind of resistor and a speaker);
// noValueClass for a kind whose parts have no value (a transistor, an IC).
std::uint8_t kindValueClass(PartKind kind);

// Reads text (code page 866, any case; µ and Ω already spelt u and ohm). The kind
// decides what a bare number or a lone prefix letter means: ohms for a resistor, so
// 470 reads; for other kinds a value needs its unit or prefix letter. M is mega for
// resistances and frequencies and milli for everything else.
NominalValue readPartValue(std::string_view text, PartKind kind);

// Same class and the same magnitude to single precision (two spellings of one value
// round differently by a unit in the last place).
bool sameValue(const NominalValue& a, const NominalValue& b);

// The first value of kind's class within a text such as a name («Конд. электролит.
// 100мкф», «Резистор С2-33-0,25-10 кОм ±5%»): a number with its unit or prefix, at
// the start of a word or after a hyphen, and where it stands in text. Not ok when
// the text holds none.
struct ValueInText {
    NominalValue value;
    std::size_t at = 0;
    std::size_t length = 0;
};

ValueInText valueInText(std::string_view text, PartKind kind);
