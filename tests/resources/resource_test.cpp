// Hostile inputs against the real program, as built without the sanitizers (which
// do not run under an address-space limit): each case is one input of one shape,
// run under 256 MiB of address space beyond what the program needs at rest and a
// wall-clock limit. Each must end in a clean refusal (exit 2, the file named on
// standard error) or, where the input is good, in success. A new case is one row
// of the table below.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>

#include "db/part_record.h"
#include "resources/limited_run.h"
#include "support/scratch_folder.h"

namespace {

constexpr std::size_t mebibyte = std::size_t{1} << 20;
// What the inputs may cost, and what the program takes at rest (about 10 MiB of
// address space: code, libraries, stack), with room to spare.
const Limits limits{(256 + 32) * mebibyte, std::chrono::seconds(60)};

// Puts one thing into the case's folder.
using Prepare = std::function<void(const std::string& folder)>;

Prepare written(std::string name, std::function<void(std::ostream&)> write) {
    return [name = std::move(name), write = std::move(write)](const std::string& folder) {
        std::ofstream out(folder + "/" + name, std::ios::binary);
        write(out);
        ASSERT_TRUE(out.good()) << name;
    };
}

// A file of size bytes that takes no room on disk: zeros after its first bytes.
Prepare sparse(std::string name, std::string start, off_t size) {
    return [=](const std::string& folder) {
        const std::string path = folder + "/" + name;
        std::ofstream(path, std::ios::binary) << start;
        ASSERT_EQ(::truncate(path.c_str(), size), 0) << path;
    };
}

// A pipe nobody writes to.
Prepare fifo(std::string name) {
    return [=](const std::string& folder) { ASSERT_EQ(::mkfifo((folder + "/" + name).c_str(), 0600), 0) << name; };
}

Prepare symlinkTo(std::string name, std::string target) {
    return [=](const std::string& folder) { std::filesystem::create_symlink(target, folder + "/" + name); };
}

Prepare sampleDatabase(std::string name) {
    return [=](const std::string& folder) {
        std::filesystem::copy_file(PARTBASE_SOURCE_DIR "/examples/partbase.dat", folder + "/" + name);
    };
}

// A database of one record named name, quantity 0, changed 2026-12-25 10:00.
Prepare oneRecordDatabase(std::string file, std::string name) {
    return written(std::move(file), [=](std::ostream& out) {
        PartRecord record;
        record.name.storeCleared(name);
        record.stamp = {46, 10, 25, 12};
        out.write(reinterpret_cast<const char*>(&record), sizeof record);
    });
}

// A schematic whose one sheet is the file sheetFile.
Prepare schematicWithSheet(std::string name, std::string sheetFile) {
    return written(std::move(name), [=](std::ostream& out) {
        out << "(kicad_sch (version 20211123) (generator eeschema)\n"
               "  (uuid 00000000-0000-0000-0000-000000000001)\n"
               "  (sheet (at 50 50) (size 20 20) (uuid d0000000-0000-0000-0000-0000000000a1)\n"
               "    (property \"Sheet name\" \"sheet\" (id 0) (at 0 0 0))\n"
               "    (property \"Sheet file\" \""
            << sheetFile << "\" (id 1) (at 0 0 0))))\n";
    });
}

// Sheets that place one another: root places mid `mids` times, mid places leaf
// `leaves` times, leaf holds `resistors` resistors of value.
Prepare placedSheets(int mids, int leaves, int resistors, std::string value = "10k") {
    return [=](const std::string& folder) {
        auto placing = [](std::ostream& out, const std::string& file, int times) {
            out << "(kicad_sch (uuid \"u\")\n";
            for (int k = 0; k < times; ++k)
                out << "(sheet (uuid \"s" << k << "\") (property \"Sheetfile\" \"" << file << "\"))\n";
            out << ")\n";
        };
        std::ofstream leaf(folder + "/leaf.kicad_sch", std::ios::binary);
        leaf << "(kicad_sch (uuid \"l\")\n";
        for (int k = 1; k <= resistors; ++k)
            leaf << "(symbol (lib_id \"Device:R\") (uuid \"r" << k << "\") (property \"Reference\" \"R" << k
                 << "\") (property \"Value\" \"" << value << "\"))\n";
        leaf << ")\n";
        std::ofstream mid(folder + "/mid.kicad_sch", std::ios::binary);
        placing(mid, "leaf.kicad_sch", leaves);
        std::ofstream root(folder + "/board.kicad_sch", std::ios::binary);
        placing(root, "mid.kicad_sch", mids);
        ASSERT_TRUE(leaf.good() && mid.good() && root.good());
    };
}

void repeat(std::ostream& out, std::string_view text, long times) {
    for (long k = 0; k < times; ++k) out << text;
}

// Standard input: a header, an opening quote and then a single cell of bytes
// without end, as long as the program reads.
StandardInput endlessCell() {
    return {"", [](const SendBytes& send) {
                const std::string chunk(64 * 1024, 'a');
                if (!send("name\n\"")) return;
                for (std::size_t sent = 0; sent < 1024 * mebibyte && send(chunk);) sent += chunk.size();
            }};
}

const StandardInput noInput{};
const StandardInput zeros{"/dev/zero", {}};

struct ResourceCase {
    const char* name;
    std::vector<Prepare> files;     // what the folder holds first
    std::vector<std::string> args;  // names relative to the folder
    StandardInput input;
    int code;            // of a clean run
    std::string err;     // what standard error holds: the file named and why ("" for a success)
    std::string outHas;  // a part of standard output
    rlim_t addressSpaceBytes = limits.addressSpaceBytes;
};

const std::string notRegular = ": не обычный файл, а канал, устройство или сокет";
const std::string tooLarge = ": больше предела в 64 МиБ";

const std::vector<ResourceCase>& resourceCases() {
    static const std::vector<ResourceCase> cases = {
        {"ImportOfTenMillionShortRows",
         {written("rows.csv", [](std::ostream& o) { o << "name\n", repeat(o, "a\n", 10'000'000); })},
         {"import", "rows.csv", "new.dat"},
         noInput,
         2,
         "rows.csv:10001: в базе стало бы больше 9999 записей",
         ""},
        {"ImportOfACellOfAGibibyteOnStandardInput",
         {},
         {"import", "-", "new.dat"},
         endlessCell(),
         2,
         "стандартный ввод" + tooLarge,
         ""},
        {"ImportOfASparseGibibyteFile",
         {sparse("huge.csv", "name\n\"", off_t{1} << 30)},
         {"import", "huge.csv", "new.dat"},
         noInput,
         2,
         "huge.csv" + tooLarge,
         ""},
        // The largest file that is read at all: one cell of it.
        {"ImportOfACellJustWithinTheBound",
         {written("cell.csv",
                  [](std::ostream& o) { o << "name\n\"" << std::string(64 * mebibyte - 16, 'a') << "\"\n"; })},
         {"import", "cell.csv", "new.dat"},
         noInput,
         2,
         "cell.csv:2: столбец «name» (1), значение «aaaa",
         ""},
        {"ImportOfARowOfSixtyMillionFields",
         {written("commas.csv", [](std::ostream& o) { o << "name\n"
                                                        << std::string(60 * mebibyte, ',') << "\n"; })},
         {"import", "commas.csv", "new.dat"},
         noInput,
         2,
         "commas.csv:2: в строке больше 16384 полей",
         ""},
        // Every row fails on a column whose header is padded with 30 MiB of blanks.
        {"ImportOfFailingRowsUnderAPaddedHeader",
         {written("padded.csv",
                  [](std::ostream& o) {
                      o << "name," << std::string(30 * mebibyte, ' ') << "quantity\n";
                      repeat(o, "R,x\n", 200'000);
                  })},
         {"import", "padded.csv", "new.dat"},
         noInput,
         2,
         "padded.csv:10001: в базе стало бы больше 9999 записей",
         ""},
        {"ImportOfAFullTable",
         {written("full.csv",
                  [](std::ostream& o) {
                      o << "name,quantity\n";
                      for (int k = 0; k < 9999; ++k) o << "R" << k << "," << k << "\n";
                  })},
         {"import", "full.csv", "new.dat"},
         noInput,
         0,
         "",
         "добавлено записей: 9999, уже были в базе: 0"},
        // Rows the database holds take no room: all are read, none is kept.
        {"ImportOfThreeMillionRowsAlreadyPresent",
         {oneRecordDatabase("stock.dat", "a"),
          written("present.csv",
                  [](std::ostream& o) { o << "name,changed\n", repeat(o, "a,2026-12-25 10:00\n", 3'000'000); })},
         {"import", "present.csv", "stock.dat"},
         noInput,
         0,
         "",
         "добавлено записей: 0, уже были в базе: 3000000"},
        {"ImportOfDevZero", {}, {"import", "/dev/zero", "new.dat"}, noInput, 2, "/dev/zero" + notRegular, ""},
        {"ImportOfAFifo",
         {fifo("pipe.csv")},
         {"import", "pipe.csv", "new.dat"},
         noInput,
         2,
         "pipe.csv" + notRegular,
         ""},
        {"ImportOfEndlessZerosOnStandardInput",
         {},
         {"import", "-", "new.dat"},
         zeros,
         2,
         "стандартный ввод" + tooLarge,
         ""},
        {"BillThatIsDevZero",
         {sampleDatabase("partbase.dat")},
         {"bom", "/dev/zero"},
         noInput,
         2,
         "/dev/zero" + notRegular,
         ""},
        {"BillThatIsAFifo",
         {sampleDatabase("partbase.dat"), fifo("bill.csv")},
         {"bom", "bill.csv"},
         noInput,
         2,
         "bill.csv" + notRegular,
         ""},
        {"BillOfEndlessZerosOnStandardInput",
         {sampleDatabase("partbase.dat")},
         {"bom", "-"},
         zeros,
         2,
         "стандартный ввод" + tooLarge,
         ""},
        {"SheetThatIsDevZero",
         {sampleDatabase("partbase.dat"), schematicWithSheet("board.kicad_sch", "sheet.kicad_sch"),
          symlinkTo("sheet.kicad_sch", "/dev/zero")},
         {"bom", "board.kicad_sch"},
         noInput,
         2,
         "sheet.kicad_sch" + notRegular,
         ""},
        {"SheetThatIsAFifo",
         {sampleDatabase("partbase.dat"), schematicWithSheet("board.kicad_sch", "sheet.kicad_sch"),
          fifo("sheet.kicad_sch")},
         {"bom", "board.kicad_sch"},
         noInput,
         2,
         "sheet.kicad_sch" + notRegular,
         ""},
        {"SchematicOfTenMillionPlacedSymbols",
         {sampleDatabase("partbase.dat"), placedSheets(99, 100, 1000)},
         {"bom", "board.kicad_sch"},
         noInput,
         2,
         "leaf.kicad_sch:2: в схеме больше 100000 символов",
         ""},
        // A value of a mebibyte is copied or compared for each of its placements.
        {"SchematicPlacingALongValueManyTimes",
         {sampleDatabase("partbase.dat"), placedSheets(10, 10, 1, std::string(mebibyte, '1'))},
         {"bom", "board.kicad_sch"},
         noInput,
         2,
         "слишком много текста",
         ""},
        {"BillOfThirtyMillionLines",
         {sampleDatabase("partbase.dat"),
          written("bill.csv", [](std::ostream& o) { o << "Value\n", repeat(o, "1\n", 30'000'000); })},
         {"bom", "bill.csv"},
         noInput,
         2,
         "bill.csv:100001: в перечне больше 100000 строк",
         ""},
        {"BillOfARowOfSixtyMillionCells",
         {sampleDatabase("partbase.dat"),
          written("bill.csv", [](std::ostream& o) { o << "Value\n"
                                                      << std::string(60 * mebibyte, ',') << "\n"; })},
         {"bom", "bill.csv"},
         noInput,
         2,
         "в перечне больше 1600000 ячеек",
         ""},
        // Out of memory on the way: told in Russian, nothing written, no core.
        {"ImportWithTooLittleMemory",
         {written("rows.csv", [](std::ostream& o) { o << "name\n", repeat(o, "a\n", 20'000'000); })},
         {"import", "rows.csv", "new.dat"},
         noInput,
         2,
         "partbase import: ошибка: не хватает памяти",
         "",
         24 * mebibyte},
    };
    return cases;
}

// A case is named by its name alone, not by its bytes.
void PrintTo(const ResourceCase& c, std::ostream* out) { *out << c.name; }

class HostileInput : public ::testing::TestWithParam<ResourceCase> {};

TEST_P(HostileInput, IsRefusedCleanlyWithinTheLimits) {
#ifndef PARTBASE_PLAIN_BINARY
    GTEST_SKIP() << "no program built without sanitizers: configure with -DPARTBASE_PLAIN_BINARY=PATH "
                    "(./test passes build/partbase); the sanitized one does not run under an address-space limit";
#else
    const ResourceCase& c = GetParam();
    ScratchFolder folder;
    for (const Prepare& prepare : c.files) prepare(folder.path());
    const LimitedRun run = runLimited(PARTBASE_PLAIN_BINARY, c.args, folder.path(), c.input,
                                      Limits{c.addressSpaceBytes, limits.wallClock});
    EXPECT_TRUE(run.exited && run.code == c.code) << run.summary();
    if (c.err.empty()) {
        EXPECT_EQ(run.err, "") << run.summary();
    } else {
        EXPECT_NE(run.err.find(c.err), std::string::npos) << "expected on stderr: " << c.err << "\n" << run.summary();
    }
    EXPECT_NE(run.out.find(c.outHas), std::string::npos) << run.summary();
    // A refused write command leaves no database behind.
    if (c.code != 0) {
        EXPECT_FALSE(std::filesystem::exists(folder.path() + "/new.dat")) << run.summary();
    }
    std::cout << c.name << ": " << run.summary().substr(0, run.summary().find('\n')) << '\n';
#endif
}

INSTANTIATE_TEST_SUITE_P(Resources, HostileInput, ::testing::ValuesIn(resourceCases()),
                         [](const ::testing::TestParamInfo<ResourceCase>& info) { return info.param.name; });

}  // namespace
