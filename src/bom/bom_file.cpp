// Choosing the reader of a bill of materials.
#include "bom/bom_file.h"

#include <cerrno>
#include <fstream>
#include <sstream>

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
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        BomReadResult result;
        result.error = "не удалось открыть файл";
        result.errorFile = path;
        result.systemError = errno;
        return result;
    }
    std::ostringstream text;
    text << in.rdbuf();
    if (looksLikeSchematic(text.str())) return readKicadSchematic(path);
    return readBomCsv(text.str(), path);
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
