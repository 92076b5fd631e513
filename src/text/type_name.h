// Completion of component type names: the trailing letters of a text complete to
// the one type name they begin, as the hint the line editor shows.
#pragma once

#include <array>
#include <string_view>

#include "text/short_string.h"

// The eleven type names, lower case, code page 866. A hint is given only when exactly
// one of them fits, so their order does not matter.
extern const std::array<ShortString<15>, 11> TypeNameTable;

// The rest of the one type name the trailing letter run of text begins; empty when
// none or more than one name fits.
Text completeTypeName(std::string_view text);
// text := text + hint, cut to maxLen.
void acceptHint(Text& text, std::string_view hint, int maxLen);
