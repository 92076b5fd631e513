// make_large N path [seed]: writes N (1..9999) random parts drawn from the catalog
// to path, for benchmarks and tests. The same seed gives the same file.
#include <cstdio>
#include <cstdlib>
#include <string>

#include "db/database_file.h"
#include "part_catalog.h"

int main(int argc, char** argv) {
    if (argc < 3) {
        std::fprintf(stderr, "usage: make_large N path [seed]\n");
        return 2;
    }
    const long n = std::strtol(argv[1], nullptr, 10);
    if (n < 1 || n > maxRecords) {
        std::fprintf(stderr, "make_large: N must be 1..%d\n", maxRecords);
        return 2;
    }
    const std::string path = argv[2];
    catalog::Rng rng{argc > 3 ? std::strtoull(argv[3], nullptr, 10) : 1};
    PartTable table;
    for (long i = 0; i < n; ++i) {
        const auto& kind = catalog::partKinds[static_cast<std::size_t>(rng.below(std::size(catalog::partKinds)))];
        PartRecord record = catalog::makePart(kind, rng.next(), rng);
        record.setMarked(rng.below(50) == 0);
        table.append(record);
    }
    const SaveResult result = saveDatabase(table, path);
    if (!result.ok) {
        std::fprintf(stderr, "make_large: %s: cannot %s (error %d)\n", path.c_str(), result.failedStep.c_str(),
                     result.error);
        return 1;
    }
    return 0;
}
