// Matching lines to records and drawing on the stock.
#include "bom/stock_check.h"

#include <algorithm>
#include <string>
#include <string_view>

#include "bom/references.h"
#include "db/database_file.h"
#include "parts/look_alike.h"
#include "parts/part_facts.h"
#include "text/trimmed.h"

namespace {

// What matching needs of a record, worked out once for all lines.
struct RecordKey {
    std::uint16_t kinds = 0;
    NominalValue value;
    // The record's fields with look-alikes folded.
    decltype(PartRecord::name) name;
    decltype(PartRecord::brand) brand;
    decltype(PartRecord::nominal) nominal;
    std::uint64_t bytesHeld = 0;  // byteBits of name and brand
};

// One bit for each byte value modulo 64: a record that lacks a bit of a part number
// cannot hold it, which spares most of the searches.
std::uint64_t byteBits(std::string_view text) {
    std::uint64_t bits = 0;
    for (char c : text) bits |= std::uint64_t{1} << (static_cast<unsigned char>(c) & 63);
    return bits;
}

std::vector<RecordKey> recordKeys(const PartTable& table) {
    std::vector<RecordKey> keys(static_cast<std::size_t>(table.count()));
    for (int k = 0; k < table.count(); ++k) {
        const PartRecord& record = table.at(k);
        RecordKey& key = keys[static_cast<std::size_t>(k)];
        key.kinds = nameKinds(record.name.view());
        key.value = recordValue(key.kinds, record.nominal.view());
        key.name.assign(foldLookAlikes(record.name.view()).view());
        key.brand.assign(foldLookAlikes(record.brand.view()).view());
        key.nominal.assign(trimmed(foldLookAlikes(record.nominal.view()).view()));
        key.bytesHeld = byteBits(key.name.view()) | byteBits(key.brand.view());
    }
    return keys;
}

bool hasLetterAndDigit(std::string_view folded) {
    const bool digit = folded.find_first_of("0123456789") != std::string_view::npos;
    const bool letter = std::any_of(folded.begin(), folded.end(), [](char c) {
        const auto byte = static_cast<unsigned char>(c);
        return (byte >= 'a' && byte <= 'z') || byte >= 0x80;
    });
    return digit && letter;
}

// The leading word of a part number ("NE555 DIP-8" is looked up as NE555).
std::string_view leadingWord(std::string_view text) {
    const std::size_t start = text.find_first_not_of(' ');
    if (start == std::string_view::npos) return {};
    text.remove_prefix(start);
    return text.substr(0, text.find(' '));
}

// Records whose name or brand holds the part number; with kinds, only records of
// those kinds or of no known kind (a record named just 1N4148).
std::vector<int> partNumberMatches(std::string_view partNumber, const std::vector<RecordKey>& keys,
                                   std::uint16_t kinds) {
    std::vector<int> found;
    const Text folded = foldLookAlikes(partNumber);
    const std::string_view word = leadingWord(folded.view());
    if (!hasLetterAndDigit(word)) return found;
    const std::uint64_t bits = byteBits(word);
    for (std::size_t k = 0; k < keys.size(); ++k) {
        if ((bits & ~keys[k].bytesHeld) != 0) continue;
        if (kinds != 0 && keys[k].kinds != 0 && (keys[k].kinds & kinds) == 0) continue;
        if (holdsPartNumber(keys[k].name.view(), word) || holdsPartNumber(keys[k].brand.view(), word)) {
            found.push_back(static_cast<int>(k));
        }
    }
    return found;
}

// Records of the line's kind; for a line of no kind, records of the kind its unit
// implies or of no known kind, so 10к finds no capacitor.
std::vector<int> valueMatches(const NominalValue& value, PartKind kind, const std::vector<RecordKey>& keys) {
    std::vector<int> found;
    for (std::size_t k = 0; k < keys.size(); ++k) {
        const std::uint16_t kinds = keys[k].kinds;
        const bool kindFits =
            kind == PartKind::none ? kindsFitUnit(kinds, value.unitClass) : (kinds & kindBit(kind)) != 0;
        if (kindFits && sameValue(keys[k].value, value)) found.push_back(static_cast<int>(k));
    }
    return found;
}

// A value that is neither a quantity nor a type name (a crystal's 32768) meets the
// records of the line's kind whose nominal reads the same.
std::vector<int> nominalTextMatches(std::string_view value, PartKind kind, const std::vector<RecordKey>& keys) {
    std::vector<int> found;
    const Text folded = foldLookAlikes(value);
    const std::string_view text = trimmed(folded.view());
    if (kind == PartKind::none || text.empty()) return found;
    for (std::size_t k = 0; k < keys.size(); ++k) {
        if ((keys[k].kinds & kindBit(kind)) != 0 && keys[k].nominal.view() == text)
            found.push_back(static_cast<int>(k));
    }
    return found;
}

std::vector<int> lineMatches(const BomLine& line, PartKind kind, const std::vector<RecordKey>& keys) {
    const std::uint16_t kinds = kind == PartKind::none ? 0 : kindBit(kind);
    if (!line.partNumber.empty()) {
        std::vector<int> found = partNumberMatches(partText(line.partNumber), keys, kinds);
        if (!found.empty()) return found;
    }
    const std::string value = partText(line.value);
    const NominalValue reading = readPartValue(value, kind);
    if (reading.ok) {
        // A type name may read as a value (1N914 as 1,914 nF on a line of no kind):
        // when no value meets it, it is looked for as a type name.
        std::vector<int> found = valueMatches(reading, kind, keys);
        if (!found.empty()) return found;
        return partNumberMatches(value, keys, kinds);
    }
    std::vector<int> found = partNumberMatches(value, keys, kinds);
    if (!found.empty()) return found;
    return nominalTextMatches(value, kind, keys);
}

}  // namespace

StockCheck checkStock(const std::vector<BomLine>& lines, const PartTable& table, long boards) {
    const std::vector<RecordKey> keys = recordKeys(table);
    std::vector<long> left(keys.size());
    for (int k = 0; k < table.count(); ++k) left[static_cast<std::size_t>(k)] = table.at(k).quantity();

    StockCheck check;
    check.lines.reserve(lines.size());
    for (const BomLine& line : lines) {
        LineCheck& result = check.lines.emplace_back();
        result.kind = referenceKind(partText(firstReference(line.references)));
        result.need = line.quantity * boards;
        const std::vector<int> matched = lineMatches(line, result.kind, keys);
        for (int record : matched) result.records.push_back({record, 0});
        std::stable_sort(result.records.begin(), result.records.end(), [&](const RecordDraw& a, const RecordDraw& b) {
            return left[static_cast<std::size_t>(a.record)] > left[static_cast<std::size_t>(b.record)];
        });
        long wanted = result.need;
        for (RecordDraw& draw : result.records) {
            long& stock = left[static_cast<std::size_t>(draw.record)];
            draw.taken = std::min(stock, wanted);
            stock -= draw.taken;
            wanted -= draw.taken;
        }
        result.shortfall = wanted;
        if (result.records.empty()) {
            result.status = LineStatus::notFound;
            ++check.notFound;
        } else if (wanted > 0) {
            result.status = LineStatus::shortOfStock;
            ++check.shortOfStock;
        } else {
            result.status = LineStatus::inStock;
            ++check.inStock;
        }
    }
    return check;
}

void markMatchedRecords(const StockCheck& check, PartTable& table) {
    for (int k = 0; k < table.count(); ++k) table.at(k).setMarked(false);
    for (const LineCheck& line : check.lines) {
        for (const RecordDraw& draw : line.records) table.at(draw.record).setMarked(true);
    }
}

void takeStock(const StockCheck& check, PartTable& table, const DateHour& now) {
    for (const LineCheck& line : check.lines) {
        for (const RecordDraw& draw : line.records) {
            if (draw.taken == 0) continue;
            PartRecord& record = table.at(draw.record);
            record.setQuantity(static_cast<std::uint16_t>(record.quantity() - draw.taken));
            stampRecord(record.stamp, now.year, now.month, now.day, now.hour);
        }
    }
}
