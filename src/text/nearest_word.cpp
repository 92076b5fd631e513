// Edit distance with swaps (the restricted Damerau-Levenshtein distance): "fromat"
// is one swap from "format", which plain Levenshtein counts as two.
#include "text/nearest_word.h"

#include <algorithm>
#include <vector>

std::size_t editDistance(std::string_view a, std::string_view b) {
    // Three rows of the table: two back, one back, this one.
    std::vector<std::size_t> twoBack(b.size() + 1), oneBack(b.size() + 1), row(b.size() + 1);
    for (std::size_t j = 0; j <= b.size(); ++j) oneBack[j] = j;
    for (std::size_t i = 1; i <= a.size(); ++i) {
        row[0] = i;
        for (std::size_t j = 1; j <= b.size(); ++j) {
            const std::size_t change = a[i - 1] == b[j - 1] ? 0 : 1;
            row[j] = std::min({oneBack[j] + 1, row[j - 1] + 1, oneBack[j - 1] + change});
            if (i > 1 && j > 1 && a[i - 1] == b[j - 2] && a[i - 2] == b[j - 1])
                row[j] = std::min(row[j], twoBack[j - 2] + 1);
        }
        std::swap(twoBack, oneBack);
        std::swap(oneBack, row);
    }
    return oneBack[b.size()];
}

std::string_view nearestWord(std::string_view typed, std::span<const std::string_view> known) {
    constexpr std::size_t maxEdits = 2;
    std::string_view best;
    std::size_t bestDistance = maxEdits + 1;
    for (const std::string_view word : known) {
        const std::size_t distance = editDistance(typed, word);
        if (distance == 0) return {};
        if (distance < bestDistance && 2 * distance < word.size()) {
            best = word;
            bestDistance = distance;
        }
    }
    return best;
}
