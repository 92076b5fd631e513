// export reads the database and writes one of the exchange files; import checks a
// whole file, then adds its new rows and saves the way the table program's F2 does,
// holding the database's lock so that no table program works on it meanwhile.
#include "cli/exchange_commands.h"

#include <algorithm>
#include <cstdio>
#include <filesystem>

#include "cli/colour.h"
#include "cli/command_files.h"
#include "cli/database_access.h"
#include "cli/options.h"
#include "db/database_file.h"
#include "db/file_path.h"
#include "exchange/import_rows.h"
#include "exchange/inventree_csv.h"
#include "exchange/lossless_csv.h"
#include "exchange/lossless_xlsx.h"
#include "exchange/partdb_csv.h"
#include "exchange/table_replace.h"
#include "exchange/text_encoding.h"
#include "text/trimmed.h"

namespace {

// Moves records between a database and exchange files in both directions. Each command parses its
// options, refuses combinations that cannot work before opening the database, then converts and
// writes. Import reads and decodes its input first, checks the rows against the opened table, and
// changes that table only when no problem was found; replaceTable takes over when the file is to
// become the whole table. The opened database stays alive until the command returns, so for a
// writing import the lock covers the check, the change and the save.
bool writeFolder(const std::string& folder, const std::array<ExportFile, 4>& files, CliIo& io) {
    std::error_code error;
    // The system calls a file in the way only "File exists" or "Invalid argument".
    if (std::filesystem::exists(folder, error) && !std::filesystem::is_directory(folder, error)) {
        reportProblem(io, "export", "для inventree нужна папка, а " + inQuotes(folder) + " — файл");
        return false;
    }
    // Creates missing parents as well. An existing folder is no error, though the call then
    // returns false, which is why the error code is tested and not the result.
    std::filesystem::create_directories(folder, error);
    if (error) {
        reportProblem(io, "export",
                      "не удалось создать папку " + inQuotes(folder) + ": " + systemErrorText(error.value()));
        return false;
    }
    // Stops at the first file that cannot be written, the reason having been reported by
    // writeOutput; files written before it stay in the folder.
    for (const ExportFile& f : files) {
        if (!writeOutput((std::filesystem::path(folder) / f.name).string(), f.text, "export", io)) return false;
    }
    return true;
}

}  // namespace

// The checks on format and output come before the database is opened, so a mistaken command line
// is answered without reading it.
int runExport(const std::vector<std::string>& args, CliIo& io) {
    const auto options = makeOptions("export",
                                     "Выгружает базу деталей: свою таблицу без потерь в CSV или книгу xlsx,\n"
                                     "файл для Part-DB или папку файлов для InvenTree.");
    std::string format = "csv";
    std::string output;
    std::string database = databaseFileName;
    options->add_option("--format", format, "csv (по умолчанию), xlsx, partdb или inventree")
        ->type_name("csv|xlsx|partdb|inventree");
    options->add_option("-o,--output", output, "файл (для inventree папка); - или без него стандартный вывод")
        ->type_name("ФАЙЛ|ПАПКА");
    bool excel = false;
    options->add_flag("--excel", excel,
                      "csv для таблицы в русской локали: разделитель ;, метка порядка байтов UTF-8, "
                      "десятичная запятая в value");
    options->add_option("DATABASE", database, "файл базы, по умолчанию partbase.dat")->option_text("БАЗА");
    if (const auto exit = parseOptions(*options, args, io)) return *exit;
    // Past this check the format is one of the four names, and the separate ifs that write the
    // output rely on it: exactly one of them runs.
    if (format != "csv" && format != "xlsx" && format != "partdb" && format != "inventree") {
        reportProblem(io, "export",
                      "неизвестный формат " + inQuotes(format) + ": нужен csv, xlsx, partdb или inventree");
        return cliExit::badUsage;
    }
    // A workbook needs --output to be given, yet "-" passes here; for inventree both are refused
    // further down, because several files cannot go to one stream.
    if (format == "xlsx" && output.empty()) {
        reportProblem(io, "export", "для xlsx нужен файл: --output ФАЙЛ.xlsx");
        return cliExit::badUsage;
    }
    if (excel && format != "csv") {
        reportProblem(io, "export", "--excel только для формата csv");
        return cliExit::badUsage;
    }
    if (format == "inventree" && (output.empty() || output == "-")) {
        reportProblem(io, "export", "для inventree нужна папка: --output ПАПКА");
        return cliExit::badUsage;
    }
    // Has to come before any writing: an output that names the database itself would replace the
    // table being exported.
    if (!outputSparesInputs(output, {{database, "сама база"}}, "export", io)) return cliExit::badUsage;
    // Opened for reading alone, so no lock is held while exporting, and a missing database is
    // refused instead of giving an empty export.
    const std::optional<CommandDatabase> opened = openCommandDatabase(database, {}, "export", io);
    if (!opened) return cliExit::badUsage;
    const PartTable& table = *opened->table;
    bool written = false;
    if (format == "csv")
        written = writeOutput(output, exportLosslessCsv(table, excel ? LosslessStyle::excel : LosslessStyle::plain),
                              "export", io);
    if (format == "partdb") written = writeOutput(output, exportPartDbCsv(table), "export", io);
    if (format == "xlsx") {
        const WrittenWorkbook workbook = exportLosslessXlsx(table, temporaryFolder());
        if (!workbook.fault.empty()) reportProblem(io, "export", workbook.fault);
        // The fault is tested first so that the bytes of a workbook that failed to build never
        // reach the output.
        written = workbook.fault.empty() && writeOutput(output, workbook.bytes, "export", io);
    }
    if (format == "inventree") written = writeFolder(output, exportInvenTree(table), io);
    return written ? cliExit::success : cliExit::badUsage;
}

namespace {

// Packs the current date and hour into the four bytes the import readers take as a stamp. It is
// called once per import, so all rows of one run get the same hour.
std::array<std::uint8_t, 4> stampNow() {
    const DateHour now = currentHour();
    std::array<std::uint8_t, 4> stamp{};
    stampRecord(stamp, now.year, now.month, now.day, now.hour);
    return stamp;
}

// A column number of 0 marks a problem with no column of its own; the place in the file and the
// reason are then printed without a column and value.
void reportImportProblem(CliIo& io, const std::string& file, const ImportProblem& p) {
    io.err << placeOf(file, p.line) << ": ";
    if (p.columnNumber > 0) {
        io.err << "столбец " << inQuotes(p.column) << " (" << p.columnNumber << "), значение " << inQuotes(p.value)
               << ": ";
    }
    io.err << painted(p.what, Colour::red, io.errColour) << '\n';
}

}  // namespace

namespace {

// The file's text in UTF-8, read in the encoding given; false after the byte that
// does not read in it went to io.err.
bool decodeInput(std::string& text, TextEncoding encoding, const std::string& file, CliIo& io) {
    DecodedText decoded = decodeText(text, encoding);
    if (!decoded.ok()) {
        // The offset counts bytes of the input as it was read, so the line is found in the
        // undecoded text. For "a\nb\nX" with the fault at offset 4, two line ends come before it
        // and the line is 3.
        const std::string_view before = std::string_view(text).substr(0, decoded.faultOffset);
        const int line = 1 + static_cast<int>(std::count(before.begin(), before.end(), '\n'));
        char byte[8];
        // The cast to unsigned char keeps a byte above 0x7F from being widened as a negative
        // number, which would print as FFFFFF.. and not fit. The result takes four characters and
        // the closing zero.
        std::snprintf(byte, sizeof byte, "0x%02X", static_cast<unsigned char>(text[decoded.faultOffset]));
        reportProblem(io, "import",
                      placeOf(file, line) + ": байт " + byte + " не читается в кодировке " +
                          std::string(encodingTitle(encoding)) + "; файл не изменил базу");
        return false;
    }
    // The caller's text is replaced only after the whole of it decoded; on failure it still holds
    // the original bytes.
    text = std::move(decoded.utf8);
    return true;
}

// Whether the user at the terminal answers yes to the question.
bool answeredYes(const std::string& question, CliIo& io) {
    // Flushed because the question has no line end and might otherwise stay in the buffer while
    // the program waits for the answer.
    io.out << question << " [да/нет]: " << std::flush;
    std::string answer;
    // The end of the input counts as a no, so a closed terminal never confirms a deletion.
    if (!std::getline(io.in, answer)) return false;
    // The carriage return is trimmed along with the blanks, since getline removes only the line
    // feed. After that the answer must match one of the listed spellings exactly; anything else,
    // an empty line included, is a no.
    answer = std::string(trimmed(answer, " \t\r"));
    return answer == "да" || answer == "д" || answer == "Да" || answer == "y" || answer == "yes";
}

// The options replaceTable needs besides the rows. runImport binds them to the parser by
// reference, so the object has to exist before parsing and outlive it.
struct ImportChoice {
    bool dryRun = false;
    bool markNew = false;
    bool yes = false;
    std::string file;
};

// --replace: the diff, the question or the refusal where more than half the
// records would go, the save.
int replaceTable(CommandDatabase& opened, const ImportedRows& rows, const ImportChoice& choice, CliIo& io) {
    PartTable& table = *opened.table;
    // The plan, the diff and the counts are all taken from the old table and must be ready before
    // table.clear() below.
    const TableReplacement plan = planReplacement(table, rows.rows, rows.given);
    // Printed ahead of both the dry run's answer and the question, so the user sees what would
    // change before deciding; the refusal's words point back to these lines.
    io.out << replacementDiff(table, rows.rows, plan);
    const std::string summary = replacementSummary(plan);
    const int removed = static_cast<int>(plan.removedRecords.size());
    // Strictly more than half: removing 5 of 10 records gives 10 > 10 and passes, removing 6 gives
    // 12 > 10 and needs consent. An empty table gives 0 > 0 and never asks.
    const bool mostRemoved = 2 * removed > table.count();
    const std::string removal = "файл удалил бы записей: " + std::to_string(removed) + " из " +
                                std::to_string(table.count()) +
                                ", больше половины (обычно таблицу перед сохранением отфильтровали)";
    // Leaves before any question and ends in success even where a real run would need --yes, which
    // it mentions instead.
    if (choice.dryRun) {
        io.out << "Проверка без записи: " << summary << '\n';
        if (mostRemoved && !choice.yes) io.out << "Для записи нужен --yes: " << removal << '\n';
        return cliExit::success;
    }
    if (mostRemoved && !choice.yes) {
        // With "-" the import file itself was read from standard input, so no answer can be
        // expected there even at a terminal.
        const bool asked = io.inTerminal && choice.file != "-";
        if (!asked || !answeredYes(removal + "; удалить их?", io)) {
            reportProblem(io, "import",
                          removal + (asked ? "" : "; спросить некого: стандартный ввод не терминал") +
                              "; проверьте строки выше и повторите с --yes; " + databaseUnchanged(opened.path));
            return cliExit::badUsage;
        }
    }
    // From here the table in memory differs from the file; the file changes only in the save
    // below, so a failed save leaves the old database in place.
    table.clear();
    for (const PartRecord& record : plan.records) table.append(record);
    if (choice.markNew) {
        for (int i = 0; i < table.count(); ++i) table.at(i).setMarked(false);
        // The indices in addedRows are used as positions in the refilled table, so this works only
        // after the plan's records have been appended in their order. The old marks are cleared
        // first, leaving the added records as the marked ones.
        for (const std::size_t k : plan.addedRows) table.at(static_cast<int>(k)).setMarked(true);
    }
    if (!saveCommandDatabase(opened, "import", io)) return cliExit::badUsage;
    io.out << painted("Замена", Colour::green, io.outColour) << ": " << summary << '\n';
    return cliExit::success;
}

}  // namespace

// The input is read, decoded and its encoding checked before the database is opened, so a slow or
// faulty input does not keep other writers waiting for the lock.
int runImport(const std::vector<std::string>& args, CliIo& io) {
    const auto options = makeOptions("import",
                                     "Добавляет в базу детали из файла CSV или книги xlsx: своей выгрузки (в том\n"
                                     "числе сохранённой снова в таблице) или выгрузки Part-DB; с --replace\n"
                                     "заменяет таблицу файлом.");
    std::string format = "csv";
    bool replace = false;
    ImportChoice choice;
    std::string encodingName = "utf-8";
    std::string database = databaseFileName;
    options->add_option("--format", format, "csv (по умолчанию; книга xlsx узнаётся сама), xlsx или partdb")
        ->type_name("csv|xlsx|partdb");
    options->add_flag("--replace", replace,
                      "заменить таблицу файлом: в базе остаются ровно его строки в его порядке, "
                      "перед записью выводится, что меняется");
    options->add_flag("-y,--yes", choice.yes, "с --replace: записать, даже если удаляется больше половины записей");
    options->add_flag("-n,--dry-run", choice.dryRun, "только проверить и сказать, что было бы добавлено или изменено");
    options->add_flag("--mark-new", choice.markNew, "отметить добавленные записи и снять прочие отметки");
    options->add_option("--encoding", encodingName, "кодировка файла: utf-8 (по умолчанию), cp1251, cp866, koi8-r")
        ->type_name("utf-8|cp1251|cp866|koi8-r");
    options->add_option("FILE", choice.file, "файл CSV или книга xlsx; - стандартный ввод")
        ->option_text("ФАЙЛ")
        ->required();
    options->add_option("DATABASE", database, "файл базы, по умолчанию partbase.dat; создаётся, если его нет")
        ->option_text("БАЗА");
    options->footer("Столбцы своей таблицы (регистр и точка в конце не важны): " + losslessColumnNames() + ".");
    if (const auto exit = parseOptions(*options, args, io)) return *exit;
    if (format != "csv" && format != "xlsx" && format != "partdb") {
        reportProblem(io, "import", "неизвестный формат " + inQuotes(format) + ": нужен csv, xlsx или partdb");
        return cliExit::badUsage;
    }
    const std::optional<TextEncoding> encoding = encodingNamed(encodingName);
    if (!encoding) {
        reportProblem(io, "import",
                      "неизвестная кодировка " + inQuotes(encodingName) + ": нужна utf-8, cp1251, cp866 или koi8-r");
        return cliExit::badUsage;
    }
    const std::string& file = choice.file;
    std::string text;
    if (!readInput(file, text, "import", io)) return cliExit::badUsage;
    // A workbook is recognised by its content under the default csv format, so --format xlsx is
    // optional. With partdb the input is treated as text whatever it holds.
    const bool workbook = format == "xlsx" || (format == "csv" && isWorkbook(text));
    if (workbook && *encoding != TextEncoding::utf8) {
        reportProblem(io, "import", "--encoding только для CSV: текст книги xlsx всегда в UTF-8");
        return cliExit::badUsage;
    }
    // A workbook skips decoding because its bytes are not text; converting them would destroy it.
    if (!workbook && !decodeInput(text, *encoding, file, io)) return cliExit::badUsage;

    // Checking alone only reads; a missing or empty file is a database with no records yet.
    std::optional<CommandDatabase> opened =
        openCommandDatabase(database, {.write = !choice.dryRun, .missingIsEmpty = true}, "import", io);
    if (!opened) return cliExit::badUsage;
    // A reference into the opened database: rows added through it are what saveCommandDatabase
    // later writes.
    PartTable& table = *opened->table;

    const ImportMode mode = replace ? ImportMode::replace : ImportMode::add;
    // Both readers get the current table and the mode, because what counts as present, similar or
    // beyond the room depends on the records already there. They report through the result, and
    // the table is changed further down, after the problems have been checked.
    const ImportedRows rows =
        workbook ? readImportXlsx(text, stampNow(), table, mode)
                 : readImportRows(text, format == "csv" ? ImportFormat::lossless : ImportFormat::partDb, stampNow(),
                                  table, mode);
    for (const ImportProblem& p : rows.problems) reportImportProblem(io, file, p);
    // A line number of 0 means that everything fitted; otherwise it is the line where reading
    // stopped.
    const bool tooMany = rows.lineBeyondRoom > 0;
    if (tooMany) {
        reportProblem(io, "import",
                      placeOf(file, rows.lineBeyondRoom) + ": в базе стало бы больше " + std::to_string(maxRecords) +
                          " записей, а помещается " + std::to_string(maxRecords) + "; дальше файл не читался");
    }
    // All problems have been listed by now, so one run shows the user everything found. The
    // overflow counts as one more: two faulty values and a full table give 3. Returning here comes
    // before any change, so a file is imported whole or not at all.
    if (!rows.problems.empty() || tooMany) {
        reportProblem(
            io, "import",
            "найдено ошибок: " + std::to_string(rows.problems.size() + tooMany) + "; " + databaseUnchanged(database));
        return cliExit::badUsage;
    }
    if (replace) return replaceTable(*opened, rows, choice, io);

    // A notice, not a refusal: these rows are among rows.rows and are added like the others.
    // Looping before addRecords compares them with the records as they were.
    for (const SimilarRow& like : rows.similar) {
        const ImportedRow& row = rows.rows[like.row];
        io.out << "строка " << row.line << " похожа на запись " << like.record + 1 << ": отличается "
               << partChanges(table.at(like.record), row.record) << "; чтобы заменить таблицу файлом: --replace\n";
    }
    const std::string summary =
        "добавлено записей: " + std::to_string(rows.rows.size()) + ", уже были в базе: " + std::to_string(rows.present);
    // Nothing has been added to the table yet; the rows are listed from the import result.
    if (choice.dryRun) {
        for (const ImportedRow& row : rows.rows)
            io.out << "+ строка " << row.line << ": " << recordLabel(row.record) << '\n';
        io.out << "Проверка без записи: " << summary << '\n';
        return cliExit::success;
    }
    // Saving is skipped when it would change nothing: with all rows already present, no --mark-new
    // and an existing file, the database is not rewritten. --mark-new saves even without new rows,
    // because old marks are to be cleared, and a missing database is created even from a file with
    // no rows.
    if (!rows.rows.empty() || choice.markNew || !opened->existed) {
        addRecords(table, rows.rows, choice.markNew);
        if (!saveCommandDatabase(*opened, "import", io)) return cliExit::badUsage;
    }
    // Reached also when there was nothing to save; the summary then says 0 added and how many were
    // already present.
    io.out << painted("Импорт", Colour::green, io.outColour) << ": " << summary << '\n';
    return cliExit::success;
}
