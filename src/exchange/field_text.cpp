/*
 * Converts record fields to the text of exchange files and reads some of them back. Stamps, flags
 * and escaped cells have a writer and a reader that must change together: the reader takes
 * whatever its writer produces, stamps that are no real date included. The stamp and flags readers
 * return nothing for text they cannot take. Nominals are only written: nominalNumber and edaValue
 * both begin with readNominal, then the first scales the digits as typed while the second picks a
 * prefix for the parsed value. No state is kept between calls.
 */
#include "exchange/field_text.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdio>

#include "text/case_fold.h"
#include "text/cp866_literal.h"
#include "text/nominal.h"

std::string exportedText(std::string_view cp866) { return cp866ToUtf8(cp866, NulByte::symbol); }

std::string formulaEscaped(std::string text) {
    // The apostrophe is listed too, so that a text beginning with one gets a second and
    // unescapedCell, which removes exactly one, restores it: '5 becomes ''5 and then '5 again.
    constexpr std::string_view starters = "=+-@\t\r'";
    if (!text.empty() && starters.find(text.front()) != std::string_view::npos) text.insert(0, 1, '\'');
    return text;
}

std::string_view unescapedCell(std::string_view cell) { return cell.starts_with('\'') ? cell.substr(1) : cell; }

std::string stampText(const std::array<std::uint8_t, 4>& stamp) {
    // The names follow the stored byte order: year, hour, day, month.
    const auto [year, hour, day, month] = stamp;
    char text[32];
    // The widths are minimums: a byte of 255 prints as three digits, which is why parseStampText
    // takes up to three for month, day and hour.
    std::snprintf(text, sizeof text, "%d-%02d-%02d %02d:00", 1980 + year, month, day, hour);
    return text;
}

namespace {

// Reads a run of digits at text[k...] of at least minDigits and at most maxDigits.
std::optional<int> digits(std::string_view text, std::size_t& k, std::size_t minDigits, std::size_t maxDigits) {
    // k moves past the digits read even when there are too few of them. The callers' limits of at
    // most four digits keep value far from overflow.
    const std::size_t first = k;
    int value = 0;
    while (k < text.size() && k - first < maxDigits && text[k] >= '0' && text[k] <= '9')
        value = value * 10 + (text[k++] - '0');
    if (k - first < minDigits) return std::nullopt;
    return value;
}

// k moves only on a match, so a caller can try one literal after another at the same place. k may
// equal the text's size but not exceed it, or substr would throw.
bool literal(std::string_view text, std::size_t& k, std::string_view expected) {
    if (text.substr(k, expected.size()) != expected) return false;
    k += expected.size();
    return true;
}

}  // namespace

namespace {

bool isLeapYear(int year) { return (year % 4 == 0 && year % 100 != 0) || year % 400 == 0; }

// month must be 1..12, as it indexes the array; realDate tests the month first for that reason.
int daysInMonth(int year, int month) {
    constexpr int days[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    return month == 2 && isLeapYear(year) ? 29 : days[month - 1];
}

bool realDate(int year, int month, int day) {
    return month >= 1 && month <= 12 && day >= 1 && day <= daysInMonth(year, month);
}

// The hour after a real date and hour, into the next day (month, year) past 23.
void nextHour(int& year, int& month, int& day, int& hour) {
    // Reached only with a real date and an hour below 24, since minutes of 59 are never the export
    // form. 2023-12-31 23:59:59 runs through every step to 2024-01-01, hour 0.
    if (++hour < 24) return;
    hour = 0;
    if (++day <= daysInMonth(year, month)) return;
    day = 1;
    if (++month <= 12) return;
    month = 1;
    ++year;
}

}  // namespace

std::optional<std::array<std::uint8_t, 4>> parseStampText(std::string_view text) {
    std::size_t k = 0;
    std::optional<int> year, month, day;
    const std::size_t dot = text.find('.');
    // A point after one or two characters means day.month.year; everything else is read as
    // year-month-day.
    if (dot == 1 || dot == 2) {
        day = digits(text, k, 1, 2);
        if (!literal(text, k, ".")) return std::nullopt;
        month = digits(text, k, 1, 2);
        if (!literal(text, k, ".")) return std::nullopt;
        year = digits(text, k, 4, 4);
    } else {
        year = digits(text, k, 4, 4);
        if (!literal(text, k, "-")) return std::nullopt;
        month = digits(text, k, 2, 3);
        if (!literal(text, k, "-")) return std::nullopt;
        day = digits(text, k, 2, 3);
    }
    // Missing numbers are caught here for both orders: "5..2020" passes both points but has no
    // month.
    if (!year || !month || !day) return std::nullopt;
    int hour = 0;
    std::optional<int> minutes, seconds;
    if (k != text.size()) {
        if (!literal(text, k, " ") && !literal(text, k, "T")) return std::nullopt;
        const std::optional<int> hours = digits(text, k, 1, 3);
        if (!hours || !literal(text, k, ":")) return std::nullopt;
        minutes = digits(text, k, 2, 2);
        if (literal(text, k, ":")) {
            seconds = digits(text, k, 2, 2);
            if (!seconds) return std::nullopt;
        }
        if (k != text.size() || !minutes || *minutes > 59 || seconds.value_or(0) > 59) return std::nullopt;
        hour = *hours;
    }
    // A stamp whose bytes are no date and hour is written HH:00 with the numbers it
    // holds; every other form is a spreadsheet's and holds a real date and hour.
    const bool exportForm = minutes == 0 && seconds.value_or(0) == 0;
    // A date without a time leaves minutes empty and so must be real as well: "1980-00-00" is
    // refused, while "1980-00-00 00:00", the text of four zero bytes, is kept.
    if (!exportForm && !(realDate(*year, *month, *day) && hour < 24)) return std::nullopt;
    // A date-time cell a spreadsheet kept as a binary fraction comes back a second short of its hour.
    if (seconds && *minutes == 59) nextHour(*year, *month, *day, hour);
    // Tested after the hour was moved on, since that can change the year: 2235-12-31 23:59:59
    // becomes 2236, which no longer fits the byte.
    if (*year < 1980 || *year > 1980 + 255 || *month > 255 || *day > 255 || hour > 255) return std::nullopt;
    return std::array<std::uint8_t, 4>{static_cast<std::uint8_t>(*year - 1980), static_cast<std::uint8_t>(hour),
                                       static_cast<std::uint8_t>(*day), static_cast<std::uint8_t>(*month)};
}

std::string flagsText(std::uint16_t flags) {
    std::string text = (flags & 1) != 0 ? "1" : "0";
    // Bits other than the mark would be lost in a bare 0 or 1, so the whole word follows: 0x0005
    // gives "1 (0x0005)".
    if ((flags & ~1u) != 0) {
        char word[16];
        std::snprintf(word, sizeof word, " (0x%04X)", flags);
        text += word;
    }
    return text;
}

std::optional<std::uint16_t> parseFlagsText(std::string_view text) {
    if (text.empty() || text == "0") return 0;
    if (text == "1") return 1;
    // The long form has exactly ten characters, with the four hexadecimal digits at 5..8.
    if (text.size() != 10 || (text[0] != '0' && text[0] != '1') || !text.substr(1).starts_with(" (0x") ||
        text.back() != ')')
        return std::nullopt;
    unsigned value = 0;
    const std::string_view hex = text.substr(5, 4);
    const auto [end, error] = std::from_chars(hex.data(), hex.data() + hex.size(), value, 16);
    // from_chars stops at the first character that is no digit, hence the test of end. The leading
    // digit must agree with bit 0 of the word: "0 (0x0005)" is refused.
    if (error != std::errc() || end != hex.data() + hex.size() || (value & 1u) != unsigned(text[0] - '0'))
        return std::nullopt;
    return static_cast<std::uint16_t>(value);
}

namespace {

struct ReadNominal {
    NominalValue value;
    bool amperes = false;  // volts and amperes share a class; the letter tells them apart
};

ReadNominal readNominal(std::string_view cp866Nominal) {
    const Text folded = foldCase(cp866Nominal);
    const NominalValue value = parseNominal(folded.view());
    return {value, value.ok && value.unitClass == voltsAmperesClass && folded.view().ends_with("а"_cp866)};
}

std::string_view unitSymbol(const ReadNominal& nominal) {
    constexpr std::string_view symbols[] = {"Ω", "F", "V"};
    // unitClass is the index, so the symbols stand in the order of the class numbers; callers
    // check ok first.
    return nominal.amperes ? "A" : symbols[nominal.value.unitClass];
}

}  // namespace

namespace {

// The number of a nominal as written ("4.7", "-1e3", "2.5e$A") times ten to the
// power, as a plain decimal with the given point, worked out on its digits; nothing
// when the result would lie beyond the single range, where the table's value is
// zero or infinite.
std::optional<std::string> scaledDecimal(std::string_view number, int power, char point) {
    std::size_t k = 0;
    while (k < number.size() && number[k] == ' ') ++k;
    const bool negative = k < number.size() && number[k] == '-';
    if (k < number.size() && (number[k] == '+' || number[k] == '-')) ++k;
    std::string digitRun;
    // Throughout, the number is digitRun times ten to the exponent: "4.7" with power 3 becomes 47
    // and 2.
    int exponent = power;
    for (bool fraction = false; k < number.size(); ++k) {
        if (number[k] == '.') {
            fraction = true;
            continue;
        }
        if (number[k] < '0' || number[k] > '9') break;
        digitRun.push_back(number[k]);
        exponent -= fraction ? 1 : 0;
    }
    if (k < number.size()) {  // the exponent parseReal has checked
        ++k;
        const bool negativeExponent = k < number.size() && number[k] == '-';
        if (k < number.size() && (number[k] == '+' || number[k] == '-')) ++k;
        const int base = k < number.size() && number[k] == '$' ? 16 : 10;
        if (base == 16) ++k;
        int value = 0;
        // Stopping at 10000 keeps value from overflowing on a long exponent.
        for (; k < number.size() && value < 10000; ++k) {
            const char c = number[k];
            value = value * base + (c <= '9' ? c - '0' : (c | 0x20) - 'a' + 10);
        }
        exponent += negativeExponent ? -value : value;
    }
    // For a run of zeros only, first is the whole length; the run empties and the result is "0"
    // without a sign.
    const std::size_t first = std::min(digitRun.find_first_not_of('0'), digitRun.size());
    digitRun.erase(0, first);
    if (digitRun.empty()) return "0";
    // Only zeros behind the point go: "4.70" becomes 47 with exponent -1, while the zeros of a
    // whole number stay.
    while (digitRun.size() > 1 && digitRun.back() == '0' && exponent < 0) {
        digitRun.pop_back();
        ++exponent;
    }
    const int magnitude = static_cast<int>(digitRun.size()) + exponent;  // digits before the point
    constexpr int singleRange = 46;
    // A single ends near 3.4e38 and 1.4e-45, so both limits lie just outside it; they also bound
    // the zeros written below.
    if (magnitude > singleRange || magnitude < -singleRange) return std::nullopt;
    std::string text = negative ? "-" : "";
    if (exponent >= 0) {
        text += digitRun + std::string(static_cast<std::size_t>(exponent), '0');
    } else if (magnitude > 0) {
        text += digitRun.substr(0, static_cast<std::size_t>(magnitude)) + point +
                digitRun.substr(static_cast<std::size_t>(magnitude));
    } else {
        // 47 with exponent -7 has magnitude -5: five zeros after the point, 0.0000047.
        text += std::string("0") + point + std::string(static_cast<std::size_t>(-magnitude), '0') + digitRun;
    }
    return text;
}

}  // namespace

NominalNumber nominalNumber(std::string_view cp866Nominal, char decimalPoint) {
    const ReadNominal nominal = readNominal(cp866Nominal);
    if (!nominal.value.ok || !std::isfinite(nominal.value.value)) return {};
    const Text folded = foldCase(cp866Nominal);
    const int index = nominalUnitIndex(folded.view());
    const UnitEntry& entry = UnitTable[static_cast<std::size_t>(index)];
    std::string number(folded.view().substr(0, folded.view().size() - entry.unit.view().size()));
    // scaledDecimal takes the first character that is neither digit nor point for the exponent
    // letter, so a comma left in "4,7" would give 4e7.
    std::replace(number.begin(), number.end(), ',', '.');
    // Rounded, because the logarithm of a multiplier such as 1e-6 can miss -6 slightly and a plain
    // cast would then give -5.
    const int power = static_cast<int>(std::lround(std::log10(static_cast<double>(entry.multiplier))));
    const std::optional<std::string> decimal = scaledDecimal(number, power, decimalPoint);
    if (decimal) return {*decimal, std::string(unitSymbol(nominal))};
    char text[64];
    // Reached when the digits lie outside the single range; the parsed value is written instead.
    // to_chars writes a point whatever the locale, so it is replaced afterwards.
    const auto result = std::to_chars(text, text + sizeof text, nominal.value.value, std::chars_format::fixed);
    std::string value(text, result.ptr);
    std::replace(value.begin(), value.end(), '.', decimalPoint);
    return {value, std::string(unitSymbol(nominal))};
}

std::string edaValue(std::string_view cp866Nominal) {
    const ReadNominal nominal = readNominal(cp866Nominal);
    if (!nominal.value.ok || !std::isfinite(nominal.value.value)) return exportedText(cp866Nominal);
    struct Prefix {
        int exponent;
        const char* letter;
    };
    constexpr Prefix prefixes[] = {{12, "T"}, {9, "G"},  {6, "M"},  {3, "k"},  {0, ""},
                                   {-3, "m"}, {-6, "u"}, {-9, "n"}, {-12, "p"}};
    const double value = nominal.value.value;
    const double magnitude = std::fabs(value);
    // The indexes into prefixes used here and below depend on its order: 4 is no prefix, 6 is u. A
    // zero keeps 4 unless it is a capacitance.
    const Prefix* chosen = &prefixes[4];
    if (magnitude != 0) {
        // Values below every threshold stay in p.
        chosen = &prefixes[std::size(prefixes) - 1];
        for (const Prefix& p : prefixes) {
            // Milli only for volts and amperes: resistors and capacitors have no such value in EDA use.
            if (p.exponent == -3 && nominal.value.unitClass != voltsAmperesClass) continue;
            // The thresholds fall, so the first one reached is the largest that fits. The margin
            // lets a value just short of a threshold take it: 999.9999 becomes 1k, not 1000.
            if (magnitude >= std::pow(10.0, p.exponent) * (1 - 1e-6)) {
                chosen = &p;
                break;
            }
        }
    }
    // Farads stay in u, no capacitance at all too: a bare number reads as ohms.
    if (nominal.value.unitClass == capacitanceClass && chosen->exponent >= 0) chosen = &prefixes[6];
    // Below an ohm a resistance is written as it is (0.33): micro-ohms are no EDA value.
    if (nominal.value.unitClass == resistanceClass && chosen->exponent < 0) chosen = &prefixes[4];
    char mantissa[32];
    // Six significant digits round away small binary errors, so 4.6999999 prints as 4.7. The value
    // keeps its sign here; only the choice of prefix used the magnitude.
    std::snprintf(mantissa, sizeof mantissa, "%.6g", value / std::pow(10.0, chosen->exponent));
    std::string text = mantissa;
    text += chosen->letter;
    // Ohms and farads get no unit letter: 4700 ohms give "4.7k", 0.02 amperes "20mA".
    if (nominal.value.unitClass == voltsAmperesClass) text += nominal.amperes ? "A" : "V";
    return text;
}
