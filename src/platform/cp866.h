// Code page 866 texts to and from the locale's multibyte encoding (file names,
// terminal text); the table itself is text/cp866.h.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "text/cp866.h"

// Through the wide-character API of the current locale (setlocale done by main).
// ASCII control characters stay controls; a character the locale cannot show
// becomes '?' (the C locale has no Cyrillic).
std::string cp866ToLocale(std::string_view cp866);
// The same, exact or not at all: nothing when some character has no form in the
// locale, so that a file name never turns into another file's name.
std::optional<std::string> cp866ToLocaleExact(std::string_view cp866);
// Characters without a code page 866 byte, invalid bytes and a character cut off
// at the end are dropped.
std::string localeToCp866(std::string_view text);
