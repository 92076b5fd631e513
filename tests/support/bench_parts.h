// Data of the database benchmarks: distinct parts drawn from the sample catalog,
// so texts share prefixes as real inventories do (files go to a ScratchFolder).
#pragma once

#include <cstdlib>
#include <filesystem>
#include <memory>
#include <set>
#include <string>

#include "db/part_table.h"
#include "part_catalog.h"
#include "support/record_images.h"
#include "support/scratch_folder.h"
#include "support/table_fixture.h"

namespace bench {

// n distinct records; different seeds give different records.
inline std::vector<Image> distinctParts(int n, std::uint64_t seed) {
    catalog::Rng rng{seed};
    std::set<Image> seen;
    std::vector<Image> images;
    while (static_cast<int>(images.size()) < n) {
        const auto& kind = catalog::partKinds[static_cast<std::size_t>(rng.below(std::size(catalog::partKinds)))];
        const PartRecord record = catalog::makePart(kind, rng.next(), rng);
        const Image image = imageOf(record);
        if (seen.insert(image).second) images.push_back(image);
    }
    return images;
}

inline void fillTable(PartTable& table, const std::vector<Image>& images) {
    for (const Image& image : images) appendRecord(table, recordOf(image));
}

// Removes the records from index count on, as they were before a benchmark added
// them.
inline void shrinkTable(PartTable& table, int count) {
    while (table.count() > count) table.removeAt(table.count() - 1);
}

inline void writeImages(const std::string& path, const std::vector<Image>& images) {
    std::FILE* file = std::fopen(path.c_str(), "wb");
    for (const Image& image : images) std::fwrite(image.data(), 1, image.size(), file);
    std::fclose(file);
}

}  // namespace bench
