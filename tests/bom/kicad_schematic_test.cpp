// Reading KiCad schematics: flat and hierarchical, KiCad 6 and KiCad 7+ instances.
#include "bom/kicad_schematic.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cerrno>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "bom/sexpr.h"
#include "support/bom_fixtures.h"
#include "support/child_process.h"
#include "support/db_files.h"
#include "support/scratch_folder.h"

namespace {

struct ExpectedLine {
    std::string references;
    std::string value;
    std::string footprint;
    long quantity;
};

void expectLines(const BomReadResult& result, const std::vector<ExpectedLine>& expected) {
    ASSERT_TRUE(result.ok) << result.errorFile << ":" << result.errorLine << ": " << result.error;
    ASSERT_EQ(result.lines.size(), expected.size());
    for (std::size_t k = 0; k < expected.size(); ++k) {
        const BomLine& line = result.lines[k];
        EXPECT_EQ(line.references, expected[k].references) << k;
        EXPECT_EQ(line.value, expected[k].value) << k;
        EXPECT_EQ(line.footprint, expected[k].footprint) << k;
        EXPECT_EQ(line.quantity, expected[k].quantity) << k;
    }
}

TEST(KicadSchematic, FlatSheetSkipsPowerExcludedAndUnpopulatedAndCountsUnitsOnce) {
    expectLines(readKicadSchematic(bomFixture("amplifier.kicad_sch")), {
                                                                           {"C1", "100n", "Capacitor_SMD:C_0805", 1},
                                                                           {"R1, R2", "10k", "Resistor_SMD:R_0805", 2},
                                                                           {"U1", "LM358", "Package_DIP:DIP-8", 1},
                                                                       });
}

TEST(KicadSchematic, SheetPlacedTwiceGivesItsPartsUnderEachPlacementsReferences) {
    expectLines(readKicadSchematic(bomFixture("stereo.kicad_sch")),
                {
                    {"C101, C201", "100n", "Capacitor_SMD:C_0603", 2},
                    {"J1", "Conn_01x03", "", 1},
                    {"Q101, Q201", "КТ315Б", "", 2},
                    {"R101, R201", "4k7", "Resistor_SMD:R_0603", 2},
                });
}

// A KiCad in another language names the sheet's fields in it; their ids stand.
TEST(KicadSchematic, SheetFileTakenByTheFieldsIdInAnyLanguage) {
    expectLines(readKicadSchematic(bomFixture("foreign_sheets.kicad_sch")),
                {
                    {"C101", "100n", "Capacitor_SMD:C_0603", 1},
                    {"Q101", "КТ315Б", "", 1},
                    {"R101", "4k7", "Resistor_SMD:R_0603", 1},
                });
}

// Two symbols annotated alike are two parts, said on standard error with both
// values; a power symbol is known by its library symbol's flag, whatever its reference.
TEST(KicadSchematic, AUnitAnnotatedTwiceCountsTwiceWithAWarning) {
    const std::string path = bomFixture("annotation.kicad_sch");
    const BomReadResult result = readKicadSchematic(path);
    expectLines(result, {{"R5", "10k", "", 1}, {"R5", "4k7", "", 1}});
    ASSERT_EQ(result.warnings.size(), 1u);
    EXPECT_EQ(result.warnings[0].file, path);
    EXPECT_EQ(result.warnings[0].line, 15);
    EXPECT_EQ(result.warnings[0].text, "обозначение R5 стоит дважды: «10k» и «4k7»; посчитаны обе детали");
    EXPECT_EQ(result.lines[1].symbol, "Device:R");
}

// DNP or "exclude from bill" on a sheet leaves out everything on it.
TEST(KicadSchematic, ASheetLeftOutLeavesOutWhatItHolds) {
    expectLines(readKicadSchematic(bomFixture("sheet_dnp.kicad_sch")), {{"J1", "Conn_01x03", "", 1}});
}

TEST(KicadSchematic, WithoutInstancesEachPlacementStillCountsItsPartOnce) {
    // Two units of one op-amp in a sheet placed twice: two parts, under the one
    // reference the symbols carry.
    expectLines(readKicadSchematic(bomFixture("mixer.kicad_sch")), {{"U1, U1", "TL072", "", 2}});
}

TEST(KicadSchematic, OlderFilesKeepTheReferencesInTheRootsInstanceList) {
    expectLines(readKicadSchematic(bomFixture("clock6.kicad_sch")), {
                                                                        {"DD1, DD2", "К176ИЕ5", "", 2},
                                                                        {"Y1", "32768", "", 1},
                                                                    });
}

TEST(KicadSchematic, UnreadableFilesNameTheFileAndTheFault) {
    const BomReadResult broken = readKicadSchematic(bomFixture("broken.kicad_sch"));
    EXPECT_FALSE(broken.ok);
    EXPECT_EQ(broken.errorFile, bomFixture("broken.kicad_sch"));
    EXPECT_NE(broken.error.find("файл кончается внутри списка"), std::string::npos) << broken.error;

    ScratchFolder folder;
    std::ofstream(folder.file("root.kicad_sch"))
        << "(kicad_sch (uuid \"r\") (sheet (uuid \"s\") (property \"Sheetfile\" \"gone.kicad_sch\")))";
    const BomReadResult missingSheet = readKicadSchematic(folder.file("root.kicad_sch"));
    EXPECT_FALSE(missingSheet.ok);
    EXPECT_EQ(missingSheet.errorFile, folder.file("gone.kicad_sch"));
    EXPECT_NE(missingSheet.systemError, 0);

    std::ofstream(folder.file("self.kicad_sch"))
        << "(kicad_sch (uuid \"r\") (sheet (uuid \"s\") (property \"Sheetfile\" \"self.kicad_sch\")))";
    const BomReadResult selfPlaced = readKicadSchematic(folder.file("self.kicad_sch"));
    EXPECT_FALSE(selfPlaced.ok);
    EXPECT_NE(selfPlaced.error.find("вложены слишком глубоко"), std::string::npos) << selfPlaced.error;

    // Each level places the next twice: 2^20 placements if nothing stopped it.
    for (int level = 0; level < 20; ++level) {
        const std::string next = "level" + std::to_string(level + 1) + ".kicad_sch";
        std::ofstream(folder.file("level" + std::to_string(level) + ".kicad_sch"))
            << "(kicad_sch (uuid \"l\") (sheet (uuid \"a\") (property \"Sheetfile\" \"" << next
            << "\")) (sheet (uuid \"b\") (property \"Sheetfile\" \"" << next << "\")))";
    }
    std::ofstream(folder.file("level20.kicad_sch")) << "(kicad_sch (uuid \"l\"))";
    const BomReadResult doubling = readKicadSchematic(folder.file("level0.kicad_sch"));
    EXPECT_FALSE(doubling.ok);
    EXPECT_NE(doubling.error.find("листов больше"), std::string::npos) << doubling.error;

    std::ofstream(folder.file("other.kicad_sch")) << "(kicad_pcb (version 20231120))";
    const BomReadResult board = readKicadSchematic(folder.file("other.kicad_sch"));
    EXPECT_FALSE(board.ok);
    EXPECT_NE(board.error.find("kicad_sch"), std::string::npos) << board.error;
}

std::string sheetPlacing(const std::string& file, int times) {
    std::string text = "(kicad_sch (uuid \"u\")\n";
    for (int k = 0; k < times; ++k) {
        text += "(sheet (uuid \"s" + std::to_string(k) + "\") (property \"Sheetfile\" \"" + file + "\"))\n";
    }
    return text;
}

std::string resistor(int number, const std::string& value = "10k") {
    return "(symbol (lib_id \"Device:R\") (uuid \"r" + std::to_string(number) + "\") (property \"Reference\" \"R" +
           std::to_string(number) + "\") (property \"Value\" \"" + value + "\"))\n";
}

// Placements multiply what a sheet holds: every symbol placed is counted as it is
// placed, and the walk stops at the first one past the limit, before it goes on to
// anything else (here a missing sheet it would otherwise report).
TEST(KicadSchematic, PlacingStopsAtTheFirstSymbolPastTheLimit) {
    ScratchFolder folder;
    // 1000 resistors, one a line from line 2, placed 100 times by each placement of
    // mid: the 100001st symbol is the first of the 101st placement.
    std::string leaf = "(kicad_sch (uuid \"l\")\n";
    for (int k = 1; k <= 1000; ++k) leaf += resistor(k);
    std::ofstream(folder.file("leaf.kicad_sch")) << leaf << ")";
    std::ofstream(folder.file("mid.kicad_sch")) << sheetPlacing("leaf.kicad_sch", 100) << ")";
    std::ofstream(folder.file("root.kicad_sch"))
        << sheetPlacing("mid.kicad_sch", 99) << "(sheet (uuid \"z\") (property \"Sheetfile\" \"absent.kicad_sch\")))";
    const BomReadResult result = readKicadSchematic(folder.file("root.kicad_sch"));
    EXPECT_FALSE(result.ok);
    EXPECT_EQ(result.error, "в схеме больше 100000 символов: столько деталей нет ни на одной плате");
    EXPECT_EQ(result.errorFile, folder.file("leaf.kicad_sch"));
    EXPECT_EQ(result.errorLine, 2);
    EXPECT_TRUE(result.lines.empty());
}

// What one file holds is bounded as it is read: more symbols or KiCad 7 instance
// entries than any board has, more sheets than may be placed, refused at the first
// one past the limit.
TEST(KicadSchematic, ReadingStopsAtTheFirstEntryPastTheLimit) {
    ScratchFolder folder;
    std::string symbols = "(kicad_sch (uuid \"u\")\n";
    for (int k = 1; k <= 100001; ++k) symbols += resistor(k);
    std::ofstream(folder.file("symbols.kicad_sch")) << symbols << "(unclosed";
    std::string instances = "(kicad_sch (uuid \"u\") (symbol (lib_id \"Device:R\") (instances (project \"p\"\n";
    for (int k = 1; k <= 100001; ++k) instances += "(path \"/u/" + std::to_string(k) + "\" (reference \"R1\"))\n";
    std::ofstream(folder.file("instances.kicad_sch")) << instances << "(unclosed";
    std::ofstream(folder.file("sheets.kicad_sch")) << sheetPlacing("absent.kicad_sch", 10001) << "(unclosed";
    const struct {
        std::string file;
        std::string error;
        int line;
    } cases[] = {
        {"symbols.kicad_sch", "в схеме больше 100000 символов: столько деталей нет ни на одной плате", 100002},
        {"instances.kicad_sch", "в схеме больше 100000 символов: столько деталей нет ни на одной плате", 100002},
        {"sheets.kicad_sch", "листов больше 10000", 10002},
    };
    for (const auto& c : cases) {
        const BomReadResult result = readKicadSchematic(folder.file(c.file));
        EXPECT_FALSE(result.ok) << c.file;
        EXPECT_EQ(result.error, c.error) << c.file;
        EXPECT_EQ(result.errorFile, folder.file(c.file));
        EXPECT_EQ(result.errorLine, c.line) << c.file;
    }
}

// A long value placed many times would copy it into the bill each time: the text the
// placements copy is bounded too.
TEST(KicadSchematic, TheTextPlacementsCopyIsBounded) {
    ScratchFolder folder;
    std::ofstream(folder.file("leaf.kicad_sch")) << "(kicad_sch (uuid \"l\")\n"
                                                 << resistor(1, std::string(1 << 20, 'k')) << ")";
    std::ofstream(folder.file("mid.kicad_sch")) << sheetPlacing("leaf.kicad_sch", 10) << ")";
    std::ofstream(folder.file("root.kicad_sch")) << sheetPlacing("mid.kicad_sch", 10) << ")";
    const BomReadResult result = readKicadSchematic(folder.file("root.kicad_sch"));
    EXPECT_FALSE(result.ok);
    EXPECT_EQ(result.error, "в схеме слишком много текста на листах");
    EXPECT_EQ(result.errorFile, folder.file("leaf.kicad_sch"));

    std::ofstream(folder.file("mid.kicad_sch")) << sheetPlacing("leaf.kicad_sch", 2) << ")";
    const BomReadResult fewer = readKicadSchematic(folder.file("root.kicad_sch"));
    ASSERT_TRUE(fewer.ok) << fewer.error;
    ASSERT_EQ(fewer.lines.size(), 1u);
    EXPECT_EQ(fewer.lines[0].quantity, 20);
}

// So is the text compared: each symbol's instances are looked up by the path of its
// placement, here one made long by a long sheet uuid.
TEST(KicadSchematic, TheTextInstanceLookupsCompareIsBounded) {
    ScratchFolder folder;
    std::string leaf = "(kicad_sch (uuid \"l\")\n";
    for (int k = 1; k <= 1000; ++k) {
        leaf += "(symbol (lib_id \"Device:R\") (property \"Reference\" \"R" + std::to_string(k) +
                "\") (instances (project \"p\" (path \"/elsewhere\" (reference \"R1\")))))\n";
    }
    std::ofstream(folder.file("leaf.kicad_sch")) << leaf << ")";
    const auto placedUnder = [&](std::size_t uuidLength) {
        std::ofstream(folder.file("root.kicad_sch"))
            << "(kicad_sch (uuid \"r\") (sheet (uuid \"" << std::string(uuidLength, 'u')
            << "\") (property \"Sheetfile\" \"leaf.kicad_sch\")))";
        return readKicadSchematic(folder.file("root.kicad_sch"));
    };
    const BomReadResult shortPath = placedUnder(36);
    ASSERT_TRUE(shortPath.ok) << shortPath.error;
    EXPECT_EQ(shortPath.lines.at(0).quantity, 1000);
    const BomReadResult longPath = placedUnder(100000);
    EXPECT_FALSE(longPath.ok);
    EXPECT_EQ(longPath.error, "в схеме слишком много текста на листах");
}

// A sheet file name the file system refuses (too long, a loop of links) is a sheet
// that cannot be read, named like any other; nothing is thrown.
TEST(KicadSchematic, SheetNamesTheFileSystemRefusesAreUnreadableSheets) {
    ScratchFolder folder;
    std::filesystem::create_symlink("loop_b.kicad_sch", folder.file("loop_a.kicad_sch"));
    std::filesystem::create_symlink("loop_a.kicad_sch", folder.file("loop_b.kicad_sch"));
    const struct {
        std::string sheetFile;
        int systemError;
    } cases[] = {
        {std::string(310, 'x') + ".kicad_sch", ENAMETOOLONG},
        {"loop_a.kicad_sch", ELOOP},
        {std::string(300, 'y') + "/" + std::string(300, 'z') + ".kicad_sch", ENAMETOOLONG},
    };
    for (const auto& c : cases) {
        std::ofstream(folder.file("root.kicad_sch"))
            << "(kicad_sch (uuid \"r\") (sheet (uuid \"s\") (property \"Sheetfile\" \"" << c.sheetFile << "\")))";
        BomReadResult result;
        ASSERT_NO_THROW(result = readKicadSchematic(folder.file("root.kicad_sch"))) << c.systemError;
        EXPECT_FALSE(result.ok);
        EXPECT_EQ(result.errorFile, folder.file(c.sheetFile));
        EXPECT_EQ(result.systemError, c.systemError);
    }
}

// A sheet in a folder the user may not search: permission bits do not stop root, so
// there the reading runs as nobody.
TEST(KicadSchematic, ASheetBehindAFolderTheUserMayNotEnterIsAnUnreadableSheet) {
    ScratchFolder folder;
    ASSERT_EQ(::chmod(folder.path().c_str(), 0755), 0);
    std::filesystem::create_directory(folder.file("locked"));
    std::ofstream(folder.file("locked/sheet.kicad_sch")) << "(kicad_sch (uuid \"l\"))";
    ASSERT_EQ(::chmod(folder.file("locked").c_str(), 0700), 0);
    std::ofstream(folder.file("root.kicad_sch"))
        << "(kicad_sch (uuid \"r\") (sheet (uuid \"s\") (property \"Sheetfile\" \"locked/sheet.kicad_sch\")))";
    ASSERT_EQ(::chmod(folder.file("root.kicad_sch").c_str(), 0644), 0);
    const auto verdict = [&] {
        try {
            const BomReadResult result = readKicadSchematic(folder.file("root.kicad_sch"));
            if (result.ok) return 1;
            if (result.errorFile != folder.file("locked/sheet.kicad_sch")) return 2;
            return result.systemError == EACCES ? 0 : 3;
        } catch (...) {
            return 4;
        }
    };
    if (!runningAsRoot()) {
        EXPECT_EQ(verdict(), 0);
        return;
    }
    uid_t uid = 0;
    gid_t gid = 0;
    if (!nobodyIds(uid, gid)) GTEST_SKIP() << "running as root and no user nobody to read the files as";
    EXPECT_EQ(exitCodeInChild([&] { return becomeNobody() ? verdict() : 99; }), 0);
}

// What the reader hands on, as one line per piece: ( and ) with their lines, atoms
// with theirs.
std::string readPieces(std::string_view text, SexprReading& reading, int stopAfter = -1) {
    std::string pieces;
    int count = 0;
    const auto more = [&] { return ++count != stopAfter; };
    reading = readSexpr(text, {[&](int line) {
                                   pieces += "(" + std::to_string(line) + "\n";
                                   return more();
                               },
                               [&](std::string_view atom, int line) {
                                   pieces += std::string(atom) + " " + std::to_string(line) + "\n";
                                   return more();
                               },
                               [&] {
                                   pieces += ")\n";
                                   return more();
                               }});
    return pieces;
}

TEST(Sexpr, StringsLoseTheirQuotesAndEscapes) {
    SexprReading reading;
    EXPECT_EQ(readPieces("(a \"x \\\"y\\\" (z)\" b\n (c 1)) (ignored", reading),
              "(1\na 1\nx \"y\" (z) 1\nb 1\n(2\nc 2\n1 2\n)\n)\n");
    EXPECT_TRUE(reading.ok);

    const struct {
        std::string text;
        std::string error;
        int line;
    } faults[] = {
        {std::string(100000, '('), "списки вложены слишком глубоко", 1},
        {"(a\n(b", "файл кончается внутри списка", 2},
        {"(a \"b\n", "строка в кавычках не закрыта", 2},
        {"  x", "нет списка в скобках", 1},
    };
    for (const auto& fault : faults) {
        readPieces(fault.text, reading);
        EXPECT_FALSE(reading.ok);
        EXPECT_EQ(reading.error, fault.error);
        EXPECT_EQ(reading.line, fault.line);
    }

    // A handler that says no stops the reading at once.
    EXPECT_EQ(readPieces("(a (b c) d)", reading, 3), "(1\na 1\n(1\n");
    EXPECT_FALSE(reading.ok);
    EXPECT_TRUE(reading.stopped);
}

}  // namespace
