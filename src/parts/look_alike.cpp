// Look-alike folding.
#include "parts/look_alike.h"

#include <algorithm>
#include <array>
#include <cstddef>
#include <cstdint>

#include "text/case_fold.h"
#include "text/cp866_literal.h"

namespace {

// Folds text so that Cyrillic and Latin letters of one shape compare equal. A table built at
// compile time joins both steps, case folding and then the swap of look-alikes, so foldLookAlikes
// makes one lookup for each byte and the length stays the same.
struct LookAlike {
    std::string_view cyrillic;  // lower case, one code page 866 byte
    char latin;
};

// The capitals look alike; after case folding their lower-case forms stand for them.
constexpr std::array<LookAlike, 11> LookAlikeTable{{
    {"а"_cp866, 'a'},
    {"в"_cp866, 'b'},
    {"е"_cp866, 'e'},
    {"к"_cp866, 'k'},
    {"м"_cp866, 'm'},
    {"н"_cp866, 'h'},
    {"о"_cp866, 'o'},
    {"р"_cp866, 'p'},
    {"с"_cp866, 'c'},
    {"т"_cp866, 't'},
    {"х"_cp866, 'x'},
}};

constexpr std::array<char, 256> makeFoldTable() {
    std::array<char, 256> table{};
    for (int byte = 0; byte < 256; ++byte) {
        const char folded = static_cast<char>(foldCaseByte(static_cast<unsigned char>(byte)));
        table[byte] = folded;
        for (const LookAlike& entry : LookAlikeTable) {
            // The match is against the case-folded byte, so capital and small С both become Latin
            // c though the list holds only the small letter.
            if (entry.cyrillic[0] == folded) table[byte] = entry.latin;
        }
    }
    return table;
}

constexpr std::array<char, 256> FoldTable = makeFoldTable();

}  // namespace

Text foldLookAlikes(std::string_view text) {
    Text folded;
    // Cut before the loop, since chars has a fixed size and length is kept in one byte.
    const std::size_t length = std::min(text.size(), Text::capacity());
    for (std::size_t k = 0; k < length; ++k) folded.chars[k] = FoldTable[static_cast<unsigned char>(text[k])];
    folded.length = static_cast<std::uint8_t>(length);
    return folded;
}
