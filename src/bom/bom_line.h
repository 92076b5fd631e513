// A bill of materials as read from any of its file formats: one line per group of
// identical parts, its texts as the file holds them (UTF-8).
#pragma once

#include <array>
#include <string>
#include <vector>

#include "parts/distributor_codes.h"
#include "parts/part_kind.h"

// More parts than any board has: the largest boards carry some tens of thousands. A
// bill of more lines, or a schematic placing more symbols, is refused before it is
// read further, so a hostile or runaway file cannot take the memory and the time that
// reading it all would.
constexpr int maxBomParts = 100000;

struct BomLine {
    std::string references;  // "R1, R2, R5", "C103-C105,C109"; may be empty
    std::string value;       // value or part number, as typed
    std::string partNumber;  // a separate part-number column, when the file has one
    std::string footprint;
    long quantity = 0;   // parts on one board
    int sourceLine = 0;  // line of the file where the row starts; 0 for a schematic
    // The kind the bill itself names, where its references may not: a перечень's
    // name («Резистор подстроечный») or the group row above it («Конденсаторы»).
    PartKind kind = PartKind::none;
    std::string symbol;  // a schematic's library symbol ("Device:R_POT")
    // The distributors' codes the bill's own columns give (LCSC, Mouser Part Number).
    std::array<std::string, distributorCount> codes;
};

// Something read past that is worth a look (an annotation error), in Russian.
struct BomWarning {
    std::string file;
    int line = 0;
    std::string text;
};

struct BomReadResult {
    bool ok = false;
    std::vector<BomLine> lines;
    std::vector<std::string> files;  // what was read: the bill's file, then a schematic's other sheets
    std::string error;               // what is missing or wrong, in Russian
    std::string errorFile;           // the file it is about (a sheet of a schematic, too)
    std::vector<BomWarning> warnings;
    int errorLine = 0;    // 0 when the whole file is meant
    int systemError = 0;  // errno when the file could not be read at all
};

// The whole of the file at path into text; false with why not in failure.
bool readWholeFile(const std::string& path, std::string& text, BomReadResult& failure);
