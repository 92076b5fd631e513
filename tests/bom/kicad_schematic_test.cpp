// Reading KiCad schematics: flat and hierarchical, KiCad 6 and KiCad 7+ instances.
#include "bom/kicad_schematic.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "bom/sexpr.h"
#include "support/bom_fixtures.h"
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

TEST(Sexpr, StringsLoseTheirQuotesAndEscapes) {
    const SexprParse parsed = parseSexpr("(a \"x \\\"y\\\" (z)\" b\n (c 1))");
    ASSERT_TRUE(parsed.ok) << parsed.error;
    ASSERT_EQ(parsed.root.items.size(), 4u);
    EXPECT_EQ(parsed.root.head(), "a");
    EXPECT_EQ(parsed.root.items[1].atom, "x \"y\" (z)");
    EXPECT_EQ(parsed.root.childValue("c"), "1");
    EXPECT_EQ(parsed.root.child("c")->line, 2);

    const SexprParse deep = parseSexpr(std::string(100000, '('));
    EXPECT_FALSE(deep.ok);
}

}  // namespace
