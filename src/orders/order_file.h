// The order files distributors hand over (LCSC, Mouser, DigiKey order and cart
// exports) and any other table whose columns the user names: the lines received,
// each with its distributor code, part number, description and quantity. Header
// wording varies between exports of one distributor, so columns are found by
// keywords, after any preamble; subtotal and total rows are skipped.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "text/nominal.h"

// Columns named by the user (UTF-8 header texts); empty ones are found by keyword.
// key is the distributor key the codes of such a file go under (lcsc, mouser, dk, cd).
struct OrderColumns {
    std::string code;
    std::string quantity;
    std::string partNumber;
    std::string key;
};

struct OrderLine {
    int line = 0;               // of the file, from 1
    std::string key{};          // lcsc, mouser, dk, cd; empty when the file does not say
    std::string code{};         // the distributor's code, UTF-8
    std::string partNumber{};   // the maker's part number
    std::string description{};  // the distributor's English description
    std::string references{};   // the customer reference
    long quantity = 0;          // shipped where the file says, else ordered
};

struct OrderFile {
    std::string number;  // the order's number where the file or its name holds one
    std::vector<OrderLine> lines;
    std::string fault;  // in Russian; empty when read
    int faultLine = 0;
};

// Reads text (UTF-8) of the file named fileName.
OrderFile readOrderFile(std::string_view text, std::string_view fileName, const OrderColumns& named);

// "code=Код,qty=Кол-во,mpn=Артикул,key=cd" into columns; false for an unknown name
// or a missing code/mpn and quantity.
bool parseOrderColumns(std::string_view text, OrderColumns& columns);

// A new record's name and nominal read from a description («RES 10K OHM 1% 1/10W
// 0603» gives «Резистор», «10к»), code page 866; empty when the description says none.
struct DescribedPart {
    std::string name;
    std::string nominal;
};
DescribedPart describedPart(std::string_view description);
