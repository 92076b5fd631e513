// What the bill check and find both read off a part: the kind its name gives, its
// nominal read as a value of that kind, which kinds a value's class may belong to,
// and the code page 866 form of a text typed or read from outside.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "parts/part_kind.h"
#include "parts/part_value.h"

// The kind kinds (bits of nameKinds) name when they name exactly one, otherwise none.
PartKind soleKind(std::uint16_t kinds);

// A record's nominal (code page 866) as a value: a name naming one kind reads its
// nominal as that kind's value.
NominalValue recordValue(std::uint16_t kinds, std::string_view nominal);

// The kind a value's unit implies, for a value that comes without one: resistors
// for ohms, capacitors for farads, inductors for henries; none for the rest.
PartKind kindOfUnit(std::uint8_t unitClass);

// Whether a record of kinds may carry a value of unitClass that came without a
// kind: it is of the kind the unit implies, or of no known kind, or the unit
// implies none (so 10к finds no capacitor).
bool kindsFitUnit(std::uint16_t kinds, std::uint8_t unitClass);

// The code page 866 form of a UTF-8 text: µ and Ω spelt as the value reading knows
// them, any other character the code page lacks (or a broken one) a blank. Cut to
// what a field of the record holds.
std::string partText(std::string_view utf8);
