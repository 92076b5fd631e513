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
PartKind soleKind(KindBits kinds);

// The kinds of a record (code page 866 fields): what its name names, or where the
// name names none, its brand («транзистор» kept in the brand).
KindBits recordKinds(std::string_view name, std::string_view brand);

// A record's value: its nominal (code page 866), read as the value of the one kind
// its name names; a record with none there, the value its name holds («Динамик 8ом»).
NominalValue recordValue(KindBits kinds, std::string_view nominal, std::string_view name);

// The kind a value's unit implies, for a value that comes without one: resistors
// for ohms, capacitors for farads, inductors for henries; none for the rest.
PartKind kindOfUnit(std::uint8_t unitClass);

// Whether a record of kinds may carry a value of unitClass that came without a
// kind: it is of the kind the unit implies, or of no known kind, or the unit
// implies none (so 10к finds no capacitor).
bool kindsFitUnit(KindBits kinds, std::uint8_t unitClass);

// Whether a record of kinds may carry a value of unitClass at all: it is of no known
// kind, or of a kind whose values are of that class (a trimmer's 10к, a speaker's
// 8ом), or the class belongs to no kind.
bool kindsHoldUnit(KindBits kinds, std::uint8_t unitClass);

// The code page 866 form of a UTF-8 text: µ and Ω spelt as the value reading knows
// them, any other character the code page lacks (or a broken one) a blank. Cut to
// what a field of the record holds.
std::string partText(std::string_view utf8);
