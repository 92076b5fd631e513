// Our own exchange table: one header row, one row per record in table order, comma
// separated UTF-8 as RFC 4180 has it. Every byte of every text, the quantity, the
// four stamp bytes and all sixteen flag bits come back on import; the bytes behind
// a text (its tail) do not, they come back as zeros.
#pragma once

#include <array>
#include <optional>
#include <span>
#include <string>
#include <string_view>

#include "db/part_table.h"

// name, nominal, brand, quantity, comment, box, changed, marked, and the derived
// value and unit that import ignores.
// The last four are the distributor codes the comment keeps (lcsc:C25804), in
// columns of their own; like value and unit, import reads them as nothing.
inline constexpr std::array<std::string_view, 14> LosslessColumns = {"name", "nominal", "brand",  "quantity", "comment",
                                                                     "box",  "changed", "marked", "value",    "unit",
                                                                     "lcsc", "mouser",  "dk",     "cd"};
// The first eight, which hold the record; import reads them back.
inline constexpr std::size_t recordColumnCount = 8;

// The texts of a record's first eight columns, before the formula apostrophe of
// the cells: every byte of each text in UTF-8, the quantity, the change stamp and
// the flags. What a reader is shown of a record as the table holds it.
std::array<std::string, recordColumnCount> losslessTexts(const PartRecord& record);

// The codes of the record's comment for each distributor, in the order of the
// columns (lcsc, mouser, dk, cd), UTF-8; empty where the comment keeps none.
std::array<std::string, 4> distributorCodeTexts(const PartRecord& record);

// The cells of one record, name to marked, as the table writes them (the texts with
// their formula apostrophe); the journal writes its records the same way.
inline constexpr std::size_t losslessRecordCellCount = recordColumnCount;
using LosslessCells = std::array<std::string, losslessRecordCellCount>;
LosslessCells losslessRecordCells(const PartRecord& record);
// The record those cells came from, its tails zero; nothing for cells that
// losslessRecordCells does not write (a text too long, a bad stamp...).
std::optional<PartRecord> recordFromLosslessCells(std::span<const std::string_view, losslessRecordCellCount> cells);

enum class LosslessStyle {
    plain,  // comma separated, decimal point: for scripts and any locale
    // For a spreadsheet in a Russian locale: semicolons, a UTF-8 byte order mark so
    // Excel knows the encoding, and a decimal comma in value so it is a number there.
    excel,
};

std::string exportLosslessCsv(const PartTable& table, LosslessStyle style = LosslessStyle::plain);
