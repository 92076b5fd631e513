// make_sample [path]: writes the sample inventory, about 300 parts of every kind
// in the catalog, to path (examples/partbase.dat by default). The same file on
// every run: the parts come from a fixed walk over the catalog and a fixed seed.
#include <cstdio>
#include <string>

#include "db/database_file.h"
#include "part_catalog.h"

namespace {

// How many parts of each kind of the catalog, in its order.
constexpr int partsPerKind[] = {90, 40, 30, 32, 25, 15, 36, 12, 20};
static_assert(std::size(partsPerKind) == std::size(catalog::partKinds));

// Every markEvery-th part is marked, so the sample shows a few marked rows.
constexpr int markEvery = 37;

}  // namespace

int main(int argc, char** argv) {
    const std::string path = argc > 1 ? argv[1] : "examples/partbase.dat";
    catalog::Rng rng{20260101};
    PartTable table;
    for (std::size_t kind = 0; kind < std::size(catalog::partKinds); ++kind) {
        for (int pick = 0; pick < partsPerKind[kind]; ++pick) {
            auto record = std::make_unique<PartRecord>(
                catalog::makePart(catalog::partKinds[kind], static_cast<std::size_t>(pick), rng));
            record->setMarked((table.count + 1) % markEvery == 0);
            table.records[static_cast<std::size_t>(table.count++)] = std::move(record);
        }
    }
    const SaveResult result = saveDatabase(table, path);
    if (!result.ok) {
        std::fprintf(stderr, "make_sample: %s: cannot %s (error %d)\n", path.c_str(), result.failedStep.c_str(),
                     result.error);
        return 1;
    }
    std::printf("%s: %d parts\n", path.c_str(), table.count);
    return 0;
}
