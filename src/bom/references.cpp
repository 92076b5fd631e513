// Counting references.
#include "bom/references.h"

#include <algorithm>
#include <cstddef>
#include <tuple>

namespace {

// Cuts reference lists into items, reads each item as a single reference or a run of numbers under
// one prefix, and uses that reading both to count parts and to merge several lists into a short
// one. Counting and condensing share forEachItem and runOf, so they agree on what an item means;
// cutting a list and finding its first reference work on the text alone. The prefixes are views
// into the caller's text, which must stay alive while runs are held.
constexpr std::string_view separators = ", ;\t\r\n";

struct SplitReference {
    std::string_view prefix;
    long number = -1;  // -1: no trailing number
};

SplitReference splitReference(std::string_view reference) {
    std::size_t digits = reference.size();
    while (digits > 0 && reference[digits - 1] >= '0' && reference[digits - 1] <= '9') --digits;
    // At most nine digits are read, so a number stays below 1000000000 and fits even a 32-bit
    // long. A longer tail of digits leaves the whole text as prefix, without a number.
    if (digits == reference.size() || reference.size() - digits > 9) return {reference, -1};
    long number = 0;
    for (std::size_t k = digits; k < reference.size(); ++k) number = number * 10 + (reference[k] - '0');
    return {reference.substr(0, digits), number};
}

// A run of one prefix, first <= last; a reference without a number has no run.
struct ReferenceRun {
    std::string_view prefix;
    long first = -1;
    long last = -1;
};

ReferenceRun runOf(std::string_view item) {
    const std::size_t dash = item.find('-');
    if (dash != std::string_view::npos && dash > 0 && dash + 1 < item.size()) {
        const SplitReference first = splitReference(item.substr(0, dash));
        SplitReference last = splitReference(item.substr(dash + 1));
        // "R1-4" is read as R1-R4.
        if (last.prefix.empty()) last.prefix = first.prefix;
        // Otherwise the dash is plain text: "R1-C4" falls through and becomes prefix "R1-C" with
        // number 4, one part. A reversed run such as "R4-R1" is put in order here, so its length
        // cannot come out negative.
        if (first.number >= 0 && last.number >= 0 && first.prefix == last.prefix) {
            return {first.prefix, std::min(first.number, last.number), std::max(first.number, last.number)};
        }
    }
    const SplitReference single = splitReference(item);
    return {single.number < 0 ? item : single.prefix, single.number, single.number};
}

// Parts named by one item of the list: 1, or the length of a run.
long countItem(std::string_view item) {
    const ReferenceRun run = runOf(item);
    return run.first < 0 ? 1 : run.last - run.first + 1;
}

template <typename OnItem>
void forEachItem(std::string_view references, OnItem onItem) {
    std::size_t at = 0;
    while ((at = references.find_first_not_of(separators, at)) != std::string_view::npos) {
        // The last item has no separator after it; min turns npos into the end of the text.
        const std::size_t end = std::min(references.find_first_of(separators, at), references.size());
        onItem(references.substr(at, end - at));
        at = end;
    }
}

void appendItem(std::string& out, char separator, std::string_view item) {
    if (!out.empty()) out += separator;
    out += item;
}

}  // namespace

std::string condensedReferences(const std::vector<std::string_view>& lists, char separator) {
    std::vector<ReferenceRun> runs;
    for (const std::string_view list : lists) {
        forEachItem(list, [&](std::string_view item) { runs.push_back(runOf(item)); });
    }
    // Numbered runs first, by prefix and number; the others after them, by text.
    std::sort(runs.begin(), runs.end(), [](const ReferenceRun& a, const ReferenceRun& b) {
        // The merging below compares neighbours only, so it depends on this order.
        return std::tuple(a.first < 0, a.prefix, a.first) < std::tuple(b.first < 0, b.prefix, b.first);
    });
    std::string out;
    for (std::size_t k = 0; k < runs.size();) {
        ReferenceRun run = runs[k++];
        if (run.first < 0) {
            // k has already moved on, so k - 2 is the item before this one; equal texts are
            // adjacent after sorting, and only the first is written.
            if (k == 1 || runs[k - 2].first >= 0 || runs[k - 2].prefix != run.prefix)
                appendItem(out, separator, run.prefix);
            continue;
        }
        // The + 1 joins touching runs as well as overlapping ones: R1-R4, R3 and R5 become R1-R5.
        // The max keeps the longer end when a run lies inside another.
        while (k < runs.size() && runs[k].first >= 0 && runs[k].prefix == run.prefix && runs[k].first <= run.last + 1) {
            run.last = std::max(run.last, runs[k++].last);
        }
        const std::string first = std::string(run.prefix) + std::to_string(run.first);
        if (run.last == run.first) {
            appendItem(out, separator, first);
        } else if (run.last == run.first + 1) {
            appendItem(out, separator, first);
            appendItem(out, separator, std::string(run.prefix) + std::to_string(run.last));
        } else {
            appendItem(out, separator, first + "-" + std::string(run.prefix) + std::to_string(run.last));
        }
    }
    return out;
}

std::string cutReferences(const std::string& list, char separator, std::size_t limit) {
    if (list.size() <= limit) return list;
    constexpr std::string_view more = "...";
    if (limit <= more.size()) return std::string(more.substr(0, limit));
    // Leaves room for the dots and keeps the separator: with limit 10, "R1,R2,R3,R4" is searched
    // back from index 6, giving "R1,R2,...". The check above keeps the subtraction from wrapping.
    const std::size_t cut = list.rfind(separator, limit - more.size() - 1);
    return (cut == std::string::npos ? std::string() : list.substr(0, cut + 1)) + std::string(more);
}

long countReferences(std::string_view references) {
    long count = 0;
    // Capping after each item keeps the sum within 2000000000, which a 32-bit long holds. Repeated
    // references count again here.
    forEachItem(references,
                [&](std::string_view item) { count = std::min(count + countItem(item), maxReferenceCount); });
    return count;
}

std::string_view firstReference(std::string_view references) {
    const std::size_t at = references.find_first_not_of(separators);
    if (at == std::string_view::npos) return {};
    const std::size_t end = std::min(references.find_first_of(separators, at), references.size());
    const std::string_view item = references.substr(at, end - at);
    // "R1-R4" gives R1; an item that starts with a dash is kept whole.
    return item.substr(0, item.find('-') == 0 ? item.size() : item.find('-'));
}
