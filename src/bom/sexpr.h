// S-expressions as KiCad writes them: lists in parentheses of symbols, numbers and
// double-quoted strings (with backslash escapes). Atoms keep their text; a string
// loses its quotes and escapes.
#pragma once

#include <string>
#include <string_view>
#include <vector>

struct SexprNode {
    bool list = false;
    std::string atom;
    std::vector<SexprNode> items;
    int line = 0;

    // The leading atom of a list ("symbol" of (symbol ...)); empty for an atom.
    std::string_view head() const;
    // The first item list of this list whose head is name; nullptr when none.
    const SexprNode* child(std::string_view name) const;
    // The atom after the head of the child list name: "R1" of (reference "R1").
    std::string_view childValue(std::string_view name) const;
};

struct SexprParse {
    bool ok = false;
    SexprNode root;     // the first top-level list
    std::string error;  // what is wrong, in Russian
    int line = 0;       // where
};

SexprParse parseSexpr(std::string_view text);
