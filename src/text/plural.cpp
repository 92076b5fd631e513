// The choice of the noun's form by the last two digits.
#include "text/plural.h"

std::string_view nounForm(long long count, const NounForms& noun) {
    // Unsigned, so that the smallest count has a magnitude too.
    const auto bits = static_cast<unsigned long long>(count);
    const unsigned long long magnitude = count < 0 ? 0 - bits : bits;
    const unsigned long long lastTwo = magnitude % 100;
    const unsigned long long last = magnitude % 10;
    if (lastTwo >= 11 && lastTwo <= 14) return noun.many;
    if (last == 1) return noun.one;
    if (last >= 2 && last <= 4) return noun.few;
    return noun.many;
}

std::string countOf(long long count, const NounForms& noun) {
    return std::to_string(count) + " " + std::string(nounForm(count, noun));
}
