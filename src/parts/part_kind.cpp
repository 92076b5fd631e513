// The table of part kinds and the two lookups into it.
#include "parts/part_kind.h"

#include <cstddef>

#include "parts/look_alike.h"
#include "text/case_fold.h"
#include "text/cp866_literal.h"

const std::array<PartKindEntry, partKindCount - 1> PartKindTable{{
    {PartKind::resistor, {"R", "RN", "RV", "RP"}, {"резистор"_cp866, "сопротивление"_cp866, "потенциометр"_cp866}},
    {PartKind::capacitor, {"C", "CP"}, {"конденсатор"_cp866}},
    {PartKind::inductor, {"L", "FB"}, {"дроссель"_cp866, "катушка"_cp866, "индуктивность"_cp866}},
    {PartKind::diode,
     {"D", "LED", "VD", "HL"},
     {"диод"_cp866, "стабилитрон"_cp866, "светодиод"_cp866, "стабистор"_cp866, "led"}},
    {PartKind::transistor, {"Q", "VT"}, {"транзистор"_cp866}},
    {PartKind::integratedCircuit, {"U", "DA", "DD", "IC"}, {"микросхема"_cp866}},
    {PartKind::fuse, {"F", "FU"}, {"предохранитель"_cp866}},
    {PartKind::relay, {"K", "KV", "RL"}, {"реле"_cp866}},
    {PartKind::crystal, {"Y", "ZQ", "BQ"}, {"кварц"_cp866, "резонатор"_cp866}},
    {PartKind::switchButton,
     {"SW", "S", "SA", "SB"},
     {"кнопка"_cp866, "переключатель"_cp866, "выключатель"_cp866, "микропереключатель"_cp866, "тумблер"_cp866}},
    {PartKind::connector,
     {"J", "X", "XS", "XP", "P", "CN"},
     {"разъем"_cp866, "гнездо"_cp866, "вилка"_cp866, "штекер"_cp866, "клемма"_cp866}},
}};

namespace {

bool isAsciiLetter(char c) { return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z'); }

}  // namespace

PartKind referenceKind(std::string_view reference) {
    // Cyrillic look-alikes count as their Latin letters: С1 is a capacitor.
    const Text folded = foldLookAlikes(reference);
    char letters[8];
    std::size_t count = 0;
    for (char c : folded.view()) {
        if (!isAsciiLetter(c) || count == sizeof letters) break;
        letters[count++] = static_cast<char>(c - 'a' + 'A');
    }
    const std::string_view prefix(letters, count);
    if (prefix.empty()) return PartKind::none;

    PartKind best = PartKind::none;
    std::size_t bestLength = 0;
    for (const PartKindEntry& entry : PartKindTable) {
        for (std::string_view candidate : entry.prefixes) {
            if (candidate.empty() || !prefix.starts_with(candidate)) continue;
            if (candidate.size() == prefix.size()) return entry.kind;
            if (candidate.size() > bestLength) {
                best = entry.kind;
                bestLength = candidate.size();
            }
        }
    }
    return best;
}

std::uint16_t nameKinds(std::string_view name) {
    const Text folded = foldCase(name);
    std::string_view word = folded.view();
    const std::size_t start = word.find_first_not_of(' ');
    if (start == std::string_view::npos) return 0;
    word.remove_prefix(start);
    word = word.substr(0, word.find_first_of(" ,.;:(-"));
    // «разъём» is spelt with е as often as with ё; the table holds the е form.
    char spelt[Text::capacity()];
    for (std::size_t k = 0; k < word.size(); ++k)
        spelt[k] = word[k] == "ё"_cp866[0] || word[k] == "Ё"_cp866[0] ? "е"_cp866[0] : word[k];
    word = std::string_view(spelt, word.size());

    std::uint16_t kinds = 0;
    for (const PartKindEntry& entry : PartKindTable) {
        for (std::string_view kindWord : entry.words) {
            if (!kindWord.empty() && word.starts_with(kindWord)) kinds |= kindBit(entry.kind);
        }
    }
    return kinds;
}
