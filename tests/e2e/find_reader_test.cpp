// find's machine forms as scripts read them: the real binary writes JSON, CSV and
// TSV, and Python's json and csv modules read back the same records.
#include <gtest/gtest.h>

#include <fstream>
#include <string>

#include "e2e/program_fixture.h"
#include "support/find_inventory.h"

namespace {

TEST(FindReader, PythonReadsTheSameRecordsFromEveryMachineForm) {
    ScratchFolder folder;
    std::ofstream(folder.file("partbase.dat"), std::ios::binary) << databaseImage(FindParts);

    const std::string read = folder.file("read.txt");
    for (const std::string form : {"json", "csv", "tsv"}) {
        // The command's own output goes to found; the exit code is the command's.
        ASSERT_EQ(
            shell(folder.path(),
                  "'" PARTBASE_BINARY "' find --" + form + " резистор '<=200к' </dev/null >found 2>errors; (exit $?)",
                  read),
            0)
            << form << ": " << readFile(folder.file("errors"));
        ASSERT_EQ(shell(folder.path(),
                        "python3 '" PARTBASE_SOURCE_DIR "/tests/e2e/read_found_parts.py' " + form + " found", read),
                  0)
            << form << ": " << readFile(read);
        EXPECT_EQ(readFile(read),
                  "3\tрезистор\t4,3к\t5\t\n"
                  "1\tрезистор\t4,7к\t10\t\n"
                  "2\tРезистор\t4k7\t0\t\n"
                  "5\tрезистор\t200к\t2\tдля \"усилителя\", №2\n")
            << form;
    }
}

}  // namespace
