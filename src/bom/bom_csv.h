// Bills of materials as CSV: the exports of KiCad (its BOM export and the common BOM
// scripts: Reference/Ref/Refs, Value, Footprint, Qty/Qnty/Quantity, DNP), of JLCPCB
// and EasyEDA (Comment or Name, Designator, Footprint, Quantity, Manufacturer Part)
// and hand-made sheets, which need no more than a value or a part-number column.
// Columns are found by their usual names in any case and order, under a heading row
// that may follow a few lines of preamble (Source:, Date:...). Without a quantity the
// references are counted, and a line without either stands for one part.
#pragma once

#include <string>
#include <string_view>

#include "bom/bom_line.h"

// text is the whole file (UTF-8); fileName goes into the result's errors.
BomReadResult readBomCsv(std::string_view text, const std::string& fileName);
