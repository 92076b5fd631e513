// Type names such as КТ315Б are typed with Cyrillic and Latin letters that look
// alike, mixed at will. Texts compared as part numbers are first folded to one
// spelling: lower case, and each Cyrillic look-alike replaced by its Latin letter.
#pragma once

#include <string_view>

#include "text/short_string.h"

// Code page 866 in, code page 866 out, at the same length (cut to 255).
Text foldLookAlikes(std::string_view text);

// True when folded (already folded) holds partNumber (already folded) as a whole type
// name: not glued to a letter or digit before it, nor to a digit after it, so КТ315
// is found in «КТ315Б» but not in «КТ3150» or «2КТ315».
bool holdsPartNumber(std::string_view folded, std::string_view partNumber);
