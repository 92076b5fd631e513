// The Cyrillic letters' Latin spellings, looked up byte by byte.
#include "parts/latin_spelling.h"

#include <array>
#include <cstdint>

#include "text/case_fold.h"
#include "text/cp866_literal.h"

namespace {

// Spells Cyrillic text in Latin letters through a table of 256 entries, one for each byte value,
// built at compile time from the list of letter spellings. Case folding goes into that table too,
// so latinSpelling only copies the entry of each byte and both cases of a letter come out alike.
struct Spelling {
    std::string_view cyrillic;  // lower case, one code page 866 byte
    std::string_view latin;
};

constexpr std::array<Spelling, 33> Spellings{{
    {"а"_cp866, "a"},  {"б"_cp866, "b"},  {"в"_cp866, "v"},   {"г"_cp866, "g"}, {"д"_cp866, "d"}, {"е"_cp866, "e"},
    {"ё"_cp866, "e"},  {"ж"_cp866, "zh"}, {"з"_cp866, "z"},   {"и"_cp866, "i"}, {"й"_cp866, "j"}, {"к"_cp866, "k"},
    {"л"_cp866, "l"},  {"м"_cp866, "m"},  {"н"_cp866, "n"},   {"о"_cp866, "o"}, {"п"_cp866, "p"}, {"р"_cp866, "r"},
    {"с"_cp866, "s"},  {"т"_cp866, "t"},  {"у"_cp866, "u"},   {"ф"_cp866, "f"}, {"х"_cp866, "h"}, {"ц"_cp866, "c"},
    {"ч"_cp866, "ch"}, {"ш"_cp866, "sh"}, {"щ"_cp866, "sch"}, {"ъ"_cp866, ""},  {"ы"_cp866, "y"}, {"ь"_cp866, ""},
    {"э"_cp866, "e"},  {"ю"_cp866, "yu"}, {"я"_cp866, "ya"},
}};

// Three chars hold the longest spelling, "sch". A length of 0 makes the byte vanish, as the hard
// and soft signs do.
struct Letters {
    char chars[3]{};
    std::uint8_t length = 0;
};

// What each byte becomes: a Cyrillic letter (either case) its spelling, any other
// byte itself, case folded.
constexpr std::array<Letters, 256> makeSpellingTable() {
    std::array<Letters, 256> table{};
    for (int byte = 0; byte < 256; ++byte) {
        const bool capitalYo = byte == static_cast<unsigned char>("Ё"_cp866[0]);  // which foldCase leaves
        const auto folded = static_cast<unsigned char>(capitalYo ? "ё"_cp866[0] : foldCaseByte(byte));
        Letters& letters = table[static_cast<std::size_t>(byte)];
        // The folded byte stands as its own spelling until the list below names another; digits
        // and Latin letters keep it.
        letters.chars[0] = static_cast<char>(folded);
        letters.length = 1;
        for (const Spelling& s : Spellings) {
            if (static_cast<unsigned char>(s.cyrillic[0]) != folded) continue;
            for (std::size_t k = 0; k < s.latin.size(); ++k) letters.chars[k] = s.latin[k];
            // The length is what counts: for an empty spelling chars[0] still holds the Cyrillic
            // byte, and length 0 keeps it out of the result.
            letters.length = static_cast<std::uint8_t>(s.latin.size());
        }
    }
    return table;
}

constexpr std::array<Letters, 256> SpellingTable = makeSpellingTable();

}  // namespace

std::string latinSpelling(std::string_view text) {
    // No byte grows to more than three, so this room suffices and the loop writes without checks.
    // КТ315Б gets 18 bytes and is cut to the 6 of kt315b.
    std::string latin(3 * text.size(), '\0');
    std::size_t length = 0;
    for (const char c : text) {
        const Letters& letters = SpellingTable[static_cast<unsigned char>(c)];
        for (std::size_t k = 0; k < letters.length; ++k) latin[length++] = letters.chars[k];
    }
    latin.resize(length);
    return latin;
}
