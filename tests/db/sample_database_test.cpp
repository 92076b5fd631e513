// The committed sample examples/partbase.dat: it is exactly what the sample
// generator writes, whatever the compiler that built the generator, and every
// record in it is one the line editor could have stored.
#include <gtest/gtest.h>

#include "db/database_file.h"
#include "part_catalog.h"
#include "support/db_files.h"

namespace {

const std::string samplePath = PARTBASE_SOURCE_DIR "/examples/partbase.dat";

TEST(SampleDatabase, IsWhatTheGeneratorWrites) {
    PartTable generated;
    catalog::fillSample(generated);
    PartTable committed;
    loadDatabase(committed, samplePath);
    ASSERT_EQ(committed.count(), generated.count());
    for (int i = 0; i < committed.count(); ++i) {
        ASSERT_EQ(imageOf(committed.at(i)), imageOf(generated.at(i))) << "record " << i;
    }
}

TEST(SampleDatabase, LengthsWithinCapacityAndTailsZero) {
    struct Field {
        const char* name;
        std::size_t offset;
        std::size_t capacity;
    };
    const Field fields[] = {
        {"name", 0, 20}, {"nominal", 21, 10}, {"brand", 32, 15}, {"comment", 50, 44}, {"box", 101, 10}};
    PartTable table;
    loadDatabase(table, samplePath);
    for (int i = 0; i < table.count(); ++i) {
        const Image image = imageOf(table.at(i));
        for (const Field& f : fields) {
            const std::size_t length = image[f.offset];
            ASSERT_LE(length, f.capacity) << f.name << " of record " << i;
            for (std::size_t at = f.offset + 1 + length; at <= f.offset + f.capacity; ++at) {
                ASSERT_EQ(image[at], 0) << f.name << " of record " << i;
            }
        }
        EXPECT_EQ(table.at(i).flags() & 0xFFFE, 0) << "record " << i;
    }
}

}  // namespace
