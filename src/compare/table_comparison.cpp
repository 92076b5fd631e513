#include "compare/table_comparison.h"

#include <algorithm>
#include <cstring>
#include <numeric>
#include <span>

namespace {

bool sameBytes(const PartRecord& a, const PartRecord& b) { return std::memcmp(&a, &b, recordSize) == 0; }

// Whether a text field reads the same in both records but its bytes differ.
template <std::size_t Capacity>
bool onlyBytesDiffer(const ShortString<Capacity>& a, const ShortString<Capacity>& b) {
    return a.view() == b.view() && (a.length != b.length || a.chars != b.chars);
}

// The records both tables hold at their start and at their end, position for
// position: head + tail is at most the smaller count.
struct SharedEnds {
    int head = 0;
    int tail = 0;
};

SharedEnds sharedEnds(const PartTable& before, const PartTable& after) {
    const int most = std::min(before.count(), after.count());
    SharedEnds ends;
    while (ends.head < most && sameBytes(before.at(ends.head), after.at(ends.head))) ++ends.head;
    while (ends.head + ends.tail < most &&
           sameBytes(before.at(before.count() - 1 - ends.tail), after.at(after.count() - 1 - ends.tail)))
        ++ends.tail;
    return ends;
}

// The indices of the table's records between the shared ends ordered by content,
// equal contents in table order.
std::vector<int> orderedByContent(const PartTable& table, SharedEnds ends) {
    std::vector<int> order(static_cast<std::size_t>(table.count() - ends.head - ends.tail));
    std::iota(order.begin(), order.end(), ends.head);
    std::stable_sort(order.begin(), order.end(),
                     [&](int a, int b) { return std::memcmp(&table.at(a), &table.at(b), recordSize) < 0; });
    return order;
}

// For each old record, the new record of the same content (-1 for none): the shared
// ends with each other, and between them the k-th copy of a content in one table
// with its k-th copy in the other.
std::vector<int> contentMatches(const PartTable& before, const PartTable& after, SharedEnds ends) {
    std::vector<int> match(static_cast<std::size_t>(before.count()), -1);
    for (int i = 0; i < ends.head; ++i) match[static_cast<std::size_t>(i)] = i;
    for (int k = 1; k <= ends.tail; ++k) match[static_cast<std::size_t>(before.count() - k)] = after.count() - k;
    const std::vector<int> oldOrder = orderedByContent(before, ends);
    const std::vector<int> newOrder = orderedByContent(after, ends);
    std::size_t i = 0;
    std::size_t j = 0;
    while (i < oldOrder.size() && j < newOrder.size()) {
        const int order = std::memcmp(&before.at(oldOrder[i]), &after.at(newOrder[j]), recordSize);
        if (order == 0) match[static_cast<std::size_t>(oldOrder[i])] = newOrder[j];
        if (order <= 0) ++i;
        if (order >= 0) ++j;
    }
    return match;
}

// Which old records of the matched pairs keep their place: the shared ends, and
// between them a longest run of pairs whose new indices increase with the old ones
// (patience sorting).
std::vector<bool> inOrder(std::span<const int> match, SharedEnds ends) {
    const auto count = static_cast<int>(match.size());
    std::vector<bool> kept(match.size(), false);
    std::fill(kept.begin(), kept.begin() + ends.head, true);
    std::fill(kept.end() - ends.tail, kept.end(), true);
    std::vector<int> pairs;  // old indices of the matched records between the ends
    for (int i = ends.head; i < count - ends.tail; ++i)
        if (match[static_cast<std::size_t>(i)] >= 0) pairs.push_back(i);
    // runEnds[k]: the pair ending the best increasing run of length k + 1 found so far.
    std::vector<int> runEnds;
    std::vector<int> previous(pairs.size(), -1);
    for (std::size_t p = 0; p < pairs.size(); ++p) {
        const int value = match[static_cast<std::size_t>(pairs[p])];
        const auto place = std::lower_bound(runEnds.begin(), runEnds.end(), value, [&](int end, int v) {
            return match[static_cast<std::size_t>(pairs[static_cast<std::size_t>(end)])] < v;
        });
        if (place != runEnds.begin()) previous[p] = *(place - 1);
        if (place == runEnds.end()) {
            runEnds.push_back(static_cast<int>(p));
        } else {
            *place = static_cast<int>(p);
        }
    }
    for (int p = runEnds.empty() ? -1 : runEnds.back(); p >= 0; p = previous[static_cast<std::size_t>(p)])
        kept[static_cast<std::size_t>(pairs[static_cast<std::size_t>(p)])] = true;
    return kept;
}

}  // namespace

RecordParts differingParts(const PartRecord& before, const PartRecord& after) {
    if (sameBytes(before, after)) return {};
    RecordParts parts{};
    const auto mark = [&](RecordPart part, bool differs) {
        if (differs) parts |= partBit(part);
    };
    mark(RecordPart::name, before.name.view() != after.name.view());
    mark(RecordPart::nominal, before.nominal.view() != after.nominal.view());
    mark(RecordPart::brand, before.brand.view() != after.brand.view());
    mark(RecordPart::quantity, before.quantityBytes != after.quantityBytes);
    mark(RecordPart::comment, before.comment.view() != after.comment.view());
    mark(RecordPart::box, before.box.view() != after.box.view());
    mark(RecordPart::stamp, before.stamp != after.stamp);
    mark(RecordPart::flags, before.flagsBytes != after.flagsBytes);
    mark(RecordPart::tails,
         onlyBytesDiffer(before.name, after.name) || onlyBytesDiffer(before.nominal, after.nominal) ||
             onlyBytesDiffer(before.brand, after.brand) || onlyBytesDiffer(before.comment, after.comment) ||
             onlyBytesDiffer(before.box, after.box));
    return parts;
}

std::string_view differenceKindName(DifferenceKind kind) {
    switch (kind) {
        case DifferenceKind::changed: return "changed";
        case DifferenceKind::added: return "added";
        case DifferenceKind::removed: return "removed";
        case DifferenceKind::moved: return "moved";
    }
    return {};
}

TableComparison compareTables(const PartTable& before, const PartTable& after) {
    const SharedEnds ends = sharedEnds(before, after);
    const std::vector<int> match = contentMatches(before, after, ends);
    const std::vector<bool> kept = inOrder(match, ends);
    // For each new record, the old record of the same content (-1 for none).
    std::vector<int> matchedFrom(static_cast<std::size_t>(after.count()), -1);
    for (std::size_t i = 0; i < match.size(); ++i)
        if (match[i] >= 0) matchedFrom[static_cast<std::size_t>(match[i])] = static_cast<int>(i);

    TableComparison comparison;
    std::vector<int> oldLeft;  // the old records of the current stretch that no content matched
    int oldAt = 0;
    int newAt = 0;
    // Each stretch ends at an unchanged pair, the last one at the ends of both tables.
    for (;;) {
        int oldEnd = oldAt;
        while (oldEnd < before.count() && !kept[static_cast<std::size_t>(oldEnd)]) ++oldEnd;
        const int newEnd = oldEnd < before.count() ? match[static_cast<std::size_t>(oldEnd)] : after.count();
        oldLeft.clear();
        for (int i = oldAt; i < oldEnd; ++i)
            if (match[static_cast<std::size_t>(i)] < 0) oldLeft.push_back(i);
        int newLeft = 0;
        for (int j = newAt; j < newEnd; ++j) newLeft += matchedFrom[static_cast<std::size_t>(j)] < 0;
        const std::size_t paired = std::min(oldLeft.size(), static_cast<std::size_t>(newLeft));
        std::size_t nextLeft = 0;
        for (int j = newAt; j < newEnd; ++j) {
            const int from = matchedFrom[static_cast<std::size_t>(j)];
            if (from >= 0) {
                comparison.differences.push_back({DifferenceKind::moved, from, j, {}});
                ++comparison.moved;
            } else if (nextLeft < paired) {
                const int oldIndex = oldLeft[nextLeft++];
                comparison.differences.push_back(
                    {DifferenceKind::changed, oldIndex, j, differingParts(before.at(oldIndex), after.at(j))});
                ++comparison.changed;
            } else {
                comparison.differences.push_back({DifferenceKind::added, -1, j, {}});
                ++comparison.added;
            }
        }
        for (std::size_t k = paired; k < oldLeft.size(); ++k) {
            comparison.differences.push_back({DifferenceKind::removed, oldLeft[k], -1, {}});
            ++comparison.removed;
        }
        if (oldEnd == before.count()) break;
        ++comparison.unchanged;
        oldAt = oldEnd + 1;
        newAt = newEnd + 1;
    }
    return comparison;
}
