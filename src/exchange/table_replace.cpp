/*
 * Works out what replacing a table by the rows of a file would do, and puts it into words; the
 * table itself is only read. planReplacement pairs rows with records in three passes, from strict
 * to loose, and sorts the outcome into added, changed, unchanged and removed. replacementDiff and
 * replacementSummary describe that plan, with recordLabel and partChanges wording the single
 * lines. The diff needs the very table and rows the plan was made from, since the plan refers to
 * both by index.
 */
#include "exchange/table_replace.h"

#include <algorithm>
#include <unordered_map>

#include "exchange/field_text.h"
#include "text/in_quotes.h"

namespace {

// The parts kept as text. Quantity, stamp and flags are bytes of fixed size and are handled apart
// from these wherever parts are compared or copied.
constexpr RecordPart textParts[] = {RecordPart::name, RecordPart::nominal, RecordPart::brand, RecordPart::comment,
                                    RecordPart::box};

std::string_view textOf(const PartRecord& r, RecordPart part) {
    switch (part) {
        case RecordPart::name: return r.name.view();
        case RecordPart::nominal: return r.nominal.view();
        case RecordPart::brand: return r.brand.view();
        case RecordPart::comment: return r.comment.view();
        case RecordPart::box: return r.box.view();
        default: return {};
    }
}

// Anything but the first four falls to the box, where textOf gives an empty text, so this may be
// called only with a part from textParts.
TextRef textRef(PartRecord& r, RecordPart part) {
    switch (part) {
        case RecordPart::name: return r.name.ref();
        case RecordPart::nominal: return r.nominal.ref();
        case RecordPart::brand: return r.brand.ref();
        case RecordPart::comment: return r.comment.ref();
        default: return r.box.ref();
    }
}

// The parts of r that are in parts, each behind its length, as a key to pair by.
std::string pairingKey(const PartRecord& r, RecordParts parts) {
    std::string key;
    for (const RecordPart part : textParts) {
        if (!hasPart(parts, part)) continue;
        // The length keeps neighbouring texts apart: "ab", "c" and "a", "bc" would otherwise both
        // give "abc". It is one byte, so it tells lengths apart up to 255.
        key.push_back(static_cast<char>(textOf(r, part).size()));
        key.append(textOf(r, part));
    }
    // These arrays have a fixed size, so they need no length in front.
    const auto bytes = [&](RecordPart part, const auto& array) {
        if (hasPart(parts, part)) key.append(reinterpret_cast<const char*>(array.data()), array.size());
    };
    bytes(RecordPart::quantity, r.quantityBytes);
    bytes(RecordPart::stamp, r.stamp);
    bytes(RecordPart::flags, r.flagsBytes);
    return key;
}

// The records of the table by key, each list in table order, taken from the front.
struct RecordsByKey {
    std::unordered_map<std::string, std::vector<int>> lists;
    // For each key, how far its list has been used up. A key not asked for before starts at 0.
    std::unordered_map<std::string, std::size_t> taken;

    // The first record of the key that is not paired yet; -1 when none is.
    int take(const std::string& key, std::vector<bool>& paired) {
        const auto list = lists.find(key);
        if (list == lists.end()) return -1;
        std::size_t& next = taken[key];
        while (next < list->second.size() && paired[static_cast<std::size_t>(list->second[next])]) ++next;
        if (next == list->second.size()) return -1;
        // The mark goes into the caller's paired, which outlives this index, so the next pass
        // leaves the record out.
        const int record = list->second[next++];
        paired[static_cast<std::size_t>(record)] = true;
        return record;
    }
};

// The record as the row changes it: the parts the file gives from the row.
PartRecord changedRecord(const PartRecord& old, const PartRecord& row, RecordParts given) {
    // Starting from the old record keeps the parts the file does not give, and the bytes behind
    // its texts.
    PartRecord record = old;
    for (const RecordPart part : textParts) {
        // An equal text is not stored again, because storing would clear the old bytes behind it.
        if (hasPart(given, part) && textOf(old, part) != textOf(row, part))
            textRef(record, part).storeCleared(textOf(row, part));
    }
    if (hasPart(given, RecordPart::quantity)) record.quantityBytes = row.quantityBytes;
    if (hasPart(given, RecordPart::flags)) record.flagsBytes = row.flagsBytes;
    record.stamp = row.stamp;  // the row's own, or the current hour the row was given
    return record;
}

std::string shown(std::string_view cp866) { return inQuotes(exportedText(cp866)); }

}  // namespace

TableReplacement planReplacement(const PartTable& table, const std::vector<ImportedRow>& rows, RecordParts given) {
    // The three passes compare all given parts, then the given texts, then only name, nominal and
    // brand. A row with a new quantity pairs in the second, one moved to another box in the third.
    // A row with a new name pairs in none and counts as one record removed and one added. If a
    // pass has no part left to compare, all keys are empty and the pairing goes by order alone.
    RecordParts texts = 0;
    for (const RecordPart part : textParts) texts |= given & partBit(part);
    const RecordParts names = texts & ~(partBit(RecordPart::comment) | partBit(RecordPart::box));
    const RecordParts tiers[] = {given, texts, names};

    constexpr int unpaired = -1;
    std::vector<int> pairedWith(rows.size(), unpaired);
    std::vector<bool> paired(static_cast<std::size_t>(table.count()), false);
    // All rows go through one pass before the next begins, so a loose match cannot take a record
    // that a later row matches exactly. The index is built anew each time, as the keys change with
    // the parts and paired records drop out.
    for (RecordParts parts : tiers) {
        RecordsByKey records;
        for (int i = 0; i < table.count(); ++i) {
            // Filled in table order, so equal records are handed out in that order: if records 3
            // and 7 are alike, the first such row gets 3 and the second 7.
            if (!paired[static_cast<std::size_t>(i)]) records.lists[pairingKey(table.at(i), parts)].push_back(i);
        }
        for (std::size_t k = 0; k < rows.size(); ++k) {
            // take answers -1 when it finds nothing, the same value as unpaired, so the row is
            // tried again in the next pass.
            if (pairedWith[k] == unpaired) pairedWith[k] = records.take(pairingKey(rows[k].record, parts), paired);
        }
    }

    TableReplacement plan;
    // Each row adds exactly one record, so plan.records[k] belongs to row k; replacementDiff
    // relies on this.
    plan.records.reserve(rows.size());
    int lastRecord = -1;
    for (std::size_t k = 0; k < rows.size(); ++k) {
        const int record = pairedWith[k];
        if (record == unpaired) {
            plan.addedRows.push_back(k);
            plan.records.push_back(rows[k].record);
            continue;
        }
        // Rows paired with records 0, 2, 1 count as reordered, since 1 comes after 2. Rows paired
        // with 0 and 2 do not, and added rows leave lastRecord as it is, so adding and removing
        // alone is no reordering.
        plan.reordered = plan.reordered || record < lastRecord;
        lastRecord = record;
        const PartRecord& old = table.at(record);
        // Only the given parts are compared. A row equal in them keeps the old record whole, its
        // stamp included, even if the row was given a default stamp; a changed one takes the row's
        // stamp.
        if (pairingKey(old, given) == pairingKey(rows[k].record, given)) {
            ++plan.unchanged;
            plan.records.push_back(old);
        } else {
            plan.changed.push_back({record, k});
            plan.records.push_back(changedRecord(old, rows[k].record, given));
        }
    }
    for (int i = 0; i < table.count(); ++i) {
        if (!paired[static_cast<std::size_t>(i)]) plan.removedRecords.push_back(i);
    }
    return plan;
}

// The name is shown even when empty, so a label has at least a pair of quotes; the other texts
// appear only when they hold something.
std::string recordLabel(const PartRecord& record) {
    std::string label = shown(record.name.view());
    if (!record.nominal.view().empty()) label += " " + shown(record.nominal.view());
    if (!record.brand.view().empty()) label += " " + shown(record.brand.view());
    if (!record.box.view().empty()) label += ", коробка " + shown(record.box.view());
    return label;
}

std::string partChanges(const PartRecord& before, const PartRecord& after) {
    struct Part {
        RecordPart part;
        std::string_view word;
    };
    // The order here is the order in which the changes are told.
    constexpr Part words[] = {{RecordPart::name, "название"},        {RecordPart::nominal, "номинал"},
                              {RecordPart::brand, "марка"},          {RecordPart::quantity, "количество"},
                              {RecordPart::comment, "комментарий"},  {RecordPart::box, "коробка"},
                              {RecordPart::stamp, "дата изменения"}, {RecordPart::flags, "отметка"}};
    std::string text;
    const auto change = [&](std::string_view word, const std::string& from, const std::string& to) {
        // Compares the texts as they are shown and skips equal ones: a quantity going from 5 to 7
        // adds "количество 5 → 7", and two equal records give an empty result.
        if (from == to) return;
        if (!text.empty()) text += "; ";
        text += std::string(word) + " " + from + " → " + to;
    };
    for (const Part& p : words) {
        switch (p.part) {
            case RecordPart::quantity:
                change(p.word, std::to_string(before.quantity()), std::to_string(after.quantity()));
                break;
            case RecordPart::stamp: change(p.word, stampText(before.stamp), stampText(after.stamp)); break;
            case RecordPart::flags: change(p.word, flagsText(before.flags()), flagsText(after.flags())); break;
            default: change(p.word, shown(textOf(before, p.part)), shown(textOf(after, p.part))); break;
        }
    }
    return text;
}

std::string replacementDiff(const PartTable& table, const std::vector<ImportedRow>& rows,
                            const TableReplacement& plan) {
    // Added rows come first, then removed records, then changed ones. Rows are named by their line
    // in the file, records by their position in the old table, counted from 1.
    std::string diff;
    for (const std::size_t k : plan.addedRows) {
        diff += "+ строка " + std::to_string(rows[k].line) + ": " + recordLabel(rows[k].record) + "\n";
    }
    for (const int i : plan.removedRecords) {
        diff += "- запись " + std::to_string(i + 1) + ": " + recordLabel(table.at(i)) + ", количество " +
                std::to_string(table.at(i).quantity()) + "\n";
    }
    // The old state comes from the table and the new one from the plan, so the table must not have
    // been replaced yet.
    for (const ChangedRecord& c : plan.changed) {
        diff += "~ запись " + std::to_string(c.record + 1) + " (строка " + std::to_string(rows[c.row].line) +
                "): " + partChanges(table.at(c.record), plan.records[c.row]) + "\n";
    }
    if (plan.reordered) diff += "порядок записей меняется на порядок строк файла\n";
    return diff;
}

// Added, changed and unchanged together make up the rows of the file; removed counts records of
// the old table. A change of order is told only by replacementDiff.
std::string replacementSummary(const TableReplacement& plan) {
    return "добавлено: " + std::to_string(plan.addedRows.size()) +
           ", удалено: " + std::to_string(plan.removedRecords.size()) +
           ", изменено: " + std::to_string(plan.changed.size()) + ", без изменений: " + std::to_string(plan.unchanged);
}
