// Counting references.
#include "bom/references.h"

#include <algorithm>
#include <cstddef>

namespace {

constexpr std::string_view separators = ", ;\t\r\n";

struct SplitReference {
    std::string_view prefix;
    long number = -1;  // -1: no trailing number
};

SplitReference splitReference(std::string_view reference) {
    std::size_t digits = reference.size();
    while (digits > 0 && reference[digits - 1] >= '0' && reference[digits - 1] <= '9') --digits;
    if (digits == reference.size() || reference.size() - digits > 9) return {reference, -1};
    long number = 0;
    for (std::size_t k = digits; k < reference.size(); ++k) number = number * 10 + (reference[k] - '0');
    return {reference.substr(0, digits), number};
}

// Parts named by one item of the list: 1, or the length of a run.
long countItem(std::string_view item) {
    const std::size_t dash = item.find('-');
    if (dash == std::string_view::npos || dash == 0 || dash + 1 == item.size()) return 1;
    const SplitReference first = splitReference(item.substr(0, dash));
    SplitReference last = splitReference(item.substr(dash + 1));
    // "R1-4" is read as R1-R4.
    if (last.prefix.empty()) last.prefix = first.prefix;
    if (first.number < 0 || last.number < 0 || first.prefix != last.prefix) return 1;
    return (last.number >= first.number ? last.number - first.number : first.number - last.number) + 1;
}

}  // namespace

long countReferences(std::string_view references) {
    long count = 0;
    std::size_t at = 0;
    while ((at = references.find_first_not_of(separators, at)) != std::string_view::npos) {
        const std::size_t end = std::min(references.find_first_of(separators, at), references.size());
        count = std::min(count + countItem(references.substr(at, end - at)), maxReferenceCount);
        at = end;
    }
    return count;
}

std::string_view firstReference(std::string_view references) {
    const std::size_t at = references.find_first_not_of(separators);
    if (at == std::string_view::npos) return {};
    const std::size_t end = std::min(references.find_first_of(separators, at), references.size());
    const std::string_view item = references.substr(at, end - at);
    return item.substr(0, item.find('-') == 0 ? item.size() : item.find('-'));
}
