// An output file that cannot be made says why in words that help: a missing folder
// on its way is named.
#include <gtest/gtest.h>

#include <fstream>

#include "support/cli_run.h"
#include "support/file_contents.h"
#include "support/find_inventory.h"
#include "support/scratch_folder.h"

namespace {

TEST(OutputFile, AMissingFolderIsNamed) {
    ScratchFolder folder;
    const std::string database = folder.file("partbase.dat");
    std::ofstream(database, std::ios::binary) << databaseImage(FindParts);
    const std::string missing = folder.file("no/such");
    const CliRun run = runPartbase({"export", "-o", missing + "/x.csv", database});
    EXPECT_EQ(run.code, 2);
    EXPECT_EQ(run.err,
              "partbase export: ошибка: не удалось записать «" + missing + "/x.csv»: нет папки «" + missing + "»\n");
    EXPECT_EQ(run.out, "");
    // A folder that is there still gets the system's words for what went wrong.
    const CliRun into = runPartbase({"export", "-o", folder.path(), database});
    EXPECT_EQ(into.code, 2);
    EXPECT_EQ(into.err.find("нет папки"), std::string::npos) << into.err;
}

}  // namespace
