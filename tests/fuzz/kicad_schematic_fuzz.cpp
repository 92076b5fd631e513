// libFuzzer target for the schematic reader: the input is cut into sheet files of a
// scratch folder (root.kicad_sch, a.kicad_sch, b.kicad_sch and sub/c.kicad_sch, in
// that order, separated by form feeds; a sheet the input does not reach is missing)
// and the root sheet is read with the sheets below it. Besides the sanitizers it
// checks what the bom command relies on: a schematic is read or refused with a
// reason that names a file; each line it reads has references and a quantity of at
// least one. A hang or a memory blow-up is stopped by the -timeout and -rss_limit_mb
// scripts/fuzz gives. Built by PARTBASE_FUZZ and run by scripts/fuzz; replayed by
// test_fuzz_kicad_schematic.
#include <sys/stat.h>
#include <unistd.h>

#include <array>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>

#include "bom/kicad_schematic.h"
#include "support/scratch_folder.h"

namespace {

void require(bool condition) {
    if (!condition) std::abort();
}

constexpr std::array<std::string_view, 4> SheetFiles = {"root.kicad_sch", "a.kicad_sch", "b.kicad_sch",
                                                        "sub/c.kicad_sch"};
constexpr char sheetBreak = '\f';

// Removed with the sheets when the fuzzer ends.
const ScratchFolder& scratchFolder() {
    static const ScratchFolder folder;
    return folder;
}

void writeSheet(const std::string& path, std::string_view text) {
    std::FILE* file = std::fopen(path.c_str(), "wb");
    require(file != nullptr);
    require(text.empty() || std::fwrite(text.data(), 1, text.size(), file) == text.size());
    require(std::fclose(file) == 0);
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    // A sheet name that only resolves from the current folder is looked up here, not
    // in the caller's.
    require(chdir(scratchFolder().path().c_str()) == 0);
    require(::mkdir("sub", 0700) == 0);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    std::string_view rest(reinterpret_cast<const char*>(data), size);
    bool reached = true;
    for (const std::string_view name : SheetFiles) {
        const std::string path = scratchFolder().file(std::string(name));
        if (!reached) {
            std::remove(path.c_str());
            continue;
        }
        const std::size_t end = rest.find(sheetBreak);
        writeSheet(path, rest.substr(0, end));
        reached = end != std::string_view::npos;
        rest.remove_prefix(reached ? end + 1 : rest.size());
    }

    const BomReadResult bill = readKicadSchematic(scratchFolder().file("root.kicad_sch"));
    if (!bill.ok) {
        require(!bill.error.empty() && !bill.errorFile.empty());
        return 0;
    }
    require(bill.error.empty());
    for (const BomLine& line : bill.lines) {
        require(!line.references.empty());
        require(line.quantity >= 1);
        require(line.sourceLine == 0);
    }
    return 0;
}
