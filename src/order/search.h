// Searching forward from the record after the cursor for a text, ignoring case.
#pragma once

#include <string_view>

#include "db/part_table.h"

// Moves cursor and top to the next record after the cursor with a hit (and sets
// currentColumn to the field's column), or both to the last record when none.
// An empty search text changes nothing. The fields are tested name, nominal, brand,
// comment, box; restricted to the column, only its field can give a hit (none in
// column 4). The search does not wrap around.
void findNext(const PartTable& table, int& cursor, int& top, int& currentColumn, std::string_view searchText,
              bool restrictToColumn);
