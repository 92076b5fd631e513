// Reference prefixes and nominals are typed with Cyrillic and Latin letters that look
// alike, mixed at will (С1 for C1). Such texts are compared folded to one
// spelling: lower case, and each Cyrillic look-alike replaced by its Latin letter.
#pragma once

#include <string_view>

#include "text/short_string.h"

// Code page 866 in, code page 866 out, at the same length (cut to 255).
Text foldLookAlikes(std::string_view text);
