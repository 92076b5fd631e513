// partbase import beside a running table program: refused, the file untouched,
// while the table is open; done once it is closed.
#include "db/part_record.h"
#include "program_fixture.h"

namespace {

TEST_F(ProgramTest, ImportWaitsForTheTableProgramToLetGo) {
    const std::string binary = "'" PARTBASE_BINARY "'";
    ASSERT_EQ(shell(dir, binary + " export -o table.csv", dir / "export.txt"), 0) << readFile(dir / "export.txt");
    std::ofstream(dir / "table.csv", std::ios::app) << "Новый,,,1,,,2026-12-25 10:00,0,,\r\n";
    const std::string before = readFile(database());

    start();
    EXPECT_EQ(shell(dir, binary + " import table.csv", dir / "held.txt"), 2);
    EXPECT_NE(readFile(dir / "held.txt").find("занят другой программой partbase"), std::string::npos)
        << readFile(dir / "held.txt");
    EXPECT_EQ(readFile(database()), before);
    quit();

    EXPECT_EQ(shell(dir, binary + " import table.csv", dir / "done.txt"), 0);
    EXPECT_EQ(readFile(dir / "done.txt"), "Импорт: добавлено записей: 1, уже были в базе: 300\n");
    EXPECT_EQ(readFile(database()).size(), before.size() + recordSize);
}

// Run with standard output closed: the lock and the new file must not take its
// number, so the table and the summary fail to get out and say so, and --mark,
// which acts on what nobody saw, leaves the database alone. import reports what it
// has saved: its summary failing says that the database was written.
TEST_F(ProgramTest, ClosedStandardOutputIsAFailedWrite) {
    const std::string binary = "'" PARTBASE_BINARY "'";
    std::ofstream(dir / "bill.csv") << "Reference,Value\nR1,10k\n";
    const std::string before = readFile(database());
    EXPECT_EQ(shell(dir, "(" + binary + " bom --mark bill.csv >&-)", dir / "bom.txt"), 2);
    EXPECT_EQ(readFile(dir / "bom.txt"), "partbase bom: ошибка: не удалось записать в стандартный вывод\n");
    EXPECT_EQ(readFile(database()), before);

    ASSERT_EQ(shell(dir, binary + " export -o table.csv", dir / "export.txt"), 0) << readFile(dir / "export.txt");
    std::ofstream(dir / "table.csv", std::ios::app) << "Новый,,,1,,,2026-12-25 10:00,0,,\r\n";
    EXPECT_EQ(shell(dir, "(" + binary + " import table.csv >&-)", dir / "import.txt"), 2);
    EXPECT_EQ(readFile(dir / "import.txt"),
              "partbase import: ошибка: база «partbase.dat» записана, но отчёт не выведен: не удалось записать в "
              "стандартный вывод\n");
    EXPECT_EQ(readFile(database()).size(), before.size() + recordSize);
    EXPECT_FALSE(fs::exists(dir / ".partbase.dat.lock"));
}

// A sheet that would take most of the table with it: asked at a terminal, where
// only a yes writes; refused with the reason without one.
TEST_F(ProgramTest, ReplaceAsksAtATerminalBeforeRemovingMostRecords) {
    const std::string binary = "'" PARTBASE_BINARY "'";
    ASSERT_EQ(shell(dir, binary + " export -o table.csv", dir / "export.txt"), 0) << readFile(dir / "export.txt");
    std::string sheet = readFile(dir / "table.csv");
    std::size_t end = 0;
    for (int line = 0; line < 11; ++line) end = sheet.find("\r\n", end) + 2;  // the header and ten rows
    sheet.resize(end);
    std::ofstream(dir / "table.csv", std::ios::trunc | std::ios::binary) << sheet;
    const std::string before = readFile(database());

    EXPECT_EQ(shell(dir, binary + " import --replace table.csv", dir / "refused.txt"), 2);
    EXPECT_NE(readFile(dir / "refused.txt").find("спросить некого: стандартный ввод не терминал"), std::string::npos)
        << readFile(dir / "refused.txt");
    EXPECT_EQ(readFile(database()), before);

    for (const auto& [answer, code] : {std::pair{"нет", 2}, std::pair{"да", 0}}) {
        PtySession session;
        session.start({PARTBASE_BINARY, "import", "--replace", "table.csv"}, dir.string(), {}, 25, 200);
        ASSERT_TRUE(session.waitForText("удалить их? [да/нет]")) << session.screenText();
        session.send(std::string(answer) + "\r");
        const auto status = session.waitExit();
        ASSERT_TRUE(status.has_value()) << answer;
        EXPECT_EQ(*status, ExitStatus::exited(code)) << answer << "\n" << session.screenText();
    }
    EXPECT_EQ(readFile(database()), before.substr(0, 10 * recordSize));
    EXPECT_EQ(readFile(dir / "partbase.bak"), before);
}

}  // namespace
