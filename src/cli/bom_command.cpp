// The bom subcommand: read the bills and the database, check the stock, show the
// table and the summary, write the shopping list, then mark or take and save. Every
// input is read and checked before anything is written; the database is written
// only under its lock, as a whole new file. Several bills are checked as one, each
// with its own number of boards.
#include "cli/bom_command.h"

#include <algorithm>
#include <optional>
#include <string_view>

#include "bom/bom_file.h"
#include "bom/cart_order.h"
#include "bom/stock_check.h"
#include "cli/cart_files.h"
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
#include "text/plural.h"
#include "text/trimmed.h"
#include "text/utf8_text.h"

namespace {

constexpr std::string_view name = "bom";
constexpr long maxBoards = 100000;
constexpr std::size_t maxReferencesWidth = 30;
constexpr std::size_t maxValueWidth = 20;

struct BomOptions {
    std::vector<std::string> bills;  // BILL[:N] as given
    std::string database = databaseFileName;
    long boards = 1;
    std::string csvFile;
    std::string order;
    std::string spares;
    std::string orderFile;
    bool mark = false;
    bool take = false;
    bool near = false;
    bool again = false;
};

// One bill of the command line: its file and its number of boards.
struct Bill {
    std::string file;
    long boards = 1;
    BomReadResult read;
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

// The bill as the table and the messages name it.
std::string billName(const Bill& bill) { return placeOf(bill.file, 0); }

// What a record holds after the need, as the table and the near values show it.
std::string leftOf(const StockCheck& check, int record) {
    return std::to_string(check.left[static_cast<std::size_t>(record)]);
}

// The nearest values in stock, on a line of their own under a line short or not
// found: each with its box and what it holds after the need.
std::string nearValuesText(const LineCheck& line, const StockCheck& check, const PartTable& table) {
    std::string text = "рядом:";
    std::string_view separator = " ";
    for (const int k : line.nearValues) {
        const PartRecord& record = table.at(k);
        const std::string box = cp866ToUtf8(trimmed(record.box.view()));
        text += std::string(separator) + cp866ToUtf8(trimmed(record.nominal.view())) + " (" +
                (box.empty() ? "" : box + ", ") + leftOf(check, k) + " шт.)";
        separator = ", ";
    }
    return text;
}

// One row per matched record (the first beside the line's own columns), a line with
// none in a row of its own, the near values under it; a heading for each bill where
// there are several.
void writeTable(const std::vector<Bill>& bills, const StockCheck& check, const PartTable& table, CliIo& io) {
    std::size_t referencesWidth = utf8Length("Обозначения");
    std::size_t valueWidth = utf8Length("Номинал");
    std::size_t boxWidth = utf8Length("Ящик");
    // Needs and shortfalls run to 14 digits (quantity times boards).
    std::size_t needWidth = utf8Length("Нужно");
    std::size_t shortfallWidth = utf8Length("Не хватает");
    std::size_t index = 0;
    for (const Bill& bill : bills) {
        for (const BomLine& line : bill.read.lines) {
            const LineCheck& checked = check.lines[index++];
            needWidth = std::max(needWidth, std::to_string(checked.need).size());
            shortfallWidth = std::max(shortfallWidth, std::to_string(checked.shortfall).size());
            referencesWidth =
                std::max(referencesWidth, utf8Length(cutUtf8(oneLine(line.references), maxReferencesWidth)));
            valueWidth = std::max(valueWidth, utf8Length(cutUtf8(lineValue(line), maxValueWidth)));
            for (const RecordDraw& draw : checked.records) {
                boxWidth = std::max(boxWidth, utf8Length(cp866ToUtf8(table.at(draw.record).box.view())));
            }
        }
    }
    const auto row = [&](std::string references, std::string value, std::string need, std::string shortfall,
                         std::string box, std::string quantity, std::string left, std::string record) {
        std::string text = padded(std::move(references), referencesWidth) + "  " +
                           padded(std::move(value), valueWidth) + "  " + padded(std::move(need), needWidth, true) +
                           "  " + padded(std::move(shortfall), shortfallWidth, true) + "  " +
                           padded(std::move(box), boxWidth) + "  " + padded(std::move(quantity), 5, true) + "  " +
                           padded(std::move(left), utf8Length("Останется"), true) + "  " + std::move(record);
        text.erase(text.find_last_not_of(' ') + 1);
        return text;
    };
    const bool on = io.outColour;
    io.out << painted(row("Обозначения", "Номинал", "Нужно", "Не хватает", "Ящик", "Есть", "Останется", "Запись"),
                      Colour::bold, on)
           << '\n';
    index = 0;
    for (const Bill& bill : bills) {
        if (bills.size() > 1) {
            io.out << painted("Перечень " + billName(bill) + ", плат: " + std::to_string(bill.boards), Colour::bold, on)
                   << '\n';
        }
        for (const BomLine& billLine : bill.read.lines) {
            const LineCheck& line = check.lines[index++];
            const Colour colour = statusColour(line.status);
            std::string references = cutUtf8(oneLine(billLine.references), maxReferencesWidth);
            std::string value = cutUtf8(lineValue(billLine), maxValueWidth);
            std::string need = std::to_string(line.need);
            std::string shortfall = line.shortfall > 0 ? std::to_string(line.shortfall) : "-";
            if (line.records.empty()) {
                io.out << painted(row(references, value, need, shortfall, "", "", "", "не найдено"), colour, on)
                       << '\n';
            }
            for (const RecordDraw& draw : line.records) {
                const PartRecord& record = table.at(draw.record);
                const std::string how = draw.near ? " (по сходству)" : draw.otherKind ? " (другого вида)" : "";
                io.out << painted(row(references, value, need, shortfall, cp866ToUtf8(record.box.view()),
                                      std::to_string(record.quantity()), leftOf(check, draw.record),
                                      partFullName(record) + how),
                                  colour, on)
                       << '\n';
                references = value = need = shortfall = "";
            }
            if (!line.nearValues.empty()) {
                io.out << std::string(referencesWidth + 2, ' ') << nearValuesText(line, check, table) << '\n';
            }
        }
    }
}

constexpr NounForms boardsBuilt{"плату", "платы", "плат"};

std::string boardsPossibleText(long boards) {
    return "можно собрать: " + (boards == anyNumberOfBoards ? "сколько угодно плат" : countOf(boards, boardsBuilt));
}

// The counts of the lines, then in one sentence whether everything can be built and
// how many boards of each bill the stock allows, each bill alone.
std::string summary(const std::vector<Bill>& bills, const StockCheck& check) {
    std::string text = bills.size() > 1 ? "Перечней: " + std::to_string(bills.size()) + ", строк: " : "Строк: ";
    text += std::to_string(check.lines.size());
    // "плат: N" suits every number, unlike "на N плат(ы)".
    if (bills.size() == 1 && bills.front().boards != 1) text += ", плат: " + std::to_string(bills.front().boards);
    text += ". Есть всё: " + std::to_string(check.inStock) + ", не хватает: " + std::to_string(check.shortOfStock) +
            ", не найдено: " + std::to_string(check.notFound) + ". ";
    text += check.allInStock() ? "Собрать можно всё" : "Собрать всё нельзя";
    if (bills.size() == 1) return text + "; " + boardsPossibleText(check.boardsPossible.front()) + ".";
    for (std::size_t b = 0; b < bills.size(); ++b) {
        text += "; " + billName(bills[b]) + " (плат: " + std::to_string(bills[b].boards) + ") — отдельно " +
                boardsPossibleText(check.boardsPossible[b]);
    }
    return text + ".";
}

// The lines to buy for, with the amount, and which bill each is of where there are
// several. The bill's cells are formula-escaped as the lossless export writes them:
// the list is made to be opened in a spreadsheet, and the bill may come from anywhere.
std::string shoppingList(const std::vector<Bill>& bills, const StockCheck& check) {
    std::string csv;
    std::vector<std::string_view> heading = {"Обозначения", "Номинал", "Тип", "Корпус", "Нужно", "Купить", "Состояние"};
    if (bills.size() > 1) heading.push_back("Перечень");
    appendCsvRow(csv, heading, ',');
    std::size_t index = 0;
    for (const Bill& bill : bills) {
        for (const BomLine& billLine : bill.read.lines) {
            const LineCheck& line = check.lines[index++];
            if (line.status == LineStatus::inStock) continue;
            std::vector<std::string> fields = {formulaEscaped(billLine.references),
                                               formulaEscaped(billLine.value),
                                               formulaEscaped(billLine.partNumber),
                                               formulaEscaped(billLine.footprint),
                                               std::to_string(line.need),
                                               std::to_string(line.shortfall),
                                               line.status == LineStatus::notFound ? "не найдено" : "не хватает"};
            if (bills.size() > 1) fields.push_back(formulaEscaped(bill.file));
            appendCsvRow(csv, fields, ',');
        }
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

struct CartFormatName {
    std::string_view name;
    CartFormat format;
};

constexpr CartFormatName CartFormatNames[] = {
    {"lcsc", CartFormat::lcsc},     {"mouser", CartFormat::mouser}, {"digikey", CartFormat::digikey},
    {"jlcpcb", CartFormat::jlcpcb}, {"plain", CartFormat::plain},
};

std::optional<CartFormat> cartFormatOf(std::string_view text) {
    for (const CartFormatName& entry : CartFormatNames) {
        if (entry.name == text) return entry.format;
    }
    return std::nullopt;
}

constexpr long maxSpares = 100000;

// --spares N or P%: N parts, or P percent of each line's need.
std::optional<Spares> sparesOf(std::string text) {
    const bool percent = text.ends_with('%');
    if (percent) text.pop_back();
    if (!decimalRange(0, maxSpares)(text).empty()) return std::nullopt;
    const long number = std::stol(text);
    return percent ? Spares{0, number} : Spares{number, 0};
}

std::unique_ptr<CLI::App> bomOptions(BomOptions& options) {
    auto app = makeOptions(name,
                           "Проверяет перечни элементов плат по запасам: что есть, в каком ящике, что купить.\n"
                           "Перечень: CSV (KiCad, JLCPCB, EasyEDA, свой) или схема KiCad .kicad_sch; - читает\n"
                           "стандартный ввод; :N после имени — число плат по нему. Несколько перечней\n"
                           "проверяются вместе. Код выхода: 0 всё есть, 1 чего-то нет, 2 ошибка.");
    app->add_option("BILL", options.bills, "перечни элементов; из двух без --db и :N второй — файл базы")
        ->required()
        ->option_text("ПЕРЕЧЕНЬ[:N]");
    app->add_option("--db", options.database, "файл базы (по умолчанию partbase.dat)")->option_text("БАЗА");
    app->add_option("--boards", options.boards, "число плат перечня без :N (по умолчанию 1)")
        ->transform(decimalRange(1, maxBoards))
        ->option_text("N");
    app->add_option("--csv", options.csvFile, "записать список покупок в CSV (- : стандартный вывод)")
        ->option_text("ФАЙЛ|-");
    app->add_option("--order", options.order, "записать, что купить, для корзины или BOM поставщика")
        ->check(CLI::Validator(
            [](std::string& text) {
                return cartFormatOf(text) ? std::string()
                                          : inQuotes(text) + " — нужно lcsc, mouser, digikey, jlcpcb или plain";
            },
            ""))
        ->option_text("lcsc|mouser|digikey|jlcpcb|plain");
    app->add_option("--spares", options.spares, "с --order: запас на строку, штук или процентов от нужного (5, 10%)")
        ->check(CLI::Validator(
            [](std::string& text) {
                return sparesOf(text) ? std::string()
                                      : inQuotes(text) + " — нужно число штук или процентов от 0 до " +
                                            std::to_string(maxSpares) + " (5, 10%)";
            },
            ""))
        ->option_text("N|P%");
    app->add_option("--output", options.orderFile, "с --order: файл заказа (по умолчанию и - : стандартный вывод)")
        ->option_text("ФАЙЛ|-");
    app->add_flag("--mark", options.mark, "отметить найденные записи (прочие отметки снять) и сохранить базу");
    app->add_flag("--take", options.take, "взять нужное со склада и сохранить базу, только если есть всё");
    app->add_flag("--near", options.near, "с --take брать и найденное по сходству (LM358N для LM358)");
    app->add_flag("--again", options.again, "с --take: взять, даже если этот перечень уже брали со склада");
    return app;
}

// Whether text ends in ":N": a colon with only digits after it.
bool endsInCount(std::string_view text) {
    const std::size_t colon = text.rfind(':');
    return colon != std::string_view::npos && colon > 0 && colon + 1 < text.size() &&
           text.find_first_not_of("0123456789", colon + 1) == std::string_view::npos;
}

// The bill of an argument BILL[:N]: N boards after the last colon, where only digits
// follow it (a file whose own name ends so is given with its count, name:3:1),
// otherwise the boards of --boards. Nothing after a count out of range was reported.
std::optional<Bill> billOfArgument(const std::string& argument, long boards, CliIo& io) {
    if (!endsInCount(argument)) return Bill{argument, boards, {}};
    const std::size_t colon = argument.rfind(':');
    std::string count = argument.substr(colon + 1);
    const std::string refusal = decimalRange(1, maxBoards)(count);
    if (!refusal.empty()) {
        reportProblem(io, name, "недопустимое число плат в " + inQuotes(argument) + ": " + refusal);
        return std::nullopt;
    }
    return Bill{argument.substr(0, colon), std::stol(count), {}};
}

// Of exactly two arguments without --db, the second is the database, as before
// several bills were taken, unless it carries a count; two bills are given with
// --db or a count.
bool secondIsDatabase(const std::vector<std::string>& arguments, bool databaseGiven) {
    return !databaseGiven && arguments.size() == 2 && arguments[1] != "-" && !endsInCount(arguments[1]);
}

// The bill from its file or from standard input; false after reporting why it
// could not be read.
bool readBill(Bill& bill, CliIo& io) {
    if (bill.file != "-") {
        bill.read = readBomFile(bill.file);
    } else {
        std::string text;
        if (!readInput(bill.file, text, name, io)) return false;
        bill.read = readBomText(text, bill.file);
    }
    const BomReadResult& bom = bill.read;
    for (const BomWarning& warning : bom.warnings)
        io.err << "partbase bom: предупреждение: " << placeOf(warning.file, warning.line) << ": " << warning.text
               << '\n';
    if (bom.ok) return true;
    std::string message = placeOf(bom.errorFile, bom.errorLine) + ": " + bom.error;
    if (bom.systemError != 0) message += ": " + systemErrorText(bom.systemError);
    reportProblem(io, name, message);
    return false;
}

// The bills of the command line, each read; nothing after a problem was reported.
std::optional<std::vector<Bill>> readBills(const std::vector<std::string>& arguments, long boards, CliIo& io) {
    std::vector<Bill> bills;
    for (const std::string& argument : arguments) {
        std::optional<Bill> bill = billOfArgument(argument, boards, io);
        if (!bill) return std::nullopt;
        bills.push_back(std::move(*bill));
    }
    if (std::count_if(bills.begin(), bills.end(), [](const Bill& bill) { return bill.file == "-"; }) > 1) {
        reportProblem(io, name, "стандартный ввод (-) можно дать только одному перечню");
        return std::nullopt;
    }
    for (Bill& bill : bills) {
        if (!readBill(bill, io)) return std::nullopt;
    }
    return bills;
}

// What makes two takes the same: the bills' lines and their numbers of boards.
std::string billDigest(const std::vector<Bill>& bills) {
    std::string content;
    for (const Bill& bill : bills) {
        content += "boards " + std::to_string(bill.boards) + '\n';
        for (const BomLine& line : bill.read.lines) {
            for (const std::string* cell : {&line.references, &line.value, &line.partNumber, &line.footprint}) {
                content += *cell;
                content += '\x1f';
            }
            content += std::to_string(line.quantity) + '\n';
        }
    }
    return fileDigest(content.data(), content.size());
}

std::string billReferences(const std::vector<Bill>& bills) {
    std::string references;
    for (const Bill& bill : bills) {
        for (const BomLine& line : bill.read.lines) {
            if (line.references.empty()) continue;
            if (!references.empty()) references += ", ";
            references += oneLine(line.references);
        }
    }
    return references;
}

std::string billFiles(const std::vector<Bill>& bills) {
    std::string files;
    for (const Bill& bill : bills) files += (files.empty() ? "" : ", ") + bill.file;
    return files;
}

// The cart file of --order, after the lines it cannot name to the distributor on
// io.err; false after reporting that it could not be written.
bool writeOrder(std::span<const BillBoards> orders, const StockCheck& check, const PartTable& table,
                const BomOptions& options, CliIo& io) {
    const CartFormat format = *cartFormatOf(options.order);
    const std::vector<CartLine> lines =
        cartLines(orders, check, table, format, options.spares.empty() ? Spares{} : *sparesOf(options.spares));
    std::string missing;
    std::size_t coded = 0;
    for (const CartLine& line : lines) {
        if (!line.code.empty()) {
            ++coded;
            continue;
        }
        const std::string references = cartReferences(line, ',');
        missing += (missing.empty() ? "" : "; ") + oneLine(references.empty() ? "" : references + " ") +
                   oneLine(cartLineName(line));
    }
    if (!missing.empty()) io.err << "partbase bom: нет кода поставщика: " << missing << '\n';
    if (format == CartFormat::lcsc && coded > maxLcscLines) {
        io.err << "partbase bom: предупреждение: строк заказа " << coded << ", BOM-инструмент LCSC берёт не больше "
               << maxLcscLines << '\n';
    }
    return writeOutput(options.orderFile, cartFile(lines, format), name, io);
}

}  // namespace

int runBom(const std::vector<std::string>& args, CliIo& io) {
    BomOptions options;
    const auto app = bomOptions(options);
    if (const std::optional<int> code = parseOptions(*app, args, io)) return *code;
    if (secondIsDatabase(options.bills, app->count("--db") > 0)) {
        options.database = options.bills.back();
        options.bills.pop_back();
        // A bill there is refused, also where the command only reads: it was meant
        // as a second bill, or it was about to be written over.
        if (refusedForWriting(options.database, nullptr, name, io)) return cliExit::badUsage;
    }

    if (options.order.empty() && (app->count("--spares") > 0 || app->count("--output") > 0)) {
        reportProblem(io, name, "--spares и --output — для заказа: добавьте --order");
        return cliExit::badUsage;
    }
    const bool orderToOutput = !options.order.empty() && (options.orderFile.empty() || options.orderFile == "-");
    if (orderToOutput && options.csvFile == "-") {
        reportProblem(io, name,
                      "в стандартный вывод можно записать либо --csv -, либо заказ; дайте заказу --output ФАЙЛ");
        return cliExit::badUsage;
    }

    const std::optional<std::vector<Bill>> read = readBills(options.bills, options.boards, io);
    if (!read) return cliExit::badUsage;
    const std::vector<Bill>& bills = *read;
    std::vector<CommandInput> inputs;
    for (const Bill& bill : bills) {
        for (std::size_t k = 0; k < bill.read.files.size(); ++k)
            inputs.push_back({bill.read.files[k], k == 0 ? "сам перечень" : "лист схемы"});
    }
    inputs.push_back({options.database, "сама база"});
    if (!outputSparesInputs(options.csvFile, inputs, name, io)) return cliExit::badUsage;
    if (!options.order.empty() && !outputSparesInputs(options.orderFile, inputs, name, io)) return cliExit::badUsage;

    const bool writes = options.mark || options.take;
    std::optional<CommandDatabase> opened = openCommandDatabase(options.database, {.write = writes}, name, io);
    if (!opened) return cliExit::badUsage;
    PartTable& table = *opened->table;

    std::vector<BillBoards> orders;
    for (const Bill& bill : bills) orders.push_back({bill.read.lines, bill.boards});
    const StockCheck check = checkStock(orders, table);
    const bool listToOutput = options.csvFile == "-" || orderToOutput;
    if (!listToOutput) writeTable(bills, check, table, io);
    (listToOutput ? io.err : io.out) << summary(bills, check) << '\n';

    if (!options.csvFile.empty() && !writeOutput(options.csvFile, shoppingList(bills, check), name, io)) {
        return cliExit::badUsage;
    }
    if (!options.order.empty() && !writeOrder(orders, check, table, options, io)) return cliExit::badUsage;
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
    JournalSource source{.name = options.take ? "bom --take" : "bom --mark", .file = billFiles(bills)};
    if (options.take) {
        source.bill = billDigest(bills);
        source.references = billReferences(bills);
        if (const std::optional<Operation> taken = earlierOperation(options.database, source.name, source.bill);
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
