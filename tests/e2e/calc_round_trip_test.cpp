// The workbook through LibreOffice Calc itself: the real binary exports the sample
// and a few awkward records, Calc opens the workbook and saves it again as xlsx, and
// importing Calc's file gives the same table as importing our own. Skipped, saying
// why, where Calc (soffice) is not installed: scripts/deps.sh names its package.
#include <gtest/gtest.h>

#include <fstream>
#include <string>

#include "e2e/program_fixture.h"
#include "support/stocked_parts.h"
#include "text/cp866_literal.h"

namespace {

TEST(CalcRoundTrip, AWorkbookCalcSavedAgainImportsAsTheTable) {
    if (!onPath("soffice"))
        GTEST_SKIP() << "LibreOffice Calc (soffice) is not installed: apt-get install libreoffice-calc-nogui";
    ScratchFolder folder;
    const StockedPart awkward[] = {
        {{"=1+1", "-5в"_cp866, "'", "@все; \"кавычки\", №2"_cp866, "3"}, 65535, true},
        {{"_x0041_", "0,1мкф"_cp866, "+", "\x01\x7f"_cp866, "007"}, 0, false},
    };
    std::string image = readFile(PARTBASE_SOURCE_DIR "/examples/partbase.dat");
    image += databaseImage(awkward);
    std::ofstream(folder.file("partbase.dat"), std::ios::binary) << image;

    const std::string log = folder.file("log.txt");
    ASSERT_EQ(shell(folder.path(), "'" PARTBASE_BINARY "' export --format xlsx -o parts.xlsx", log), 0)
        << readFile(log);
    // A profile of its own, so that Calc runs beside other tests and the user's own.
    ASSERT_EQ(shell(folder.path(),
                    "timeout 110 soffice -env:UserInstallation=file://" + folder.path() +
                        "/profile --headless --convert-to xlsx --outdir calc parts.xlsx",
                    log),
              0)
        << readFile(log);
    const std::string resaved = readFile(folder.file("calc/parts.xlsx"));
    ASSERT_FALSE(resaved.empty()) << readFile(log);
    EXPECT_NE(resaved, readFile(folder.file("parts.xlsx")));  // Calc wrote a workbook of its own

    ASSERT_EQ(shell(folder.path(), "'" PARTBASE_BINARY "' import parts.xlsx ours.dat", log), 0) << readFile(log);
    ASSERT_EQ(shell(folder.path(), "'" PARTBASE_BINARY "' import calc/parts.xlsx calcs.dat", log), 0) << readFile(log);
    EXPECT_EQ(readFile(log), "Импорт: добавлено записей: 302, уже были в базе: 0\n");
    EXPECT_EQ(readFile(folder.file("calcs.dat")), readFile(folder.file("ours.dat")));
    // And nothing new against the database it came from.
    ASSERT_EQ(shell(folder.path(), "'" PARTBASE_BINARY "' import --dry-run calc/parts.xlsx", log), 0);
    EXPECT_EQ(readFile(log), "Проверка без записи: добавлено записей: 0, уже были в базе: 302\n");
}

}  // namespace
