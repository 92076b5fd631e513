// The stock check of a bill of materials against the inventory: which records each
// line matches, how many it needs (quantity times boards) and what is missing.
//
// A line matches records of its kind (by its reference prefix, refined by what the
// bill says of it; a line without one by the kind its value's unit implies). A part
// number (its part-number column, or a value that is a type name rather than a
// quantity: КТ315Б, NE555, 7805 on an IC's line) is looked for in a record's name,
// nominal and brand: exactly under any kind's name, or near (LM358N for LM358)
// among the line's kind and records of no known kind («таймер NE555»); a value by
// its quantity. Lines draw on the stock in file order, each first from its exact
// matches, then from the matched record with the most left, so two lines that share
// a record do not both count its parts. Several bills are checked as one: their
// lines draw on the one stock bill after bill, so two boards that each fit alone but
// not together come out short.
#pragma once

#include <cstdint>
#include <span>
#include <vector>

#include "bom/bom_line.h"
#include "db/part_table.h"
#include "db/record_commands.h"
#include "parts/part_kind.h"

struct RecordDraw {
    int record = 0;  // slot in the table
    long taken = 0;  // what the line takes from it (less than its need when short)
    // A part number that differs by a maker prefix or a package letter (LM358N for
    // LM358): it counts for the stock, but is taken only when the builder says so.
    bool near = false;
    bool otherKind = false;  // its part number matches, its name names another kind
};

enum class LineStatus { inStock, shortOfStock, notFound };

struct LineCheck {
    int bill = 0;  // which of the bills checked the line is of
    PartKind kind = PartKind::none;
    long need = 0;
    long shortfall = 0;
    LineStatus status = LineStatus::notFound;
    std::vector<RecordDraw> records;  // every matched record, the one drawn on first first
    // For a line short or not found: records of the nearest other values of its kind
    // with parts left, at most three values, one record each (the fullest): E-series
    // neighbours first, then the nearest by ratio. Never drawn on, marked or taken.
    std::vector<int> nearValues;
};

// Boards of a bill that needs no parts at all: any number.
constexpr long anyNumberOfBoards = -1;

struct StockCheck {
    std::vector<LineCheck> lines;  // one for each line of each bill, bill after bill, in their order
    // For each bill, how many of its boards the stock allows, the bill alone.
    std::vector<long> boardsPossible;
    std::vector<long> left;  // what each record holds after the need of every line
    int inStock = 0;
    int shortOfStock = 0;
    int notFound = 0;

    bool allInStock() const { return shortOfStock == 0 && notFound == 0; }
};

struct BillBoards {
    std::span<const BomLine> lines;
    long boards = 1;
};

StockCheck checkStock(std::span<const BillBoards> bills, const PartTable& table);
StockCheck checkStock(const std::vector<BomLine>& lines, const PartTable& table, long boards);

// Marks exactly the records some line matched and clears every other mark.
void markMatchedRecords(const StockCheck& check, PartTable& table);

// Whether some line draws on a near match (which takeStock takes too).
bool takesNearMatches(const StockCheck& check);

// Takes what each line draws out of its records and stamps each record it changes.
// Only for a check where every line is in stock.
void takeStock(const StockCheck& check, PartTable& table, const DateHour& now);
