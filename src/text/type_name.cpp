// Type-name completion. The run is taken from the folded text, so capitals complete
// too; the hint is always the stored lower-case rest of the name.
#include "text/type_name.h"

#include <algorithm>
#include <cstddef>

#include "text/case_fold.h"
#include "text/cp866_literal.h"

const std::array<ShortString<15>, 11> TypeNameTable{{
    {"транзистор"_cp866},
    {"резистор"_cp866},
    {"конденсатор"_cp866},
    {"тиристор"_cp866},
    {"семистор"_cp866},
    {"стабилитрон"_cp866},
    {"стабистор"_cp866},
    {"разъем"_cp866},
    {"лампа"_cp866},
    {"микросхема"_cp866},
    {"диод"_cp866},
}};

Text completeTypeName(std::string_view text) {
    const Text folded = foldCase(text);
    const std::string_view s = folded.view();
    std::size_t start = s.size();
    // ё, Ё and everything else end the run.
    while (start > 0 && isFoldedLetter(static_cast<unsigned char>(s[start - 1]))) --start;
    const std::string_view run = s.substr(start);

    const ShortString<15>* found = nullptr;
    for (const ShortString<15>& name : TypeNameTable) {
        if (name.view().substr(0, run.size()) != run) continue;
        if (found != nullptr) return {};
        found = &name;
    }
    if (found == nullptr) return {};
    return Text(found->view().substr(std::min(run.size(), found->size())));
}

void acceptHint(Text& text, std::string_view hint, int maxLen) {
    text.append(hint);
    text.truncate(static_cast<std::size_t>(std::max(maxLen, 0)));
}
