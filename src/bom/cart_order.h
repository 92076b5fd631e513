// What must be bought for the bills checked, as the lines of a distributor's cart:
// each short line's shortfall plus its spares, under the distributor's code where
// one is known, lines of one code merged (a cart or BOM tool merges them itself,
// and the extra lines vanish without a warning).
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "bom/stock_check.h"
#include "parts/distributor_codes.h"

enum class CartFormat : std::uint8_t { lcsc, mouser, digikey, jlcpcb, plain };

// Spare parts bought on each line: a number, or a percentage of its need rounded up.
struct Spares {
    long parts = 0;
    long percent = 0;
};

struct CartLine {
    // The distributor's code: the matched record's token, else the bill's own column,
    // else (but for plain) the part number; empty where none is known.
    std::string code;
    std::string partNumber;  // the bill's, else the record's brand where it is one
    std::string value;       // the bill's, UTF-8
    std::string footprint;
    PartKind kind = PartKind::none;
    long quantity = 0;
    std::vector<std::string> references;  // each merged bill line's list
};

// The distributor whose codes the format takes (plain: the Russian distributor's).
Distributor cartDistributor(CartFormat format);

// One line per code, in the order of the bills, then the lines without a code, one
// per bill line.
std::vector<CartLine> cartLines(std::span<const BillBoards> bills, const StockCheck& check, const PartTable& table,
                                CartFormat format, Spares spares);
