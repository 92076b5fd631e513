// Kinds, values and the code page 866 form of outside texts.
#include "parts/part_facts.h"

#include <algorithm>

#include "text/short_string.h"
#include "text/utf8_text.h"

PartKind soleKind(KindBits kinds) {
    for (int bit = 1; bit < partKindCount; ++bit) {
        if (kinds == kindBit(static_cast<PartKind>(bit))) return static_cast<PartKind>(bit);
    }
    return PartKind::none;
}

KindBits recordKinds(std::string_view name, std::string_view brand) {
    const KindBits kinds = nameKinds(name);
    return kinds != 0 ? kinds : nameKinds(brand);
}

NominalValue recordValue(KindBits kinds, std::string_view nominal, std::string_view name) {
    const PartKind kind = soleKind(kinds);
    const NominalValue value = readPartValue(nominal, kind);
    if (value.ok || nominal.find_first_not_of(' ') != std::string_view::npos) return value;
    return valueInText(name, kind).value;
}

PartKind kindOfUnit(std::uint8_t unitClass) {
    switch (unitClass) {
        case resistanceClass: return PartKind::resistor;
        case capacitanceClass: return PartKind::capacitor;
        case inductanceClass: return PartKind::inductor;
        default: return PartKind::none;
    }
}

bool kindsFitUnit(KindBits kinds, std::uint8_t unitClass) {
    const PartKind implied = kindOfUnit(unitClass);
    return implied == PartKind::none || kinds == 0 || (kinds & kindBit(implied)) != 0;
}

bool kindsHoldUnit(KindBits kinds, std::uint8_t unitClass) {
    if (kinds == 0 || kindOfUnit(unitClass) == PartKind::none) return true;
    for (int kind = 1; kind < partKindCount; ++kind) {
        const auto each = static_cast<PartKind>(kind);
        if ((kinds & kindBit(each)) != 0 && kindValueClass(each) == unitClass) return true;
    }
    return false;
}

std::string partText(std::string_view utf8) {
    // Matching reads no more than a field of the record holds; a longer text is cut,
    // so a hostile file's huge field costs no more than a short one.
    utf8 = utf8.substr(0, 2 * Text::capacity());
    struct Sign {
        std::string_view utf8;
        std::string_view spelling;
    };
    static constexpr Sign Signs[] = {{"\u00B5", "u"}, {"\u03BC", "u"}, {"\u03A9", "ohm"}, {"\u2126", "ohm"}};
    Cp866Text whole = utf8ToCp866(utf8);
    if (whole.ok()) return std::move(whole.bytes);
    // Character by character, so a text full of faults costs no more than a clean one;
    // each malformed sequence becomes one U+FFFD, which the code page lacks too.
    const std::string valid = validUtf8(utf8);
    std::string text;
    for (std::size_t at = 0; at < valid.size();) {
        std::size_t end = at + 1;
        while (end < valid.size() && isUtf8Continuation(valid[end])) ++end;
        const std::string_view character = std::string_view(valid).substr(at, end - at);
        at = end;
        const Sign* sign = std::find_if(std::begin(Signs), std::end(Signs),
                                        [&](const Sign& candidate) { return candidate.utf8 == character; });
        if (sign != std::end(Signs)) {
            text += sign->spelling;
            continue;
        }
        const Cp866Text converted = utf8ToCp866(character);
        text += converted.ok() ? converted.bytes : " ";
    }
    return text;
}
