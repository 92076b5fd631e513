// diff as a user runs it: each kind of difference in Russian with the fields in the
// lossless export's texts, the exit code of an answer, and every problem a usage error.
#include "cli/diff_command.h"

#include <gtest/gtest.h>

#include <fstream>

#include "db/database_file.h"
#include "support/cli_run.h"
#include "support/scratch_folder.h"
#include "support/stocked_parts.h"
#include "text/cp866_literal.h"

namespace {

// Writes two small databases, compares them with the diff command and checks the text or JSON it
// prints. The constants below are the stock. The fixture saves one arrangement of them as the old
// file and an edited, reordered one as the new file, so the expected record numbers depend on the
// order of both lists. Differences answer with cliExit::negative, equality with success, and a
// problem with badUsage and an empty standard output.
const StockedPart resistor{{"Резистор"_cp866, "4,7к"_cp866, "МЛТ-0,25"_cp866, "", "A1"}, 12};
// A nominal the export would give a formula apostrophe; the difference shows it as it is.
const StockedPart zener{{"Стабилитрон"_cp866, "-5в"_cp866, "Д814Ё"_cp866}, 0};
const StockedPart diode{{"Диод"_cp866, "", "КД522"_cp866}, 3};
// The texts are name, nominal, brand, comment and box; then come the quantity and the mark, which
// the difference prints as «отметка 1» when it is set.
const StockedPart choke{{"Дроссель"_cp866, "10мкгн"_cp866, "", "на плате №2"_cp866, "Б"_cp866}, 1, true};
const StockedPart capacitor{{"Конденсатор"_cp866, "0,1мкф"_cp866}, 20};
const StockedPart transistor{{"Транзистор"_cp866, "", "КТ315Б"_cp866, "", "В"_cp866}, 5};

// A failed ASSERT leaves this helper alone; the test that called it goes on.
void writeDatabase(const std::string& path, std::initializer_list<StockedPart> parts) {
    ASSERT_TRUE(saveDatabase(*stockedTable(parts), path).ok);
}

class DiffCommand : public ::testing::Test {
protected:
    void SetUp() override {
        writeDatabase(before, {resistor, zener, diode, choke, capacitor});
        StockedPart changed = resistor;
        changed.quantity = 10;
        changed.fields.box = "A2";
        // The resistor differs in quantity and box, diode and zener swap places, the choke is gone
        // and the transistor is new at the end.
        writeDatabase(after, {changed, diode, zener, capacitor, transistor});
    }
    // Must stay declared above the two paths: members are initialised in order of declaration, and
    // both paths come from folder.
    ScratchFolder folder;
    std::string before = folder.file("partbase.bak");
    std::string after = folder.file("partbase.dat");
};

// A removed record has its old number (4), an added one its new number (5). Of the swapped pair
// only the zener counts as moved, 2 → 3; the diode is one of the two unchanged, with the
// capacitor, whose shift from 5 to 4 comes from the removal.
TEST_F(DiffCommand, NamesWhatChangedWasAddedRemovedAndMovedThenSums) {
    const CliRun run = runPartbase({"diff", before, after});
    EXPECT_EQ(run.code, cliExit::negative) << run.err;
    EXPECT_EQ(run.err, "");
    EXPECT_EQ(run.out,
              "изменена запись 1 «Резистор 4,7к МЛТ-0,25»: количество 12 → 10, коробка «A1» → «A2»\n"
              "перемещена запись 2 → 3 «Стабилитрон -5в Д814Ё»\n"
              "удалена запись 4: название «Дроссель», номинал «10мкгн», количество 1, комментарий «на плате №2», "
              "коробка «Б», изменено 2026-12-25 10:00, отметка 1\n"
              "добавлена запись 5: название «Транзистор», марка «КТ315Б», количество 5, коробка «В», "
              "изменено 2026-12-25 10:00\n"
              "Итого: изменено 1, добавлено 1, удалено 1, перемещено 1, без изменений 2\n");
}

TEST_F(DiffCommand, ColoursTheKindOfEachDifferenceOnlyWhereAsked) {
    const CliRun run = runPartbase({"diff", before, after}, {}, true);
    EXPECT_EQ(run.code, cliExit::negative) << run.err;
    // An escape sequence must start right after the word, so the colouring stops at the kind and
    // does not run into the rest of the line.
    for (const char* kind : {"изменена", "перемещена", "удалена", "добавлена"})
        EXPECT_NE(run.out.find(std::string(kind) + "\x1b["), std::string::npos) << kind << " in\n" << run.out;
}

TEST_F(DiffCommand, EqualDatabasesAnswerZero) {
    std::filesystem::copy_file(after, folder.file("copy.dat"));
    for (const std::string& other : {after, folder.file("copy.dat")}) {
        const CliRun run = runPartbase({"diff", after, other});
        EXPECT_EQ(run.code, cliExit::success) << run.err;
        EXPECT_EQ(run.out, "Различий нет: записей 5\n");
    }
    const CliRun json = runPartbase({"diff", "--json", after, folder.file("copy.dat")});
    EXPECT_EQ(json.code, cliExit::success) << json.err;
    EXPECT_NE(json.out.find("\"equal\": true"), std::string::npos) << json.out;
}

// A file name is any bytes; the JSON stays valid UTF-8 all the same.
TEST_F(DiffCommand, JsonTakesAFileNameThatIsNoUtf8) {
    // The byte 0xFF occurs nowhere in valid UTF-8; the JSON is expected to hold U+FFFD, the bytes
    // EF BF BD, in its place.
    const std::string odd = folder.file("old\xff.dat");
    std::filesystem::copy_file(before, odd);
    const CliRun run = runPartbase({"diff", "--json", odd, after});
    EXPECT_EQ(run.code, cliExit::negative) << run.err;
    EXPECT_NE(run.out.find("old\xef\xbf\xbd.dat"), std::string::npos) << run.out;
    EXPECT_NE(run.out.find("\"moved\": 1"), std::string::npos) << run.out;
}

TEST_F(DiffCommand, ProblemsAreUsageErrors) {
    std::filesystem::create_directory(folder.file("folder"));
    // 113 bytes are no whole number of records. The temporary stream closes at the end of the
    // statement, so the bytes are on disk before diff runs.
    std::ofstream(folder.file("torn.dat"), std::ios::binary) << std::string(113, 'x');
    struct Case {
        std::vector<std::string> args;
        std::string message;
    };
    const Case cases[] = {
        {{"diff"}, "не хватает обязательного аргумента СТАРАЯ"},
        {{"diff", before}, "не хватает обязательного аргумента НОВАЯ"},
        {{"diff", before, after, after}, "лишний аргумент"},
        {{"diff", "--jsn", before, after}, "--jsn"},
        {{"diff", before, folder.file("missing.dat")}, "не удалось прочитать базу «" + folder.file("missing.dat")},
        {{"diff", folder.file("folder"), after}, "не удалось прочитать базу «" + folder.file("folder")},
        {{"diff", "--json", before, folder.file("torn.dat")}, "последняя запись неполная"},
    };
    for (const Case& c : cases) {
        const CliRun run = runPartbase(c.args);
        EXPECT_EQ(run.code, cliExit::badUsage) << c.message;
        EXPECT_NE(run.err.find(c.message), std::string::npos) << run.err;
        EXPECT_EQ(run.out, "") << c.message;
    }
}

}  // namespace
