// The six columns of the table after the record number, one row each: everything
// the record commands, the table view, the search and the navigation know of a
// column. A change to a column is a change to its row.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "db/part_record.h"
#include "text/cp866_literal.h"

enum class RecordField : std::uint8_t { name, nominal, brand, quantity, comment, box };

// What a change can touch, in the order of the lossless export's columns
// (name, nominal, brand, quantity, comment, box, changed, marked), then the bytes
// no column shows: those stored behind a text in its field (its tail), or a length
// byte beyond the field's capacity. An import file gives the first eight, each by
// a column of its own; a comparison of two records may find all nine.
enum class RecordPart : std::uint8_t { name, nominal, brand, quantity, comment, box, stamp, flags, tails };
inline constexpr int recordPartCount = 9;

// A set of RecordParts: bit k for the part of value k.
using RecordParts = std::uint16_t;

constexpr RecordParts partBit(RecordPart part) { return static_cast<RecordParts>(1u << static_cast<unsigned>(part)); }
constexpr bool hasPart(RecordParts parts, RecordPart part) { return (parts & partBit(part)) != 0; }

struct RecordColumn {
    RecordField field;
    std::string_view label;   // on the status line while the column is current
    std::string_view prompt;  // of the line editor that edits the field
    int capacity;             // characters the editor takes
    bool searched;            // the search tests the field
    bool measured;            // the table view widens the column to its longest text
};

constexpr int firstRecordColumn = 1;
constexpr int lastRecordColumn = 6;

// Indexed by column - 1. The quantity is edited as up to five digits and shown in
// a column of three.
inline constexpr std::array<RecordColumn, lastRecordColumn> RecordColumns{{
    {RecordField::name, "Название"_cp866, "Название детали"_cp866, 20, true, true},
    {RecordField::nominal, "Номинал"_cp866, "Номинал"_cp866, 10, true, true},
    {RecordField::brand, "Марка"_cp866, "Марка/Тип"_cp866, 15, true, true},
    {RecordField::quantity, "Количество"_cp866, "Количество деталей"_cp866, 5, false, false},
    {RecordField::comment, "Комментарий"_cp866, "Комментарий"_cp866, 44, true, true},
    {RecordField::box, "Коробка"_cp866, "Коробка"_cp866, 10, true, true},
}};

// column is 1..6.
constexpr const RecordColumn& recordColumn(int column) { return RecordColumns[static_cast<std::size_t>(column - 1)]; }

// The text of a text field; empty for the quantity, which is a number.
inline std::string_view fieldText(const PartRecord& record, RecordField field) {
    switch (field) {
        case RecordField::name: return record.name.view();
        case RecordField::nominal: return record.nominal.view();
        case RecordField::brand: return record.brand.view();
        case RecordField::quantity: return {};
        case RecordField::comment: return record.comment.view();
        case RecordField::box: return record.box.view();
    }
    return {};
}
