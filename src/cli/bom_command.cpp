// The bom subcommand: read the bill and the database, check the stock, show the
// table and the summary, write the shopping list, then mark or take and save. Every
// input is read and checked before anything is written; the database is written
// only under its lock, as a whole new file.
#include "cli/bom_command.h"

#include <algorithm>
#include <optional>
#include <string_view>

#include "bom/bom_file.h"
#include "bom/stock_check.h"
#include "cli/colour.h"
#include "cli/command_files.h"
#include "cli/database_access.h"
#include "cli/options.h"
#include "csv/csv_writer.h"
#include "db/database_file.h"
#include "exchange/field_text.h"
#include "exchange/part_names.h"
#include "journal/journal_file.h"
#include "text/padded.h"
#include "text/utf8_text.h"

namespace {

constexpr std::string_view name = "bom";
constexpr long maxBoards = 100000;
constexpr std::size_t maxReferencesWidth = 30;
constexpr std::size_t maxValueWidth = 20;

struct BomOptions {
    std::string bomFile;
    std::string database = databaseFileName;
    long boards = 1;
    std::string csvFile;
    bool mark = false;
    bool take = false;
    bool near = false;
    bool again = false;
};

// A cell of the bill on one row of the table: line breaks and tabs as one blank,
// malformed UTF-8 as replacement characters.
std::string oneLine(std::string_view text) {
    std::string out;
    for (const char c : validUtf8(text)) {
        if (c != '\r' && c != '\n' && c != '\t')
            out += c;
        else if (!out.ends_with(' '))
            out += ' ';
    }
    return out;
}

std::string lineValue(const BomLine& line) {
    if (line.value.empty()) return oneLine(line.partNumber);
    if (line.partNumber.empty() || line.partNumber == line.value) return oneLine(line.value);
    return oneLine(line.value + " " + line.partNumber);
}

Colour statusColour(LineStatus status) {
    switch (status) {
        case LineStatus::inStock: return Colour::green;
        case LineStatus::shortOfStock: return Colour::yellow;
        case LineStatus::notFound: break;
    }
    return Colour::red;
}

// One row per matched record (the first beside the line's own columns), a line with
// none in a row of its own.
void writeTable(const std::vector<BomLine>& lines, const StockCheck& check, const PartTable& table, CliIo& io) {
    std::size_t referencesWidth = utf8Length("Обозначения");
    std::size_t valueWidth = utf8Length("Номинал");
    std::size_t boxWidth = utf8Length("Ящик");
    // Needs and shortfalls run to 14 digits (quantity times boards).
    std::size_t needWidth = utf8Length("Нужно");
    std::size_t shortfallWidth = utf8Length("Не хватает");
    for (std::size_t k = 0; k < lines.size(); ++k) {
        needWidth = std::max(needWidth, std::to_string(check.lines[k].need).size());
        shortfallWidth = std::max(shortfallWidth, std::to_string(check.lines[k].shortfall).size());
        referencesWidth =
            std::max(referencesWidth, utf8Length(cutUtf8(oneLine(lines[k].references), maxReferencesWidth)));
        valueWidth = std::max(valueWidth, utf8Length(cutUtf8(lineValue(lines[k]), maxValueWidth)));
        for (const RecordDraw& draw : check.lines[k].records) {
            boxWidth = std::max(boxWidth, utf8Length(cp866ToUtf8(table.at(draw.record).box.view())));
        }
    }
    const auto row = [&](std::string references, std::string value, std::string need, std::string shortfall,
                         std::string box, std::string quantity, std::string record) {
        std::string text = padded(std::move(references), referencesWidth) + "  " +
                           padded(std::move(value), valueWidth) + "  " + padded(std::move(need), needWidth, true) +
                           "  " + padded(std::move(shortfall), shortfallWidth, true) + "  " +
                           padded(std::move(box), boxWidth) + "  " + padded(std::move(quantity), 5, true) + "  " +
                           std::move(record);
        text.erase(text.find_last_not_of(' ') + 1);
        return text;
    };
    io.out << painted(row("Обозначения", "Номинал", "Нужно", "Не хватает", "Ящик", "Есть", "Запись"), Colour::bold,
                      io.outColour)
           << '\n';
    for (std::size_t k = 0; k < lines.size(); ++k) {
        const LineCheck& line = check.lines[k];
        const bool on = io.outColour;
        const Colour colour = statusColour(line.status);
        std::string references = cutUtf8(oneLine(lines[k].references), maxReferencesWidth);
        std::string value = cutUtf8(lineValue(lines[k]), maxValueWidth);
        std::string need = std::to_string(line.need);
        std::string shortfall = line.shortfall > 0 ? std::to_string(line.shortfall) : "-";
        if (line.records.empty()) {
            io.out << painted(row(references, value, need, shortfall, "", "", "не найдено"), colour, on) << '\n';
            continue;
        }
        for (const RecordDraw& draw : line.records) {
            const PartRecord& record = table.at(draw.record);
            const std::string how = draw.near ? " (по сходству)" : draw.otherKind ? " (другого вида)" : "";
            io.out << painted(row(references, value, need, shortfall, cp866ToUtf8(record.box.view()),
                                  std::to_string(record.quantity()), partFullName(record) + how),
                              colour, on)
                   << '\n';
            references = value = need = shortfall = "";
        }
    }
}

std::string summary(const StockCheck& check, long boards) {
    std::string text = "Строк: " + std::to_string(check.lines.size());
    // "плат: N" suits every number, unlike "на N плат(ы)".
    if (boards != 1) text += ", плат: " + std::to_string(boards);
    return text + ". Есть всё: " + std::to_string(check.inStock) +
           ", не хватает: " + std::to_string(check.shortOfStock) + ", не найдено: " + std::to_string(check.notFound) +
           ".";
}

// The lines to buy for, with the amount. The bill's cells are formula-escaped as the
// lossless export writes them: the list is made to be opened in a spreadsheet, and the
// bill may come from anywhere.
std::string shoppingList(const std::vector<BomLine>& lines, const StockCheck& check) {
    std::string csv;
    const std::string_view heading[] = {"Обозначения", "Номинал", "Тип", "Корпус", "Нужно", "Купить", "Состояние"};
    appendCsvRow(csv, heading, ',');
    for (std::size_t k = 0; k < lines.size(); ++k) {
        const LineCheck& line = check.lines[k];
        if (line.status == LineStatus::inStock) continue;
        const std::string need = std::to_string(line.need);
        const std::string buy = std::to_string(line.shortfall);
        const std::string fields[] = {formulaEscaped(lines[k].references),
                                      formulaEscaped(lines[k].value),
                                      formulaEscaped(lines[k].partNumber),
                                      formulaEscaped(lines[k].footprint),
                                      need,
                                      buy,
                                      line.status == LineStatus::notFound ? "не найдено" : "не хватает"};
        appendCsvRow(csv, fields, ',');
    }
    return csv;
}

long partsTaken(const StockCheck& check) {
    long parts = 0;
    for (const LineCheck& line : check.lines) {
        for (const RecordDraw& draw : line.records) parts += draw.taken;
    }
    return parts;
}

// Records some line matched, each counted once.
std::size_t recordsMatched(const StockCheck& check) {
    std::vector<int> records;
    for (const LineCheck& line : check.lines) {
        for (const RecordDraw& draw : line.records) records.push_back(draw.record);
    }
    std::sort(records.begin(), records.end());
    return static_cast<std::size_t>(std::unique(records.begin(), records.end()) - records.begin());
}

std::unique_ptr<CLI::App> bomOptions(BomOptions& options) {
    auto app = makeOptions(name,
                           "Проверяет перечень элементов платы по запасам: что есть, в каком ящике, что купить.\n"
                           "Перечень: CSV (KiCad, JLCPCB, EasyEDA, свой) или схема KiCad .kicad_sch; - читает\n"
                           "стандартный ввод. Код выхода: 0 всё есть, 1 чего-то нет, 2 ошибка.");
    app->add_option("BOM_FILE", options.bomFile, "перечень элементов")->required()->option_text("ПЕРЕЧЕНЬ");
    app->add_option("DATABASE", options.database, "файл базы (по умолчанию partbase.dat)")->option_text("БАЗА");
    app->add_option("--boards", options.boards, "число плат (по умолчанию 1)")
        ->transform(decimalRange(1, maxBoards))
        ->option_text("N");
    app->add_option("--csv", options.csvFile, "записать список покупок в CSV (- : стандартный вывод)")
        ->option_text("ФАЙЛ|-");
    app->add_flag("--mark", options.mark, "отметить найденные записи (прочие отметки снять) и сохранить базу");
    app->add_flag("--take", options.take, "взять нужное со склада и сохранить базу, только если есть всё");
    app->add_flag("--near", options.near, "с --take брать и найденное по сходству (LM358N для LM358)");
    app->add_flag("--again", options.again, "с --take: взять, даже если этот перечень уже брали со склада");
    return app;
}

// The bill from its file or from standard input; nothing after reporting that
// standard input could not be read.
std::optional<BomReadResult> readBom(const std::string& file, CliIo& io) {
    if (file != "-") return readBomFile(file);
    std::string text;
    if (!readInput(file, text, name, io)) return std::nullopt;
    return readBomText(text, file);
}

// What makes two takes the same: the bill's lines and the number of boards.
std::string billDigest(const std::vector<BomLine>& lines, long boards) {
    std::string content = "boards " + std::to_string(boards) + '\n';
    for (const BomLine& line : lines) {
        for (const std::string* cell : {&line.references, &line.value, &line.partNumber, &line.footprint}) {
            content += *cell;
            content += '\x1f';
        }
        content += std::to_string(line.quantity) + '\n';
    }
    return fileDigest(content.data(), content.size());
}

std::string billReferences(const std::vector<BomLine>& lines) {
    std::string references;
    for (const BomLine& line : lines) {
        if (line.references.empty()) continue;
        if (!references.empty()) references += ", ";
        references += oneLine(line.references);
    }
    return references;
}

// The operation that took this bill from this database before and was not taken
// back; nothing when there is none.
std::optional<Operation> earlierTake(const std::string& database, const std::string& digest) {
    const ParsedJournal journal = readJournal(database);
    std::optional<Operation> found;
    for (const Operation& op : journal.operations) {
        if (op.complete && op.landed && op.source.name == "bom --take" && op.source.bill == digest) found = op;
        if (found && op.complete && op.landed && op.source.undoes == found->id) found.reset();
    }
    return found;
}

}  // namespace

int runBom(const std::vector<std::string>& args, CliIo& io) {
    BomOptions options;
    const auto app = bomOptions(options);
    if (const std::optional<int> code = parseOptions(*app, args, io)) return *code;

    const std::optional<BomReadResult> read = readBom(options.bomFile, io);
    if (!read) return cliExit::badUsage;
    const BomReadResult& bom = *read;
    for (const BomWarning& warning : bom.warnings)
        io.err << "partbase bom: предупреждение: " << placeOf(warning.file, warning.line) << ": " << warning.text
               << '\n';
    if (!bom.ok) {
        std::string message = placeOf(bom.errorFile, bom.errorLine) + ": " + bom.error;
        if (bom.systemError != 0) message += ": " + systemErrorText(bom.systemError);
        reportProblem(io, name, message);
        return cliExit::badUsage;
    }
    std::vector<CommandInput> inputs;
    for (const std::string& file : bom.files) inputs.push_back({file, inputs.empty() ? "сам перечень" : "лист схемы"});
    inputs.push_back({options.database, "сама база"});
    if (!outputSparesInputs(options.csvFile, inputs, name, io)) return cliExit::badUsage;

    const bool writes = options.mark || options.take;
    std::optional<CommandDatabase> opened = openCommandDatabase(options.database, {.write = writes}, name, io);
    if (!opened) return cliExit::badUsage;
    PartTable& table = *opened->table;

    const StockCheck check = checkStock(bom.lines, table, options.boards);
    const bool listToOutput = options.csvFile == "-";
    if (!listToOutput) writeTable(bom.lines, check, table, io);
    (listToOutput ? io.err : io.out) << summary(check, options.boards) << '\n';

    if (!options.csvFile.empty() && !writeOutput(options.csvFile, shoppingList(bom.lines, check), name, io)) {
        return cliExit::badUsage;
    }
    // Marks and takes act on what the table showed: not where it did not get out.
    if (!standardOutputWritten(name, io)) return cliExit::badUsage;

    const int code = check.allInStock() ? cliExit::success : cliExit::negative;
    if (!writes) return code;
    if (options.take && !check.allInStock()) {
        io.err << "partbase bom: " << databaseUnchanged(options.database)
               << ": взять можно, только когда есть всё; не хватает строк: " << check.shortOfStock
               << ", не найдено: " << check.notFound << '\n';
        return code;
    }
    if (options.take && !options.near && takesNearMatches(check)) {
        io.err << "partbase bom: " << databaseUnchanged(options.database)
               << ": часть найдена только по сходству; проверьте эти записи и добавьте --near\n";
        return cliExit::negative;
    }
    JournalSource source{.name = options.take ? "bom --take" : "bom --mark", .file = options.bomFile};
    if (options.take) {
        source.bill = billDigest(bom.lines, options.boards);
        source.references = billReferences(bom.lines);
        if (const std::optional<Operation> taken = earlierTake(options.database, source.bill);
            taken && !options.again) {
            io.err << "partbase bom: " << databaseUnchanged(options.database)
                   << ": этот перечень уже взят со склада (операция " << taken->id << ", " << taken->when
                   << "); чтобы взять ещё раз, добавьте --again\n";
            return cliExit::negative;
        }
        takeStock(check, table, currentHour());
    }
    if (options.mark) markMatchedRecords(check, table);
    if (!saveCommandDatabase(*opened, name, io, source)) return cliExit::badUsage;
    std::ostream& said = listToOutput ? io.err : io.out;
    if (options.take) said << "Взято со склада: " << partsTaken(check) << " шт.\n";
    if (options.mark) said << "Отмечено записей: " << recordsMatched(check) << ".\n";
    said << "База " << options.database << " записана.\n";
    return code;
}
