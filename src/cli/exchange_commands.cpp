// export reads the database and writes one of the exchange files; import checks a
// whole file, then adds its new rows and saves the way the table program's F2 does,
// holding the database's lock so that no table program works on it meanwhile.
#include "cli/exchange_commands.h"

#include <filesystem>

#include "cli/colour.h"
#include "cli/command_files.h"
#include "cli/database_access.h"
#include "cli/options.h"
#include "db/database_file.h"
#include "exchange/import_rows.h"
#include "exchange/inventree_csv.h"
#include "exchange/lossless_csv.h"
#include "exchange/partdb_csv.h"

namespace {

bool writeFolder(const std::string& folder, const std::array<ExportFile, 4>& files, CliIo& io) {
    std::error_code error;
    // The system calls a file in the way only "File exists" or "Invalid argument".
    if (std::filesystem::exists(folder, error) && !std::filesystem::is_directory(folder, error)) {
        reportProblem(io, "export", "для inventree нужна папка, а " + inQuotes(folder) + " — файл");
        return false;
    }
    std::filesystem::create_directories(folder, error);
    if (error) {
        reportProblem(io, "export",
                      "не удалось создать папку " + inQuotes(folder) + ": " + systemErrorText(error.value()));
        return false;
    }
    for (const ExportFile& f : files) {
        if (!writeOutput((std::filesystem::path(folder) / f.name).string(), f.text, "export", io)) return false;
    }
    return true;
}

}  // namespace

int runExport(const std::vector<std::string>& args, CliIo& io) {
    const auto options = makeOptions("export",
                                     "Выгружает базу деталей в файл CSV: свою таблицу без потерь, "
                                     "файл для Part-DB или папку файлов для InvenTree.");
    std::string format = "csv";
    std::string output;
    std::string database = databaseFileName;
    options->add_option("--format", format, "csv (по умолчанию), partdb или inventree")
        ->type_name("csv|partdb|inventree");
    options->add_option("-o,--output", output, "файл (для inventree папка); - или без него стандартный вывод")
        ->type_name("FILE|FOLDER");
    options->add_option("DATABASE", database, "файл базы, по умолчанию partbase.dat")->type_name("");
    if (const auto exit = parseOptions(*options, args, io)) return *exit;
    if (format != "csv" && format != "partdb" && format != "inventree") {
        reportProblem(io, "export", "неизвестный формат " + inQuotes(format) + ": нужен csv, partdb или inventree");
        return cliExit::badUsage;
    }
    if (format == "inventree" && (output.empty() || output == "-")) {
        reportProblem(io, "export", "для inventree нужна папка: --output ПАПКА");
        return cliExit::badUsage;
    }
    if (!outputSparesInputs(output, {{database, "сама база"}}, "export", io)) return cliExit::badUsage;
    const std::optional<CommandDatabase> opened = openCommandDatabase(database, {}, "export", io);
    if (!opened) return cliExit::badUsage;
    const PartTable& table = *opened->table;
    bool written = false;
    if (format == "csv") written = writeOutput(output, exportLosslessCsv(table), "export", io);
    if (format == "partdb") written = writeOutput(output, exportPartDbCsv(table), "export", io);
    if (format == "inventree") written = writeFolder(output, exportInvenTree(table), io);
    return written ? cliExit::success : cliExit::badUsage;
}

namespace {

std::array<std::uint8_t, 4> stampNow() {
    const DateHour now = currentHour();
    std::array<std::uint8_t, 4> stamp{};
    stampRecord(stamp, now.year, now.month, now.day, now.hour);
    return stamp;
}

void reportImportProblem(CliIo& io, const std::string& file, const ImportProblem& p) {
    io.err << placeOf(file, p.line) << ": ";
    if (p.columnNumber > 0) {
        io.err << "столбец " << inQuotes(p.column) << " (" << p.columnNumber << "), значение " << inQuotes(p.value)
               << ": ";
    }
    io.err << painted(p.what, Colour::red, io.errColour) << '\n';
}

}  // namespace

int runImport(const std::vector<std::string>& args, CliIo& io) {
    const auto options = makeOptions("import",
                                     "Добавляет в базу детали из файла CSV: своей выгрузки (в том числе "
                                     "сохранённой снова в таблице) или выгрузки Part-DB.");
    std::string format = "csv";
    bool dryRun = false;
    bool markNew = false;
    std::string file;
    std::string database = databaseFileName;
    options->add_option("--format", format, "csv (по умолчанию) или partdb")->type_name("csv|partdb");
    options->add_flag("-n,--dry-run", dryRun, "только проверить и сказать, что было бы добавлено");
    options->add_flag("--mark-new", markNew, "отметить добавленные записи и снять прочие отметки");
    options->add_option("FILE", file, "файл CSV; - стандартный ввод")->type_name("")->required();
    options->add_option("DATABASE", database, "файл базы, по умолчанию partbase.dat; создаётся, если его нет")
        ->type_name("");
    if (const auto exit = parseOptions(*options, args, io)) return *exit;
    if (format != "csv" && format != "partdb") {
        reportProblem(io, "import", "неизвестный формат " + inQuotes(format) + ": нужен csv или partdb");
        return cliExit::badUsage;
    }
    std::string text;
    if (!readInput(file, text, "import", io)) return cliExit::badUsage;

    // Checking alone only reads; a missing or empty file is a database with no records yet.
    std::optional<CommandDatabase> opened =
        openCommandDatabase(database, {.write = !dryRun, .missingIsEmpty = true}, "import", io);
    if (!opened) return cliExit::badUsage;
    PartTable& table = *opened->table;

    const ImportedRows rows =
        readImportRows(text, format == "csv" ? ImportFormat::lossless : ImportFormat::partDb, stampNow(), table);
    for (const ImportProblem& p : rows.problems) reportImportProblem(io, file, p);
    const bool tooMany = rows.lineBeyondRoom > 0;
    if (tooMany) {
        reportProblem(io, "import",
                      placeOf(file, rows.lineBeyondRoom) + ": в базе стало бы больше " + std::to_string(maxRecords) +
                          " записей, а помещается " + std::to_string(maxRecords) + "; дальше файл не читался");
    }
    if (!rows.problems.empty() || tooMany) {
        reportProblem(
            io, "import",
            "найдено ошибок: " + std::to_string(rows.problems.size() + tooMany) + "; " + databaseUnchanged(database));
        return cliExit::badUsage;
    }
    const std::string summary = "добавлено записей: " + std::to_string(rows.records.size()) +
                                ", уже были в базе: " + std::to_string(rows.present);
    if (dryRun) {
        io.out << "Проверка без записи: " << summary << '\n';
        return cliExit::success;
    }
    if (!rows.records.empty() || markNew || !opened->existed) {
        addRecords(table, rows.records, markNew);
        if (!saveCommandDatabase(*opened, "import", io, {.file = file})) return cliExit::badUsage;
    }
    io.out << painted("Импорт", Colour::green, io.outColour) << ": " << summary << '\n';
    return cliExit::success;
}
