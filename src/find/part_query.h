// The query of partbase find: words, each read as a value (possibly compared), a
// kind of part or a piece of text, and a record matches when every word does.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "db/part_table.h"
#include "parts/part_kind.h"
#include "text/nominal.h"

enum class ValueComparison : std::uint8_t {
    equal,
    atLeast,  // >=
    atMost,   // <=
    above,    // >
    below,    // <
    near,     // ~, within a tenth of the value
};

struct QueryWord {
    enum class Meaning : std::uint8_t { value, kind, text };
    Meaning meaning = Meaning::text;
    ValueComparison comparison = ValueComparison::equal;
    // The class comes from the word's unit or prefix; a bare number is ohms.
    NominalValue value;
    // A bare number (555) is also looked for as text: it may be part of a type name.
    bool alsoText = false;
    KindBits kinds = 0;  // for a kind word
    std::string folded;  // case and look-alikes folded (code page 866)
    std::string latin;   // the Latin spelling, for a word with a digit (a type name)
};

struct PartQuery {
    std::vector<QueryWord> words;
    bool inStock = false;  // quantity above zero
};

struct QueryReading {
    PartQuery query;
    std::string problem;  // UTF-8; not empty when a word cannot be read
};

// Reads the words as typed (UTF-8). A number and a unit typed apart ("10 кОм" as two
// words) are taken as one value.
QueryReading readPartQuery(const std::vector<std::string>& words, bool inStock);

// The records of table that match query, by kind (in the order of the kind table,
// records of no one kind last), then by value, then by name, then by position.
std::vector<int> findParts(const PartTable& table, const PartQuery& query);
