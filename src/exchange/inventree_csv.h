// The files InvenTree's data import reads, one kind of object per file, to be
// imported in their order: categories, stock locations, parts, stock items. Comma
// separated UTF-8 with InvenTree's field names as headers; parts name their
// category and default location by name, stock items their location by name and
// their part by its IPN, which is unique where part names need not be.
#pragma once

#include <array>
#include <string>
#include <string_view>

#include "db/part_table.h"

struct ExportFile {
    std::string_view name;
    std::string text;
};

// 1-categories.csv, 2-locations.csv, 3-parts.csv, 4-stock.csv. A record with no
// quantity has no stock item; its box is the part's default location.
std::array<ExportFile, 4> exportInvenTree(const PartTable& table);
