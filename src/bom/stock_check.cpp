// Matching lines to records and drawing on the stock.
#include "bom/stock_check.h"

#include <algorithm>
#include <cmath>
#include <string>
#include <string_view>

#include "bom/references.h"
#include "db/database_file.h"
#include "parts/e_series.h"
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

namespace {

// Draws need on the records, the fullest first (among equals in the order matched);
// what is still wanted after them.
long drawOn(std::vector<RecordDraw>& draws, long need, std::vector<long>& left) {
    std::stable_sort(draws.begin(), draws.end(), [&](const RecordDraw& a, const RecordDraw& b) {
        return left[static_cast<std::size_t>(a.record)] > left[static_cast<std::size_t>(b.record)];
    });
    long wanted = need;
    for (RecordDraw& draw : draws) {
        long& stock = left[static_cast<std::size_t>(draw.record)];
        draw.taken = std::min(stock, wanted);
        stock -= draw.taken;
        wanted -= draw.taken;
    }
    return wanted;
}

std::vector<RecordDraw> undrawn(const std::vector<int>& records) {
    std::vector<RecordDraw> draws;
    draws.reserve(records.size());
    for (int record : records) draws.push_back({record, 0});
    return draws;
}

// The matched records of each line of one bill, and the quantity on a board.
struct BillMatches {
    std::vector<std::vector<int>> records;
    std::vector<long> quantities;
};

// Whether boards of the bill draw all they need from the stock the way the check
// draws it.
bool boardsFit(const BillMatches& bill, long boards, std::vector<long> left) {
    for (std::size_t k = 0; k < bill.records.size(); ++k) {
        std::vector<RecordDraw> draws = undrawn(bill.records[k]);
        if (drawOn(draws, bill.quantities[k] * boards, left) > 0) return false;
    }
    return true;
}

// The most boards of the bill the whole stock allows: none with a line found
// nowhere; otherwise the largest count that draws in full, looked for below what the
// line's matched records hold together.
long mostBoards(const BillMatches& bill, const std::vector<long>& stock) {
    long bound = -1;
    for (std::size_t k = 0; k < bill.records.size(); ++k) {
        if (bill.records[k].empty()) return 0;
        if (bill.quantities[k] == 0) continue;
        long held = 0;
        for (int record : bill.records[k]) held += stock[static_cast<std::size_t>(record)];
        const long lineBound = held / bill.quantities[k];
        bound = bound < 0 ? lineBound : std::min(bound, lineBound);
    }
    if (bound < 0) return anyNumberOfBoards;
    long fits = 0;  // boards known to fit
    while (fits < bound) {
        const long middle = fits + (bound - fits + 1) / 2;
        if (boardsFit(bill, middle, stock))
            fits = middle;
        else
            bound = middle - 1;
    }
    return fits;
}

// Records with a value read, by class and value, for the near values.
std::vector<int> recordsByValue(const std::vector<RecordKey>& keys) {
    std::vector<int> order;
    for (std::size_t k = 0; k < keys.size(); ++k) {
        const NominalValue& value = keys[k].value;
        if (value.ok && value.value > 0 && std::isfinite(value.value)) order.push_back(static_cast<int>(k));
    }
    std::stable_sort(order.begin(), order.end(), [&](int a, int b) {
        const NominalValue& x = keys[static_cast<std::size_t>(a)].value;
        const NominalValue& y = keys[static_cast<std::size_t>(b)].value;
        return x.unitClass != y.unitClass ? x.unitClass < y.unitClass : x.value < y.value;
    });
    return order;
}

constexpr std::size_t maxNearValues = 3;

// What near values a line may be shown: the records of its kind (for a line of no
// kind, of the kind its unit implies) with parts left, not the line's own.
struct NearFit {
    const std::vector<RecordKey>& keys;
    const std::vector<long>& stock;
    PartKind kind;
    std::uint8_t unitClass;
    const LineCheck& line;

    long left(int record) const { return stock[static_cast<std::size_t>(record)]; }
    bool operator()(int record) const {
        const std::uint16_t kinds = keys[static_cast<std::size_t>(record)].kinds;
        const bool kindFits = kind == PartKind::none ? kindsFitUnit(kinds, unitClass) : (kinds & kindBit(kind)) != 0;
        return kindFits && left(record) > 0 &&
               std::none_of(line.records.begin(), line.records.end(),
                            [&](const RecordDraw& d) { return d.record == record; });
    }
};

// The nearest other values of wanted's class among the records that fit, at most
// three, one record each (the fullest of the value): the values next to it in the
// E series first, then the nearest by ratio either side.
std::vector<int> nearValues(const NominalValue& wanted, const std::vector<int>& byValue,
                            const std::vector<RecordKey>& keys, const NearFit& fits) {
    const auto valueOf = [&](int record) { return keys[static_cast<std::size_t>(record)].value; };
    const auto lessThan = [&](int record, const NominalValue& v) {
        const NominalValue x = valueOf(record);
        return x.unitClass != v.unitClass ? x.unitClass < v.unitClass : x.value < v.value;
    };
    std::vector<int> chosen;
    const auto taken = [&](const NominalValue& v) {
        return sameValue(v, wanted) ||
               std::any_of(chosen.begin(), chosen.end(), [&](int record) { return sameValue(valueOf(record), v); });
    };
    // The fullest fitting record of the run of equal values around position, and the
    // run's ends.
    const auto fullestOfRun = [&](std::ptrdiff_t position, std::ptrdiff_t& first, std::ptrdiff_t& last) {
        const NominalValue v = valueOf(byValue[static_cast<std::size_t>(position)]);
        first = last = position;
        const auto size = static_cast<std::ptrdiff_t>(byValue.size());
        while (first > 0 && sameValue(valueOf(byValue[static_cast<std::size_t>(first - 1)]), v)) --first;
        while (last + 1 < size && sameValue(valueOf(byValue[static_cast<std::size_t>(last + 1)]), v)) ++last;
        int best = -1;
        for (std::ptrdiff_t k = first; k <= last; ++k) {
            const int record = byValue[static_cast<std::size_t>(k)];
            if (fits(record) && (best < 0 || fits.left(record) > fits.left(best))) best = record;
        }
        return best;
    };

    for (const double neighbour : seriesNeighbours(wanted.value)) {
        if (chosen.size() == maxNearValues) return chosen;
        const NominalValue v{true, wanted.unitClass, static_cast<float>(neighbour)};
        const auto at = std::lower_bound(byValue.begin(), byValue.end(),
                                         NominalValue{true, v.unitClass, v.value * (1 - 1e-4f)}, lessThan);
        if (at == byValue.end() || valueOf(*at).unitClass != v.unitClass ||
            std::fabs(valueOf(*at).value - v.value) > v.value * 1e-4f || taken(valueOf(*at))) {
            continue;
        }
        std::ptrdiff_t first = 0;
        std::ptrdiff_t last = 0;
        const int best = fullestOfRun(at - byValue.begin(), first, last);
        if (best >= 0) chosen.push_back(best);
    }

    // Two cursors walk out from the wanted value, each stopping at the next value
    // that has a fitting record; the nearer of the two by ratio is taken.
    const auto start = std::lower_bound(byValue.begin(), byValue.end(), wanted, lessThan) - byValue.begin();
    std::ptrdiff_t down = start - 1;
    std::ptrdiff_t up = start;
    const auto size = static_cast<std::ptrdiff_t>(byValue.size());
    const auto inClass = [&](std::ptrdiff_t k) {
        return k >= 0 && k < size && valueOf(byValue[static_cast<std::size_t>(k)]).unitClass == wanted.unitClass;
    };
    const auto nextOffer = [&](std::ptrdiff_t& cursor, int step, int& record) {
        while (inClass(cursor)) {
            std::ptrdiff_t first = 0;
            std::ptrdiff_t last = 0;
            record = fullestOfRun(cursor, first, last);
            cursor = step < 0 ? first : last;
            if (record >= 0 && !taken(valueOf(record))) return;
            cursor += step;
        }
        record = -1;
    };
    int below = -1;
    int above = -1;
    nextOffer(down, -1, below);
    nextOffer(up, 1, above);
    while (chosen.size() < maxNearValues && (below >= 0 || above >= 0)) {
        const double w = wanted.value;
        const bool takeBelow = above < 0 || (below >= 0 && w * w < static_cast<double>(valueOf(above).value) *
                                                                       static_cast<double>(valueOf(below).value));
        if (takeBelow) {
            if (!taken(valueOf(below))) chosen.push_back(below);
            down -= 1;
            nextOffer(down, -1, below);
        } else {
            if (!taken(valueOf(above))) chosen.push_back(above);
            up += 1;
            nextOffer(up, 1, above);
        }
    }
    return chosen;
}

}  // namespace

StockCheck checkStock(std::span<const BillBoards> bills, const PartTable& table) {
    const std::vector<RecordKey> keys = recordKeys(table);
    std::vector<long> stock(keys.size());
    for (int k = 0; k < table.count(); ++k) stock[static_cast<std::size_t>(k)] = table.at(k).quantity();

    StockCheck check;
    check.left = stock;
    std::vector<BillMatches> matches(bills.size());
    for (std::size_t b = 0; b < bills.size(); ++b) {
        for (const BomLine& line : bills[b].lines) {
            LineCheck& result = check.lines.emplace_back();
            result.bill = static_cast<int>(b);
            result.kind = referenceKind(partText(firstReference(line.references)));
            result.need = line.quantity * bills[b].boards;
            std::vector<int> matched = lineMatches(line, result.kind, keys);
            result.records = undrawn(matched);
            result.shortfall = drawOn(result.records, result.need, check.left);
            matches[b].records.push_back(std::move(matched));
            matches[b].quantities.push_back(line.quantity);
            if (result.records.empty()) {
                result.status = LineStatus::notFound;
                ++check.notFound;
            } else if (result.shortfall > 0) {
                result.status = LineStatus::shortOfStock;
                ++check.shortOfStock;
            } else {
                result.status = LineStatus::inStock;
                ++check.inStock;
            }
        }
    }
    for (const BillMatches& bill : matches) check.boardsPossible.push_back(mostBoards(bill, stock));

    std::vector<int> byValue;
    std::size_t index = 0;
    for (const BillBoards& bill : bills) {
        for (const BomLine& line : bill.lines) {
            LineCheck& result = check.lines[index++];
            if (result.status == LineStatus::inStock) continue;
            const NominalValue wanted = readPartValue(partText(line.value), result.kind);
            if (!wanted.ok || !(wanted.value > 0) || !std::isfinite(wanted.value)) continue;
            if (byValue.empty()) byValue = recordsByValue(keys);
            result.nearValues =
                nearValues(wanted, byValue, keys, NearFit{keys, check.left, result.kind, wanted.unitClass, result});
        }
    }
    return check;
}

StockCheck checkStock(const std::vector<BomLine>& lines, const PartTable& table, long boards) {
    const BillBoards bill{lines, boards};
    return checkStock(std::span<const BillBoards>(&bill, 1), table);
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
