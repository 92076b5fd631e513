// Reading part values: the leading value of the text, its number, prefix and unit.
#include "parts/part_value.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstddef>
#include <string>

#include "text/case_fold.h"
#include "text/cp866_literal.h"

namespace {

struct UnitWord {
    std::string_view word;  // folded
    std::uint8_t unitClass;
};

// Longer words first where one ends another.
constexpr std::array<UnitWord, 13> UnitWords{{
    {"ohm", resistanceClass},
    {"ом"_cp866, resistanceClass},
    {"r", resistanceClass},
    {"f", capacitanceClass},
    {"ф"_cp866, capacitanceClass},
    {"гн"_cp866, inductanceClass},
    {"h", inductanceClass},
    {"hz", frequencyClass},
    {"гц"_cp866, frequencyClass},
    {"v", voltsAmperesClass},
    {"в"_cp866, voltsAmperesClass},
    {"a", voltsAmperesClass},
    {"а"_cp866, voltsAmperesClass},
}};

// 'm' stands for the letter whose meaning depends on the class.
constexpr int megaOrMilli = 100;

struct PrefixWord {
    std::string_view word;  // folded
    int exponent;
};

constexpr std::array<PrefixWord, 13> PrefixWords{{
    {"", 0},
    {"p", -12},
    {"п"_cp866, -12},
    {"n", -9},
    {"н"_cp866, -9},
    {"u", -6},
    {"мк"_cp866, -6},
    {"m", megaOrMilli},
    {"м"_cp866, megaOrMilli},
    {"k", 3},
    {"к"_cp866, 3},
    {"g", 9},
    {"г"_cp866, 9},
}};

bool isDigit(char c) { return c >= '0' && c <= '9'; }

bool isLetter(char c) { return isFoldedLetter(static_cast<unsigned char>(c)); }

struct Spelling {
    std::string mantissa;  // digits with at most one '.'
    std::string letters;   // prefix and unit, folded
};

// A point or comma and a digit at s[k]: the number before it goes on (1.2.3k, 4k7.5),
// so what it began is no value.
bool numberGoesOn(std::string_view s, std::size_t k) {
    return k + 1 < s.size() && (s[k] == '.' || s[k] == ',') && isDigit(s[k + 1]);
}

// The leading value: a number, the letters after it (a blank between them allowed),
// and for the R/K/M code the digits after the letter, which stands for the point.
// false when the text does not begin with one, or it is glued to more text.
bool leadingSpelling(std::string_view s, Spelling& out) {
    std::size_t k = s.find_first_not_of(' ');
    if (k == std::string_view::npos) return false;
    bool point = false;
    while (k < s.size()) {
        const char c = s[k];
        if (isDigit(c)) {
            out.mantissa += c;
        } else if ((c == '.' || c == ',') && !point && k + 1 < s.size() && isDigit(s[k + 1])) {
            out.mantissa += '.';
            point = true;
        } else {
            break;
        }
        ++k;
    }
    if (numberGoesOn(s, k)) return false;
    if (!out.mantissa.empty()) {
        std::size_t after = k;
        while (after < s.size() && s[after] == ' ') ++after;
        if (after < s.size() && isLetter(s[after])) k = after;
    }
    while (k < s.size() && isLetter(s[k])) out.letters += s[k++];
    if (!point && !out.letters.empty() && k < s.size() && isDigit(s[k])) {
        // 4k7, 4R7, 2n2, p47, 4k75: the letter is the point. The code has at most
        // four digits, so type names such as 1N4148 are not read as values.
        std::size_t digits = 0;
        while (k + digits < s.size() && isDigit(s[k + digits])) ++digits;
        if (digits > 3 || out.mantissa.size() + digits > 4) return false;
        if (out.mantissa.empty()) out.mantissa = "0";
        out.mantissa += '.';
        out.mantissa.append(s.substr(k, digits));
        k += digits;
        if (numberGoesOn(s, k)) return false;
    }
    if (out.mantissa.empty()) return false;
    return k == s.size() || (!isLetter(s[k]) && !isDigit(s[k]));
}

struct Reading {
    int exponent = 0;
    std::uint8_t unitClass = noValueClass;
};

// Splits letters into a prefix and a unit; the unit may be missing, then the kind
// (or, without a kind, the prefix) gives the class.
bool readLetters(std::string_view letters, PartKind kind, Reading& out) {
    for (const UnitWord& unit : UnitWords) {
        for (const PrefixWord& prefix : PrefixWords) {
            if (letters.size() != prefix.word.size() + unit.word.size() || !letters.starts_with(prefix.word) ||
                !letters.ends_with(unit.word)) {
                continue;
            }
            // The R of the R/K/M code is the unit itself: 4R7, no prefix before it.
            if (unit.word == "r" && !prefix.word.empty()) continue;
            out = {prefix.exponent, unit.unitClass};
            return true;
        }
    }
    for (const PrefixWord& prefix : PrefixWords) {
        if (letters != prefix.word) continue;
        out.exponent = prefix.exponent;
        out.unitClass = kindValueClass(kind);
        if (kind == PartKind::none) {
            // Without a kind, kilo and mega are resistances, the small prefixes capacitances.
            if (prefix.exponent == 0) return false;
            out.unitClass = prefix.exponent > 0 ? resistanceClass : capacitanceClass;
        }
        // A bare number is a value only in ohms (a resistor's 470, a speaker's 8).
        return out.unitClass != noValueClass && (prefix.exponent != 0 || out.unitClass == resistanceClass);
    }
    return false;
}

// The nominal text of the UnitTable for a value in the class's base unit times ten
// to the exponent.
std::string nominalText(const std::string& mantissa, int exponent, std::uint8_t unitClass) {
    struct Base {
        std::uint8_t unitClass;
        int exponent;
        std::string_view unit;
    };
    static constexpr std::array<Base, 7> Bases{{
        {resistanceClass, 6, "мом"_cp866},
        {resistanceClass, 3, "ком"_cp866},
        {resistanceClass, 0, "ом"_cp866},
        {capacitanceClass, -6, "мкф"_cp866},
        {capacitanceClass, -9, "нф"_cp866},
        {capacitanceClass, -12, "пф"_cp866},
        {voltsAmperesClass, 0, "в"_cp866},
    }};
    const Base* chosen = nullptr;
    for (const Base& base : Bases) {
        if (base.unitClass != unitClass) continue;
        if (chosen == nullptr || base.exponent == exponent) chosen = &base;
    }
    std::string text = mantissa;
    if (exponent != chosen->exponent) text += "e" + std::to_string(exponent - chosen->exponent);
    text += chosen->unit;
    return text;
}

}  // namespace

std::uint8_t kindValueClass(PartKind kind) {
    switch (kind) {
        case PartKind::resistor:
        case PartKind::variableResistor:
        case PartKind::thermistor:
        case PartKind::resistorNetwork:
        case PartKind::speaker: return resistanceClass;
        case PartKind::capacitor:
        case PartKind::trimmerCapacitor: return capacitanceClass;
        case PartKind::inductor: return inductanceClass;
        case PartKind::crystal: return frequencyClass;
        default: return noValueClass;
    }
}

NominalValue readPartValue(std::string_view text, PartKind kind) {
    const Text folded = foldCase(text);
    const NominalValue own = parseNominal(folded.view());
    if (own.ok) return own;

    Spelling spelling;
    Reading reading;
    if (!leadingSpelling(folded.view(), spelling) || !readLetters(spelling.letters, kind, reading)) return {};
    if (reading.exponent == megaOrMilli) {
        const bool mega = reading.unitClass == resistanceClass || reading.unitClass == frequencyClass;
        reading.exponent = mega ? 6 : -3;
    }

    if (reading.unitClass == inductanceClass || reading.unitClass == frequencyClass) {
        const RealValue number = parseReal(spelling.mantissa + "e" + std::to_string(reading.exponent));
        if (!number.ok) return {};
        return {true, reading.unitClass, nearestSingle(number.value)};
    }
    return parseNominal(nominalText(spelling.mantissa, reading.exponent, reading.unitClass));
}

bool sameValue(const NominalValue& a, const NominalValue& b) {
    if (!a.ok || !b.ok || a.unitClass != b.unitClass) return false;
    const float scale = std::max(std::fabs(a.value), std::fabs(b.value));
    return std::fabs(a.value - b.value) <= scale * 1e-6f;
}

ValueInText valueInText(std::string_view text, PartKind kind) {
    const std::uint8_t wanted = kindValueClass(kind);
    if (wanted == noValueClass) return {};
    const Text folded = foldCase(text);
    text = folded.view();
    for (std::size_t at = 0; at < text.size(); ++at) {
        const bool wordStart = at == 0 || text[at - 1] == ' ' || text[at - 1] == '-';
        if (!wordStart || !isDigit(text[at])) continue;
        // A number without a unit or prefix inside a text is a series or a size
        // (С2-33, 0,25 W), not the value.
        std::size_t end = at;
        while (end < text.size() && (isDigit(text[end]) || text[end] == '.' || text[end] == ',')) ++end;
        while (end < text.size() && text[end] == ' ') ++end;
        if (end == text.size() || !isLetter(text[end])) continue;
        const std::size_t wordEnd = std::min(text.find(' ', end), text.size());
        const NominalValue value = readPartValue(text.substr(at, wordEnd - at), kind);
        if (value.ok && value.unitClass == wanted) return {value, at, wordEnd - at};
    }
    return {};
}
