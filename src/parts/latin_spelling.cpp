// The Cyrillic letters' Latin spellings.
#include "parts/latin_spelling.h"

#include <array>

#include "text/case_fold.h"
#include "text/cp866_literal.h"

namespace {

struct Spelling {
    std::string_view cyrillic;  // lower case, one code page 866 byte
    std::string_view latin;
};

constexpr std::array<Spelling, 33> Spellings{{
    {"а"_cp866, "a"},  {"б"_cp866, "b"},  {"в"_cp866, "v"},   {"г"_cp866, "g"},  {"д"_cp866, "d"},  {"е"_cp866, "e"},
    {"ё"_cp866, "e"},  {"ж"_cp866, "zh"}, {"з"_cp866, "z"},   {"и"_cp866, "i"},  {"й"_cp866, "j"},  {"к"_cp866, "k"},
    {"л"_cp866, "l"},  {"м"_cp866, "m"},  {"н"_cp866, "n"},   {"о"_cp866, "o"},  {"п"_cp866, "p"},  {"р"_cp866, "r"},
    {"с"_cp866, "s"},  {"т"_cp866, "t"},  {"у"_cp866, "u"},   {"ф"_cp866, "f"},  {"х"_cp866, "h"},  {"ц"_cp866, "c"},
    {"ч"_cp866, "ch"}, {"ш"_cp866, "sh"}, {"щ"_cp866, "sch"}, {"ъ"_cp866, ""},   {"ы"_cp866, "y"},  {"ь"_cp866, ""},
    {"э"_cp866, "e"},  {"ю"_cp866, "yu"}, {"я"_cp866, "ya"},
}};

// Bytes that are no Cyrillic letter hold no text at all (a null view), unlike ъ and
// ь, which are spelt as nothing.
constexpr std::array<std::string_view, 256> makeSpellingTable() {
    std::array<std::string_view, 256> table{};
    for (const Spelling& s : Spellings) table[static_cast<unsigned char>(s.cyrillic[0])] = s.latin;
    // Ё is no capital foldCase moves.
    table[static_cast<unsigned char>("Ё"_cp866[0])] = "e";
    return table;
}

constexpr std::array<std::string_view, 256> SpellingTable = makeSpellingTable();

}  // namespace

std::string latinSpelling(std::string_view text) {
    std::string latin;
    latin.reserve(text.size());
    for (const char c : text) {
        const auto folded = foldCaseByte(static_cast<unsigned char>(c));
        const std::string_view spelt = SpellingTable[folded];
        if (spelt.data() != nullptr)
            latin += spelt;
        else
            latin += static_cast<char>(folded);
    }
    return latin;
}
