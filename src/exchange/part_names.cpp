/*
 * Derives names and categories for systems that need them, working on the record's CP866 texts and
 * converting to UTF-8 as the result is put together. partCategory walks the name word by word and
 * falls back to the brand and then to the first word. partFullName joins the texts, and
 * uniquePartNames numbers the repeats over a whole table. partNotes stands apart and keeps the
 * comment and the stamp together.
 */
#include "exchange/part_names.h"

#include <algorithm>
#include <string_view>
#include <unordered_map>

#include "exchange/field_text.h"
#include "parts/part_facts.h"
#include "text/case_fold.h"
#include "text/cp866_literal.h"
#include "text/trimmed.h"

namespace {

// The next word of text, from at on, blanks between words, Part-DB's path
// separator passed over; empty at the end.
std::string_view nextWord(std::string_view text, std::size_t& at) {
    // Moves at behind the word it returns, so repeated calls walk the text: "A -> B" gives "A",
    // then "B", then an empty view.
    for (;;) {
        const std::size_t start = text.find_first_not_of(' ', at);
        if (start == std::string_view::npos) return {};
        // For the last word find gives npos; the count is then far too large, and substr cuts it
        // to the end of the text.
        const std::string_view word = text.substr(start, text.find(' ', start) - start);
        at = start + word.size();
        if (word != "->") return word;
    }
}

// A Russian adjective by its ending, in any case: «переменный», «тактовая».
bool isAdjective(std::string_view word) {
    // CP866 has one byte per letter, so this asks for five letters and keeps short nouns such as
    // «бой» out. It also refuses the empty word nextWord gives at the end, which is what ends the
    // loop in partCategory.
    if (word.size() < 5) return false;
    const char ending[2] = {static_cast<char>(foldCaseByte(static_cast<unsigned char>(word[word.size() - 2]))),
                            static_cast<char>(foldCaseByte(static_cast<unsigned char>(word[word.size() - 1])))};
    const std::string_view folded(ending, 2);
    for (const std::string_view adjective :
         {"ый"_cp866, "ий"_cp866, "ой"_cp866, "ая"_cp866, "яя"_cp866, "ое"_cp866, "ее"_cp866, "ые"_cp866, "ие"_cp866})
        if (folded == adjective) return true;
    return false;
}

// The kind's first word, capitalised: «Транзистор».
std::string kindName(PartKind kind) {
    for (const PartKindEntry& entry : PartKindTable)
        if (entry.kind == kind) return exportedText(entry.title);
    return {};
}

}  // namespace

std::string partCategory(const PartRecord& record) {
    const std::string_view name = record.name.view();
    std::size_t at = 0;
    const std::string_view first = nextWord(name, at);
    if (!first.empty() && nameKinds(first) != 0) {
        // «Резистор переменный СП3» keeps «Резистор», adds «переменный» and stops at «СП3», which
        // has no adjective ending. An adjective after that word would not be looked at.
        std::string category = exportedText(first);
        for (std::string_view word = nextWord(name, at); isAdjective(word); word = nextWord(name, at))
            category += " " + exportedText(word);
        return category;
    }
    // The brand counts only if soleKind settles on one kind; otherwise the name's first word
    // serves.
    if (const PartKind kind = soleKind(nameKinds(record.brand.view())); kind != PartKind::none) return kindName(kind);
    return first.empty() ? "Без категории" : exportedText(first);
}

// Both a letter and a digit are needed: "100" has no letter and «транзистор» no digit, so neither
// is a part number.
bool brandIsPartNumber(std::string_view cp866Brand) {
    const bool letter = std::any_of(cp866Brand.begin(), cp866Brand.end(),
                                    [](char c) { return isFoldedLetter(foldCaseByte(static_cast<unsigned char>(c))); });
    const bool digit = cp866Brand.find_first_of("0123456789") != std::string_view::npos;
    return letter && digit && nameKinds(cp866Brand) == 0;
}

std::string partFullName(const PartRecord& record) {
    std::string full;
    for (const std::string_view text : {record.name.view(), record.nominal.view(), record.brand.view()}) {
        // A text of blanks alone is empty once trimmed, so it is skipped and leaves no double
        // blank in the name.
        const std::string_view part = trimmed(text);
        if (part.empty()) continue;
        if (!full.empty()) full += ' ';
        full += exportedText(part);
    }
    return full.empty() ? "Без названия" : full;
}

std::string partShortName(const PartRecord& record) {
    const std::string_view name = trimmed(record.name.view());
    return name.empty() ? partFullName(record) : exportedText(name);
}

std::vector<std::string> uniquePartNames(const PartTable& table) {
    std::vector<std::string> names;
    names.reserve(static_cast<std::size_t>(table.count()));
    // Every name given so far, with the number to try next when it comes again.
    std::unordered_map<std::string, int> taken;
    taken.reserve(static_cast<std::size_t>(table.count()) * 2);
    for (int i = 0; i < table.count(); ++i) {
        std::string name = partFullName(table.at(i));
        const auto [it, fresh] = taken.try_emplace(name, 2);
        // With "A", "A (2)" and "A" in the table, the third record finds "A (2)" taken and becomes
        // "A (3)". The names made up here are taken as well, so a later record really called "A
        // (2)" cannot collide with one.
        if (!fresh) {
            const std::string base = name;
            int n = it->second;
            while (taken.contains(name = base + " (" + std::to_string(n) + ")")) ++n;
            // Set before the emplace below, which may rehash the map and make the iterator
            // invalid.
            it->second = n + 1;
            taken.emplace(name, 2);
        }
        names.push_back(std::move(name));
    }
    return names;
}

std::string partNotes(const PartRecord& record) {
    std::string notes = exportedText(record.comment.view());
    // A blank line parts the comment from the stamp; with no comment the notes start at the label.
    if (!notes.empty()) notes += "\n\n";
    notes += stampNoteLabel;
    notes += stampText(record.stamp);
    return notes;
}
