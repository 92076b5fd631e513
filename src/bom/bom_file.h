// A bill of materials file of any of the formats read here: a KiCad schematic by its
// name (.kicad_sch) or its first word, a CSV file otherwise. KiCad's other files (a
// board, a project, a library) are refused as what they are.
#pragma once

#include <string>
#include <string_view>

#include "bom/bom_line.h"

BomReadResult readBomFile(const std::string& path);

// A bill read from standard input, named name in errors: CSV only, since the sheets
// of a schematic are found from its folder.
BomReadResult readBomText(std::string_view text, const std::string& name);
