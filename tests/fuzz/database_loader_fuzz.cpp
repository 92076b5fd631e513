// libFuzzer target for the database loader: arbitrary file contents. Besides the
// sanitizers it checks what the rest of the program relies on: a load either
// stops with one of its codes or gives 1..9999 records holding exactly the file's
// bytes (one all-zero record for an empty file). Built by PARTBASE_FUZZ and run by
// scripts/fuzz; replayed by test_fuzz_database_loader.
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>

#include "db/database_file.h"
#include "support/scratch_folder.h"

namespace {

void require(bool condition) {
    if (!condition) std::abort();
}

// Removed with its folder when the fuzzer ends.
const std::string& scratchFile() {
    static const ScratchFolder folder;
    static const std::string path = folder.file("partbase.dat");
    return path;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    std::FILE* file = std::fopen(scratchFile().c_str(), "wb");
    require(file != nullptr);
    require(size == 0 || std::fwrite(data, 1, size, file) == size);
    std::fclose(file);

    auto table = std::make_unique<PartTable>();
    try {
        loadDatabase(*table, scratchFile());
    } catch (const RunTimeStop& stop) {
        require(stop.code == stopCode::diskRead || stop.code == stopCode::rangeCheck);
        require(size % recordSize != 0 || size / recordSize > static_cast<std::size_t>(maxRecords));
        return 0;
    }
    require(size % recordSize == 0);
    if (size == 0) {
        require(table->count() == 1);
        const PartRecord zero{};
        require(std::memcmp(&table->at(0), &zero, recordSize) == 0);
        return 0;
    }
    require(static_cast<std::size_t>(table->count()) == size / recordSize);
    for (int i = 0; i < table->count(); ++i)
        require(std::memcmp(&table->at(i), data + static_cast<std::size_t>(i) * recordSize, recordSize) == 0);
    return 0;
}
