// Bills of materials as CSV: the exports of KiCad (its BOM export and the common BOM
// scripts: Reference/Ref/Refs/Reference(s), Value, Footprint, Qty/Qnty/Quantity, DNP;
// of KiCad 6's script, which lists the parts one by one and then collated, the
// collated table), of JLCPCB and EasyEDA (Comment or Name, Designator, Footprint,
// Quantity, Manufacturer Part), a Russian «Перечень элементов» (Поз. обозначение,
// Наименование, Кол.: the kind, value and part number read from the name, group rows
// such as «Резисторы» giving the kind of the rows below) and hand-made sheets, which
// need no more than a value or a part-number column. Columns are found by their usual
// names in any case and order, under a heading row (or two, a name split over them)
// that may follow a few lines of preamble (Source:, Date:...). Without a quantity the
// references are counted, and a line without either stands for one part.
#pragma once

#include <string>
#include <string_view>

#include "bom/bom_line.h"

// text is the whole file (UTF-8); fileName goes into the result's errors.
BomReadResult readBomCsv(std::string_view text, const std::string& fileName);
