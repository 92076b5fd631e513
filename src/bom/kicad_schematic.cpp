// Walking the sheet hierarchy of a KiCad schematic. A placement's references are
// found where each version keeps them: KiCad 7 and later in the symbol's own
// (instances (project ... (path "/ROOT-UUID/SHEET-UUID..." (reference ...)))), keyed by the
// path of the sheet placement; KiCad 6 in the root file's (symbol_instances (path
// "/SHEET-UUID.../SYMBOL-UUID" (reference ...))), keyed by the sheet path below the root and the
// symbol; otherwise the symbol's Reference property stands.
#include "bom/kicad_schematic.h"

#include <algorithm>
#include <filesystem>
#include <map>
#include <memory>
#include <set>
#include <string_view>
#include <tuple>

#include "bom/sexpr.h"

namespace {

constexpr int maxSheetDepth = 32;
// Placements of sheets in all: sheets placed several times at every level would
// otherwise multiply without bound.
constexpr int maxSheetPlacements = 10000;

struct PlacedPart {
    std::string reference;
    std::string value;
    std::string footprint;
    // What the units of one part share: the reference of the placement, or, where
    // only the symbol's own Reference property was found (the same in every
    // placement of its sheet), that reference within the placement.
    std::string partKey;
};

struct OldInstance {
    std::string reference;
    std::string value;
    std::string footprint;
};

struct Walk {
    std::map<std::string, std::unique_ptr<SexprNode>> files;  // parsed sheet files by path
    std::map<std::string, OldInstance> oldInstances;          // KiCad 6, by path
    std::vector<PlacedPart> parts;
    int placements = 0;
    BomReadResult result;

    bool fail(const std::string& file, int line, std::string error) {
        result.errorFile = file;
        result.errorLine = line;
        result.error = std::move(error);
        return false;
    }

    const SexprNode* load(const std::string& path) {
        if (const auto found = files.find(path); found != files.end()) return found->second.get();
        std::string text;
        if (!readWholeFile(path, text, result)) return nullptr;
        SexprParse parsed = parseSexpr(text);
        if (!parsed.ok) {
            fail(path, parsed.line, "не читается как схема KiCad: " + parsed.error);
            return nullptr;
        }
        if (parsed.root.head() != "kicad_sch") {
            fail(path, 1, "не схема KiCad: нет заголовка kicad_sch");
            return nullptr;
        }
        result.files.push_back(path);
        auto node = std::make_unique<SexprNode>(std::move(parsed.root));
        return files.emplace(path, std::move(node)).first->second.get();
    }
};

std::string_view propertyValue(const SexprNode& symbol, std::string_view name) {
    for (const SexprNode& item : symbol.items) {
        if (item.head() == "property" && item.items.size() >= 3 && item.items[1].atom == name)
            return item.items[2].atom;
    }
    return {};
}

bool flagIs(const SexprNode& symbol, std::string_view flag, std::string_view answer) {
    return symbol.childValue(flag) == answer;
}

// The reference of this placement among KiCad 7's instances; empty when none.
std::string_view newInstanceReference(const SexprNode& symbol, const std::string& sheetPath) {
    const SexprNode* instances = symbol.child("instances");
    if (instances == nullptr) return {};
    for (const SexprNode& project : instances->items) {
        if (project.head() != "project") continue;
        for (const SexprNode& path : project.items) {
            if (path.head() == "path" && path.items.size() >= 2 && path.items[1].atom == sheetPath) {
                return path.childValue("reference");
            }
        }
    }
    return {};
}

void readOldInstances(const SexprNode& root, Walk& walk) {
    const SexprNode* instances = root.child("symbol_instances");
    if (instances == nullptr) return;
    for (const SexprNode& path : instances->items) {
        if (path.head() != "path" || path.items.size() < 2) continue;
        walk.oldInstances[path.items[1].atom] = {std::string(path.childValue("reference")),
                                                 std::string(path.childValue("value")),
                                                 std::string(path.childValue("footprint"))};
    }
}

// sheetPath: "/ROOT-UUID/SHEET-UUID..." (KiCad 7); oldPath: "/SHEET-UUID..." (KiCad 6).
bool walkSheet(const std::string& file, const std::string& sheetPath, const std::string& oldPath,
               const std::string& rootUuid, int depth, Walk& walk) {
    if (depth > maxSheetDepth) return walk.fail(file, 0, "листы вложены слишком глубоко (лист вложен сам в себя?)");
    if (++walk.placements > maxSheetPlacements) {
        return walk.fail(file, 0, "листов больше " + std::to_string(maxSheetPlacements));
    }
    const SexprNode* sheet = walk.load(file);
    if (sheet == nullptr) return false;
    const std::filesystem::path folder = std::filesystem::path(file).parent_path();

    for (const SexprNode& item : sheet->items) {
        if (item.head() == "symbol" && item.child("lib_id") != nullptr) {
            if (flagIs(item, "in_bom", "no") || flagIs(item, "dnp", "yes")) continue;
            const std::string uuid(item.childValue("uuid"));
            PlacedPart part{std::string(newInstanceReference(item, sheetPath)),
                            std::string(propertyValue(item, "Value")), std::string(propertyValue(item, "Footprint")),
                            ""};
            if (part.reference.empty()) {
                auto old = walk.oldInstances.find(oldPath + "/" + uuid);
                if (old == walk.oldInstances.end()) old = walk.oldInstances.find("/" + rootUuid + oldPath + "/" + uuid);
                if (old != walk.oldInstances.end()) {
                    part.reference = old->second.reference;
                    if (!old->second.value.empty()) part.value = old->second.value;
                    if (!old->second.footprint.empty()) part.footprint = old->second.footprint;
                }
            }
            part.partKey = part.reference;
            if (part.reference.empty()) {
                part.reference = propertyValue(item, "Reference");
                part.partKey = sheetPath + " " + part.reference;
            }
            if (part.reference.empty() || part.reference.front() == '#') continue;
            walk.parts.push_back(std::move(part));
        } else if (item.head() == "sheet") {
            std::string_view name = propertyValue(item, "Sheetfile");
            if (name.empty()) name = propertyValue(item, "Sheet file");
            if (name.empty()) return walk.fail(file, item.line, "у вложенного листа не указан файл");
            std::filesystem::path child = folder / std::string(name);
            // Sheet files are named from the folder of the sheet that places them; a name
            // that only resolves from the current folder is taken from there. A name the
            // file system refuses (too long, a loop of links) is left to the reading to report.
            std::error_code refused;
            if (!std::filesystem::exists(child, refused) && std::filesystem::exists(std::string(name), refused))
                child = std::string(name);
            const std::string uuid(item.childValue("uuid"));
            if (!walkSheet(child.string(), sheetPath + "/" + uuid, oldPath + "/" + uuid, rootUuid, depth + 1, walk)) {
                return false;
            }
        }
    }
    return true;
}

// Natural order of references: prefix, then number, so R2 comes before R10.
bool referenceBefore(const std::string& a, const std::string& b) {
    auto split = [](const std::string& reference) {
        std::size_t digits = reference.find_first_of("0123456789");
        if (digits == std::string::npos) digits = reference.size();
        std::size_t end = digits;
        while (end < reference.size() && end - digits < 9 && reference[end] >= '0' && reference[end] <= '9') ++end;
        const long number = end > digits ? std::stol(reference.substr(digits, end - digits)) : -1;
        return std::make_tuple(reference.substr(0, digits), number, reference.substr(end));
    };
    return split(a) < split(b);
}

std::string prefixOf(const std::string& reference) {
    return reference.substr(0, std::min(reference.find_first_of("0123456789"), reference.size()));
}

}  // namespace

BomReadResult readKicadSchematic(const std::string& path) {
    Walk walk;
    const SexprNode* root = walk.load(path);
    if (root == nullptr) return std::move(walk.result);
    readOldInstances(*root, walk);
    const std::string rootUuid(root->childValue("uuid"));
    if (!walkSheet(path, "/" + rootUuid, "", rootUuid, 0, walk)) return std::move(walk.result);

    // The units of a part share its reference; an unannotated "R?" stands for itself.
    std::sort(walk.parts.begin(), walk.parts.end(),
              [](const PlacedPart& a, const PlacedPart& b) { return referenceBefore(a.reference, b.reference); });
    std::set<std::string> seen;
    std::vector<BomLine>& lines = walk.result.lines;
    std::map<std::tuple<std::string, std::string, std::string>, std::size_t> lineOf;
    for (const PlacedPart& part : walk.parts) {
        if (part.reference.back() != '?' && !seen.insert(part.partKey).second) continue;
        const auto key = std::make_tuple(prefixOf(part.reference), part.value, part.footprint);
        auto [found, added] = lineOf.emplace(key, lines.size());
        if (added) lines.push_back({"", part.value, "", part.footprint, 0, 0});
        BomLine& line = lines[found->second];
        if (!line.references.empty()) line.references += ", ";
        line.references += part.reference;
        ++line.quantity;
    }
    walk.result.ok = true;
    return std::move(walk.result);
}
