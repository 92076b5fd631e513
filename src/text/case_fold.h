// Lower-casing in code page 866: Latin A-Z, Cyrillic А-П and Р-Я; Ё (0xF0) and the
// other bytes are left as they are. Every case-insensitive comparison uses it.
#pragma once

#include <string_view>

#include "text/short_string.h"

// The folded copy of text, byte for byte, at the same length (cut to 255).
Text foldCase(std::string_view text);
unsigned char foldCaseByte(unsigned char byte);
