// Choosing the reader of a bill of materials.
#include "bom/bom_file.h"

#include "bom/bom_csv.h"
#include "bom/kicad_schematic.h"

namespace {

std::string_view leadingText(std::string_view text) {
    const std::size_t start = text.find_first_not_of(" \t\r\n");
    return start == std::string_view::npos ? std::string_view{} : text.substr(start);
}

bool looksLikeSchematic(std::string_view text) { return leadingText(text).starts_with("(kicad_sch"); }

// KiCad's other files, which hold no bill: known by their name or their first word.
struct OtherKicadFile {
    std::string_view extension;
    std::string_view start;  // how the file begins; empty when only the name tells
    std::string_view what;
};

constexpr OtherKicadFile OtherKicadFiles[] = {
    {".kicad_pcb", "(kicad_pcb", "плата KiCad"},
    {".kicad_pro", "", "проект KiCad"},
    {".kicad_prl", "", "настройки проекта KiCad"},
    {".kicad_sym", "(kicad_symbol_lib", "библиотека символов KiCad"},
    {".kicad_mod", "(footprint", "посадочное место KiCad"},
    {".kicad_wks", "(kicad_wks", "рамка листа KiCad"},
    {".sch", "EESchema Schematic File", "схема KiCad 5 и старше"},
};

// Why the file is no bill, and what to give instead; empty for a file that may be one.
std::string notABill(const std::string& path, std::string_view text) {
    for (const OtherKicadFile& other : OtherKicadFiles) {
        const bool named = path.ends_with(other.extension);
        if (named || (!other.start.empty() && leadingText(text).starts_with(other.start))) {
            return "это " + std::string(other.what) +
                   ", а не перечень элементов: дайте схему .kicad_sch (KiCad 6 и новее) или CSV перечня";
        }
    }
    return {};
}

}  // namespace

BomReadResult readBomFile(const std::string& path) {
    if (path.ends_with(".kicad_sch")) return readKicadSchematic(path);
    BomReadResult result;
    std::string text;
    if (!readWholeFile(path, text, result)) return result;
    if (looksLikeSchematic(text)) return readKicadSchematic(path);
    result.error = notABill(path, text);
    if (!result.error.empty()) {
        result.errorFile = path;
        return result;
    }
    result = readBomCsv(text, path);
    result.files = {path};
    return result;
}

BomReadResult readBomText(std::string_view text, const std::string& name) {
    BomReadResult result;
    result.error = looksLikeSchematic(text) ? "схема KiCad читается только из файла: её листы ищутся в её папке"
                                            : notABill(name, text);
    if (!result.error.empty()) {
        result.errorFile = name;
        return result;
    }
    return readBomCsv(text, name);
}
