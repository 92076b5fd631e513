// S-expressions as KiCad writes them: lists in parentheses of symbols, numbers and
// double-quoted strings (with backslash escapes). The reader builds no tree: it hands
// each list's opening, each atom and each closing to its caller as it meets them, so
// reading a large file costs no more memory than what the caller keeps of it. An atom
// keeps its text; a string loses its quotes and escapes.
#pragma once

#include <functional>
#include <string>
#include <string_view>

// Each returns false to stop the reading there.
struct SexprHandlers {
    std::function<bool(int line)> open;
    std::function<bool(std::string_view atom, int line)> atom;  // the text lives until the next call
    std::function<bool()> close;
};

struct SexprReading {
    bool ok = false;       // the first top-level list was read to its end
    bool stopped = false;  // a handler stopped it
    std::string error;     // what is wrong, in Russian
    int line = 0;          // where
};

// Reads the first top-level list of text.
SexprReading readSexpr(std::string_view text, const SexprHandlers& handlers);
