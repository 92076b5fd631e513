// Comparing part numbers word by word.
#include "parts/part_number.h"

#include <algorithm>
#include <cstddef>

namespace {

bool isLetterOrDigit(char c) { return isNumberLetterOrDigit(c); }

// Package letter groups are short: N, P, D, DR, CV, DT.
constexpr std::size_t maxPackageLetters = 3;

// A part number in three: the letters before its first digit, the body from that
// digit to its last, and the letters after it.
struct NumberParts {
    std::string_view maker;
    std::string_view body;
    std::string_view package;
};

NumberParts numberParts(std::string_view word) {
    const std::size_t first = std::min(word.find_first_of("0123456789"), word.size());
    const std::size_t last = word.find_last_of("0123456789");
    if (first == word.size()) return {word, {}, {}};
    return {word.substr(0, first), word.substr(first, last + 1 - first), word.substr(last + 1)};
}

// One side only, or both the same.
bool sameOrOneSide(std::string_view a, std::string_view b) { return a == b || a.empty() || b.empty(); }

bool nearWord(std::string_view word, std::string_view number) {
    const NumberParts a = numberParts(word);
    const NumberParts b = numberParts(number);
    if (a.body.empty() || a.body != b.body) return false;
    if (a.package.size() > maxPackageLetters || b.package.size() > maxPackageLetters) return false;
    return sameOrOneSide(a.maker, b.maker) && sameOrOneSide(a.package, b.package);
}

}  // namespace

std::string_view numberBody(std::string_view word) { return numberParts(word).body; }

bool isPlainNumber(std::string_view number) { return std::all_of(number.begin(), number.end(), isLetterOrDigit); }

NumberMatch matchPartNumber(std::string_view text, std::string_view number) {
    if (number.empty()) return NumberMatch::none;
    for (std::size_t at = text.find(number); at != std::string_view::npos; at = text.find(number, at + 1)) {
        const std::size_t end = at + number.size();
        const bool gluedBefore = at > 0 && isLetterOrDigit(text[at - 1]);
        const bool gluedAfter = end < text.size() && isLetterOrDigit(text[end]);
        if (!gluedBefore && !gluedAfter) return NumberMatch::exact;
    }
    // Only a number of letters and digits alone has a maker prefix and a package.
    if (!isPlainNumber(number)) return NumberMatch::none;
    NumberMatch match = NumberMatch::none;
    forEachNumberWord(text, [&](std::string_view word) {
        if (nearWord(word, number)) match = NumberMatch::near;
    });
    return match;
}
