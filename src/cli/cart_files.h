// The files a distributor's cart or BOM tool takes, written from the cart's lines:
// LCSC's BOM tool and JLCPCB's assembly BOM as CSV, DigiKey's and Mouser's paste
// boxes as one line per part under a line saying where to paste them, and plain
// code;mpn;quantity;references for any other distributor.
#pragma once

#include <string>
#include <vector>

#include "bom/cart_order.h"

// LCSC's BOM tool takes at most this many lines.
constexpr std::size_t maxLcscLines = 800;

// The lines in the format's file; lines without a code only in plain.
std::string cartFile(const std::vector<CartLine>& lines, CartFormat format);

// The line's references condensed into one list, items joined by separator.
std::string cartReferences(const CartLine& line, char separator);

// What names a line without a code: its part number, else its value and kind.
std::string cartLineName(const CartLine& line);
