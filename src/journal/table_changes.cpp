/*
 * Turns two versions of a table into the changes between them, and applies such changes backwards
 * in two ways. compareTables settles which old record became which new one and keeps the rest as
 * changes. tableBefore undoes them strictly by index and gives nothing unless all of it fits.
 * reverseChanges is the lenient way: it can find a record by content, so the table may have been
 * sorted or edited in between.
 */
#include "journal/table_changes.h"

#include <algorithm>
#include <cstring>
#include <string_view>
#include <unordered_map>

namespace {

// The records of a file's bytes, read where they lie: a save compares two
// tables of 9999 without copying either.
struct FileRecords {
    // A view only: the bytes must stay in place while this, or a string_view taken from it, is in
    // use.
    RecordBytes bytes;
    std::size_t size() const { return bytes.size() / recordSize; }
    std::string_view operator[](std::size_t i) const {
        return {reinterpret_cast<const char*>(bytes.data()) + i * recordSize, recordSize};
    }
    PartRecord record(std::size_t i) const {
        PartRecord r;
        std::memcpy(&r, bytes.data() + i * recordSize, recordSize);
        return r;
    }
};

}  // namespace

std::vector<PartRecord> recordsOf(const PartTable& table) {
    std::vector<PartRecord> records;
    records.reserve(static_cast<std::size_t>(table.count()));
    for (int i = 0; i < table.count(); ++i) records.push_back(table.at(i));
    return records;
}

// The bytes behind the texts count too, so records that read alike can still differ.
bool sameBytes(const PartRecord& a, const PartRecord& b) { return std::memcmp(&a, &b, recordSize) == 0; }

TableChanges compareTables(RecordBytes beforeBytes, RecordBytes afterBytes) {
    const FileRecords before{beforeBytes};
    const FileRecords after{afterBytes};
    const std::size_t common = std::min(before.size(), after.size());
    // matchOfOld[i] is the new index of old record i, matchOfNew[j] the reverse, -1 no match yet.
    // They are set together, which keeps the matching one to one.
    std::vector<int> matchOfOld(before.size(), -1);
    std::vector<int> matchOfNew(after.size(), -1);
    for (std::size_t i = 0; i < common; ++i) {
        if (before[i] == after[i]) matchOfOld[i] = matchOfNew[i] = static_cast<int>(i);
    }
    // The rest by content, each old record for the first new one like it.
    std::unordered_map<std::string_view, std::vector<int>> unmatchedOld;
    // Walked from the end, so that each list holds its lowest index last and pop_back hands out
    // equal records in ascending order.
    for (std::size_t i = before.size(); i-- > 0;) {
        if (matchOfOld[i] < 0) unmatchedOld[before[i]].push_back(static_cast<int>(i));
    }
    if (!unmatchedOld.empty()) {
        for (std::size_t j = 0; j < after.size(); ++j) {
            if (matchOfNew[j] >= 0) continue;
            const auto found = unmatchedOld.find(after[j]);
            if (found == unmatchedOld.end() || found->second.empty()) continue;
            const int i = found->second.back();
            found->second.pop_back();
            matchOfOld[static_cast<std::size_t>(i)] = static_cast<int>(j);
            matchOfNew[j] = i;
        }
    }
    TableChanges changes;
    std::vector<int> leftOld;
    std::vector<int> leftNew;
    bool moved = false;
    for (std::size_t i = 0; i < before.size(); ++i) {
        if (matchOfOld[i] < 0) leftOld.push_back(static_cast<int>(i));
        // A shift counts as a move: with A B C before and B C after, B goes from 1 to 0, so the
        // order is stored although B still precedes C.
        moved = moved || (matchOfOld[i] >= 0 && matchOfOld[i] != static_cast<int>(i));
    }
    for (std::size_t j = 0; j < after.size(); ++j) {
        if (matchOfNew[j] < 0) leftNew.push_back(static_cast<int>(j));
    }
    // A record edited where it stands is changed; one edited elsewhere (after a
    // sort) is taken for changed when it kept its name, else for removed and added.
    std::vector<bool> pairedOld(leftOld.size(), false);
    std::vector<bool> pairedNew(leftNew.size(), false);
    const auto pair = [&](std::size_t a, std::size_t b) {
        const auto i = static_cast<std::size_t>(leftOld[a]);
        const auto j = static_cast<std::size_t>(leftNew[b]);
        changes.records.push_back({ChangeKind::changed, leftOld[a], leftNew[b], before.record(i), after.record(j)});
        pairedOld[a] = pairedNew[b] = true;
    };
    // Both lists ascend, so one merge walk finds the indexes they share. After a pair only a
    // advances; b follows once leftOld[a] is larger.
    for (std::size_t a = 0, b = 0; a < leftOld.size() && b < leftNew.size();) {
        if (leftOld[a] == leftNew[b]) pair(a, b);
        leftOld[a] <= leftNew[b] ? ++a : ++b;
    }
    for (std::size_t a = 0, b = 0; a < leftOld.size() && b < leftNew.size();) {
        if (pairedOld[a]) {
            ++a;
        } else if (pairedNew[b]) {
            ++b;
        } else if (before.record(static_cast<std::size_t>(leftOld[a])).name ==
                   after.record(static_cast<std::size_t>(leftNew[b])).name) {
            pair(a++, b++);
        } else {
            ++a;
        }
    }
    for (std::size_t a = 0; a < leftOld.size(); ++a) {
        if (!pairedOld[a])
            changes.records.push_back(
                {ChangeKind::removed, leftOld[a], -1, before.record(static_cast<std::size_t>(leftOld[a])), {}});
    }
    for (std::size_t b = 0; b < leftNew.size(); ++b) {
        if (!pairedNew[b])
            changes.records.push_back(
                {ChangeKind::added, -1, leftNew[b], {}, after.record(static_cast<std::size_t>(leftNew[b]))});
    }
    // Before A B C and after C A B give 1, 2, 0. With nothing moved the list is left out, since
    // tableBefore can then take the kept records in ascending order.
    if (moved) {
        for (const int j : matchOfOld) {
            if (j >= 0) changes.keptOrder.push_back(j);
        }
    }
    return changes;
}

std::optional<std::vector<PartRecord>> tableBefore(Records after, const TableChanges& changes) {
    std::size_t beforeCount = after.size();
    for (const RecordChange& c : changes.records) {
        if (c.kind == ChangeKind::added) --beforeCount;
        if (c.kind == ChangeKind::removed) ++beforeCount;
    }
    // The count is unsigned, so 3 added records against a table of 2 wrap to a huge number, which
    // has to be caught before the vectors are sized by it.
    if (beforeCount > static_cast<std::size_t>(maxRecords) + after.size()) return std::nullopt;  // wrapped below zero
    std::vector<PartRecord> before(beforeCount);
    std::vector<bool> filled(beforeCount, false);
    std::vector<bool> usedAfter(after.size(), false);
    for (const RecordChange& c : changes.records) {
        if (c.before >= 0) {
            if (static_cast<std::size_t>(c.before) >= beforeCount || filled[static_cast<std::size_t>(c.before)])
                return std::nullopt;
            before[static_cast<std::size_t>(c.before)] = c.old;
            filled[static_cast<std::size_t>(c.before)] = true;
        }
        if (c.after >= 0) {
            if (static_cast<std::size_t>(c.after) >= after.size() || usedAfter[static_cast<std::size_t>(c.after)] ||
                !sameBytes(after[static_cast<std::size_t>(c.after)], c.fresh))
                return std::nullopt;
            usedAfter[static_cast<std::size_t>(c.after)] = true;
        }
    }
    std::vector<int> kept = changes.keptOrder;
    if (kept.empty()) {
        for (std::size_t j = 0; j < after.size(); ++j) {
            if (!usedAfter[j]) kept.push_back(static_cast<int>(j));
        }
    }
    // The places no change filled take the kept records in order. An index out of range or already
    // used, or a list too short or too long, makes the whole result nothing.
    std::size_t k = 0;
    for (std::size_t i = 0; i < beforeCount; ++i) {
        if (filled[i]) continue;
        if (k >= kept.size() || kept[k] < 0 || static_cast<std::size_t>(kept[k]) >= after.size() ||
            usedAfter[static_cast<std::size_t>(kept[k])])
            return std::nullopt;
        before[i] = after[static_cast<std::size_t>(kept[k])];
        usedAfter[static_cast<std::size_t>(kept[k++])] = true;
    }
    if (k != kept.size()) return std::nullopt;
    return before;
}

Reversal reverseChanges(Records current, const TableChanges& changes) {
    Reversal reversal;
    std::vector<bool> claimed(current.size(), false);
    std::vector<const RecordChange*> claimedBy(current.size(), nullptr);
    // Every record is claimed before anything is built, so a failure leaves the table empty.
    // claimed keeps two identical changes from settling on the same record.
    for (const RecordChange& c : changes.records) {
        if (c.kind == ChangeKind::removed) continue;
        auto at = static_cast<std::size_t>(c.after);
        if (c.after < 0 || at >= current.size() || claimed[at] || !sameBytes(current[at], c.fresh)) {
            at = current.size();
            for (std::size_t i = 0; i < current.size(); ++i) {
                if (!claimed[i] && sameBytes(current[i], c.fresh)) {
                    at = i;
                    break;
                }
            }
        }
        if (at == current.size()) {
            // Points into changes.records, so it is valid only as long as the caller's changes
            // are.
            reversal.missing = &c;
            return reversal;
        }
        claimed[at] = true;
        claimedBy[at] = &c;
    }
    // An old version goes where its changed record stands now, and added records drop out.
    // keptOrder is not read: a sort is not undone.
    for (std::size_t i = 0; i < current.size(); ++i) {
        if (claimedBy[i] == nullptr) {
            reversal.table.push_back(current[i]);
        } else if (claimedBy[i]->kind == ChangeKind::changed) {
            reversal.table.push_back(claimedBy[i]->old);
        }
    }
    std::vector<const RecordChange*> removed;
    for (const RecordChange& c : changes.records) {
        if (c.kind == ChangeKind::removed) removed.push_back(&c);
    }
    // In ascending order each index already counts the removed records before it: A D with B
    // removed from 1 and C from 2 becomes A B D, then A B C D. The other way round would give A B
    // D C.
    std::sort(removed.begin(), removed.end(), [](auto* a, auto* b) { return a->before < b->before; });
    for (const RecordChange* c : removed) {
        const auto at = std::min(static_cast<std::size_t>(c->before), reversal.table.size());
        reversal.table.insert(reversal.table.begin() + static_cast<std::ptrdiff_t>(at), c->old);
    }
    return reversal;
}
