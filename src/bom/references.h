// Reference lists as bills of materials write them: "R1, R2, R5", "R1 R2",
// "C103-C105,C109-C118" (a run of numbers of one prefix).
#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

// No list names more parts than this, however long its runs.
constexpr long maxReferenceCount = 1000000000;

// How many parts the list names; a run R1-R4 names four.
long countReferences(std::string_view references);

// The first reference of the list: its prefix gives the kind of the line.
std::string_view firstReference(std::string_view references);

// The references of several lists as one short list: sorted, each named once, runs
// of three and more numbers of one prefix as R1-R4 ("R1-R4,R7,C3,C4"); items joined
// by separator. References without a number stay as they are, after the others.
std::string condensedReferences(const std::vector<std::string_view>& lists, char separator);

// list cut at a separator to at most limit bytes, with "..." where items were left off.
std::string cutReferences(const std::string& list, char separator, std::size_t limit);
