// Kinds of parts: the reference prefix of a bill of materials line (R, C, VT...)
// names a kind, and a record is of the kind its name gives: the first word begins
// with one of the kind's words, unless the word beside it qualifies it (резистор
// подстроечный is a trimmer, not a fixed resistor). The lists live in PartKindTable
// and KindQualifiers and nowhere else.
#pragma once

#include <array>
#include <cstdint>
#include <string_view>

// Kinds that take one another's parts are one kind; kinds a builder keeps apart
// (a trimmer is no fixed resistor) are kinds of their own.
enum class PartKind : std::uint8_t {
    none,  // unknown prefix or no reference: the kind does not narrow the match
    resistor,
    capacitor,
    inductor,
    diode,
    transistor,
    integratedCircuit,
    fuse,
    relay,
    crystal,
    switchButton,
    connector,
    variableResistor,  // potentiometers and trimmers
    thermistor,
    resistorNetwork,
    trimmerCapacitor,
    speaker,  // loudspeakers and buzzers
};

constexpr int partKindCount = 17;

// One bit per kind (bit k for the kind of value k).
using KindBits = std::uint32_t;

struct PartKindEntry {
    PartKind kind;
    // Reference prefixes in capitals, ASCII.
    std::array<std::string_view, 6> prefixes;
    // Lower-case code page 866 words; a name's first word matches when it begins with
    // one of them, so plurals and adjectives («резисторная») match too. A word ending
    // in '.' is a shortening and matches only itself («перем.», not «перемычка»).
    std::array<std::string_view, 6> words;
    // The kind's name as a heading or a category, code page 866.
    std::string_view title;
};

extern const std::array<PartKindEntry, partKindCount - 1> PartKindTable;

// A word beside a kind's word that makes it another kind: «подстр» after «резистор»,
// or before it («подстроечный резистор»).
struct KindQualifier {
    std::string_view word;  // lower case, code page 866; matched as in PartKindEntry
    PartKind noun;
    PartKind result;
    bool alsoBefore;  // qualifies when it is the first word and the noun the second
};

extern const std::array<KindQualifier, 7> KindQualifiers;

// The kind of a reference such as "R12", "VT3" or "U1A": its leading letters, the
// exact prefix first, otherwise the longest prefix of the table they begin with.
PartKind referenceKind(std::string_view reference);

// The kinds (bits of KindBits) a record's name (code page 866, any case) names: its
// first word, as the second word may qualify it.
KindBits nameKinds(std::string_view name);

constexpr KindBits kindBit(PartKind kind) { return KindBits{1} << static_cast<unsigned>(kind); }
