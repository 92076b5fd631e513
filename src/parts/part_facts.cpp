// Kinds, values and the code page 866 form of outside texts.
#include "parts/part_facts.h"

#include "text/short_string.h"
#include "text/utf8_text.h"

PartKind soleKind(std::uint16_t kinds) {
    for (int bit = 1; bit < partKindCount; ++bit) {
        if (kinds == kindBit(static_cast<PartKind>(bit))) return static_cast<PartKind>(bit);
    }
    return PartKind::none;
}

NominalValue recordValue(std::uint16_t kinds, std::string_view nominal) {
    return readPartValue(nominal, soleKind(kinds));
}

PartKind kindOfUnit(std::uint8_t unitClass) {
    switch (unitClass) {
        case resistanceClass: return PartKind::resistor;
        case capacitanceClass: return PartKind::capacitor;
        case inductanceClass: return PartKind::inductor;
        default: return PartKind::none;
    }
}

bool kindsFitUnit(std::uint16_t kinds, std::uint8_t unitClass) {
    const PartKind implied = kindOfUnit(unitClass);
    return implied == PartKind::none || kinds == 0 || (kinds & kindBit(implied)) != 0;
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
    std::string text(utf8);
    for (const Sign& sign : Signs) {
        for (std::size_t at = text.find(sign.utf8); at != std::string::npos; at = text.find(sign.utf8, at)) {
            text.replace(at, sign.utf8.size(), sign.spelling);
        }
    }
    for (;;) {
        Cp866Text converted = utf8ToCp866(text);
        if (converted.ok()) return std::move(converted.bytes);
        // Blank out the faulty character: a UTF-8 lead byte and its continuation bytes.
        std::size_t end = converted.offset + 1;
        while (end < text.size() && isUtf8Continuation(text[end])) ++end;
        text.replace(converted.offset, end - converted.offset, " ");
    }
}
