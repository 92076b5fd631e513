// Reading nominal values and ordering nominal texts. The number is read in extended
// precision, rounded to single, multiplied by the unit's single multiplier (the exact
// product, which a double holds) and rounded to single again.
#include "text/nominal.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstddef>
#include <limits>

#include "text/case_fold.h"
#include "text/cp866_literal.h"

// The multipliers are the singles nearest to the powers of ten.
static_assert(std::bit_cast<std::uint32_t>(1e-12f) == 0x2B8CBCCC);
static_assert(std::bit_cast<std::uint32_t>(1e-9f) == 0x3089705F);
static_assert(std::bit_cast<std::uint32_t>(1e-6f) == 0x358637BD);

const std::array<UnitEntry, 11> UnitTable{{
    {{"ом"_cp866}, resistanceClass, 1.0f},
    {{"ком"_cp866}, resistanceClass, 1000.0f},
    {{"к"_cp866}, resistanceClass, 1000.0f},
    {{"мом"_cp866}, resistanceClass, 1e6f},
    {{"м"_cp866}, resistanceClass, 1e6f},
    {{"пф"_cp866}, capacitanceClass, 1e-12f},
    {{"нф"_cp866}, capacitanceClass, 1e-9f},
    {{"мкф"_cp866}, capacitanceClass, 1e-6f},
    {{"м"_cp866}, capacitanceClass, 1e-6f},
    {{"в"_cp866}, voltsAmperesClass, 1.0f},
    {{"а"_cp866}, voltsAmperesClass, 1.0f},
}};

namespace {

constexpr int exponentLimit = 4998;

bool isDigit(char c) { return c >= '0' && c <= '9'; }

int hexDigit(char c) {
    if (isDigit(c)) return c - '0';
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    return -1;
}

// Reads the digits of an exponent in the given base from position k on; false when
// there is none. The value saturates just beyond the limit, which the caller refuses.
bool readExponentDigits(std::string_view text, std::size_t& k, int base, int& value) {
    const std::size_t first = k;
    value = 0;
    while (k < text.size()) {
        const int digit = base == 10 ? (isDigit(text[k]) ? text[k] - '0' : -1) : hexDigit(text[k]);
        if (digit < 0) break;
        value = value * base + digit;
        if (value > exponentLimit) value = exponentLimit + 1;
        ++k;
    }
    return k > first;
}

}  // namespace

// Round-to-nearest; a magnitude that rounds beyond the largest single is settled
// here, so the cast never sees an out-of-range value.
float nearestSingle(long double x) {
    constexpr long double overflowBound = 0x1p128L - 0x1p103L;  // halfway above the largest single
    if (x >= overflowBound) return std::numeric_limits<float>::infinity();
    if (x <= -overflowBound) return -std::numeric_limits<float>::infinity();
    return static_cast<float>(x);
}

RealValue parseReal(std::string_view text) {
    std::size_t k = 0;
    while (k < text.size() && text[k] == ' ') ++k;
    bool negative = false;
    if (k < text.size() && (text[k] == '+' || text[k] == '-')) negative = text[k++] == '-';

    long double value = 0;
    bool mantissa = false;
    int fractionDigits = 0;
    while (k < text.size() && isDigit(text[k])) {
        value = value * 10 + (text[k++] - '0');
        mantissa = true;
    }
    if (k < text.size() && text[k] == '.') {
        ++k;
        mantissa = true;
        while (k < text.size() && isDigit(text[k])) {
            value = value * 10 + (text[k++] - '0');
            ++fractionDigits;
        }
    }
    if (!mantissa) return {};

    int exponent = 0;
    if (k < text.size() && (text[k] == 'E' || text[k] == 'e')) {
        ++k;
        bool negativeExponent = false;
        if (k < text.size() && (text[k] == '+' || text[k] == '-')) negativeExponent = text[k++] == '-';
        int base = 10;
        if (k < text.size() && text[k] == '$') {
            ++k;
            base = 16;
        }
        if (!readExponentDigits(text, k, base, exponent) || exponent > exponentLimit) return {};
        if (negativeExponent) exponent = -exponent;
    }
    if (k != text.size()) return {};

    // Zero and an accumulation that already overflowed keep their value; scaling them
    // by an infinite or vanishing power would give a NaN.
    const int shift = exponent - fractionDigits;
    if (value != 0 && std::isfinite(value) && shift != 0) {
        const long double power = std::pow(10.0L, static_cast<long double>(shift < 0 ? -shift : shift));
        value = shift < 0 ? value / power : value * power;
    }
    return {true, negative ? -value : value};
}

namespace {

struct UnitFound {
    int index = -1;
    RealValue number;
};

// text has points for commas already.
UnitFound findUnit(std::string_view text) {
    for (std::size_t i = 0; i < UnitTable.size(); ++i) {
        const std::string_view unit = UnitTable[i].unit.view();
        if (text.size() <= unit.size() || !text.ends_with(unit)) continue;
        const RealValue number = parseReal(text.substr(0, text.size() - unit.size()));
        if (number.ok) return {static_cast<int>(i), number};
    }
    return {};
}

struct PointedCopy {
    char bytes[255];
    std::size_t length;
    std::string_view view() const { return {bytes, length}; }
};

PointedCopy withPoints(std::string_view folded) {
    PointedCopy copy;
    copy.length = std::min(folded.size(), sizeof copy.bytes);
    for (std::size_t k = 0; k < copy.length; ++k) copy.bytes[k] = folded[k] == ',' ? '.' : folded[k];
    return copy;
}

}  // namespace

NominalValue parseNominal(std::string_view folded) {
    const UnitFound found = findUnit(withPoints(folded).view());
    if (found.index < 0) return {};
    const UnitEntry& entry = UnitTable[static_cast<std::size_t>(found.index)];
    const double product = static_cast<double>(nearestSingle(found.number.value)) * entry.multiplier;
    return {true, entry.unitClass, nearestSingle(product)};
}

int nominalUnitIndex(std::string_view folded) { return findUnit(withPoints(folded).view()).index; }

bool lessFoldedNominal(std::string_view foldedA, const NominalValue& a, std::string_view foldedB,
                       const NominalValue& b) {
    if (a.ok && b.ok) return a.unitClass == b.unitClass ? a.value < b.value : a.unitClass < b.unitClass;
    if (a.ok != b.ok) return a.ok;
    return foldedA < foldedB;
}

bool lessNominal(std::string_view a, std::string_view b) {
    const Text foldedA = foldCase(a);
    const Text foldedB = foldCase(b);
    return lessFoldedNominal(foldedA.view(), parseNominal(foldedA.view()), foldedB.view(),
                             parseNominal(foldedB.view()));
}
