// Walking the sheet hierarchy of a KiCad schematic. A placement's references are
// found where each version keeps them: KiCad 7 and later in the symbol's own
// (instances (project ... (path "/ROOT-UUID/SHEET-UUID..." (reference ...)))), keyed by the
// path of the sheet placement; KiCad 6 in the root file's (symbol_instances (path
// "/SHEET-UUID.../SYMBOL-UUID" (reference ...))), keyed by the sheet path below the root and the
// symbol; otherwise the symbol's Reference property stands.
//
// Each sheet file is read once into what the walk needs of it (its symbols and sheet
// placements); the rest of the file (library symbols, wires, graphics) is read past.
// Placements multiply what a sheet holds, so everything is counted as it is read and
// as it is placed, and the reading stops as soon as a limit is passed.
#include "bom/kicad_schematic.h"

#include <algorithm>
#include <filesystem>
#include <initializer_list>
#include <map>
#include <set>
#include <string>
#include <string_view>
#include <tuple>
#include <utility>
#include <vector>

#include "bom/sexpr.h"
#include "text/in_quotes.h"

namespace {

constexpr int maxSheetDepth = 32;
// Placements of sheets in all: sheets placed several times at every level would
// otherwise multiply without bound.
constexpr int maxSheetPlacements = 10000;
// The text the placed symbols copy into the bill (references, values, footprints) and
// the sheet paths built and compared on the way: as much as the largest file read.
constexpr std::size_t maxPlacedText = 64u << 20;

struct Instance {
    std::string path;  // "/ROOT-UUID/SHEET-UUID..."
    std::string reference;
};

// A symbol or a sheet placement of a sheet file, with what is read of it: for each
// child the first of its name counts, for a property the first of its name.
struct SheetItem {
    bool sheet = false;   // a sheet placement; otherwise a symbol
    bool placed = false;  // a symbol's (lib_id ...): only placed symbols have it
    int line = 0;
    std::string uuid;
    std::string inBom;
    std::string dnp;
    std::string unit;
    std::string libId;    // a symbol's library symbol, "Device:R"
    std::string libName;  // the name it has among the file's library symbols, when not its lib_id
    std::string value;
    std::string footprint;
    std::string reference;
    std::string sheetFile;            // "Sheetfile"
    std::string oldSheetFile;         // "Sheet file", KiCad 6
    std::string sheetFileById;        // the property of id 1, whatever its name in the user's language
    std::vector<Instance> instances;  // KiCad 7, sorted by path, in file order within one path
};

struct OldInstance {
    std::string reference;
    std::string value;
    std::string footprint;
};

struct SchematicFile {
    std::string path;
    std::string uuid;
    std::set<std::string> powerSymbols;               // library symbols flagged (power)
    std::vector<SheetItem> items;                     // symbols and sheets in file order
    std::map<std::string, OldInstance> oldInstances;  // KiCad 6 (symbol_instances), by path
};

// One open list while a file is read.
struct Frame {
    std::string head;  // its leading atom; empty while none, or when it starts with a list
    int items = 0;
    int line = 0;
    bool firstOfHead = false;  // no earlier list of its parent had the same head
    std::string item1;         // the atom after the head ("" when it is a list or missing)
    std::string item2;
    std::set<std::string> childHeads;
};

struct PlacedPart {
    std::string_view reference;
    std::string_view value;
    std::string_view footprint;
    std::string_view unit;
    std::string_view libId;
    std::string_view file;
    int line = 0;
    // What the units of one part share: the reference of the placement (placement -1),
    // or, where only the symbol's own Reference property was found (the same in every
    // placement of its sheet), that reference within the placement.
    int placement = -1;
};

struct Walk {
    std::map<std::string, SchematicFile> files;  // read sheet files by path
    std::vector<PlacedPart> parts;
    int placements = 0;
    int sheetsRead = 0;
    int entriesRead = 0;    // symbols and instance entries kept from the files
    int symbolsPlaced = 0;  // every symbol once per placement of its sheet, power symbols too
    std::size_t placedText = 0;
    BomReadResult result;

    // Counts text the walk copies or compares; false after failing once it is too much.
    bool spend(std::size_t bytes, const std::string& file, int line) {
        placedText += bytes;
        return placedText <= maxPlacedText || fail(file, line, "в схеме слишком много текста на листах");
    }

    bool fail(const std::string& file, int line, std::string error) {
        result.errorFile = file;
        result.errorLine = line;
        result.error = std::move(error);
        return false;
    }
};

std::string tooManySymbols() {
    return "в схеме больше " + std::to_string(maxBomParts) + " символов: столько деталей нет ни на одной плате";
}

constexpr const char* notASchematic = "не схема KiCad: нет заголовка kicad_sch";

// Reads the sheet file's text into file; false after walk.fail.
bool readSheetFile(const std::string& path, std::string_view text, SchematicFile& file, Walk& walk) {
    std::vector<Frame> frames;
    SheetItem item;
    std::set<std::string> propertiesSeen;  // of item
    std::string pendingReference;          // of the KiCad 7 instance path being read
    std::string pendingPropertyId;         // of the property being read
    OldInstance pendingOld;                // of the KiCad 6 instance path being read
    bool header = false;
    std::string refusal;
    int refusalLine = 0;
    const auto refuse = [&](std::string why, int line) {
        refusal = std::move(why);
        refusalLine = line;
        return false;
    };
    // Whether the innermost open list is root > names[0] > names[1] ..., by their heads
    // (of instances lists only the first counts).
    const auto at = [&](std::initializer_list<std::string_view> names) {
        if (frames.size() != names.size() + 1) return false;
        std::size_t k = 1;
        for (const std::string_view name : names) {
            if (frames[k].head != name ||
                ((name == "instances" || name == "symbol_instances") && !frames[k].firstOfHead))
                return false;
            ++k;
        }
        return true;
    };
    const auto headRead = [&](Frame& frame) {
        if (frames.size() >= 2) frame.firstOfHead = frames[frames.size() - 2].childHeads.insert(frame.head).second;
        if (frames.size() == 1) {
            header = frame.head == "kicad_sch";
            if (!header) return refuse(notASchematic, 1);
        }
        if (frames.size() == 2 && (frame.head == "symbol" || frame.head == "sheet")) {
            item = SheetItem{};
            propertiesSeen.clear();
            item.sheet = frame.head == "sheet";
            item.line = frame.line;
        }
        if (at({"symbol_instances", "path"})) pendingOld = {};
        if (frames.size() == 3 && frame.head == "property") pendingPropertyId.clear();
        if (at({"symbol", "instances", "project", "path"})) pendingReference.clear();
        return true;
    };
    const auto closed = [&](const Frame& frame) {
        const std::string_view value = frame.item1;
        const bool first = frame.firstOfHead;
        if (frames.size() == 1) return true;
        if (frames.size() == 2) {
            if (frame.head == "uuid" && first) file.uuid = value;
            if (frame.head == "symbol" && item.placed) {
                if (++walk.entriesRead > maxBomParts) return refuse(tooManySymbols(), frame.line);
                std::stable_sort(item.instances.begin(), item.instances.end(),
                                 [](const Instance& a, const Instance& b) { return a.path < b.path; });
                file.items.push_back(std::move(item));
            }
            if (frame.head == "sheet") {
                if (++walk.sheetsRead > maxSheetPlacements) {
                    return refuse("листов больше " + std::to_string(maxSheetPlacements), frame.line);
                }
                file.items.push_back(std::move(item));
            }
            return true;
        }
        const std::string& parent = frames[1].head;
        if (frames.size() == 3 && (parent == "symbol" || parent == "sheet")) {
            if (frame.head == "lib_id") item.placed = true;
            if (first && frame.head == "lib_id") item.libId = value;
            if (first && frame.head == "lib_name") item.libName = value;
            if (first && frame.head == "uuid") item.uuid = value;
            if (first && frame.head == "unit") item.unit = value;
            if (first && frame.head == "in_bom") item.inBom = value;
            if (first && frame.head == "dnp") item.dnp = value;
            if (frame.head == "property" && frame.items >= 3 && propertiesSeen.insert(frame.item1).second) {
                if (frame.item1 == "Value") item.value = frame.item2;
                if (frame.item1 == "Footprint") item.footprint = frame.item2;
                if (frame.item1 == "Reference") item.reference = frame.item2;
                if (frame.item1 == "Sheetfile") item.sheetFile = frame.item2;
                if (frame.item1 == "Sheet file") item.oldSheetFile = frame.item2;
                if (pendingPropertyId == "1" && item.sheetFileById.empty()) item.sheetFileById = frame.item2;
            }
        } else if (at({"sheet", "property", "id"}) && first) {
            pendingPropertyId = value;
        } else if (at({"lib_symbols", "symbol"}) && frame.childHeads.contains("power")) {
            file.powerSymbols.insert(frame.item1);
        } else if (at({"symbol_instances", "path"})) {
            if (frame.items >= 2 && !value.empty()) {
                if (++walk.entriesRead > maxBomParts) return refuse(tooManySymbols(), frame.line);
                file.oldInstances[frame.item1] = std::move(pendingOld);
            }
        } else if (at({"symbol_instances", "path", frame.head}) && first) {
            if (frame.head == "reference") pendingOld.reference = value;
            if (frame.head == "value") pendingOld.value = value;
            if (frame.head == "footprint") pendingOld.footprint = value;
        } else if (at({"symbol", "instances", "project", "path"}) && frame.head == "path") {
            if (frame.items >= 2 && !value.empty()) {
                if (++walk.entriesRead > maxBomParts) return refuse(tooManySymbols(), frame.line);
                item.instances.push_back({frame.item1, std::move(pendingReference)});
            }
        } else if (at({"symbol", "instances", "project", "path", "reference"}) && first) {
            pendingReference = value;
        }
        return true;
    };

    const SexprHandlers handlers{
        [&](int line) {
            if (!frames.empty() && frames.back().items++ == 0 && frames.size() == 1) {
                return refuse(notASchematic, 1);
            }
            frames.push_back(Frame{});
            frames.back().line = line;
            return true;
        },
        [&](std::string_view atom, int) {
            Frame& frame = frames.back();
            const int index = frame.items++;
            if (index == 0) {
                frame.head = atom;
                return headRead(frame);
            }
            if (index == 1) frame.item1 = atom;
            if (index == 2) frame.item2 = atom;
            return true;
        },
        [&] {
            if (frames.size() == 1 && !header) return refuse(notASchematic, 1);
            const bool goOn = closed(frames.back());
            frames.pop_back();
            return goOn;
        },
    };
    const SexprReading reading = readSexpr(text, handlers);
    if (reading.stopped) return walk.fail(path, refusalLine, refusal);
    if (!reading.ok) return walk.fail(path, reading.line, "не читается как схема KiCad: " + reading.error);
    return true;
}

const SchematicFile* load(const std::string& path, Walk& walk) {
    if (const auto found = walk.files.find(path); found != walk.files.end()) return &found->second;
    std::string text;
    if (!readWholeFile(path, text, walk.result)) return nullptr;
    SchematicFile file;
    file.path = path;
    if (!readSheetFile(path, text, file, walk)) return nullptr;
    walk.result.files.push_back(path);
    return &walk.files.emplace(path, std::move(file)).first->second;
}

// The reference of this placement among KiCad 7's instances; empty when none.
std::string_view newInstanceReference(const SheetItem& symbol, const std::string& sheetPath) {
    const auto found =
        std::lower_bound(symbol.instances.begin(), symbol.instances.end(), sheetPath,
                         [](const Instance& instance, const std::string& path) { return instance.path < path; });
    if (found == symbol.instances.end() || found->path != sheetPath) return {};
    return found->reference;
}

// sheetPath: "/ROOT-UUID/SHEET-UUID..." (KiCad 7); oldPath: "/SHEET-UUID..." (KiCad 6).
bool walkSheet(const std::string& file, const std::string& sheetPath, const std::string& oldPath,
               const SchematicFile& root, int depth, Walk& walk) {
    if (depth > maxSheetDepth) return walk.fail(file, 0, "листы вложены слишком глубоко (лист вложен сам в себя?)");
    if (++walk.placements > maxSheetPlacements) {
        return walk.fail(file, 0, "листов больше " + std::to_string(maxSheetPlacements));
    }
    const int placement = walk.placements;
    if (!walk.spend(sheetPath.size() + oldPath.size(), file, 0)) return false;
    const SchematicFile* sheet = load(file, walk);
    if (sheet == nullptr) return false;
    const std::filesystem::path folder = std::filesystem::path(file).parent_path();

    for (const SheetItem& item : sheet->items) {
        if (!item.sheet) {
            if (++walk.symbolsPlaced > maxBomParts) return walk.fail(file, item.line, tooManySymbols());
            if (item.inBom == "no" || item.dnp == "yes") continue;
            if (sheet->powerSymbols.contains(item.libName.empty() ? item.libId : item.libName)) continue;
            // The instance lookups compare this placement's paths.
            const std::size_t compared =
                (item.instances.empty() ? 0 : sheetPath.size()) +
                (root.oldInstances.empty() ? 0 : 2 * (oldPath.size() + item.uuid.size()) + root.uuid.size());
            if (!walk.spend(compared, file, item.line)) return false;
            PlacedPart part{newInstanceReference(item, sheetPath),
                            item.value,
                            item.footprint,
                            item.unit,
                            item.libId,
                            sheet->path,
                            item.line,
                            -1};
            if (part.reference.empty() && !root.oldInstances.empty()) {
                auto old = root.oldInstances.find(oldPath + "/" + item.uuid);
                if (old == root.oldInstances.end())
                    old = root.oldInstances.find("/" + root.uuid + oldPath + "/" + item.uuid);
                if (old != root.oldInstances.end()) {
                    part.reference = old->second.reference;
                    if (!old->second.value.empty()) part.value = old->second.value;
                    if (!old->second.footprint.empty()) part.footprint = old->second.footprint;
                }
            }
            if (part.reference.empty()) {
                part.reference = item.reference;
                part.placement = placement;
            }
            if (part.reference.empty() || part.reference.front() == '#') continue;
            if (!walk.spend(part.reference.size() + part.value.size() + part.footprint.size(), file, item.line))
                return false;
            walk.parts.push_back(part);
        } else {
            // Left out of the bill or not populated as a whole (KiCad 8): everything on it.
            if (item.inBom == "no" || item.dnp == "yes") continue;
            const std::string& name = !item.sheetFile.empty()      ? item.sheetFile
                                      : !item.oldSheetFile.empty() ? item.oldSheetFile
                                                                   : item.sheetFileById;
            if (name.empty()) return walk.fail(file, item.line, "у вложенного листа не указан файл");
            std::filesystem::path child = folder / name;
            // Sheet files are named from the folder of the sheet that places them; a name
            // that only resolves from the current folder is taken from there. A name the
            // file system refuses (too long, a loop of links) is left to the reading to report.
            std::error_code refused;
            if (!std::filesystem::exists(child, refused) && std::filesystem::exists(name, refused)) child = name;
            if (!walkSheet(child.string(), sheetPath + "/" + item.uuid, oldPath + "/" + item.uuid, root, depth + 1,
                           walk)) {
                return false;
            }
        }
    }
    return true;
}

// Natural order of references: prefix, then number, so R2 comes before R10.
bool referenceBefore(std::string_view a, std::string_view b) {
    auto split = [](std::string_view reference) {
        const std::size_t digits = std::min(reference.find_first_of("0123456789"), reference.size());
        std::size_t end = digits;
        long number = digits < reference.size() ? 0 : -1;
        while (end < reference.size() && end - digits < 9 && reference[end] >= '0' && reference[end] <= '9')
            number = number * 10 + (reference[end++] - '0');
        return std::make_tuple(reference.substr(0, digits), number, reference.substr(end));
    };
    return split(a) < split(b);
}

std::string_view prefixOf(std::string_view reference) {
    return reference.substr(0, std::min(reference.find_first_of("0123456789"), reference.size()));
}

}  // namespace

BomReadResult readKicadSchematic(const std::string& path) {
    Walk walk;
    const SchematicFile* root = load(path, walk);
    if (root == nullptr) return std::move(walk.result);
    if (!walkSheet(path, "/" + root->uuid, "", *root, 0, walk)) return std::move(walk.result);

    // The units of a part share its reference; an unannotated "R?" stands for itself.
    // A unit placed twice under one reference is an annotation error: both count.
    std::sort(walk.parts.begin(), walk.parts.end(),
              [](const PlacedPart& a, const PlacedPart& b) { return referenceBefore(a.reference, b.reference); });
    std::map<std::pair<int, std::string_view>, std::map<std::string_view, const PlacedPart*>> unitsSeen;
    std::vector<BomLine>& lines = walk.result.lines;
    std::map<std::tuple<std::string_view, std::string_view, std::string_view>, std::size_t> lineOf;
    for (const PlacedPart& part : walk.parts) {
        if (part.reference.back() != '?') {
            auto& units = unitsSeen[{part.placement, part.reference}];
            const auto [unit, added] = units.emplace(part.unit, &part);
            if (added && units.size() > 1) continue;
            if (!added) {
                walk.result.warnings.push_back({std::string(part.file), part.line,
                                                "обозначение " + std::string(part.reference) + " стоит дважды: " +
                                                    inQuotes(std::string(unit->second->value)) + " и " +
                                                    inQuotes(std::string(part.value)) + "; посчитаны обе детали"});
            }
        }
        const auto key = std::make_tuple(prefixOf(part.reference), part.value, part.footprint);
        auto [found, added] = lineOf.emplace(key, lines.size());
        if (added) {
            lines.push_back({"",
                             std::string(part.value),
                             "",
                             std::string(part.footprint),
                             0,
                             0,
                             PartKind::none,
                             std::string(part.libId),
                             {}});
        }
        BomLine& line = lines[found->second];
        if (!line.references.empty()) line.references += ", ";
        line.references += part.reference;
        ++line.quantity;
    }
    walk.result.ok = true;
    return std::move(walk.result);
}
