// The find subcommand: read the query and the database (for reading alone), match,
// and show the records as a table with a summary, or as TSV, CSV or JSON for scripts.
#include "cli/find_command.h"

#include <algorithm>
#include <array>
#include <nlohmann/json.hpp>
#include <string_view>

#include "cli/colour.h"
#include "cli/database_access.h"
#include "cli/options.h"
#include "csv/csv_writer.h"
#include "db/database_file.h"
#include "find/part_query.h"
#include "text/padded.h"
#include "text/plural.h"
#include "text/utf8_text.h"

namespace {

constexpr std::string_view name = "find";

enum class Form { table, tsv, csv, json };

// CLI11 writes into these fields through the references findOptions() binds. An option that isn't
// given leaves its field at the value set here.
struct FindOptions {
    std::vector<std::string> words;
    bool inStock = false;
    bool tsv = false;
    bool csv = false;
    bool json = false;
    std::string database = databaseFileName;
};

// The columns of every form, in order.
constexpr std::array<std::string_view, 7> Headings = {"№",      "Название", "Номинал",   "Марка",
                                                      "Кол-во", "Ящик",     "Примечание"};
// Header names for TSV and CSV and object keys for JSON. They pair by index with Headings and with
// the array from cells(), so a column added or moved in one has to change in all three.
constexpr std::array<std::string_view, 7> MachineKeys = {"number",   "name", "nominal", "brand",
                                                         "quantity", "box",  "comment"};
// These two are right-aligned in the table and become numbers in JSON, so the indexes must follow
// any reordering of the columns.
constexpr std::size_t numberColumn = 0, quantityColumn = 4;

// A record's cells in UTF-8; 0x00 as its own sign, as the export writes it, so that
// no control character reaches a script.
std::array<std::string, 7> cells(const PartTable& table, int record) {
    // Record indexes count from 0 and the printed number from 1: index 0 shows as 1.
    const PartRecord& r = table.at(record);
    const auto text = [](std::string_view cp866) { return cp866ToUtf8(cp866, NulByte::symbol); };
    return {std::to_string(record + 1),   text(r.name.view()), text(r.nominal.view()), text(r.brand.view()),
            std::to_string(r.quantity()), text(r.box.view()),  text(r.comment.view())};
}

void writeTable(const PartTable& table, const std::vector<int>& found, CliIo& io) {
    std::vector<std::array<std::string, 7>> rows;
    rows.reserve(found.size());
    for (const int record : found) rows.push_back(cells(table, record));
    std::array<std::size_t, 7> widths{};
    for (std::size_t c = 0; c < widths.size(); ++c) {
        // Widths are counted in characters, because a Cyrillic letter takes two bytes in UTF-8:
        // «Марка» is 5 characters but 10 bytes. Starting from the heading keeps a column of short
        // values as wide as its title.
        widths[c] = utf8Length(Headings[c]);
        for (const auto& row : rows) widths[c] = std::max(widths[c], utf8Length(row[c]));
    }
    const auto line = [&](const auto& row) {
        std::string text;
        for (std::size_t c = 0; c < row.size(); ++c) {
            if (c > 0) text += "  ";
            const bool right = c == numberColumn || c == quantityColumn;
            // The last column gets width 0: nothing after it needs lining up, and one long comment
            // would otherwise stretch every line.
            text += padded(std::string(row[c]), c + 1 == row.size() ? 0 : widths[c], right);
        }
        // An empty last cell leaves the two-space gap at the end of the line, which is cut here.
        text.erase(text.find_last_not_of(' ') + 1);
        return text;
    };
    // Colour goes on after the padding, so its escape codes don't count towards a column's width.
    io.out << painted(line(Headings), Colour::bold, io.outColour) << '\n';
    for (const auto& row : rows) io.out << line(row) << '\n';
}

std::string summary(const PartTable& table, const std::vector<int>& found) {
    long long pieces = 0;
    for (const int record : found) pieces += table.at(record).quantity();
    if (found.empty()) return "Ничего не найдено (просмотрено " + countOf(table.count(), nouns::record) + ").";
    return "Найдено: " + countOf(static_cast<long long>(found.size()), nouns::record) + " из " +
           std::to_string(table.count()) + ", всего " + std::to_string(pieces) + " шт.";
}

// Tab-separated: the cells hold no tab or line break, since every control byte of
// a record comes out as its glyph.
std::string tsv(const PartTable& table, const std::vector<int>& found) {
    // Serves the keys and the records alike. With nothing found the output is still the header
    // line.
    const auto row = [](const auto& fields) {
        std::string text;
        for (std::size_t c = 0; c < fields.size(); ++c) {
            if (c > 0) text += '\t';
            text += fields[c];
        }
        return text + '\n';
    };
    std::string text = row(MachineKeys);
    for (const int record : found) text += row(cells(table, record));
    return text;
}

std::string csv(const PartTable& table, const std::vector<int>& found) {
    std::string text;
    appendCsvRow(text, MachineKeys, ',');
    for (const int record : found) appendCsvRow(text, cells(table, record), ',');
    return text;
}

// An array of objects, one per record; the number and the quantity as numbers.
std::string json(const PartTable& table, const std::vector<int>& found) {
    using Json = nlohmann::ordered_json;
    // The ordered variant keeps keys as they are inserted, in the order of MachineKeys. With
    // nothing found the array stays empty.
    Json records = Json::array();
    for (const int record : found) {
        const auto row = cells(table, record);
        Json object = Json::object();
        for (std::size_t c = 0; c < row.size(); ++c) {
            const std::string key(MachineKeys[c]);
            // cells() made these two with std::to_string, so std::stol reads back plain decimal
            // digits. The other cells stay strings even when they look numeric.
            if (c == numberColumn || c == quantityColumn)
                object[key] = std::stol(row[c]);
            else
                object[key] = row[c];
        }
        records.push_back(std::move(object));
    }
    // Cyrillic is left as UTF-8 instead of being escaped. The replace handler puts U+FFFD for
    // bytes that aren't valid UTF-8, where the default one would throw.
    return records.dump(2, ' ', false, Json::error_handler_t::replace) + "\n";
}

// The app keeps references to the fields of options, so the caller must keep that object alive
// until parsing is done.
std::unique_ptr<CLI::App> findOptions(FindOptions& options) {
    auto app = makeOptions(name,
                           "Ищет детали в базе: номинал в любом написании (4,7к = 4k7 = 4.7k = 4700), сравнения\n"
                           "(\">=100н\", \"<=1мк\", ~220к — в пределах 10%), вид (резистор, конденсатор, R, C...) или\n"
                           "текст в названии, номинале, марке, примечании и ящике (КТ315Б = KT315B). Подходит\n"
                           "запись, которой подходят все слова. Код выхода: 0 найдено, 1 ничего, 2 ошибка.");
    app->add_option("QUERY", options.words, "что искать")->required()->option_text("СЛОВО");
    app->add_flag("--in-stock", options.inStock, "только то, что есть (количество больше нуля)");
    app->add_flag("--tsv", options.tsv, "вывести таблицу через табуляцию (UTF-8)");
    app->add_flag("--csv", options.csv, "вывести CSV (UTF-8, запятая)");
    app->add_flag("--json", options.json, "вывести JSON (UTF-8)");
    app->add_option("--db", options.database, "файл базы (по умолчанию partbase.dat)")->type_name("БАЗА");
    return app;
}

}  // namespace

int runFind(const std::vector<std::string>& args, CliIo& io) {
    FindOptions options;
    const auto app = findOptions(options);
    if (const std::optional<int> code = parseOptions(*app, args, io)) return *code;
    // The flags add up as 0 or 1 each: --tsv with --json makes 2 and is refused, while 0 means the
    // table.
    if (options.tsv + options.csv + options.json > 1) {
        reportProblem(io, name, "--tsv, --csv и --json исключают друг друга: нужен один");
        return cliExit::badUsage;
    }
    // The query is read before the database is opened, so an unreadable word is reported whatever
    // the state of the file.
    const QueryReading reading = readPartQuery(options.words, options.inStock);
    if (!reading.problem.empty()) {
        reportProblem(io, name, reading.problem);
        return cliExit::badUsage;
    }
    const std::optional<CommandDatabase> opened = openCommandDatabase(options.database, {}, name, io);
    if (!opened) return cliExit::badUsage;
    const PartTable& table = *opened->table;

    const std::vector<int> found = findParts(table, reading.query);
    if (options.tsv) {
        io.out << tsv(table, found);
    } else if (options.csv) {
        io.out << csv(table, found);
    } else if (options.json) {
        io.out << json(table, found);
    } else {
        // With no matches the headings are left out and the summary alone says so. The script
        // forms get no summary, since an extra line would break their parsing; the exit code tells
        // there.
        if (!found.empty()) writeTable(table, found, io);
        io.out << summary(table, found) << '\n';
    }
    return found.empty() ? cliExit::negative : cliExit::success;
}
