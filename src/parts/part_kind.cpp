// The table of part kinds and the two lookups into it.
#include "parts/part_kind.h"

#include <cstddef>

#include "parts/look_alike.h"
#include "text/case_fold.h"
#include "text/cp866_literal.h"

// Tells a part's kind from the letters of its reference or from the first two words of its name.
// Both ways read this table: referenceKind compares the Latin prefixes in capitals, nameKinds the
// words in folded case. A reference yields a single kind, while a name yields a set of bits, which
// is empty when no word is known. The qualifiers below then refine a noun's kind by the word next
// to it.
const std::array<PartKindEntry, partKindCount - 1> PartKindTable{{
    {PartKind::resistor, {"R"}, {"резистор"_cp866, "сопротивление"_cp866}, "Резистор"_cp866},
    {PartKind::capacitor,
     {"C", "CP"},
     {"конденсатор"_cp866, "конд."_cp866, "электролит"_cp866, "кер."_cp866, "керам"_cp866},
     "Конденсатор"_cp866},
    {PartKind::inductor, {"L", "FB"}, {"дроссель"_cp866, "катушка"_cp866, "индуктивность"_cp866}, "Дроссель"_cp866},
    {PartKind::diode,
     {"D", "LED", "VD", "HL"},
     {"диод"_cp866, "стабилитрон"_cp866, "светодиод"_cp866, "стабистор"_cp866, "led"},
     "Диод"_cp866},
    {PartKind::transistor, {"Q", "VT"}, {"транзистор"_cp866, "транз."_cp866}, "Транзистор"_cp866},
    {PartKind::integratedCircuit,
     {"U", "DA", "DD", "IC"},
     {"микросхем"_cp866, "микросх."_cp866, "стабилизатор"_cp866},
     "Микросхема"_cp866},
    {PartKind::fuse, {"F", "FU"}, {"предохранитель"_cp866}, "Предохранитель"_cp866},
    {PartKind::relay, {"K", "KV", "RL"}, {"реле"_cp866}, "Реле"_cp866},
    {PartKind::crystal, {"Y", "ZQ", "BQ"}, {"кварц"_cp866, "резонатор"_cp866}, "Кварцевый резонатор"_cp866},
    {PartKind::switchButton,
     {"SW", "S", "SA", "SB"},
     {"кнопка"_cp866, "переключатель"_cp866, "выключатель"_cp866, "микропереключатель"_cp866, "тумблер"_cp866},
     "Переключатель"_cp866},
    {PartKind::connector,
     {"J", "X", "XS", "XP", "P", "CN"},
     {"разъем"_cp866, "гнездо"_cp866, "вилка"_cp866, "штекер"_cp866, "клемма"_cp866},
     "Разъём"_cp866},
    {PartKind::variableResistor,
     {"RV", "RP", "VR", "POT", "TRIM"},
     {"потенциометр"_cp866, "подстроечн"_cp866, "подстр."_cp866, "переменн"_cp866, "перем."_cp866},
     "Резистор переменный"_cp866},
    {PartKind::thermistor, {"TH", "RT"}, {"термистор"_cp866, "терморезистор"_cp866}, "Термистор"_cp866},
    {PartKind::resistorNetwork, {"RN"}, {}, "Резисторная сборка"_cp866},
    {PartKind::trimmerCapacitor, {"CT", "CV"}, {}, "Конденсатор подстроечный"_cp866},
    {PartKind::speaker,
     {"LS", "BZ", "BA"},
     {"динамик"_cp866, "громкоговоритель"_cp866, "зуммер"_cp866, "излучатель"_cp866},
     "Излучатель звука"_cp866},
}};

// Each row turns a noun of one kind into another when the word stands beside it; the last field
// lets the word stand before the noun as well as after. The capacitor rows have no full stop, so
// they match by beginning and cover both «подстр.» and «подстроечный».
const std::array<KindQualifier, 7> KindQualifiers{{
    {"подстроечн"_cp866, PartKind::resistor, PartKind::variableResistor, true},
    {"подстр."_cp866, PartKind::resistor, PartKind::variableResistor, true},
    {"переменн"_cp866, PartKind::resistor, PartKind::variableResistor, true},
    {"перем."_cp866, PartKind::resistor, PartKind::variableResistor, true},
    {"сборка"_cp866, PartKind::resistor, PartKind::resistorNetwork, false},
    {"подстр"_cp866, PartKind::capacitor, PartKind::trimmerCapacitor, true},
    {"перем"_cp866, PartKind::capacitor, PartKind::trimmerCapacitor, true},
}};

namespace {

bool isAsciiLetter(char c) { return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z'); }

// A word of the name, folded, ё spelt е («разъём» is spelt with е as often as with
// ё; the tables hold the е form).
struct NameWord {
    // nextWord fills this without a bounds check, so the text it reads must be no longer than a
    // Text holds; nameKinds passes it the view of one.
    char chars[Text::capacity()];
    std::size_t length = 0;

    std::string_view view() const { return {chars, length}; }
};

// The word of text starting at or after at; at moves past it.
NameWord nextWord(std::string_view text, std::size_t& at) {
    NameWord word;
    // The full stop is a break, so a word never ends in one, and «кер.конд.» splits into two
    // words.
    constexpr std::string_view breaks = " ,.;:(-";
    at = text.find_first_not_of(breaks, at);
    if (at == std::string_view::npos) {
        // Moving to the end makes a further call give an empty word again, so a name of one word
        // needs no special case.
        at = text.size();
        return word;
    }
    const std::size_t end = std::min(text.find_first_of(breaks, at), text.size());
    for (std::size_t k = at; k < end; ++k)
        word.chars[word.length++] = text[k] == "ё"_cp866[0] || text[k] == "Ё"_cp866[0] ? "е"_cp866[0] : text[k];
    at = end;
    return word;
}

// Whether word is spelt by kindWord: its beginning, or, for a shortening, itself.
bool spelledBy(const NameWord& word, std::string_view kindWord) {
    // Most words differ at once; the first letter spares the comparison.
    if (kindWord.empty() || word.length == 0 || word.chars[0] != kindWord[0]) return false;
    // The table's full stop marks a shortening that must match whole: «конд.» accepts the word
    // «конд» but not «кондиционер». Other entries match by beginning, so case endings such as
    // «резисторы» pass.
    if (kindWord.back() == '.') return word.view() == kindWord.substr(0, kindWord.size() - 1);
    return word.view().starts_with(kindWord);
}

KindBits wordKinds(const NameWord& word) {
    KindBits kinds = 0;
    for (const PartKindEntry& entry : PartKindTable) {
        for (std::string_view kindWord : entry.words) {
            if (spelledBy(word, kindWord)) kinds |= kindBit(entry.kind);
        }
    }
    return kinds;
}

}  // namespace

PartKind referenceKind(std::string_view reference) {
    // Cyrillic look-alikes count as their Latin letters: С1 is a capacitor.
    const Text folded = foldLookAlikes(reference);
    // Letters past the eighth are dropped, which still leaves more than the longest prefix in the
    // table.
    char letters[8];
    std::size_t count = 0;
    for (char c : folded.view()) {
        if (!isAsciiLetter(c) || count == sizeof letters) break;
        // Relies on the folding above having left only small letters; a capital would come out
        // wrong here.
        letters[count++] = static_cast<char>(c - 'a' + 'A');
    }
    const std::string_view prefix(letters, count);
    if (prefix.empty()) return PartKind::none;

    PartKind best = PartKind::none;
    std::size_t bestLength = 0;
    for (const PartKindEntry& entry : PartKindTable) {
        for (std::string_view candidate : entry.prefixes) {
            // An empty candidate would be the beginning of any prefix, so it is passed over.
            if (candidate.empty() || !prefix.starts_with(candidate)) continue;
            // A full match cannot be beaten by a longer one, so the search ends here.
            if (candidate.size() == prefix.size()) return entry.kind;
            // Otherwise the longest beginning wins, whatever the order of the table: for DAC1 the
            // letters are DAC, D first gives a diode, then DA replaces it with an integrated
            // circuit.
            if (candidate.size() > bestLength) {
                best = entry.kind;
                bestLength = candidate.size();
            }
        }
    }
    return best;
}

KindBits nameKinds(std::string_view name) {
    const Text folded = foldCase(name);
    std::size_t at = 0;
    const NameWord first = nextWord(folded.view(), at);
    const KindBits firstKinds = wordKinds(first);
    if (first.length == 0) return 0;
    const NameWord second = nextWord(folded.view(), at);
    KindBits secondKinds = 0;
    bool secondRead = false;
    for (const KindQualifier& qualifier : KindQualifiers) {
        const KindBits noun = kindBit(qualifier.noun);
        // Noun first: in «Резистор подстроечный» the first word gives the resistor bit and the
        // second turns it into a variable resistor.
        if ((firstKinds & noun) != 0 && spelledBy(second, qualifier.word)) return kindBit(qualifier.result);
        if (!qualifier.alsoBefore || !spelledBy(first, qualifier.word)) continue;
        // The second word's kinds take a pass over the whole table, so they are worked out only
        // once a qualifier is found in front, and then kept for the remaining rows.
        if (!secondRead) {
            secondKinds = wordKinds(second);
            secondRead = true;
        }
        // Qualifier first: in «Подстроечный конденсатор» the resistor rows fail on the noun and
        // the search goes on to the capacitor row, giving a trimmer capacitor.
        if ((secondKinds & noun) != 0) return kindBit(qualifier.result);
    }
    // With no qualified noun the first word decides alone, so «Подстроечный» by itself is still a
    // variable resistor through the words of the main table.
    return firstKinds;
}
