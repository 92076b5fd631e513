// Reading the query's words and matching records against them.
#include "find/part_query.h"

#include <algorithm>
#include <cmath>
#include <string_view>
#include <tuple>

#include "parts/latin_spelling.h"
#include "parts/look_alike.h"
#include "parts/part_facts.h"
#include "text/in_quotes.h"
#include "text/trimmed.h"
#include "text/utf8_text.h"

namespace {

struct ComparisonSign {
    std::string_view sign;
    ValueComparison comparison;
};

// Two-character signs before the one-character signs they begin with.
constexpr ComparisonSign ComparisonSigns[] = {
    {">=", ValueComparison::atLeast}, {"<=", ValueComparison::atMost}, {">", ValueComparison::above},
    {"<", ValueComparison::below},    {"~", ValueComparison::near},
};

bool isDigit(char c) { return c >= '0' && c <= '9'; }

bool isAsciiLetter(char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); }

// A number alone: digits with at most one decimal point or comma.
bool isBareNumber(std::string_view text) {
    if (text.empty() || !isDigit(text.front()) || !isDigit(text.back())) return false;
    return std::count_if(text.begin(), text.end(), [](char c) { return c == '.' || c == ','; }) <= 1 &&
           std::all_of(text.begin(), text.end(), [](char c) { return isDigit(c) || c == '.' || c == ','; });
}

// Only digits, points, commas, letters and blanks, as a value is written; a word with
// other signs (К10-17, 22uF/25V) is text, though the bill check reads its leading
// value. A value word begins with its number: A1 is a box, not 0,1 A.
bool looksLikeValue(std::string_view text) {
    return std::all_of(text.begin(), text.end(), [](char c) {
        return isDigit(c) || c == '.' || c == ',' || c == ' ' || isAsciiLetter(c) ||
               static_cast<unsigned char>(c) >= 0x80;
    });
}

// The value a word gives, whatever the record: its unit or prefix decides the
// class (4k7 ohms, 100n farads, 10uH henries), and a bare number is ohms.
NominalValue wordValue(std::string_view text) {
    const NominalValue kindless = readPartValue(text, PartKind::none);
    return kindless.ok ? kindless : readPartValue(text, PartKind::resistor);
}

// The kinds a word names: a reference prefix (R, C, VT; look-alikes as Latin) or a
// word a record's name begins with (резистор, конденсаторы).
KindBits kindsOfWord(std::string_view word) {
    if (word.empty() || word.find(' ') != std::string_view::npos) return 0;
    const Text folded = foldLookAlikes(word);
    std::string prefix;
    for (const char c : folded.view()) prefix += isAsciiLetter(c) ? static_cast<char>(c - 'a' + 'A') : '\0';
    for (const PartKindEntry& entry : PartKindTable) {
        for (const std::string_view candidate : entry.prefixes) {
            if (!candidate.empty() && candidate == prefix) return kindBit(entry.kind);
        }
    }
    return nameKinds(word);
}

}  // namespace

QueryReading readPartQuery(const std::vector<std::string>& words, bool inStock) {
    QueryReading reading;
    reading.query.inStock = inStock;
    for (std::size_t k = 0; k < words.size(); ++k) {
        std::string typed = words[k];
        const std::string converted = partText(typed);
        // partText blanks out what the code page lacks; no record can hold such a word.
        if (std::count(converted.begin(), converted.end(), ' ') > std::count(typed.begin(), typed.end(), ' ')) {
            reading.problem = inQuotes(validUtf8(typed)) + ": в базе такого знака быть не может (нет в кодировке 866)";
            return reading;
        }
        std::string text(trimmed(converted));
        QueryWord word;
        for (const ComparisonSign& sign : ComparisonSigns) {
            if (!text.starts_with(sign.sign)) continue;
            word.comparison = sign.comparison;
            text = std::string(trimmed(std::string_view(text).substr(sign.sign.size())));
            // ">= 100н" typed apart
            if (text.empty() && k + 1 < words.size()) {
                typed += " " + words[++k];
                text = trimmed(partText(words[k]));
            }
            break;
        }
        if (text.empty() && word.comparison == ValueComparison::equal) continue;
        // "10 кОм" typed apart: a number and the unit after it.
        if (isBareNumber(text) && k + 1 < words.size()) {
            const std::string next(trimmed(partText(words[k + 1])));
            const std::string joined = text + " " + next;
            // "10 R" stays a number and a kind.
            if (!next.empty() && !isDigit(next.front()) && kindsOfWord(next) == 0 && wordValue(joined).ok) {
                typed += " " + words[++k];
                text = joined;
            }
        }
        word.value = wordValue(text);
        const bool value = !text.empty() && isDigit(text.front()) && looksLikeValue(text) && word.value.ok;
        if (word.comparison != ValueComparison::equal && !value) {
            reading.problem =
                inQuotes(validUtf8(typed)) + ": сравнивать можно только номинал (например >=100н, <=1мк, ~220к)";
            return reading;
        }
        word.folded = foldLookAlikes(text).view();
        if (value) {
            word.meaning = QueryWord::Meaning::value;
            word.alsoText = word.comparison == ValueComparison::equal && isBareNumber(text);
        } else if ((word.kinds = kindsOfWord(text)) != 0) {
            word.meaning = QueryWord::Meaning::kind;
        } else {
            word.meaning = QueryWord::Meaning::text;
            if (std::any_of(text.begin(), text.end(), isDigit)) word.latin = latinSpelling(text);
        }
        reading.query.words.push_back(std::move(word));
    }
    if (reading.query.words.empty()) reading.problem = "не сказано, что искать";
    return reading;
}

namespace {

// What matching needs of a record; the texts only where some word needs them.
struct RecordFacts {
    KindBits kinds = 0;
    PartKind kind = PartKind::none;
    NominalValue value;
    // The texts one after another with a zero byte between them, which no typed word
    // holds, so no match runs from one field into the next: folded, and in the Latin
    // spelling.
    std::string folded;
    std::string latin;
};

// Which of the record's facts the words look at.
struct Needs {
    bool kinds = false;
    bool value = false;
    bool text = false;
    bool latin = false;
};

void readRecord(const PartRecord& record, const Needs& needs, RecordFacts& facts, std::string& joined) {
    if (needs.kinds) {
        facts.kinds = recordKinds(record.name.view(), record.brand.view());
        facts.kind = soleKind(facts.kinds);
    }
    if (needs.value) facts.value = recordValue(facts.kinds, record.nominal.view(), record.name.view());
    if (!needs.text) return;
    joined.clear();
    for (const std::string_view field :
         {record.name.view(), record.nominal.view(), record.brand.view(), record.comment.view(), record.box.view()}) {
        joined += field;
        joined += '\0';
    }
    // The fields together are shorter than a Text holds.
    facts.folded.assign(foldLookAlikes(joined).view());
    if (needs.latin) facts.latin = latinSpelling(joined);
}

bool valueMatches(const QueryWord& word, const RecordFacts& facts) {
    const NominalValue& wanted = word.value;
    const NominalValue& held = facts.value;
    if (!wanted.ok || !held.ok || wanted.unitClass != held.unitClass) return false;
    if (!kindsHoldUnit(facts.kinds, held.unitClass)) return false;
    const bool same = sameValue(held, wanted);
    switch (word.comparison) {
        case ValueComparison::equal: return same;
        case ValueComparison::atLeast: return same || held.value > wanted.value;
        case ValueComparison::atMost: return same || held.value < wanted.value;
        case ValueComparison::above: return !same && held.value > wanted.value;
        case ValueComparison::below: return !same && held.value < wanted.value;
        case ValueComparison::near: {
            const double difference = std::fabs(double{held.value} - double{wanted.value});
            return same || difference <= 0.1 * std::fabs(double{wanted.value}) * (1 + 1e-6);
        }
    }
    return false;
}

// Where a bare number stands in a text as a number of its own: not glued to digits
// (555 in NE555, 10 in К10-17, but not 47 in 470к).
bool holdsNumber(std::string_view text, std::string_view number) {
    const auto digitAt = [&](std::size_t at) { return at < text.size() && isDigit(text[at]); };
    const auto separatorAt = [&](std::size_t at) { return at < text.size() && (text[at] == ',' || text[at] == '.'); };
    for (std::size_t at = text.find(number); at != std::string_view::npos; at = text.find(number, at + 1)) {
        const std::size_t end = at + number.size();
        const bool before = at > 0 && (digitAt(at - 1) || (separatorAt(at - 1) && at > 1 && digitAt(at - 2)));
        const bool after = digitAt(end) || (separatorAt(end) && digitAt(end + 1));
        if (!before && !after) return true;
    }
    return false;
}

bool textMatches(const QueryWord& word, const RecordFacts& facts) {
    if (word.meaning == QueryWord::Meaning::value) return holdsNumber(facts.folded, word.folded);
    if (facts.folded.find(word.folded) != std::string::npos) return true;
    return !word.latin.empty() && facts.latin.find(word.latin) != std::string::npos;
}

bool wordMatches(const QueryWord& word, const RecordFacts& facts) {
    switch (word.meaning) {
        case QueryWord::Meaning::value: return valueMatches(word, facts) || (word.alsoText && textMatches(word, facts));
        case QueryWord::Meaning::kind: return (facts.kinds & word.kinds) != 0;
        case QueryWord::Meaning::text: return textMatches(word, facts);
    }
    return false;
}

}  // namespace

std::vector<int> findParts(const PartTable& table, const PartQuery& query) {
    Needs needs;
    for (const QueryWord& word : query.words) {
        needs.value |= word.meaning == QueryWord::Meaning::value;
        needs.kinds |= word.meaning != QueryWord::Meaning::text;
        needs.text |= word.meaning == QueryWord::Meaning::text || word.alsoText;
        needs.latin |= !word.latin.empty();
    }
    struct Found {
        int record;
        PartKind kind;
        NominalValue value;
        std::string name;  // folded
    };
    std::vector<Found> found;
    RecordFacts facts;
    std::string joined;
    for (int k = 0; k < table.count(); ++k) {
        const PartRecord& record = table.at(k);
        if (query.inStock && record.quantity() == 0) continue;
        readRecord(record, needs, facts, joined);
        const bool all = std::all_of(query.words.begin(), query.words.end(),
                                     [&](const QueryWord& word) { return wordMatches(word, facts); });
        if (!all) continue;
        // The order needs the kind and the value of what was found.
        if (!needs.kinds) readRecord(record, {.kinds = true, .value = true}, facts, joined);
        if (!needs.value) facts.value = recordValue(facts.kinds, record.nominal.view(), record.name.view());
        found.push_back({k, facts.kind, facts.value, std::string(foldLookAlikes(record.name.view()).view())});
    }
    // Kinds in the order of the kind table, records of no one kind after them; values
    // before texts that are none.
    const auto order = [](const Found& f) {
        const int kind = f.kind == PartKind::none ? partKindCount : static_cast<int>(f.kind);
        const NominalValue& v = f.value;
        return std::make_tuple(kind, !v.ok, v.ok ? v.unitClass : 0, v.ok ? v.value : 0.0f, std::string_view(f.name),
                               f.record);
    };
    std::sort(found.begin(), found.end(), [&](const Found& a, const Found& b) { return order(a) < order(b); });
    std::vector<int> records;
    records.reserve(found.size());
    for (const Found& f : found) records.push_back(f.record);
    return records;
}
