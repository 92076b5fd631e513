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

// The words of a text, blanks between them, Part-DB's path separator left out.
std::vector<std::string_view> categoryWords(std::string_view text) {
    std::vector<std::string_view> words;
    while (!text.empty()) {
        const std::size_t start = text.find_first_not_of(' ');
        if (start == std::string_view::npos) break;
        text.remove_prefix(start);
        const std::string_view word = text.substr(0, text.find(' '));
        if (word != "->") words.push_back(word);
        text.remove_prefix(word.size());
    }
    return words;
}

// A Russian adjective by its ending, in folded code page 866: «переменный», «тактовая».
bool isAdjective(std::string_view word) {
    const Text folded = foldCase(word);
    for (const std::string_view ending : {"ый"_cp866, "ий"_cp866, "ой"_cp866, "ая"_cp866, "яя"_cp866, "ое"_cp866,
                                          "ее"_cp866, "ые"_cp866, "ие"_cp866})
        if (folded.view().size() > ending.size() + 2 && folded.view().ends_with(ending)) return true;
    return false;
}

// The kind's first word, capitalised: «Транзистор».
std::string kindName(PartKind kind) {
    for (const PartKindEntry& entry : PartKindTable) {
        if (entry.kind != kind) continue;
        std::string word(entry.words[0]);
        auto& first = reinterpret_cast<unsigned char&>(word[0]);
        if ((first >= 0xA0 && first <= 0xAF) || (first >= 'a' && first <= 'z')) first -= 0x20;
        if (first >= 0xE0 && first <= 0xEF) first -= 0x50;
        return exportedText(word);
    }
    return {};
}

}  // namespace

std::string partCategory(const PartRecord& record) {
    const std::vector<std::string_view> words = categoryWords(record.name.view());
    if (!words.empty() && nameKinds(words[0]) != 0) {
        std::string category = exportedText(words[0]);
        for (std::size_t k = 1; k < words.size() && isAdjective(words[k]); ++k) category += " " + exportedText(words[k]);
        return category;
    }
    if (const PartKind kind = soleKind(nameKinds(record.brand.view())); kind != PartKind::none) return kindName(kind);
    return words.empty() ? "Без категории" : exportedText(words[0]);
}

bool brandIsPartNumber(std::string_view cp866Brand) {
    const Text folded = foldCase(cp866Brand);
    const bool letter = std::any_of(folded.view().begin(), folded.view().end(),
                                    [](char c) { return isFoldedLetter(static_cast<unsigned char>(c)); });
    const bool digit = folded.view().find_first_of("0123456789") != std::string_view::npos;
    return letter && digit && nameKinds(cp866Brand) == 0;
}

std::string partFullName(const PartRecord& record) {
    std::string full;
    for (const std::string_view text : {record.name.view(), record.nominal.view(), record.brand.view()}) {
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
        if (!fresh) {
            const std::string base = name;
            int n = it->second;
            while (taken.contains(name = base + " (" + std::to_string(n) + ")")) ++n;
            it->second = n + 1;
            taken.emplace(name, 2);
        }
        names.push_back(std::move(name));
    }
    return names;
}

std::string partNotes(const PartRecord& record) {
    std::string notes = exportedText(record.comment.view());
    if (!notes.empty()) notes += "\n\n";
    notes += stampNoteLabel;
    notes += stampText(record.stamp);
    return notes;
}
