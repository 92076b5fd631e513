// Small tables for tests: records named by their original index, so a test can
// see where each record went.
#pragma once

#include <memory>
#include <string>

#include "db/part_table.h"

inline PartTable makeTable(int count) {
    PartTable table;
    for (int i = 0; i < count; ++i) {
        table.records[static_cast<std::size_t>(i)] = std::make_unique<PartRecord>();
        table.at(i).name.assign("R" + std::to_string(i));
    }
    table.count = count;
    return table;
}

inline std::string nameAt(const PartTable& table, int index) { return std::string(table.at(index).name.view()); }
