// Choosing the reader of a bill of materials.
#include "bom/bom_file.h"

#include "bom/bom_csv.h"
#include "bom/kicad_schematic.h"

namespace {

bool looksLikeSchematic(std::string_view text) {
    const std::size_t start = text.find_first_not_of(" \t\r\n");
    return start != std::string_view::npos && text.substr(start).starts_with("(kicad_sch");
}

}  // namespace

BomReadResult readBomFile(const std::string& path) {
    if (path.ends_with(".kicad_sch")) return readKicadSchematic(path);
    BomReadResult result;
    std::string text;
    if (!readWholeFile(path, text, result)) return result;
    if (looksLikeSchematic(text)) return readKicadSchematic(path);
    result = readBomCsv(text, path);
    result.files = {path};
    return result;
}

BomReadResult readBomText(std::string_view text, const std::string& name) {
    if (looksLikeSchematic(text)) {
        BomReadResult result;
        result.error = "схема KiCad читается только из файла: её листы ищутся в её папке";
        result.errorFile = name;
        return result;
    }
    return readBomCsv(text, name);
}
