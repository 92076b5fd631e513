// KiCad schematics (.kicad_sch, KiCad 6 and later) read as a bill of materials:
// every placed symbol of the root sheet and of the sheets below it, once per placement
// of its sheet, under that placement's reference. Power symbols and flags (# refer-
// ences, or a library symbol flagged (power)), symbols left out of the bill or not
// populated, and everything on a sheet left out or not populated are no parts; the
// units of one part count once, and a unit placed twice under one reference counts
// twice, with a warning. Parts of one value and footprint and one reference prefix
// make one line, in the order of their first references.
#pragma once

#include <string>

#include "bom/bom_line.h"

BomReadResult readKicadSchematic(const std::string& path);
