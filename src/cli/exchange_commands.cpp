// export reads the database and writes one of the exchange files; import checks a
// whole file, then adds its new rows and saves the way the table program's F2 does,
// holding the database's lock so that no table program works on it meanwhile.
#include "cli/exchange_commands.h"

#include <sys/stat.h>

#include <cerrno>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <sstream>

#include "cli/colour.h"
#include "cli/options.h"
#include "db/database_file.h"
#include "db/database_lock.h"
#include "db/system_error_text.h"
#include "exchange/import_rows.h"
#include "exchange/inventree_csv.h"
#include "exchange/lossless_csv.h"
#include "exchange/partdb_csv.h"
#include "text/utf8_text.h"

namespace {

std::string inQuotes(std::string_view text) { return "«" + std::string(text) + "»"; }

std::string errorPhrase(int error) { return cp866ToUtf8(systemErrorPhrase(error)); }

// Loads the database at path into table; false after reporting why it cannot be read.
bool loadForCommand(PartTable& table, const std::string& path, std::string_view command, CliIo& io) {
    try {
        loadDatabase(table, path);
        return true;
    } catch (const RunTimeStop& stop) {
        reportProblem(io, command, "не удалось прочитать базу " + inQuotes(path) + ": " + cp866ToUtf8(stop.reason));
        return false;
    }
}

bool readInput(const std::string& path, std::string& text, std::string_view command, CliIo& io) {
    std::istream* in = &io.in;
    std::ifstream file;
    if (path != "-") {
        std::error_code ignored;
        if (std::filesystem::is_directory(path, ignored)) {
            reportProblem(io, command, "не удалось прочитать " + inQuotes(path) + ": " + errorPhrase(EISDIR));
            return false;
        }
        file.open(path, std::ios::binary);
        if (!file) {
            reportProblem(io, command, "не удалось открыть " + inQuotes(path) + ": " + errorPhrase(errno));
            return false;
        }
        in = &file;
    }
    std::ostringstream contents;
    contents << in->rdbuf();
    if (in->bad()) {
        reportProblem(io, command, "не удалось прочитать " + inQuotes(path));
        return false;
    }
    text = std::move(contents).str();
    return true;
}

bool writeOutput(const std::string& path, const std::string& text, CliIo& io) {
    if (path.empty() || path == "-") {
        io.out << text;
        io.out.flush();
        if (!io.out) reportProblem(io, "export", "не удалось записать в стандартный вывод");
        return static_cast<bool>(io.out);
    }
    std::ofstream file(path, std::ios::binary | std::ios::trunc);
    if (file) file << text;
    if (file) file.close();
    if (!file) {
        reportProblem(io, "export", "не удалось записать " + inQuotes(path) + ": " + errorPhrase(errno));
        return false;
    }
    return true;
}

bool writeFolder(const std::string& folder, const std::array<ExportFile, 4>& files, CliIo& io) {
    std::error_code error;
    std::filesystem::create_directories(folder, error);
    if (error) {
        reportProblem(io, "export", "не удалось создать папку " + inQuotes(folder) + ": " + errorPhrase(error.value()));
        return false;
    }
    for (const ExportFile& f : files) {
        if (!writeOutput((std::filesystem::path(folder) / f.name).string(), f.text, io)) return false;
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
    auto table = std::make_unique<PartTable>();
    if (!loadForCommand(*table, database, "export", io)) return cliExit::badUsage;
    bool written = false;
    if (format == "csv") written = writeOutput(output, exportLosslessCsv(*table), io);
    if (format == "partdb") written = writeOutput(output, exportPartDbCsv(*table), io);
    if (format == "inventree") written = writeFolder(output, exportInvenTree(*table), io);
    return written ? cliExit::success : cliExit::badUsage;
}

namespace {

std::array<std::uint8_t, 4> stampNow() {
    const std::time_t now = std::time(nullptr);
    std::tm local{};
    localtime_r(&now, &local);
    std::array<std::uint8_t, 4> stamp{};
    stampRecord(stamp, local.tm_year + 1900, local.tm_mon + 1, local.tm_mday, local.tm_hour);
    return stamp;
}

void reportImportProblem(CliIo& io, const std::string& file, const ImportProblem& p) {
    io.err << (file == "-" ? "стандартный ввод" : file) << ':' << p.line << ": ";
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

    LockAttempt lock;
    if (!dryRun) {
        lock = tryLockDatabase(database);
        if (lock.state == LockState::heldByOther) {
            reportProblem(io, "import",
                          "база " + inQuotes(database) + " не изменена: " + cp866ToUtf8(databaseHeldPhrase()));
            return cliExit::negative;
        }
        if (lock.state == LockState::failed) {
            reportProblem(io, "import",
                          "не удалось взять замок базы " + inQuotes(database) + ": " + errorPhrase(lock.error));
            return cliExit::badUsage;
        }
    }
    // A missing or empty file is a database with no records yet.
    auto table = std::make_unique<PartTable>();
    struct stat st {};
    const bool exists = ::stat(database.c_str(), &st) == 0;
    if ((exists && st.st_size > 0) || (!exists && errno != ENOENT)) {
        if (!loadForCommand(*table, database, "import", io)) return cliExit::badUsage;
    }

    const ImportedRows rows =
        readImportRows(text, format == "csv" ? ImportFormat::lossless : ImportFormat::partDb, stampNow());
    for (const ImportProblem& p : rows.problems) reportImportProblem(io, file, p);
    ImportCounts counts;
    const std::vector<bool> toAdd = recordsToAdd(*table, rows.records, counts);
    const int resultCount = table->count() + counts.added;
    if (resultCount > maxRecords) {
        reportProblem(
            io, "import",
            "в базе стало бы " + std::to_string(resultCount) + " записей, а помещается " + std::to_string(maxRecords));
    }
    if (!rows.problems.empty() || resultCount > maxRecords) {
        reportProblem(io, "import",
                      "найдено ошибок: " + std::to_string(rows.problems.size() + (resultCount > maxRecords)) +
                          "; база " + inQuotes(database) + " не изменена");
        return cliExit::badUsage;
    }
    const std::string summary =
        "добавлено записей: " + std::to_string(counts.added) + ", уже были в базе: " + std::to_string(counts.present);
    if (dryRun) {
        io.out << "Проверка без записи: " << summary << '\n';
        return cliExit::success;
    }
    if (counts.added > 0 || markNew || !exists) {
        addRecords(*table, rows.records, toAdd, markNew);
        const SaveResult saved = saveDatabase(*table, database);
        if (!saved.ok) {
            reportProblem(io, "import", cp866ToUtf8(saveFailureMessage(saved)));
            return cliExit::badUsage;
        }
        if (saved.backupError != 0) io.err << "partbase import: " << cp866ToUtf8(saveBackupMessage(saved)) << '\n';
    }
    io.out << painted("Импорт", Colour::green, io.outColour) << ": " << summary << '\n';
    return cliExit::success;
}
