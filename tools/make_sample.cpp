// make_sample [path]: writes the sample inventory, about 300 parts of every kind
// in the catalog, to path (examples/partbase.dat by default). The same file on
// every run: the parts come from a fixed walk over the catalog and a fixed seed.
#include <cstdio>
#include <string>

#include "db/database_file.h"
#include "part_catalog.h"

int main(int argc, char** argv) {
    const std::string path = argc > 1 ? argv[1] : "examples/partbase.dat";
    PartTable table;
    catalog::fillSample(table);
    const SaveResult result = saveDatabase(table, path);
    if (!result.ok) {
        std::fprintf(stderr, "make_sample: %s: cannot %s (error %d)\n", path.c_str(), result.failedStep.c_str(),
                     result.error);
        return 1;
    }
    std::printf("%s: %d parts\n", path.c_str(), table.count());
    return 0;
}
