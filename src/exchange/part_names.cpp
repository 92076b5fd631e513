#include "exchange/part_names.h"

#include <string_view>
#include <unordered_map>

#include "exchange/field_text.h"
#include "text/trimmed.h"

std::string partCategory(const PartRecord& record) {
    const std::string_view name = trimmed(record.name.view());
    if (name.empty()) return "Без категории";
    return exportedText(name.substr(0, name.find(' ')));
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
