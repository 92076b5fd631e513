// diff and the export as other programs take them: Python's json module reads the
// answer of --json, the export gives the same bytes at another time and in another
// time zone, and git shows a changed record as its changed export line through the
// two lines of the user guide.
#include <gtest/gtest.h>

#include <ctime>
#include <fstream>
#include <string>

#include "e2e/program_fixture.h"
#include "support/stocked_parts.h"
#include "text/cp866_literal.h"

namespace {

void writeParts(const std::string& path, std::initializer_list<StockedPart> parts) {
    std::string bytes;
    for (const StockedPart& part : parts) {
        const PartRecord record = stockedRecord(part);
        bytes.append(reinterpret_cast<const char*>(&record), sizeof record);
    }
    std::ofstream(path, std::ios::binary) << bytes;
}

const StockedPart resistor{{"Резистор"_cp866, "10к"_cp866, "МЛТ"_cp866, "", "A1"}, 12};
// A control byte and a zero byte become their glyphs, which the JSON must carry as UTF-8.
const StockedPart oddText{{"Реле\x01"_cp866, "", "", std::string_view("\"a\\b\0", 5), "-1"}, 2};
const StockedPart diode{{"Диод"_cp866, "", "КД522"_cp866}, 3};

TEST(DiffReader, PythonsJsonModuleReadsTheAnswer) {
    ScratchFolder folder;
    writeParts(folder.file("old.dat"), {resistor, oddText, diode});
    StockedPart fewer = resistor;
    fewer.quantity = 7;
    writeParts(folder.file("new.dat"), {fewer, diode});
    const std::string log = folder.file("log.txt");
    ASSERT_EQ(shell(folder.path(), "( '" PARTBASE_BINARY "' diff --json old.dat new.dat >answer.json )", log), 1)
        << readFile(log);
    EXPECT_EQ(readFile(log), "");
    const char* reader =
        "import json, sys\n"
        "a = json.load(open('answer.json', encoding='utf-8'))\n"
        "print(a['old'], a['new'], a['equal'], sorted(a['counts'].items()))\n"
        "for d in a['differences']:\n"
        "    print(d['kind'], d.get('old_number'), d.get('new_number'),\n"
        "          [(f['field'], f.get('old'), f.get('new')) for f in d.get('fields', [])],\n"
        "          (d.get('old') or d.get('new'))['name'], (d.get('old') or d.get('new'))['comment'])\n";
    std::ofstream(folder.file("read.py")) << reader;
    ASSERT_EQ(shell(folder.path(), "python3 read.py", log), 0) << readFile(log);
    EXPECT_EQ(readFile(log),
              "old.dat new.dat False [('added', 0), ('changed', 1), ('moved', 0), ('removed', 1), ('unchanged', 1)]\n"
              "changed 1 1 [('quantity', '12', '7')] Резистор \n"
              "removed 2 None [] Реле☺ \"a\\b␀\n");
}

// Git runs the export on each side of a diff: it must write the same bytes for the
// same database whenever and wherever it runs.
TEST(DiffReader, TheExportOfOneDatabaseIsTheSameAtAnotherTimeAndZone) {
    ScratchFolder folder;
    writeParts(folder.file("partbase.dat"), {resistor, oddText, diode});
    const std::string log = folder.file("log.txt");
    ASSERT_EQ(shell(folder.path(), "( TZ=UTC0 '" PARTBASE_BINARY "' export --output - >first.csv )", log), 0)
        << readFile(log);
    const std::time_t first = std::time(nullptr);
    while (std::time(nullptr) == first) ::usleep(10000);  // a clock of seconds shows another second
    ASSERT_EQ(
        shell(folder.path(), "( TZ=JST-9 '" PARTBASE_BINARY "' export --output - partbase.dat >second.csv )", log), 0)
        << readFile(log);
    EXPECT_EQ(readFile(folder.file("second.csv")), readFile(folder.file("first.csv")));
    EXPECT_TRUE(readFile(folder.file("first.csv")).starts_with("name,nominal,"));
}

TEST(DiffReader, GitDiffShowsAChangedRecordAsItsExportLine) {
    if (!onPath("git")) GTEST_SKIP() << "git is not installed";
    ScratchFolder folder;
    writeParts(folder.file("partbase.dat"), {resistor, oddText, diode});
    const std::string program = PARTBASE_BINARY;
    // The user's own settings stay out; partbase is found on PATH, as once installed.
    const std::string git = "HOME='" + folder.path() + "' GIT_CONFIG_NOSYSTEM=1 PATH='" +
                            program.substr(0, program.rfind('/')) + "':\"$PATH\" git -c user.name=t -c user.email=t@t ";
    const std::string log = folder.file("log.txt");
    const std::string setUp =
        git + "init -q && echo 'partbase.dat diff=partbase whitespace=cr-at-eol' >> .gitattributes && " + git +
        "config diff.partbase.textconv 'partbase export --output -' && " + git + "add . && " + git + "commit -qm stock";
    ASSERT_EQ(shell(folder.path(), setUp, log), 0) << readFile(log);
    StockedPart fewer = resistor;
    fewer.quantity = 7;
    writeParts(folder.file("partbase.dat"), {fewer, oddText, diode});
    ASSERT_EQ(shell(folder.path(), "( " + git + "diff --no-color >diff.txt )", log), 0) << readFile(log);
    const std::string diff = readFile(folder.file("diff.txt"));
    std::string changes;
    for (std::size_t at = 0, end; at < diff.size(); at = end + 1) {
        end = diff.find('\n', at);
        const std::string line = diff.substr(at, end - at);
        if ((line.starts_with("-") || line.starts_with("+")) && !line.starts_with("---") && !line.starts_with("+++"))
            changes += line + "\n";
    }
    EXPECT_EQ(changes,
              "-Резистор,10к,МЛТ,12,,A1,2026-12-25 10:00,0,10000,Ω,,,,\r\n"
              "+Резистор,10к,МЛТ,7,,A1,2026-12-25 10:00,0,10000,Ω,,,,\r\n")
        << diff;
    // Coloured, the carriage return of each line is no whitespace fault.
    ASSERT_EQ(shell(folder.path(), "( " + git + "diff --color=always >coloured.txt )", log), 0) << readFile(log);
    EXPECT_EQ(readFile(folder.file("coloured.txt")).find("\x1b[41m"), std::string::npos);
}

}  // namespace
