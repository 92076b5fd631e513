// Nominal values: a number followed by a unit of the UnitTable («4,7мкф», «10к»),
// read as a class (0 resistance, 1 capacitance, 2 volts and amperes) and a single-
// precision value in the class's base unit; and the order on nominal texts that the
// sort uses: values first by class and magnitude, then all other texts by their
// folded bytes. A magnitude beyond the single range reads as an infinity of its sign.
#pragma once

#include <array>
#include <cstdint>
#include <string_view>

#include "text/short_string.h"

// The classes of the UnitTable.
constexpr std::uint8_t resistanceClass = 0;
constexpr std::uint8_t capacitanceClass = 1;
constexpr std::uint8_t voltsAmperesClass = 2;

struct UnitEntry {
    ShortString<4> unit;  // lower case, code page 866
    std::uint8_t unitClass;
    float multiplier;  // into the base unit of the class
};

// Searched in index order; the first entry whose unit ends the text and whose head
// reads as a number decides. Entry 8 is shadowed by entry 4 and never chosen.
extern const std::array<UnitEntry, 11> UnitTable;

struct RealValue {
    bool ok = false;
    long double value = 0;
};

// Blanks, sign, digits with an optional point, an optional exponent (decimal or
// $hex, -4998..4998), and nothing after.
RealValue parseReal(std::string_view text);

// The single nearest to x; a magnitude beyond the single range is an infinity of
// its sign (a plain cast of it would be undefined).
float nearestSingle(long double x);

struct NominalValue {
    bool ok = false;
    std::uint8_t unitClass = 0;
    float value = 0;
};

// Reads a text that is already folded; a comma counts as the decimal point.
NominalValue parseNominal(std::string_view folded);

// The entry of the UnitTable whose unit parseNominal takes the text's number in, -1
// when the text is no nominal value; the number is the text before that unit.
int nominalUnitIndex(std::string_view folded);

// The nominal order on two texts already folded, with what parseNominal made of them.
bool lessFoldedNominal(std::string_view foldedA, const NominalValue& a, std::string_view foldedB,
                       const NominalValue& b);

// True when nominal text a stands before nominal text b.
bool lessNominal(std::string_view a, std::string_view b);
