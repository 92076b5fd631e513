// Completion of component type names: the trailing letters of a text complete to
// the one type name they begin, as the hint the line editor shows.
#pragma once

#include <string_view>

#include "text/short_string.h"

// The rest of the one type name the trailing letter run of text begins; empty when
// none or more than one name fits.
Text completeTypeName(std::string_view text);
// text := text + hint, cut to maxLen.
void acceptHint(Text& text, std::string_view hint, int maxLen);
