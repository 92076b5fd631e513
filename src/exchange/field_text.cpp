#include "exchange/field_text.h"

#include <charconv>
#include <cmath>
#include <cstdio>

#include "text/case_fold.h"
#include "text/cp866_literal.h"
#include "text/nominal.h"

std::string exportedText(std::string_view cp866) { return cp866ToUtf8(cp866, NulByte::symbol); }

std::string formulaEscaped(std::string text) {
    constexpr std::string_view starters = "=+-@\t\r'";
    if (!text.empty() && starters.find(text.front()) != std::string_view::npos) text.insert(0, 1, '\'');
    return text;
}

std::string_view unescapedCell(std::string_view cell) { return cell.starts_with('\'') ? cell.substr(1) : cell; }

std::string stampText(const std::array<std::uint8_t, 4>& stamp) {
    const auto [year, hour, day, month] = stamp;
    char text[32];
    std::snprintf(text, sizeof text, "%d-%02d-%02d %02d:00", 1980 + year, month, day, hour);
    return text;
}

namespace {

// Reads a run of digits at text[k...] of at least minDigits and at most maxDigits.
std::optional<int> digits(std::string_view text, std::size_t& k, std::size_t minDigits, std::size_t maxDigits) {
    const std::size_t first = k;
    int value = 0;
    while (k < text.size() && k - first < maxDigits && text[k] >= '0' && text[k] <= '9')
        value = value * 10 + (text[k++] - '0');
    if (k - first < minDigits) return std::nullopt;
    return value;
}

bool literal(std::string_view text, std::size_t& k, std::string_view expected) {
    if (text.substr(k, expected.size()) != expected) return false;
    k += expected.size();
    return true;
}

}  // namespace

std::optional<std::array<std::uint8_t, 4>> parseStampText(std::string_view text) {
    std::size_t k = 0;
    std::optional<int> year, month, day;
    if (text.size() > 2 && text[2] == '.') {
        day = digits(text, k, 2, 3);
        if (!literal(text, k, ".")) return std::nullopt;
        month = digits(text, k, 2, 3);
        if (!literal(text, k, ".")) return std::nullopt;
        year = digits(text, k, 4, 4);
    } else {
        year = digits(text, k, 4, 4);
        if (!literal(text, k, "-")) return std::nullopt;
        month = digits(text, k, 2, 3);
        if (!literal(text, k, "-")) return std::nullopt;
        day = digits(text, k, 2, 3);
    }
    if (!year || !month || !day) return std::nullopt;
    if (!literal(text, k, " ") && !literal(text, k, "T")) return std::nullopt;
    const std::optional<int> hour = digits(text, k, 2, 3);
    if (!hour || !literal(text, k, ":00")) return std::nullopt;
    literal(text, k, ":00");
    if (k != text.size()) return std::nullopt;
    if (*year < 1980 || *year > 1980 + 255 || *month > 255 || *day > 255 || *hour > 255) return std::nullopt;
    return std::array<std::uint8_t, 4>{static_cast<std::uint8_t>(*year - 1980), static_cast<std::uint8_t>(*hour),
                                       static_cast<std::uint8_t>(*day), static_cast<std::uint8_t>(*month)};
}

std::string flagsText(std::uint16_t flags) {
    std::string text = (flags & 1) != 0 ? "1" : "0";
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
    if (text.size() != 10 || (text[0] != '0' && text[0] != '1') || !text.substr(1).starts_with(" (0x") ||
        text.back() != ')')
        return std::nullopt;
    unsigned value = 0;
    const std::string_view hex = text.substr(5, 4);
    const auto [end, error] = std::from_chars(hex.data(), hex.data() + hex.size(), value, 16);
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
    return nominal.amperes ? "A" : symbols[nominal.value.unitClass];
}

}  // namespace

NominalNumber nominalNumber(std::string_view cp866Nominal) {
    const ReadNominal nominal = readNominal(cp866Nominal);
    if (!nominal.value.ok || !std::isfinite(nominal.value.value)) return {};
    char number[64];
    const auto result = std::to_chars(number, number + sizeof number, nominal.value.value, std::chars_format::fixed);
    return {std::string(number, result.ptr), std::string(unitSymbol(nominal))};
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
    const Prefix* chosen = &prefixes[4];
    if (magnitude != 0) {
        chosen = &prefixes[std::size(prefixes) - 1];
        for (const Prefix& p : prefixes) {
            // Milli only for volts and amperes: resistors and capacitors have no such value in EDA use.
            if (p.exponent == -3 && nominal.value.unitClass != voltsAmperesClass) continue;
            if (magnitude >= std::pow(10.0, p.exponent) * (1 - 1e-6)) {
                chosen = &p;
                break;
            }
        }
    }
    // Farads stay in u, no capacitance at all too: a bare number reads as ohms.
    if (nominal.value.unitClass == capacitanceClass && chosen->exponent >= 0) chosen = &prefixes[6];
    char mantissa[32];
    std::snprintf(mantissa, sizeof mantissa, "%.6g", value / std::pow(10.0, chosen->exponent));
    std::string text = mantissa;
    text += chosen->letter;
    if (nominal.value.unitClass == voltsAmperesClass) text += nominal.amperes ? "A" : "V";
    return text;
}
