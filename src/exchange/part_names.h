// How a record is named where parts live in categories and need names of their
// own: the category is the kind of part the record's words name, and the full name
// joins name, nominal and brand, so parts that differ only in value differ in name.
// Texts in UTF-8.
#pragma once

#include <string>
#include <vector>

#include "db/part_table.h"

// The category: a name that starts with a kind word keeps that word and the
// adjectives after it («Резистор переменный» is no fixed resistor); otherwise the
// kind the brand names («КТ315Б», brand «транзистор» -> «Транзистор»); otherwise
// the first word of the name. Part-DB's path separator `->` is never a category
// word; a record with no word left gets a stand-in.
std::string partCategory(const PartRecord& record);

// Whether a brand holds a part number (a letter and a digit, and no kind word
// such as «транзистор»), which systems keep as the manufacturer's part number.
bool brandIsPartNumber(std::string_view cp866Brand);

// «Резистор 4,7к МЛТ-0,25»: the non-empty texts joined by blanks, or a stand-in.
std::string partFullName(const PartRecord& record);

// The record's own name, or its full name when it has none: «КТ315Б».
std::string partShortName(const PartRecord& record);

// The full name of every record, made unique by " (2)", " (3)"... on the second and
// later records that would share one.
std::vector<std::string> uniquePartNames(const PartTable& table);

// The comment followed by the change stamp on a line of its own, for the notes of
// systems that have no field for the stamp.
std::string partNotes(const PartRecord& record);

// The line partNotes puts before the stamp.
inline constexpr std::string_view stampNoteLabel = "Изменено: ";
