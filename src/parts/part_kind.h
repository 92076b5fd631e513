// Kinds of parts: the reference prefix of a bill of materials line (R, C, VT...)
// names a kind, and a record is of that kind when the first word of its name begins
// with one of the kind's words. Both lists live in PartKindTable and nowhere else.
#pragma once

#include <array>
#include <cstdint>
#include <string_view>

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
};

constexpr int partKindCount = 12;

struct PartKindEntry {
    PartKind kind;
    // Reference prefixes in capitals, ASCII.
    std::array<std::string_view, 6> prefixes;
    // Lower-case code page 866 words; a name's first word matches when it begins with
    // one of them, so plurals and adjectives («резисторная сборка») match too.
    std::array<std::string_view, 6> words;
};

extern const std::array<PartKindEntry, partKindCount - 1> PartKindTable;

// The kind of a reference such as "R12", "VT3" or "U1A": its leading letters, the
// exact prefix first, otherwise the longest prefix of the table they begin with.
PartKind referenceKind(std::string_view reference);

// One bit per kind (bit k for the kind of value k) that the first word of a record's
// name (code page 866, any case) begins with.
std::uint16_t nameKinds(std::string_view name);

constexpr std::uint16_t kindBit(PartKind kind) { return static_cast<std::uint16_t>(1u << static_cast<unsigned>(kind)); }
