// Records for the exchange and bill-of-materials tests: readable fields with a
// quantity, a mark and one stamp, the tails zero as the line editor leaves them.
#pragma once

#include <array>
#include <cstdint>
#include <initializer_list>
#include <memory>
#include <span>
#include <string>

#include "support/table_fixture.h"

struct StockedPart {
    RecordFields fields;
    std::uint16_t quantity = 0;
    bool marked = false;
};

inline constexpr std::array<std::uint8_t, 4> christmasStamp{46, 10, 25, 12};  // 2026-12-25 10:00
inline constexpr std::array<std::uint8_t, 4> noStamp{};

inline PartRecord stockedRecord(const StockedPart& part, const std::array<std::uint8_t, 4>& stamp = christmasStamp) {
    PartRecord record = makeRecord(part.fields);
    record.setQuantity(part.quantity);
    record.setMarked(part.marked);
    record.stamp = stamp;
    return record;
}

inline std::unique_ptr<PartTable> stockedTable(std::initializer_list<StockedPart> parts,
                                               const std::array<std::uint8_t, 4>& stamp = christmasStamp) {
    auto table = std::make_unique<PartTable>();
    for (const StockedPart& part : parts) appendRecord(*table, stockedRecord(part, stamp));
    return table;
}

// The bytes of a database file holding parts, for tests that write the file without
// the database library.
inline std::string databaseImage(std::span<const StockedPart> parts) {
    std::string bytes;
    for (const StockedPart& part : parts) {
        const PartRecord record = stockedRecord(part);
        bytes.append(reinterpret_cast<const char*>(&record), sizeof record);
    }
    return bytes;
}
