// Our table as a reader we did not write sees it: the real binary exports a
// database and Python's csv module reads the file back.
#include <gtest/gtest.h>

#include <fstream>
#include <string>

#include "e2e/program_fixture.h"
#include "support/stocked_parts.h"
#include "text/cp866_literal.h"

namespace {

// The parts are written as the database of a scratch folder, exported there by the program, and
// the CSV is parsed by a Python script whose output is compared whole. Both commands log to the
// same file, so the comparison needs the second run to replace what the first left.
TEST(ExportReader, PythonsCsvModuleReadsTheValuesAsTheTableShowsThem) {
    ScratchFolder folder;
    // Commas, quotes, an empty field and leading - and = are what a CSV writer could quote or
    // alter wrongly.
    const StockedPart parts[] = {
        {{"Резистор"_cp866, "4,7к"_cp866, "МЛТ-0,25"_cp866, "для \"усилителя\", №2"_cp866, "A1"}, 12, true},
        {{"Конденсатор"_cp866, "4,7мкф"_cp866, "К50-35"_cp866, "", "Ящик 3"_cp866}, 65535, false},
        {{"Стабилитрон"_cp866, "-5в"_cp866, "Д814Ё"_cp866, "=не формула"_cp866, ""}, 0, false},
    };
    std::ofstream(folder.file("partbase.dat"), std::ios::binary) << databaseImage(parts);

    const std::string read = folder.file("read.txt");
    ASSERT_EQ(shell(folder.path(), "'" PARTBASE_BINARY "' export -o table.csv", read), 0) << readFile(read);
    ASSERT_EQ(
        shell(folder.path(), "python3 '" PARTBASE_SOURCE_DIR "/tests/e2e/read_exported_table.py' table.csv", read), 0)
        << readFile(read);
    // The last two columns are worked out from the nominal: 4,7мкф gives 4.7 × 10^-6, so 0.0000047
    // and F.
    EXPECT_EQ(readFile(read),
              "Резистор\t4,7к\tМЛТ-0,25\t12\tдля \"усилителя\", №2\tA1\t2026-12-25 10:00\t1\t4700\tΩ\n"
              "Конденсатор\t4,7мкф\tК50-35\t65535\t\tЯщик 3\t2026-12-25 10:00\t0\t0.0000047\tF\n"
              "Стабилитрон\t-5в\tД814Ё\t0\t=не формула\t\t2026-12-25 10:00\t0\t-5\tV\n");
}

}  // namespace
