// Code page 866 and the rest of the world: the whole 256-entry table to Unicode
// (box drawing, shades, Cyrillic with Ё and ё, 0xF0-0xFF), and conversions of
// texts to and from the locale's multibyte encoding (file names, terminal text).
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

// The glyph the PC shows: 0x00 a blank, 0x01-0x1F and 0x7F the PC graphics.
char32_t cp866ToUnicode(std::uint8_t byte);
// The code page 866 byte for a character, or -1 when it has none. ASCII (controls
// included) is itself; the PC graphics come back to 0x01-0x1F and 0x7F.
int unicodeToCp866(char32_t ch);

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
