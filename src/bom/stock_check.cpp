// Matching lines to records and drawing on the stock.
#include "bom/stock_check.h"

#include <algorithm>
#include <cmath>
#include <string>
#include <string_view>
#include <unordered_map>

#include "bom/references.h"
#include "db/database_file.h"
#include "parts/e_series.h"
#include "parts/latin_spelling.h"
#include "parts/look_alike.h"
#include "parts/part_facts.h"
#include "parts/part_number.h"
#include "text/case_fold.h"
#include "text/trimmed.h"

namespace {

// What matching needs of a record, worked out once for all lines.
struct RecordKey {
    KindBits kinds = 0;
    NominalValue value;
    decltype(PartRecord::nominal) nominal;  // look-alikes folded
    // Name, nominal and brand in their Latin spelling, a zero byte between them so no
    // part number runs from one into the next.
    std::string latin;
    std::uint64_t bytesHeld = 0;  // byteBits of latin
};

// One bit for each byte value modulo 64: a record that lacks a bit of a part number
// cannot hold it, which spares most of the searches.
std::uint64_t byteBits(std::string_view text) {
    std::uint64_t bits = 0;
    for (char c : text) bits |= std::uint64_t{1} << (static_cast<unsigned char>(c) & 63);
    return bits;
}

// The records' keys, and for each part-number body (see numberBody) the records
// holding a word of it, in table order: a part number of letters and digits is
// looked for only there.
struct StockIndex {
    std::vector<RecordKey> keys;
    std::unordered_map<std::string, std::vector<int>> byBody;
};

StockIndex stockIndex(const PartTable& table) {
    StockIndex index;
    index.keys.resize(static_cast<std::size_t>(table.count()));
    std::string joined;
    for (int k = 0; k < table.count(); ++k) {
        const PartRecord& record = table.at(k);
        RecordKey& key = index.keys[static_cast<std::size_t>(k)];
        key.kinds = recordKinds(record.name.view(), record.brand.view());
        key.value = recordValue(key.kinds, record.nominal.view(), record.name.view());
        key.nominal.assign(trimmed(foldLookAlikes(record.nominal.view()).view()));
        joined.assign(record.name.view());
        joined += '\0';
        joined += record.nominal.view();
        joined += '\0';
        joined += record.brand.view();
        key.latin = latinSpelling(joined);
        key.bytesHeld = byteBits(key.latin);
        forEachNumberWord(key.latin, [&](std::string_view word) {
            std::vector<int>& records = index.byBody[std::string(numberBody(word))];
            if (records.empty() || records.back() != k) records.push_back(k);
        });
    }
    return index;
}

bool isDigit(char c) { return c >= '0' && c <= '9'; }

// A word that can be a part number: letters and digits (NE555, КТ315Б), or, on a
// line whose kind has no value (an IC, a transistor), digits alone (7805, 555).
bool canBePartNumber(std::string_view latin, PartKind kind) {
    const bool digit = std::any_of(latin.begin(), latin.end(), isDigit);
    const bool letter = std::any_of(latin.begin(), latin.end(), [](char c) {
        const auto byte = static_cast<unsigned char>(c);
        return (byte >= 'a' && byte <= 'z') || byte >= 0x80;
    });
    if (digit && letter) return true;
    const bool digitsOnly = latin.size() >= 3 && std::all_of(latin.begin(), latin.end(), isDigit);
    return digitsOnly && kind != PartKind::none && kindValueClass(kind) == noValueClass;
}

// The leading word of a part number ("NE555 DIP-8" is looked up as NE555).
std::string_view leadingWord(std::string_view text) {
    const std::size_t start = text.find_first_not_of(' ');
    if (start == std::string_view::npos) return {};
    text.remove_prefix(start);
    return text.substr(0, text.find(' '));
}

// Whether a record of kinds may meet a line of kind: it is of that kind, or either
// has none.
bool kindFits(KindBits kinds, PartKind kind) {
    return kind == PartKind::none || kinds == 0 || (kinds & kindBit(kind)) != 0;
}

// Records whose name, nominal or brand holds the part number: exactly, even under
// another kind's name («стабилитрон TL431» for an IC's TL431), or near, among the
// line's kind and records of no known kind (a record named just 1N4148). A bare
// number meets only those too: 555 is a part number only where a value cannot be.
// A text that reads as a value (1N914 as 1,914 nF) is a part number only exactly,
// and only among those: 10k is no near match of «К10-17», nor a capacitor's 10к.
std::vector<RecordDraw> partNumberMatches(std::string_view partNumber, const StockIndex& index, PartKind kind,
                                          bool readsAsValue = false) {
    std::vector<RecordDraw> found;
    const std::string latin = latinSpelling(leadingWord(partNumber));
    if (!canBePartNumber(latin, kind)) return found;
    const bool onlyFitting = readsAsValue || std::all_of(latin.begin(), latin.end(), isDigit);
    const auto consider = [&](int record) {
        const RecordKey& key = index.keys[static_cast<std::size_t>(record)];
        const bool fits = kindFits(key.kinds, kind);
        if (!fits && onlyFitting) return;
        const NumberMatch match = matchPartNumber(key.latin, latin);
        if (match == NumberMatch::exact || (match == NumberMatch::near && fits && !readsAsValue))
            found.push_back({.record = record, .near = match == NumberMatch::near, .otherKind = !fits});
    };
    if (isPlainNumber(latin)) {
        const auto holders = index.byBody.find(std::string(numberBody(latin)));
        if (holders != index.byBody.end()) std::for_each(holders->second.begin(), holders->second.end(), consider);
        return found;
    }
    // Other signs in it (AMS1117-3.3): only an exact match, among the records
    // holding every byte of it.
    const std::uint64_t bits = byteBits(latin);
    for (std::size_t k = 0; k < index.keys.size(); ++k) {
        if ((bits & ~index.keys[k].bytesHeld) == 0) consider(static_cast<int>(k));
    }
    return found;
}

// Records of the line's kind; for a line of no kind, records of the kind its unit
// implies or of no known kind, so 10к finds no capacitor.
std::vector<RecordDraw> valueMatches(const NominalValue& value, PartKind kind, const std::vector<RecordKey>& keys) {
    std::vector<RecordDraw> found;
    for (std::size_t k = 0; k < keys.size(); ++k) {
        const KindBits kinds = keys[k].kinds;
        const bool fits = kind == PartKind::none ? kindsFitUnit(kinds, value.unitClass) : (kinds & kindBit(kind)) != 0;
        if (fits && sameValue(keys[k].value, value)) found.push_back({.record = static_cast<int>(k)});
    }
    return found;
}

// A value that is neither a quantity nor a type name (a crystal's 32768) meets the
// records of the line's kind whose nominal reads the same.
std::vector<RecordDraw> nominalTextMatches(std::string_view value, PartKind kind, const std::vector<RecordKey>& keys) {
    std::vector<RecordDraw> found;
    const Text folded = foldLookAlikes(value);
    const std::string_view text = trimmed(folded.view());
    if (kind == PartKind::none || text.empty()) return found;
    for (std::size_t k = 0; k < keys.size(); ++k) {
        if ((keys[k].kinds & kindBit(kind)) != 0 && keys[k].nominal.view() == text)
            found.push_back({.record = static_cast<int>(k)});
    }
    return found;
}

// Words of a footprint or symbol that make a resistor line a potentiometer's or a
// trimmer's ("Potentiometer_THT:...", "Device:R_POT", "R_Trim", "Trimmer").
struct VariableResistorWord {
    std::string_view word;
    bool whole;  // not the beginning of a longer word (POT, not "Potted")
};

constexpr VariableResistorWord VariableResistorWords[] = {{"potentiometer", false}, {"trim", false}, {"pot", true}};

bool namesVariableResistor(std::string_view text) {
    const Text folded = foldCase(text);
    const std::string_view lower = folded.view();
    const auto letterAt = [&](std::size_t k) { return k < lower.size() && lower[k] >= 'a' && lower[k] <= 'z'; };
    for (const VariableResistorWord& entry : VariableResistorWords) {
        for (std::size_t at = lower.find(entry.word); at != std::string_view::npos;
             at = lower.find(entry.word, at + 1)) {
            if ((at == 0 || !letterAt(at - 1)) && !(entry.whole && letterAt(at + entry.word.size()))) return true;
        }
    }
    return false;
}

// The reference prefix decides, unless the bill says more: a resistor whose
// footprint or symbol names a potentiometer is one, and the kind the bill's text
// names stands where the prefix gives none or one of the same values (R1 named
// «Резистор подстроечный»).
PartKind lineKind(const BomLine& line) {
    const PartKind kind = referenceKind(partText(firstReference(line.references)));
    if (kind == PartKind::resistor && (namesVariableResistor(line.footprint) || namesVariableResistor(line.symbol)))
        return PartKind::variableResistor;
    if (kind == PartKind::none) return line.kind;
    if (line.kind != PartKind::none && kindValueClass(line.kind) == kindValueClass(kind)) return line.kind;
    return kind;
}

std::vector<RecordDraw> lineMatches(const BomLine& line, PartKind kind, const StockIndex& index) {
    const std::vector<RecordKey>& keys = index.keys;
    if (!line.partNumber.empty()) {
        std::vector<RecordDraw> found = partNumberMatches(partText(line.partNumber), index, kind);
        if (!found.empty()) return found;
    }
    const std::string value = partText(line.value);
    const NominalValue reading = readPartValue(value, kind);
    if (reading.ok) {
        // A type name may read as a value (1N914 as 1,914 nF on a line of no kind):
        // when no value meets it, it is looked for as a type name.
        std::vector<RecordDraw> found = valueMatches(reading, kind, keys);
        if (!found.empty()) return found;
        return partNumberMatches(value, index, kind, true);
    }
    std::vector<RecordDraw> found = partNumberMatches(value, index, kind);
    if (!found.empty()) return found;
    return nominalTextMatches(value, kind, keys);
}

}  // namespace

namespace {

// Draws need on the records, exact matches first, then the fullest (among equals in
// the order matched); what is still wanted after them.
long drawOn(std::vector<RecordDraw>& draws, long need, std::vector<long>& left) {
    std::stable_sort(draws.begin(), draws.end(), [&](const RecordDraw& a, const RecordDraw& b) {
        if (a.near != b.near) return b.near;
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

// The matched records of each line of one bill, and the quantity on a board.
struct BillMatches {
    std::vector<std::vector<RecordDraw>> records;
    std::vector<long> quantities;
};

// Whether boards of the bill draw all they need from the stock the way the check
// draws it.
bool boardsFit(const BillMatches& bill, long boards, std::vector<long> left) {
    for (std::size_t k = 0; k < bill.records.size(); ++k) {
        std::vector<RecordDraw> draws = bill.records[k];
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
        for (const RecordDraw& draw : bill.records[k]) held += stock[static_cast<std::size_t>(draw.record)];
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
        const KindBits kinds = keys[static_cast<std::size_t>(record)].kinds;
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
    const StockIndex index = stockIndex(table);
    const std::vector<RecordKey>& keys = index.keys;
    std::vector<long> stock(keys.size());
    for (int k = 0; k < table.count(); ++k) stock[static_cast<std::size_t>(k)] = table.at(k).quantity();

    StockCheck check;
    check.left = stock;
    std::vector<BillMatches> matches(bills.size());
    for (std::size_t b = 0; b < bills.size(); ++b) {
        for (const BomLine& line : bills[b].lines) {
            LineCheck& result = check.lines.emplace_back();
            result.bill = static_cast<int>(b);
            result.kind = lineKind(line);
            result.need = line.quantity * bills[b].boards;
            result.records = lineMatches(line, result.kind, index);
            matches[b].records.push_back(result.records);
            result.shortfall = drawOn(result.records, result.need, check.left);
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
    std::size_t position = 0;
    for (const BillBoards& bill : bills) {
        for (const BomLine& line : bill.lines) {
            LineCheck& result = check.lines[position++];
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

bool takesNearMatches(const StockCheck& check) {
    for (const LineCheck& line : check.lines) {
        for (const RecordDraw& draw : line.records) {
            if (draw.near && draw.taken > 0) return true;
        }
    }
    return false;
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
