// Reference lists as bills of materials write them: "R1, R2, R5", "R1 R2",
// "C103-C105,C109-C118" (a run of numbers of one prefix).
#pragma once

#include <string_view>

// No list names more parts than this, however long its runs.
constexpr long maxReferenceCount = 1000000000;

// How many parts the list names; a run R1-R4 names four.
long countReferences(std::string_view references);

// The first reference of the list: its prefix gives the kind of the line.
std::string_view firstReference(std::string_view references);
