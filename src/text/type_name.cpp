// Type-name completion. The run is taken from the folded text, so capitals complete
// too; the hint is always the stored lower-case rest of the name.
#include "text/type_name.h"

#include <algorithm>
#include <cstddef>

#include "text/case_fold.h"

const std::array<ShortString<15>, 11> TypeNameTable{{
    {"\xE2\xE0\xA0\xAD\xA7\xA8\xE1\xE2\xAE\xE0"},          // транзистор
    {"\xE0\xA5\xA7\xA8\xE1\xE2\xAE\xE0"},                  // резистор
    {"\xAA\xAE\xAD\xA4\xA5\xAD\xE1\xA0\xE2\xAE\xE0"},      // конденсатор
    {"\xE2\xA8\xE0\xA8\xE1\xE2\xAE\xE0"},                  // тиристор
    {"\xE1\xA5\xAC\xA8\xE1\xE2\xAE\xE0"},                  // семистор
    {"\xE1\xE2\xA0\xA1\xA8\xAB\xA8\xE2\xE0\xAE\xAD"},      // стабилитрон
    {"\xE1\xE2\xA0\xA1\xA8\xE1\xE2\xAE\xE0"},              // стабистор
    {"\xE0\xA0\xA7\xEA\xA5\xAC"},                          // разъем
    {"\xAB\xA0\xAC\xAF\xA0"},                              // лампа
    {"\xAC\xA8\xAA\xE0\xAE\xE1\xE5\xA5\xAC\xA0"},          // микросхема
    {"\xA4\xA8\xAE\xA4"},                                  // диод
}};

namespace {

// The lower-case letters foldCase produces; ё, Ё and everything else end a run.
bool isRunLetter(unsigned char byte) {
    return (byte >= 0x61 && byte <= 0x7A) || (byte >= 0xA0 && byte <= 0xAF) || (byte >= 0xE0 && byte <= 0xEF);
}

}  // namespace

Text completeTypeName(std::string_view text) {
    const Text folded = foldCase(text);
    const std::string_view s = folded.view();
    std::size_t start = s.size();
    while (start > 0 && isRunLetter(static_cast<unsigned char>(s[start - 1]))) --start;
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
