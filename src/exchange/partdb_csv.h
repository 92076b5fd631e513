// The file Part-DB's "Import parts" page reads: semicolon separated UTF-8, one
// part per record, with one stock lot at the box. The nominal goes into the name,
// the description (as written) and eda_info.value (as EDA tools write it; the
// record's name where it has no nominal). A brand that is a part number is the
// manufacturer's part number; any other brand follows the nominal in the
// description, on a line of its own.
#pragma once

#include <array>
#include <string>
#include <string_view>

#include "db/part_table.h"

inline constexpr std::array<std::string_view, 9> PartDbColumns = {
    "name",     "category",       "description", "notes", "manufacturer_product_number", "storage_location",
    "quantity", "eda_info.value", "tags"};

// What separates the nominal from a brand that is no part number in the description.
inline constexpr std::string_view partDbBrandLine = "\n";

// The tag a marked record carries.
inline constexpr std::string_view markedTag = "marked";

std::string exportPartDbCsv(const PartTable& table);
