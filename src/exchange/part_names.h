// How a record is named where parts live in categories and need names of their
// own: the kind of part is the first word of the name, and the full name joins
// name, nominal and brand, so parts that differ only in value differ in name.
// Texts in UTF-8.
#pragma once

#include <string>
#include <vector>

#include "db/part_table.h"

// «Резистор переменный» -> «Резистор»; a record without a name gets a stand-in.
std::string partCategory(const PartRecord& record);

// «Резистор 4,7к МЛТ-0,25»: the non-empty texts joined by blanks, or a stand-in.
std::string partFullName(const PartRecord& record);

// The full name of every record, made unique by " (2)", " (3)"... on the second and
// later records that would share one.
std::vector<std::string> uniquePartNames(const PartTable& table);

// The comment followed by the change stamp on a line of its own, for the notes of
// systems that have no field for the stamp.
std::string partNotes(const PartRecord& record);

// The line partNotes puts before the stamp.
inline constexpr std::string_view stampNoteLabel = "Изменено: ";
